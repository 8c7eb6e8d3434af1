// Extracting many items at once: the reader's thread prepares each item in order and writes the
// library's items itself; plain items go to worker threads. Results are reported in the order
// given, and only a bounded number of items is prepared ahead.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "archive/zip/zip_reader_impl.h"

namespace mimkelv {

class ZipReader::Impl::ParallelRun {
 public:
  using Done = std::function<void(std::size_t job, ZipCode code, bool wrote)>;

  ParallelRun(Impl& impl, const std::vector<Job>& jobs, const ZipExtractOptions& options,
              const Done& done)
      : impl_(impl), jobs_(jobs), options_(options), done_(done) {
    options_.progress = nullptr;
  }

  void Run() {
    const std::size_t n = jobs_.size();
    const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    threaded_ = n >= 16;
    const std::size_t thread_count = threaded_ ? std::min<std::size_t>(hw, 8) : 0;
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < thread_count; ++t) threads.emplace_back([this] { Work(); });
    for (std::size_t k = 0; k < n; ++k) {
      if (options_.cancel && options_.cancel->load(std::memory_order_relaxed)) break;
      while (k >= reported_ + kAhead) Report(true);
      Begin(k);
      prepared_ = k + 1;
      Report(false);
    }
    {
      std::lock_guard<std::mutex> l(mutex_);
      closed_ = true;
    }
    changed_.notify_all();
    while (reported_ < prepared_) Report(true);
    for (std::thread& t : threads) t.join();
  }

 private:
  struct Slot {
    Prepared prepared;
    ZipCode code = ZipCode::kOk;
    bool wrote = false;
    std::atomic<bool> finished{false};
  };
  // Items prepared ahead of the writers and the reports, in a ring, so memory stays bounded.
  static constexpr std::size_t kAhead = 256;

  Slot& slot(std::size_t k) { return ring_[k % ring_.size()]; }

  // A worker: writes queued plain items until the queue is closed and empty.
  void Work() {
    PlainReader reader;
    for (;;) {
      std::size_t k;
      {
        std::unique_lock<std::mutex> l(mutex_);
        changed_.wait(l, [&] { return closed_ || !queue_.empty(); });
        if (queue_.empty()) return;
        k = queue_.front();
        queue_.pop_front();
      }
      Slot& s = slot(k);
      s.code = impl_.Write(s.prepared, static_cast<zip_uint64_t>(jobs_[k].index), jobs_[k].target,
                           jobs_[k].replace, options_, reader);
      s.wrote = s.code == ZipCode::kOk;
      {
        std::lock_guard<std::mutex> l(mutex_);
        s.finished = true;
      }
      changed_.notify_all();
    }
  }

  // Prepares job k, then queues it for a worker or writes it here.
  void Begin(std::size_t k) {
    Slot& s = slot(k);
    s.finished = false;
    s.wrote = false;
    const Job& job = jobs_[k];
    ZipExtractOptions own = options_;
    own.replace = job.replace;
    if (job.index < 0 || job.index >= zip_get_num_entries(impl_.za, 0)) {
      s.prepared = {};
      s.code = ZipCode::kNoSuchItem;
    } else {
      s.prepared = impl_.Prepare(static_cast<zip_uint64_t>(job.index), job.target, own);
      s.code = s.prepared.code;
    }
    if (s.code != ZipCode::kOk || s.prepared.directory) {
      s.finished = true;
    } else if (s.prepared.plain && threaded_) {
      {
        std::lock_guard<std::mutex> l(mutex_);
        queue_.push_back(k);
      }
      changed_.notify_one();
    } else {
      // The library's items are read here, on the thread that owns the library's state.
      s.code = impl_.Write(s.prepared, static_cast<zip_uint64_t>(job.index), job.target,
                           job.replace, options_, impl_.plain);
      s.wrote = s.code == ZipCode::kOk;
      s.finished = true;
    }
  }

  // Reports the finished jobs in order; with wait_for_next, waits for the next one first.
  void Report(bool wait_for_next) {
    while (reported_ < prepared_) {
      Slot& s = slot(reported_);
      if (!s.finished) {
        if (!wait_for_next) return;
        std::unique_lock<std::mutex> l(mutex_);
        changed_.wait(l, [&s] { return s.finished.load(); });
      }
      done_(reported_, s.code, s.wrote);
      ++reported_;
      wait_for_next = false;
    }
  }

  Impl& impl_;
  const std::vector<Job>& jobs_;
  ZipExtractOptions options_;
  const Done& done_;
  bool threaded_ = false;
  std::vector<Slot> ring_ = std::vector<Slot>(kAhead + 1);
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::size_t> queue_;
  bool closed_ = false;
  std::size_t reported_ = 0, prepared_ = 0;
};

void ZipReader::ExtractAll(
    const std::vector<Job>& jobs, const ZipExtractOptions& options,
    const std::function<void(std::size_t job, ZipCode code, bool wrote)>& done) {
  Impl::ParallelRun(*impl_, jobs, options, done).Run();
}

}  // namespace mimkelv
