#include "encode/merge.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/atomic_file.h"
#include "base/byte_source.h"
#include "base/file_ops.h"
#include "base/line_reader.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "decenc/mime_headers.h"
#include "encode/merge_texts.h"

namespace mimkelv {
namespace {

constexpr std::size_t kBlock = 1 << 20;

bool OutputChosen(const std::vector<std::string>& names) {
  return std::any_of(names.begin(), names.end(),
                     [](const std::string& n) { return n == merge_texts::kOutputName; });
}

// Copies every line of a file, each ended by CR LF (CR LF, LF and CR all end a line). A line
// without a break for a whole block passes in pieces, so memory stays bounded.
// Copies a file's lines, each ended by CR LF. With skip_headers, a header block at the start
// of the file (a news or mail article's headers up to their empty line) is left out, so that
// only the part's body joins the others.
void CopyLinesCrLf(const std::string& path, AtomicFileWriter& out, bool skip_headers) {
  FileSource source(path);
  if (!source.ok()) return;
  LineReader reader(
      source, {.max_line = kBlock, .long_lines = LongLines::kPieces, .lone_cr_ends_line = true});
  Line line;
  // Lines held back while they may be a header block; written after all if they are not.
  std::vector<std::string> held;
  std::size_t held_bytes = 0;
  bool in_headers = skip_headers;
  auto write = [&out](std::string_view text, bool piece) {
    out.Write(text);
    if (!piece) out.Write("\r\n");
  };
  while (reader.Next(&line)) {
    if (in_headers) {
      const bool header =
          !line.piece &&
          (decenc::IsHeaderFieldLine(line.text) ||
           (!held.empty() && !line.text.empty() && (line.text[0] == ' ' || line.text[0] == '\t')));
      if (header && held_bytes + line.text.size() <= decenc::kMaxHeaderBytes) {
        held.emplace_back(line.text);
        held_bytes += line.text.size();
        continue;
      }
      in_headers = false;
      if (!held.empty() && line.text.empty() && !line.piece) {
        held.clear();  // the end of the headers: the body follows
        continue;
      }
      for (const std::string& h : held) write(h, false);
      held.clear();
    }
    write(line.text, line.piece);
  }
  for (const std::string& h : held) write(h, false);
}

// Copies [from, end) of a file, stopping before the first "=yend" when stop_at_yend is set.
bool CopyYencSpan(const std::string& path, std::int64_t from, bool stop_at_yend,
                  AtomicFileWriter& out) {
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
        out.Write(buf.data(), static_cast<std::size_t>(found - buf.data()));
        break;
      }
    }
    if (got == 0) {
      out.Write(buf.data(), have);
      break;
    }
    const std::size_t keep = stop_at_yend ? std::min(have, kMarkLen - 1) : 0;
    out.Write(buf.data(), have - keep);
    std::memmove(buf.data(), buf.data() + have - keep, keep);
    carry = keep;
  }
  ::close(fd);
  return true;
}

MergeResult Finish(AtomicFileWriter& output, const std::string& path, bool replace) {
  if (output.Commit(replace ? Overwrite::kReplace : Overwrite::kNever) != CommitResult::kDone)
    return {MergeStatus::kWriteFailed, path, "", 0};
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
  // The parts of one message/partial message go by their numbers, each with its body only:
  // the first part's body begins with the enclosed message's own headers.
  std::vector<std::pair<std::uint64_t, std::string>> partial;
  for (const std::string& p : paths) {
    FileSource source(p);
    const auto part = source.ok() ? decenc::ReadMessagePartial(source) : std::nullopt;
    if (!part || (!partial.empty() && part->id != partial.front().second)) break;
    partial.emplace_back(part->number, part->id);
  }
  std::vector<std::string> ordered = paths;
  const bool by_number = partial.size() == paths.size();
  if (by_number) {
    std::vector<std::size_t> index(paths.size());
    for (std::size_t i = 0; i < index.size(); ++i) index[i] = i;
    std::stable_sort(index.begin(), index.end(), [&](std::size_t a, std::size_t b) {
      return partial[a].first < partial[b].first;
    });
    for (std::size_t i = 0; i < index.size(); ++i) ordered[i] = paths[index[i]];
  }
  AtomicFileWriter out(output, 0666, replace ? Overwrite::kReplace : Overwrite::kNever);
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    if (progress) progress(i, ordered.size());
    // Every part after the first joins with its body only: headers of a saved news article or
    // mail between the parts would be taken as data.
    CopyLinesCrLf(ordered[i], out, i > 0 || by_number);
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
  AtomicFileWriter out(output, 0666, replace ? Overwrite::kReplace : Overwrite::kNever);
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    if (progress) progress(i, ordered.size());
    const std::int64_t from = i == 0 ? 0 : FindYencDataStart(ordered[i]);
    CopyYencSpan(ordered[i], from, i + 1 < ordered.size(), out);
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
