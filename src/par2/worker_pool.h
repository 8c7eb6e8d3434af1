// The threads that recovery work is spread over: one per core, kept for the whole operation, so
// that the many short rounds of a large set do not each start threads of their own.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace mimkelv::par2 {

class WorkerPool {
 public:
  // threads 0: one per core.
  explicit WorkerPool(unsigned threads = 0);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  unsigned size() const { return static_cast<unsigned>(threads_.size()) + 1; }
  // Calls task(i) for every i below count, spread over the threads and the caller; returns when
  // all are done. Not reentrant.
  void Run(std::size_t count, const std::function<void(std::size_t)>& task);

 private:
  void Loop();
  void Work();
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(std::size_t)>* task_ = nullptr;
  std::size_t count_ = 0, next_ = 0, finished_ = 0;
  std::size_t round_ = 0;
  unsigned busy_ = 0;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace mimkelv::par2
