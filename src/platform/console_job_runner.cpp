/*
 * Runs a job as a plain call: Start builds a context on its stack, passes it to the work, calls
 * finished and returns a handle to a job already over. Events and questions run on the spot, so
 * nothing is queued or dropped.
 */
#include "platform/console_job_runner.h"

namespace mimkelv {
namespace {

class ConsoleContext : public JobContext {
 public:
  explicit ConsoleContext(const std::atomic<bool>& cancel) : cancel_(cancel) {}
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

// Over before its owner sees it.
class FinishedJob : public RunningJob {
 public:
  void Cancel() override {}
  bool Running() const override { return false; }
};

}  // namespace

std::unique_ptr<RunningJob> ConsoleJobRunner::Start(Work work, std::function<void()> finished) {
  // The context keeps only a reference to its flag; this one stands in when the runner was given
  // none, and stays false.
  static const std::atomic<bool> never{false};
  ConsoleContext context(cancel_ ? *cancel_ : never);
  if (work) work(context);
  if (finished) finished();
  return std::make_unique<FinishedJob>();
}

}  // namespace mimkelv
