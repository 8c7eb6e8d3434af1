// The program's job runner: every job on a worker thread of its own, its events delivered in
// order on the interface thread (the thread that made the runner), its questions asked there
// while the worker waits. Delivery never nests: an event that runs a modal dialog holds back the
// events after it until it returns. A long queue is delivered in slices, so that the interface's
// own events come in between.
#pragma once

#include <memory>

#include "platform/job_runner.h"

class QObject;

namespace mimkelv {

class QtJobRunner : public JobRunner {
 public:
  QtJobRunner();
  // Lets go of every job still running, as destroying its RunningJob does.
  ~QtJobRunner() override;
  QtJobRunner(const QtJobRunner&) = delete;
  QtJobRunner& operator=(const QtJobRunner&) = delete;

  std::unique_ptr<RunningJob> Start(Work work, std::function<void()> finished = {}) override;

  class Job;

 private:
  struct Live;
  std::unique_ptr<QObject> receiver_;
  std::shared_ptr<Live> live_;
};

}  // namespace mimkelv
