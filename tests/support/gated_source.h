// A file whose bytes a test hands out: a read beyond what the test has let through waits until
// the test lets more through. Long work is then long on purpose, and the test chooses where it
// stands while it looks at the window.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "base/byte_source.h"
#include "support/hang_guard.h"

namespace mimkelv::testing {

// Shared by every source opened on it, on any thread.
class ByteGate {
 public:
  // The first bytes readers may have.
  void Allow(std::uint64_t bytes) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      allowed_ = std::max(allowed_, bytes);
      waiting_ = false;
    }
    changed_.notify_all();
  }
  void AllowAll() { Allow(UINT64_MAX); }
  // A reader waits at the gate: it has had every byte it was let.
  bool ReaderWaiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_;
  }
  // A reader waited out the hang guard (the gate then let it through, so that the test ends).
  bool TimedOut() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return timed_out_;
  }

  // Until bytes [0, end) may be read.
  void WaitFor(std::uint64_t end) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (end <= allowed_) return;
    waiting_ = true;
    if (!changed_.wait_for(lock, std::chrono::milliseconds(kHangGuardMs),
                           [&] { return end <= allowed_; })) {
      timed_out_ = true;
      allowed_ = UINT64_MAX;
    }
    waiting_ = false;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t allowed_ = 0;
  bool waiting_ = false;
  bool timed_out_ = false;
};

class GatedSource : public ByteSource {
 public:
  GatedSource(const std::string& path, ByteGate& gate) : file_(path), gate_(gate) {}
  bool ok() const { return file_.ok(); }
  long long ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    const std::uint64_t file_size = file_.SizeHint();
    gate_.WaitFor(std::min<std::uint64_t>(offset + size, file_size));
    return file_.ReadAt(offset, buffer, size);
  }
  std::uint64_t SizeHint() const override { return file_.SizeHint(); }

  // An opener for a run whose every file goes through gate.
  static auto Opener(ByteGate& gate) {
    return [&gate](const std::string& path) -> std::unique_ptr<ByteSource> {
      auto source = std::make_unique<GatedSource>(path, gate);
      if (!source->ok()) return nullptr;
      return source;
    };
  }

 private:
  FileSource file_;
  ByteGate& gate_;
};

}  // namespace mimkelv::testing
