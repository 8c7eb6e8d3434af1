// The job runner of the command line (and of the logic's tests): the work runs on the calling
// thread inside Start, its events and questions at once, finished last.
#pragma once

#include <atomic>

#include "platform/job_runner.h"

namespace mimkelv {

class ConsoleJobRunner : public JobRunner {
 public:
  // cancel, when given, is the flag every job polls (a signal handler may set it).
  explicit ConsoleJobRunner(const std::atomic<bool>* cancel = nullptr) : cancel_(cancel) {}

  std::unique_ptr<RunningJob> Start(Work work, std::function<void()> finished = {}) override;

 private:
  const std::atomic<bool>* cancel_;
};

}  // namespace mimkelv
