#include "platform/qt/qt_job_runner.h"

#include <QObject>
#include <chrono>
#include <condition_variable>
#include <list>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "base/thread_handover.h"

namespace mimkelv {
namespace {

// How long one delivery may run before the interface's own events get their turn.
constexpr auto kSlice = std::chrono::milliseconds(8);
constexpr int kNoChannel = -1;

}  // namespace

// One job: the worker's context on one side, the queue the interface thread delivers on the
// other. The queue, the question's state and closed_ are guarded by mutex_; running_ and
// delivering_ belong to the interface thread.
class QtJobRunner::Job : public JobContext, public std::enable_shared_from_this<Job> {
 public:
  Job(QObject* receiver, std::function<void()> finished)
      : receiver_(receiver), finished_(std::move(finished)) {}

  void Begin(Work work) {
    worker_ = std::thread([this, work = std::move(work)] {
      if (work) work(*this);
      std::lock_guard<std::mutex> lock(mutex_);
      Push(Entry{{}, kNoChannel, nullptr, /*last=*/true});
    });
  }

  // The worker's side.
  const std::atomic<bool>& CancelFlag() const override { return cancel_; }
  void Post(std::function<void()> event) override {
    std::lock_guard<std::mutex> lock(mutex_);
    Push(Entry{std::move(event), kNoChannel, nullptr, false});
  }
  void PostLatest(int channel, std::function<void()> event) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return;
    if (auto it = latest_.find(channel); it != latest_.end()) queue_.erase(it->second);
    Push(Entry{std::move(event), channel, nullptr, false});
    latest_[channel] = std::prev(queue_.end());
  }

  // The interface side's.
  void Cancel() { cancel_.store(true); }
  bool Running() const { return running_; }
  void Close() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closed_ = true;
      cancel_.store(true);
      queue_.clear();
      latest_.clear();
    }
    answered_.notify_all();
    if (worker_.joinable()) worker_.join();
    running_ = false;
  }

 protected:
  bool RunAndWait(std::function<void()> ask) override {
    auto question = std::make_shared<Question>();
    std::unique_lock<std::mutex> lock(mutex_);
    if (closed_) return false;
    Push(Entry{std::move(ask), kNoChannel, question, false});
    answered_.wait(lock, [&] { return question->done || closed_; });
    return question->done;
  }

 private:
  struct Question {
    bool done = false;
  };
  struct Entry {
    std::function<void()> run;
    int channel = kNoChannel;
    std::shared_ptr<Question> question;
    bool last = false;  // the work has returned: finished
  };

  // With mutex_ held.
  void Push(Entry entry) {
    if (closed_) return;
    queue_.push_back(std::move(entry));
    if (!drain_posted_) PostDrain();
  }
  void PostDrain() {
    drain_posted_ = true;
    // The receiver lives until every job is closed, and this job is not.
    auto drain = HandOver([self = shared_from_this()] { self->Drain(); });
    QMetaObject::invokeMethod(receiver_, std::move(drain), Qt::QueuedConnection);
  }

  void Drain() {
    // An event that runs a nested event loop (a modal dialog) holds back the ones after it.
    if (delivering_) return;
    delivering_ = true;
    const auto start = std::chrono::steady_clock::now();
    bool first = true;
    for (;;) {
      Entry entry;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (closed_ || queue_.empty()) {
          drain_posted_ = false;
          break;
        }
        if (!first && std::chrono::steady_clock::now() - start > kSlice) {
          PostDrain();
          break;
        }
        if (const int channel = queue_.front().channel; channel != kNoChannel) {
          if (auto it = latest_.find(channel); it != latest_.end() && it->second == queue_.begin())
            latest_.erase(it);
        }
        entry = std::move(queue_.front());
        queue_.pop_front();
      }
      first = false;
      if (entry.last) {
        Finish();
        continue;
      }
      if (entry.run) entry.run();
      if (entry.question) {
        {
          std::lock_guard<std::mutex> lock(mutex_);
          entry.question->done = true;
        }
        answered_.notify_all();
      }
    }
    delivering_ = false;
  }

  void Finish() {
    // The worker has posted its last entry and is leaving.
    if (worker_.joinable()) worker_.join();
    running_ = false;
    auto finished = std::move(finished_);
    finished_ = nullptr;
    if (finished) finished();
  }

  QObject* receiver_;
  std::function<void()> finished_;
  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable answered_;
  std::list<Entry> queue_;
  std::map<int, std::list<Entry>::iterator> latest_;
  bool drain_posted_ = false;
  bool closed_ = false;
  std::atomic<bool> cancel_{false};
  bool running_ = true;
  bool delivering_ = false;
};

namespace {

class Handle : public RunningJob {
 public:
  explicit Handle(std::shared_ptr<QtJobRunner::Job> job) : job_(std::move(job)) {}
  ~Handle() override { job_->Close(); }
  void Cancel() override { job_->Cancel(); }
  bool Running() const override { return job_->Running(); }

 private:
  std::shared_ptr<QtJobRunner::Job> job_;
};

}  // namespace

struct QtJobRunner::Live {
  std::vector<std::weak_ptr<Job>> jobs;
};

QtJobRunner::QtJobRunner() : receiver_(std::make_unique<QObject>()), live_(std::make_shared<Live>()) {}

QtJobRunner::~QtJobRunner() {
  for (const std::weak_ptr<Job>& weak : live_->jobs) {
    if (std::shared_ptr<Job> job = weak.lock()) job->Close();
  }
}

std::unique_ptr<RunningJob> QtJobRunner::Start(Work work, std::function<void()> finished) {
  std::erase_if(live_->jobs, [](const std::weak_ptr<Job>& j) { return j.expired(); });
  auto job = std::make_shared<Job>(receiver_.get(), std::move(finished));
  live_->jobs.push_back(job);
  job->Begin(std::move(work));
  return std::make_unique<Handle>(std::move(job));
}

}  // namespace mimkelv
