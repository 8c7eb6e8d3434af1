/*
 * Turns a file into a yEnc posting through buffers of fixed size. YencEncodeToFile opens and
 * checks the input before it creates the writer, then writes header, data and trailer in order and
 * commits last. One encoder state runs through the blocks, so a line continues across reads.
 */
#include "yenc/yenc_encoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "base/atomic_file.h"
#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "base/unique_fd.h"
#include "yenc/yenc_encode_kernel.h"

namespace mimkelv {

namespace {

constexpr std::size_t kReadBlock = 1 << 20;

// Compares device and inode, not paths, so a symbolic or hard link to the input counts as the same
// file; a path that does not exist gives false.
bool SameFile(const struct stat& a, const std::string& path) {
  struct stat b;
  return ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::string YencOutputPath(const std::string& input_path) {
  const auto split = SplitPath(input_path);
  const std::string dir = split.dir.empty() ? std::string() : DirPrefix(split.dir);
  if (CharCount(split.name) < 3) return dir + split.name + ".ync";
  // LastChars picks the characters and size() gives their bytes, which is what substr cuts by.
  const std::size_t tail = LastChars(split.name, 3).size();
  return dir + split.name.substr(0, split.name.size() - tail) + "ync";
}

std::string YencHeaderLine(std::uint64_t size, std::string_view name) {
  // The 128 must agree with kYencLineLength. The name goes last, as YencKeywordNumber reads
  // keywords only before " name=".
  std::string line = "=ybegin line=128 size=" + std::to_string(size) + " name=";
  line += name;
  return line;
}

std::string YencTrailerLine(std::uint64_t size) { return "=yend size=" + std::to_string(size); }

YencEncodeResult YencEncodeToFile(const std::string& input_path, const std::string& output_path) {
  // The status starts as kOutputFailed, so a return that sets none reports a failed output.
  YencEncodeResult result;
  result.output_path = output_path;
  const std::string name = SplitPath(input_path).name;

  UniqueFd in(::open(input_path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  bool readable = in.get() >= 0 && ::fstat(in.get(), &st) == 0 && S_ISREG(st.st_mode);
  if (readable && SameFile(st, output_path)) {
    result.status = YencEncodeStatus::kSameFile;
    return result;
  }
  const std::uint64_t size = readable ? static_cast<std::uint64_t>(st.st_size) : 0;
  result.input_size = size;

  AtomicFileWriter out(output_path, 0666, Overwrite::kReplace);
  bool ok = out.Write("\r\n\r\n" + YencHeaderLine(size, name) + "\r\n");
  bool complete = true;
  if (readable) {
    std::vector<std::uint8_t> buf(kReadBlock);
    std::vector<std::uint8_t> text(YencEncodeBound(kReadBlock));
    YencEncodeState state;
    std::uint64_t total = 0;
    while (ok) {
      const ssize_t got = ReadFull(in.get(), buf.data(), buf.size());
      if (got < 0) {
        complete = false;
        break;
      }
      if (got == 0) break;
      total += static_cast<std::uint64_t>(got);
      const std::size_t len =
          YencEncodeBlock(buf.data(), static_cast<std::size_t>(got), text.data(), state);
      ok = out.Write(text.data(), len);
    }
    // The header declared the size before the data was read, so a file that grew or shrank
    // meanwhile would make it untrue.
    if (total != size) complete = false;
    ok = ok && out.Write("\r\n");
  }
  ok = ok && out.Write(YencTrailerLine(size) + "\r\n");
  if (!ok) return result;  // the output failed; the writer removes what it wrote
  if (!complete) {
    result.status = YencEncodeStatus::kInputChanged;
    return result;
  }
  if (out.Commit(Overwrite::kReplace) != CommitResult::kDone) return result;
  result.status = readable ? YencEncodeStatus::kWritten : YencEncodeStatus::kInputUnreadable;
  return result;
}

}  // namespace mimkelv
