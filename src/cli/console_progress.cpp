/*
 * Keeps one progress line on standard error while other output passes through the same terminal.
 * Show draws over the old text with "\r"; the streams from io() wrap the real ones in buffers that
 * erase the line before they pass anything on. One mutex in State guards the drawing and those
 * writes, so the line may be updated from worker threads. Without a State nothing is drawn and the
 * caller's streams are used as they are. The functions at the end make the short texts shown on
 * the line.
 */
#include "cli/console_progress.h"

#include <cstdio>
#include <mutex>
#include <ostream>
#include <streambuf>

namespace mimkelv::cli {
namespace {

// Narrower than the narrowest terminal, so that "\r" always reaches the line's start.
constexpr std::size_t kLineColumns = 79;
constexpr std::size_t kNameColumns = 40;

// UTF-8 continuation bytes have the form 10xxxxxx; not counting them makes the counts below
// characters rather than bytes.
bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t Columns(const std::string& s) {
  std::size_t n = 0;
  for (char c : s) n += Continuation(c) ? 0 : 1;
  return n;
}

// The first `columns` characters of s, never cutting a character in two.
std::string Head(const std::string& s, std::size_t columns) {
  std::size_t n = 0, i = 0;
  for (; i < s.size(); ++i) {
    // Stops at the first byte of character columns + 1, so the continuation bytes of the last kept
    // character stay with it.
    if (!Continuation(s[i]) && n++ == columns) break;
  }
  return s.substr(0, i);
}

std::string Tail(const std::string& s, std::size_t columns) {
  std::size_t n = 0, i = s.size();
  while (i > 0 && n < columns) {
    --i;
    // Going backwards, a character counts once its first byte is reached, so the cut falls in
    // front of a whole character.
    if (!Continuation(s[i])) ++n;
  }
  return s.substr(i);
}

}  // namespace

struct ConsoleProgress::State {
  // Passes what a stream writes on to the real stream's buffer, clearing the line first.
  class ClearingBuf : public std::streambuf {
   public:
    ClearingBuf(State& state, std::streambuf* to) : state_(state), to_(to) {}

   protected:
    int overflow(int c) override {
      // eof means there is no character to write; not_eof reports that as success.
      if (c == traits_type::eof()) return traits_type::not_eof(c);
      std::lock_guard lock(state_.mutex);
      state_.ClearLocked();
      return to_->sputc(traits_type::to_char_type(c));
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
      std::lock_guard lock(state_.mutex);
      state_.ClearLocked();
      return to_->sputn(s, n);
    }
    int sync() override { return to_->pubsync(); }

   private:
    State& state_;
    std::streambuf* to_;
  };

  State(CommandIo& io)
      : out_target(io.out.rdbuf()),
        err_target(io.err.rdbuf()),
        out_buf(*this, out_target),
        err_buf(*this, err_target),
        out(&out_buf),
        err(&err_buf),
        wrapped{out, err, io.err_terminal} {}

  // The caller holds mutex. The text goes straight to err_target, since going through err would
  // lock the same mutex again and hang.
  void ClearLocked() {
    if (drawn_columns == 0) return;
    const std::string blank = "\r" + std::string(drawn_columns, ' ') + "\r";
    err_target->sputn(blank.data(), static_cast<std::streamsize>(blank.size()));
    err_target->pubsync();
    drawn_columns = 0;
    drawn.clear();
  }

  // The order of the members matters: the buffers take the targets, the streams take the buffers,
  // and wrapped refers to the streams.
  std::mutex mutex;
  std::streambuf* out_target;
  std::streambuf* err_target;
  ClearingBuf out_buf, err_buf;
  std::ostream out, err;
  CommandIo wrapped;
  std::string drawn;  // the text on the line now
  std::size_t drawn_columns = 0;
};

ConsoleProgress::ConsoleProgress(CommandIo& io, bool shown) : io_(io) {
  if (shown) state_ = std::make_unique<State>(io);
}

ConsoleProgress::~ConsoleProgress() {
  if (!state_) return;
  std::lock_guard lock(state_->mutex);
  state_->ClearLocked();
}

CommandIo& ConsoleProgress::io() { return state_ ? state_->wrapped : io_; }

void ConsoleProgress::Show(const std::string& text) {
  if (!state_) return;
  State& s = *state_;
  std::lock_guard lock(s.mutex);
  const std::string line = Head(text, kLineColumns);
  // Callers may report far more often than the text changes; a repeated "42%" costs no write.
  if (line == s.drawn) return;
  // What the command printed before reaches the terminal before the line does.
  s.out_target->pubsync();
  const std::size_t columns = Columns(line);
  const std::string shown =
      "\r" + line + std::string(s.drawn_columns > columns ? s.drawn_columns - columns : 0, ' ');
  s.err_target->sputn(shown.data(), static_cast<std::streamsize>(shown.size()));
  s.err_target->pubsync();
  s.drawn = line;
  // The width never shrinks until the line is cleared. After 30 columns, a text of 20 is padded
  // with 10 spaces and the width stays 30, so a later clear still covers all of it.
  s.drawn_columns = std::max(columns, s.drawn_columns);
}

std::string PercentText(std::uint64_t done, std::uint64_t total) {
  // Division rounds down, so 999 of 1000 gives "99%" and "100%" appears only when done reaches
  // total or total is 0.
  if (total == 0 || done >= total) return "100%";
  // The product cannot overflow for any file size a disk holds (below 2^57 bytes).
  return std::to_string(done * 100 / total) + "%";
}

std::string SizeText(std::uint64_t bytes) {
  char text[32];
  constexpr double kMiB = 1024.0 * 1024.0;
  if (bytes < 1024) {
    std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
  } else if (bytes < 1024 * 1024) {
    // Whole units are cut, not rounded: 2047 bytes give "1 KiB".
    std::snprintf(text, sizeof text, "%llu KiB", static_cast<unsigned long long>(bytes / 1024));
  } else if (bytes < 100 * 1024 * 1024) {
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / kMiB);
  } else {
    std::snprintf(text, sizeof text, "%llu MiB",
                  static_cast<unsigned long long>(bytes / (1024 * 1024)));
  }
  return text;
}

std::string ShortName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  std::string name =
      slash == std::string::npos || slash + 1 == path.size() ? path : path.substr(slash + 1);
  for (char& c : name) {
    // A newline or escape character in a name would move the cursor and spoil the column count.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  if (Columns(name) <= kNameColumns) return name;
  // 19 characters, three dots and 18 characters make exactly 40, and the end of the name, with its
  // extension, stays visible.
  return Head(name, kNameColumns / 2 - 1) + "..." + Tail(name, kNameColumns / 2 - 2);
}

}  // namespace mimkelv::cli
