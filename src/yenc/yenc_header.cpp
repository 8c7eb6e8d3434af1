#include "yenc/yenc_header.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "base/unique_fd.h"

namespace mimkelv {

namespace {

// Longer lines are kept only up to this length; their full length still counts for the offset.
constexpr std::size_t kMaxKeptLine = 64 * 1024;

// Lines of a file (CR LF, LF or CR ends one) with the offset just past each line's break. Memory
// stays bounded: a line is kept up to kMaxKeptLine characters.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd), buf_(1 << 16) {}

  bool Next(std::string& line, std::uint64_t& end_offset) {
    line.clear();
    bool any = false;
    for (;;) {
      if (pos_ == len_ && !Fill()) {
        end_offset = offset_;
        return any;
      }
      const std::uint8_t c = buf_[pos_++];
      ++offset_;
      any = true;
      if (c == '\n') break;
      if (c == '\r') {
        if (pos_ == len_ && !Fill()) break;
        if (buf_[pos_] == '\n') {
          ++pos_;
          ++offset_;
        }
        break;
      }
      if (line.size() < kMaxKeptLine) line.push_back(static_cast<char>(c));
    }
    end_offset = offset_;
    return true;
  }

 private:
  bool Fill() {
    for (;;) {
      const ssize_t r = ::read(fd_, buf_.data(), buf_.size());
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;
      pos_ = 0;
      len_ = static_cast<std::size_t>(r);
      return true;
    }
  }

  int fd_;
  std::vector<std::uint8_t> buf_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  std::uint64_t offset_ = 0;
};

// The posting opened for reading when it is a regular file; its size in *size.
int OpenPosting(const std::string& path, std::uint64_t* size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    return -1;
  }
  if (fd >= 0) *size = static_cast<std::uint64_t>(st.st_size);
  return fd;
}

bool IsBeginLine(const std::string& line) { return line.size() >= 8 && StartsWith(line, "=ybegi"); }

std::string Mid(const std::string& s, std::size_t from, std::size_t n) {
  return from < s.size() ? ToLowerAscii(s.substr(from, n)) : std::string();
}

}  // namespace

bool IsNewsreaderMark(const std::string& line) {
  if (line.size() < 8) return false;
  const std::string head = ToLowerAscii(line.substr(0, 8));
  if (head == "x-newsre" || head == "x-newspo") {
    const std::string value = Mid(line, 14, 10);
    return value == "forte agen" || value == "yenc-power";
  }
  return head == "user-age" && Mid(line, 12, 5) == "thoth";
}

std::uint64_t YencLineLength(const std::string& ybegin_line) {
  // Larger values mean "never padded" just as well; the cap keeps the arithmetic exact.
  constexpr std::uint64_t kCap = std::uint64_t{1} << 48;
  const std::string_view keywords =
      std::string_view(ybegin_line).substr(0, ybegin_line.find(" name="));
  std::size_t pos = 0;
  while (pos < keywords.size()) {
    const std::size_t end = std::min(keywords.find(' ', pos), keywords.size());
    const std::string_view word = keywords.substr(pos, end - pos);
    pos = end + 1;
    if (!StartsWith(word, "line=")) continue;
    const std::string_view digits = word.substr(5);
    std::uint64_t value = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return 0;
      value = std::min(kCap, value * 10 + static_cast<std::uint64_t>(c - '0'));
    }
    return digits.empty() ? 0 : value;
  }
  return 0;
}

std::string YencTargetName(const std::string& ybegin_line) {
  std::string name;
  if (ybegin_line.size() >= 2) {
    const auto eq = ybegin_line.rfind('=', ybegin_line.size() - 2);
    if (eq != std::string::npos) name = ybegin_line.substr(eq + 1);
  }
  if (EndsWith(name, "  ")) name.resize(name.size() - 2);
  return name;
}

YencHeader ScanYencHeader(const std::string& path) {
  YencHeader header;
  const UniqueFd fd(OpenPosting(path, &header.file_size));
  if (fd.get() < 0) return header;
  header.readable = true;
  LineReader reader(fd.get());
  std::string line;
  std::uint64_t end = 0;
  while (reader.Next(line, end)) {
    if (line.size() < 8) continue;
    if (IsNewsreaderMark(line)) header.newsreader = true;
    if (IsBeginLine(line)) {
      header.found = true;
      header.target_name = YencTargetName(line);
      header.line_length = YencLineLength(line);
      header.data_start = end;
      if (reader.Next(line, end) && StartsWith(line, "=ypart")) header.data_start = end;
      break;
    }
  }
  return header;
}

std::optional<std::string> YencPartNumber(const std::string& path) {
  std::uint64_t size = 0;
  const UniqueFd fd(OpenPosting(path, &size));
  if (fd.get() < 0) return std::nullopt;
  LineReader reader(fd.get());
  std::string line, before;
  std::uint64_t end = 0;
  while (reader.Next(line, end)) {
    if (line.size() > 10 && ToLowerAscii(line.substr(0, 10)) == "=ypart beg") {
      // "=ybegin part=12 total=20 ...": the digits from the 14th character to the next blank.
      if (before.size() <= 13) return std::string();
      const auto space = before.find(' ', 12);
      return before.substr(13, space == std::string::npos ? std::string::npos : space - 13);
    }
    before.swap(line);
  }
  return std::nullopt;
}

std::int64_t FindYencDataStart(const std::string& path) {
  const YencHeader header = ScanYencHeader(path);
  if (!header.readable) return 0;
  return static_cast<std::int64_t>(header.found ? header.data_start : header.file_size);
}

}  // namespace mimkelv
