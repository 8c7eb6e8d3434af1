// Dialogs as a job's work meets them: a message is posted to the interface side, in order with the
// job's other events; a question waits there for its answer. The boxes themselves are the
// interface's dialogs. A job let go while asking gets the answer that stops: cancel, nothing
// typed, no colour.
#pragma once

#include "platform/dialogs.h"
#include "platform/job_runner.h"

namespace mimkelv {

class JobDialogs : public Dialogs {
 public:
  // interface_side is used on the interface side only.
  JobDialogs(JobContext& context, Dialogs& interface_side)
      : context_(context), ui_(interface_side) {}

  void Message(const std::string& text, const std::string& title = {}) override;
  Answer Ask(const std::string& text, const std::string& title, Buttons buttons, Icon icon,
             Answer default_button) override;
  std::optional<std::string> Input(const std::string& prompt, const std::string& title,
                                   const std::string& default_text, bool masked) override;
  std::optional<Rgb> ChooseColor(Rgb initial) override;

 private:
  JobContext& context_;
  Dialogs& ui_;
};

}  // namespace mimkelv
