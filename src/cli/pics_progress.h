// The progress of a PICS file being written or unpacked, on the progress line.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "cli/console_progress.h"
#include "pictures/pics_format.h"

namespace mimkelv::cli {

class PicsProgress : public PicsWriteObserver {
 public:
  // file: the PICS file, as the line names it.
  PicsProgress(ConsoleProgress& progress, const std::string& file)
      : progress_(progress), head_("making " + ShortName(file) + ": ") {}

  // The observer to hand to the writer: none when the line is not shown.
  PicsWriteObserver* observer() { return progress_.shown() ? this : nullptr; }

  void ThumbnailStarted(std::size_t j, std::size_t n) override {
    progress_.Show(head_ + "thumbnails " + PercentText(j, n));
  }
  void ThumbnailsDone() override {}
  void OverallProgress(int percent) override {
    progress_.Show(head_ + std::to_string(percent) + "%");
  }
  void FileProgress(int) override {}

 private:
  ConsoleProgress& progress_;
  std::string head_;
};

// The writer's progress when the line is not shown.
class NoPicsProgress : public PicsWriteObserver {
 public:
  void ThumbnailStarted(std::size_t, std::size_t) override {}
  void ThumbnailsDone() override {}
  void OverallProgress(int) override {}
  void FileProgress(int) override {}
};

// The pictures of a PICS file unpacked so far, for ExtractPics; none when the line is not shown.
inline std::function<void(std::size_t, std::size_t)> UnpackProgress(ConsoleProgress& progress,
                                                                    const std::string& file) {
  if (!progress.shown()) return {};
  return
      [&progress, head = "unpacking " + ShortName(file) + ": "](
          std::size_t done, std::size_t total) { progress.Show(head + PercentText(done, total)); };
}

}  // namespace mimkelv::cli
