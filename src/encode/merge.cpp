#include "encode/merge.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <vector>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "encode/merge_texts.h"

namespace mimkelv {
namespace {

constexpr std::size_t kBlock = 1 << 20;

// An output written to a work file beside its target and renamed over it when complete.
class AtomicOutput {
 public:
  explicit AtomicOutput(std::string target)
      : target_(std::move(target)),
        tmp_(TempSiblingPath(target_)),
        out_(tmp_, std::ios::binary | std::ios::trunc) {}
  ~AtomicOutput() {
    if (!done_) RemoveFile(tmp_);
  }
  std::ofstream& stream() { return out_; }
  bool ok() const { return static_cast<bool>(out_); }
  bool Commit(bool replace) {
    out_.close();
    if (!out_) return false;
    if (!(replace ? ReplaceFile(tmp_, target_) : RenameNoReplace(tmp_, target_))) return false;
    done_ = true;
    return true;
  }

 private:
  std::string target_, tmp_;
  std::ofstream out_;
  bool done_ = false;
};

bool OutputChosen(const std::vector<std::string>& names) {
  return std::any_of(names.begin(), names.end(),
                     [](const std::string& n) { return n == merge_texts::kOutputName; });
}

// Copies every line of a file, each ended by CR LF (CR LF, LF and CR all end a line). A line is
// written as it is read, so memory stays one block whatever the line's length.
void CopyLinesCrLf(const std::string& path, std::ofstream& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  std::vector<char> buf(kBlock);
  bool open_line = false;  // bytes of a line without its end are written already
  bool after_cr = false;
  while (in) {
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    const std::size_t got = static_cast<std::size_t>(in.gcount());
    std::size_t start = 0;
    for (std::size_t i = 0; i < got; ++i) {
      const char c = buf[i];
      if (c != '\r' && c != '\n') {
        after_cr = false;
        continue;
      }
      if (c == '\n' && after_cr) {  // the LF of a CR LF pair
        after_cr = false;
        start = i + 1;
        continue;
      }
      out.write(buf.data() + start, static_cast<std::streamsize>(i - start));
      out.write("\r\n", 2);
      open_line = false;
      after_cr = c == '\r';
      start = i + 1;
    }
    if (got > start) {
      out.write(buf.data() + start, static_cast<std::streamsize>(got - start));
      open_line = true;
    }
  }
  if (open_line) out.write("\r\n", 2);
}

// Copies [from, end) of a file, stopping before the first "=yend" when stop_at_yend is set.
bool CopyYencSpan(const std::string& path, std::int64_t from, bool stop_at_yend,
                  std::ofstream& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  if (from > 0 && ::lseek(fd, from, SEEK_SET) < 0) {
    ::close(fd);
    return false;
  }
  static constexpr char kMark[] = "=yend";
  constexpr std::size_t kMarkLen = sizeof(kMark) - 1;
  std::vector<char> buf(kBlock + kMarkLen);
  std::size_t carry = 0;  // bytes kept from the last block that may begin the mark
  for (;;) {
    const ssize_t got = ::read(fd, buf.data() + carry, kBlock);
    if (got < 0) break;
    const std::size_t have = carry + static_cast<std::size_t>(got);
    if (stop_at_yend) {
      const char* found = std::search(buf.data(), buf.data() + have, kMark, kMark + kMarkLen);
      if (found != buf.data() + have) {
        out.write(buf.data(), found - buf.data());
        break;
      }
    }
    if (got == 0) {
      out.write(buf.data(), static_cast<std::streamsize>(have));
      break;
    }
    const std::size_t keep = stop_at_yend ? std::min(have, kMarkLen - 1) : 0;
    out.write(buf.data(), static_cast<std::streamsize>(have - keep));
    std::memmove(buf.data(), buf.data() + have - keep, keep);
    carry = keep;
  }
  ::close(fd);
  return true;
}

MergeResult Finish(AtomicOutput& output, const std::string& path, bool replace) {
  if (!output.ok() || !output.Commit(replace)) return {MergeStatus::kWriteFailed, path, "", 0};
  return {MergeStatus::kMerged, path, "", FileSize(path)};
}

std::vector<std::string> InDir(const std::string& dir, const std::vector<std::string>& names) {
  std::vector<std::string> paths;
  for (const auto& n : names) paths.push_back(DirPrefix(dir) + n);
  return paths;
}

}  // namespace

std::string MergedPath(const std::string& dir) { return DirPrefix(dir) + merge_texts::kOutputName; }

MergeResult MergeUueMimeFiles(const std::vector<std::string>& paths, const std::string& output,
                              bool replace, const MergeProgress& progress) {
  if (paths.size() < 2) return {MergeStatus::kNotEnoughFiles, output, "", 0};
  AtomicOutput out(output);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (progress) progress(i, paths.size());
    CopyLinesCrLf(paths[i], out.stream());
  }
  return Finish(out, output, replace);
}

MergeResult MergeUueMime(const std::string& dir, const std::vector<std::string>& names,
                         const MergeProgress& progress) {
  const std::string path = MergedPath(dir);
  if (names.size() < 2) return {MergeStatus::kNotEnoughFiles, path, "", 0};
  if (OutputChosen(names)) return {MergeStatus::kOutputChosen, path, "", 0};
  return MergeUueMimeFiles(InDir(dir, names), path, true, progress);
}

std::vector<std::string> OrderYencParts(const std::vector<std::string>& names,
                                        const std::vector<std::string>& part_numbers) {
  std::vector<std::string> ordered;
  const std::size_t n = names.size();
  for (std::size_t k = 1; k <= n; ++k) {
    for (std::size_t i = 0; i < n && i < part_numbers.size(); ++i) {
      long value = 0;
      const auto& s = part_numbers[i];
      const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
      if (r.ec == std::errc() && r.ptr == s.data() + s.size() && value == static_cast<long>(k)) {
        ordered.push_back(names[i]);
        break;
      }
    }
  }
  return ordered;
}

MergeResult MergeYencFiles(const std::vector<std::string>& paths, const std::string& output,
                           bool replace, const MergeProgress& progress) {
  if (paths.size() < 2) return {MergeStatus::kNotEnoughFiles, output, "", 0};
  std::vector<std::string> numbers;
  for (const auto& part : paths) {
    const auto number = YencPartNumber(part);
    if (!number) return {MergeStatus::kNotMultipart, output, part, 0};
    numbers.push_back(*number);
  }
  const std::vector<std::string> ordered = OrderYencParts(paths, numbers);
  if (ordered.empty()) return {MergeStatus::kNoPartKept, output, "", 0};
  AtomicOutput out(output);
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    if (progress) progress(i, ordered.size());
    const std::int64_t from = i == 0 ? 0 : FindYencDataStart(ordered[i]);
    CopyYencSpan(ordered[i], from, i + 1 < ordered.size(), out.stream());
  }
  return Finish(out, output, replace);
}

MergeResult MergeYenc(const std::string& dir, const std::vector<std::string>& names,
                      const MergeProgress& progress) {
  const std::string path = MergedPath(dir);
  if (names.size() < 2) return {MergeStatus::kNotEnoughFiles, path, "", 0};
  if (OutputChosen(names)) return {MergeStatus::kOutputChosen, path, "", 0};
  MergeResult r = MergeYencFiles(InDir(dir, names), path, true, progress);
  if (r.status == MergeStatus::kNotMultipart) r.file = SplitPath(r.file).name;
  return r;
}

}  // namespace mimkelv
