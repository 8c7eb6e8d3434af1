// Ending the program as a job's work asks for it: posted to the interface side, in order with
// the job's other events.
#pragma once

#include "platform/job_runner.h"
#include "platform/program_control.h"

namespace mimkelv {

class JobProgramControl : public ProgramControl {
 public:
  JobProgramControl(JobContext& context, ProgramControl& interface_side)
      : context_(context), ui_(interface_side) {}
  void EndProgramNow() override {
    context_.Post([&ui = ui_] { ui.EndProgramNow(); });
  }
  void ExitProgram() override {
    context_.Post([&ui = ui_] { ui.ExitProgram(); });
  }

 private:
  JobContext& context_;
  ProgramControl& ui_;
};

}  // namespace mimkelv
