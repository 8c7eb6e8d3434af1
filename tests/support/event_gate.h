// A job runner whose workers the test holds: each event a job posts (Post, PostLatest, a question)
// first passes a gate, which lets through as many as the test allows and keeps the worker waiting
// at the next. Long work is then long on purpose, and the test looks at the window while the
// worker stands where the test chose.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/job_runner.h"
#include "support/hang_guard.h"

namespace mimkelv::testing {

class EventGate {
 public:
  // The first events workers may post.
  void Allow(std::uint64_t events) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      allowed_ = std::max(allowed_, events);
    }
    changed_.notify_all();
  }
  void AllowAll() { Allow(UINT64_MAX); }
  // A worker waits at the gate: it has posted every event it was let.
  bool WorkerWaiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_;
  }
  std::uint64_t Passed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return passed_;
  }
  // A worker waited out the hang guard (the gate then let it through, so that the test ends).
  bool TimedOut() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return timed_out_;
  }

  // Until one more event may be posted (at once for a job asked to stop).
  void Pass(const std::atomic<bool>& cancel) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (passed_ >= allowed_ && !cancel.load()) {
      waiting_ = true;
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangGuardMs);
      // The job's cancel flag is looked at now and then: a job let go gets through.
      while (passed_ >= allowed_ && !cancel.load()) {
        if (std::chrono::steady_clock::now() >= until) {
          timed_out_ = true;
          allowed_ = UINT64_MAX;
          break;
        }
        changed_.wait_for(lock, std::chrono::milliseconds(20));
      }
      waiting_ = false;
    }
    ++passed_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t allowed_ = 0;
  std::uint64_t passed_ = 0;
  bool waiting_ = false;
  bool timed_out_ = false;
};

// Runs each job on real, its events through gate.
class GatedJobRunner : public JobRunner {
 public:
  GatedJobRunner(JobRunner& real, EventGate& gate) : real_(real), gate_(gate) {}

  std::unique_ptr<RunningJob> Start(Work work, std::function<void()> finished = {}) override {
    return real_.Start(
        [work = std::move(work), &gate = gate_](JobContext& real) {
          Context gated(real, gate);
          work(gated);
        },
        std::move(finished));
  }

 private:
  class Context : public JobContext {
   public:
    Context(JobContext& real, EventGate& gate) : real_(real), gate_(gate) {}
    const std::atomic<bool>& CancelFlag() const override { return real_.CancelFlag(); }
    void Post(std::function<void()> event) override {
      gate_.Pass(real_.CancelFlag());
      real_.Post(std::move(event));
    }
    void PostLatest(int channel, std::function<void()> event) override {
      gate_.Pass(real_.CancelFlag());
      real_.PostLatest(channel, std::move(event));
    }

   protected:
    bool RunAndWait(std::function<void()> ask) override {
      gate_.Pass(real_.CancelFlag());
      return real_.Ask<bool>(
          [ask = std::move(ask)] {
            ask();
            return true;
          },
          false);
    }

   private:
    JobContext& real_;
    EventGate& gate_;
  };

  JobRunner& real_;
  EventGate& gate_;
};

}  // namespace mimkelv::testing
