#include "par2/worker_pool.h"

#include <algorithm>

namespace mimkelv::par2 {

WorkerPool::WorkerPool(unsigned threads) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned i = 1; i < threads; ++i) threads_.emplace_back([this] { Loop(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

// Takes tasks of the current round until none is left. Called with the lock held.
void WorkerPool::Work() {
  while (next_ < count_) {
    const std::size_t i = next_++;
    const auto* task = task_;
    mutex_.unlock();
    (*task)(i);
    mutex_.lock();
    if (++finished_ == count_) done_.notify_all();
  }
}

void WorkerPool::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  std::size_t seen = 0;
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || round_ != seen; });
    if (stop_) return;
    seen = round_;
    ++busy_;
    Work();
    --busy_;
    if (busy_ == 0) done_.notify_all();
  }
}

void WorkerPool::Run(std::size_t count, const std::function<void(std::size_t)>& task) {
  if (count == 0) return;
  std::unique_lock<std::mutex> lock(mutex_);
  task_ = &task;
  count_ = count;
  next_ = 0;
  finished_ = 0;
  ++round_;
  wake_.notify_all();
  Work();
  // Every task is done and no thread still looks at this round's task.
  done_.wait(lock, [&] { return finished_ == count_ && busy_ == 0; });
  task_ = nullptr;
  count_ = 0;
}

}  // namespace mimkelv::par2
