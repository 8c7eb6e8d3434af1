// The progress strip as a job's work meets it: of its places a busy interface sees the newest;
// hiding it comes in order with the job's other events.
#pragma once

#include <string>

#include "archive/item_operations.h"
#include "platform/job_runner.h"

namespace mimkelv {

class JobProgressStrip : public ProgressStrip {
 public:
  JobProgressStrip(JobContext& context, ProgressStrip& interface_side, int channel = 0)
      : context_(context), ui_(interface_side), channel_(channel) {}
  void ShowProgress(double fraction, const std::string& percent_text) override {
    context_.PostLatest(channel_, [&ui = ui_, fraction, percent_text] {
      ui.ShowProgress(fraction, percent_text);
    });
  }
  void HideProgress() override {
    context_.Post([&ui = ui_] { ui.HideProgress(); });
  }

 private:
  JobContext& context_;
  ProgressStrip& ui_;
  int channel_;
};

}  // namespace mimkelv
