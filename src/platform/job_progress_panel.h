// The progress panel as a job's work meets it: showing and hiding go to the interface side in
// order; of a bar's percentages a busy interface sees only the newest.
#pragma once

#include "platform/job_runner.h"
#include "platform/progress_panel.h"

namespace mimkelv {

class JobProgressPanel : public ProgressPanel {
 public:
  // The two bars use channels first_channel and first_channel + 1 of the job.
  JobProgressPanel(JobContext& context, ProgressPanel& interface_side, int first_channel = 0)
      : context_(context), ui_(interface_side), channel_(first_channel) {}

  void Show(bool with_file_bar) override {
    context_.Post([&ui = ui_, with_file_bar] { ui.Show(with_file_bar); });
  }
  void SetBar(int bar, int percent) override {
    context_.PostLatest(channel_ + (bar == 0 ? 0 : 1),
                        [&ui = ui_, bar, percent] { ui.SetBar(bar, percent); });
  }
  void Hide() override {
    context_.Post([&ui = ui_] { ui.Hide(); });
  }

 private:
  JobContext& context_;
  ProgressPanel& ui_;
  int channel_;
};

}  // namespace mimkelv
