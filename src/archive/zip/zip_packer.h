// Small files deflated ahead of the archive writer on several threads, in the order the writer
// takes them. Only a bounded number of packed files wait, so memory stays bounded whatever the
// number of files.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mimkelv {

// Files up to this size are packed ahead; larger ones stream through the writer.
inline constexpr std::uint64_t kPackAheadMaxSize = 1u << 20;

class ZipPacker {
 public:
  struct Job {
    std::string path;
    std::vector<unsigned char> data;  // raw deflate data
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    bool failed = false;
    std::atomic<int> state{0};  // kWaiting, kPacking, kPacked, kReleased
  };

  explicit ZipPacker(int level) : level_(level) {}
  ~ZipPacker();
  ZipPacker(const ZipPacker&) = delete;
  ZipPacker& operator=(const ZipPacker&) = delete;

  // The jobs in the writer's order (not owned); threads <= 1 packs each job when it is awaited.
  void Start(std::vector<Job*> jobs, int threads);
  // Returns once job is packed; packs it here when no thread has taken it yet.
  void Await(Job& job);
  // The writer is done with job: its data goes and a further job may be packed.
  void Release(Job& job);

 private:
  void Work();
  void Pack(Job& job, void* stream);

  int level_;
  std::vector<Job*> jobs_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t next_ = 0;  // the next job a thread looks at
  std::size_t low_ = 0;   // the first job not yet released
  bool stop_ = false;
  void* own_stream_ = nullptr;  // for jobs packed by the awaiting thread
};

}  // namespace mimkelv
