// A job runner that holds every job until the test runs it: the logic is seen while its work is
// under way, deterministically. The work then runs on the test's thread, its events at once.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>

#include "platform/job_runner.h"

namespace mimkelv::testing {

class HeldJobRunner : public JobRunner {
 public:
  std::unique_ptr<RunningJob> Start(Work work, std::function<void()> finished = {}) override {
    auto job = std::make_shared<Held>();
    job->work = std::move(work);
    job->finished = std::move(finished);
    held_.push_back(job);
    return std::make_unique<Handle>(job);
  }

  std::size_t HeldCount() const { return held_.size(); }
  // Runs the oldest held job, then its finished; false when none is held.
  bool RunNext() {
    if (held_.empty()) return false;
    auto job = held_.front();
    held_.pop_front();
    if (job->let_go) return true;
    Context context(job->cancel);
    if (job->work) job->work(context);
    job->running = false;
    if (job->finished && !job->let_go) job->finished();
    return true;
  }
  // Runs every held job, those started meanwhile too.
  void RunAll() {
    while (RunNext()) {
    }
  }

 private:
  struct Held {
    Work work;
    std::function<void()> finished;
    std::atomic<bool> cancel{false};
    bool running = true;
    bool let_go = false;
  };
  class Handle : public RunningJob {
   public:
    explicit Handle(std::shared_ptr<Held> job) : job_(std::move(job)) {}
    ~Handle() override {
      job_->let_go = true;
      job_->running = false;
    }
    void Cancel() override { job_->cancel = true; }
    bool Running() const override { return job_->running; }

   private:
    std::shared_ptr<Held> job_;
  };
  class Context : public JobContext {
   public:
    explicit Context(const std::atomic<bool>& cancel) : cancel_(cancel) {}
    const std::atomic<bool>& CancelFlag() const override { return cancel_; }
    void Post(std::function<void()> event) override { event(); }
    void PostLatest(int, std::function<void()> event) override { event(); }

   protected:
    bool RunAndWait(std::function<void()> ask) override {
      ask();
      return true;
    }

   private:
    const std::atomic<bool>& cancel_;
  };

  std::deque<std::shared_ptr<Held>> held_;
};

}  // namespace mimkelv::testing
