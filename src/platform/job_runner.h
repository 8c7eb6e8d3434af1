// Port: long work as a job. The work runs away from the interface (on a worker thread of its own
// in the program, on the calling thread in the command line) and meets the interface side only
// through its context: events delivered there in the order they were posted, questions asked
// there while the work waits for the answer, and a cancel flag that the work polls.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace mimkelv {

class JobContext {
 public:
  virtual ~JobContext() = default;

  // Asked to stop: the work ends soon, leaving nothing half-made.
  bool Cancelled() const { return CancelFlag().load(std::memory_order_relaxed); }
  // The flag itself, for engines that poll an atomic of their own.
  virtual const std::atomic<bool>& CancelFlag() const = 0;

  // event runs on the interface side after every event posted before it. Once the job has been
  // let go (see RunningJob) nothing posted runs any more.
  virtual void Post(std::function<void()> event) = 0;
  // The same for news that newer news makes stale, such as progress: an event of channel that
  // has not been delivered yet is dropped when the next one of that channel comes, so that a busy
  // interface sees only the newest.
  virtual void PostLatest(int channel, std::function<void()> event) = 0;

  // A question: ask runs on the interface side, in order with the events, and the work waits for
  // its answer. A job let go before the question was answered gets stop.
  template <typename Answer>
  Answer Ask(std::function<Answer()> ask, Answer stop) {
    auto answer = std::make_shared<std::optional<Answer>>();
    if (!RunAndWait([answer, ask = std::move(ask)] { *answer = ask(); })) return stop;
    return answer->has_value() ? std::move(**answer) : stop;
  }

 protected:
  // Runs ask on the interface side in order with the events and returns when it has run; false
  // (at once, or while ask is still up) when the job is let go, after which ask may still finish
  // but its answer is not looked at.
  virtual bool RunAndWait(std::function<void()> ask) = 0;
};

// The interface side's hold on one started job.
class RunningJob {
 public:
  // Letting go: the job is cancelled, a question it waits on is answered stop, its events not yet
  // delivered are dropped (finished among them), and its worker is waited for. The event loop is
  // not run meanwhile.
  virtual ~RunningJob() = default;
  // Asks the work to stop; its events and finished still come.
  virtual void Cancel() = 0;
  // Until finished has been delivered.
  virtual bool Running() const = 0;
};

class JobRunner {
 public:
  using Work = std::function<void(JobContext&)>;

  virtual ~JobRunner() = default;
  // Starts work. finished runs on the interface side after the work's last event (also after a
  // Cancel); the job is over then.
  virtual std::unique_ptr<RunningJob> Start(Work work, std::function<void()> finished = {}) = 0;
};

}  // namespace mimkelv
