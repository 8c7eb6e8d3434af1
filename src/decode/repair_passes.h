// The repair passes of a decode that found nothing good: a copy of the file with its lines
// mended (a stray character after the data cut off, two trailing blanks dropped) decoded again,
// and when binary lines come first, the rest of the file after them. Two passes at most; a
// third opens the trouble assistant. The copies lie in the run's work folder.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "decode/decode_events.h"

namespace mimkelv {

class WorkFolder;

class RepairPasses {
 public:
  // decode decodes a mended copy (full path) as the run decodes its file and says whether the
  // run has a good file now.
  RepairPasses(DecodeObserver& observer, WorkFolder& work, const std::atomic<bool>* cancel,
               std::function<bool(const std::string&)> decode)
      : observer_(observer), work_(work), cancel_(cancel), decode_(std::move(decode)) {}

  // The passes on the file at path: kDone when one gave a good file, kNothing when none did,
  // kStopped when a question was answered with stop, kCancelled.
  DecodeEnd Run(const std::string& path);
  // The passes counted so far: 0 again once the last one failed.
  int Attempts() const { return attempts_; }

 private:
  bool Cancelled() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }

  DecodeObserver& observer_;
  WorkFolder& work_;
  const std::atomic<bool>* cancel_;
  std::function<bool(const std::string&)> decode_;
  int attempts_ = 0;
};

}  // namespace mimkelv
