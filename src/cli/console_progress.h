// The progress line of long work on standard error. It is drawn only when standard error is a
// terminal and --quiet was not given; scripts, which read standard error from a pipe or a file,
// never see it. Whatever the command prints meanwhile clears the line first, so that output and
// messages stand on lines of their own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cli/command.h"

namespace mimkelv::cli {

class ConsoleProgress {
 public:
  // shown: draw the line; otherwise Show does nothing and io() is io itself.
  ConsoleProgress(CommandIo& io, bool shown);
  ~ConsoleProgress();  // clears the line
  ConsoleProgress(const ConsoleProgress&) = delete;
  ConsoleProgress& operator=(const ConsoleProgress&) = delete;

  bool shown() const { return state_ != nullptr; }
  // Draws text in place of the line before; nothing when it is the same text. From any thread.
  void Show(const std::string& text);
  // The streams to print through while the line may be shown.
  CommandIo& io();

  struct State;

 private:
  CommandIo& io_;
  std::unique_ptr<State> state_;
};

// The whole part of 100 * done / total, with "%" ("100%" when total is 0).
std::string PercentText(std::uint64_t done, std::uint64_t total);

// "12.3 MiB" (one decimal below 100 MiB, whole MiB above; KiB below 1 MiB, bytes below 1 KiB).
std::string SizeText(std::uint64_t bytes);

// The file name of path for the line: at most 40 characters (cut in the middle), control
// characters shown as "?".
std::string ShortName(const std::string& path);

}  // namespace mimkelv::cli
