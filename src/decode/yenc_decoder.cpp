/*
 * Decodes the yEnc data of one posting into a file beside it. DecodeYencFile scans the header,
 * settles the variant and the output name, streams the data through the block decoder and commits
 * the output last. An early return therefore skips the commit, and its status tells which stage
 * failed.
 */
#include "decode/yenc_decoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/atomic_file.h"
#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/unique_fd.h"
#include "decode/yenc_decode_kernel.h"
#include "decode/yenc_header.h"
#include "decode/yenc_output_name.h"

namespace mimkelv {

namespace {

constexpr std::size_t kBlock = 1 << 20;

// Compares device and inode, so links and different spellings of a path count as the same file.
// False when either cannot be examined.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

enum class StreamResult { kDone, kReadFailed, kWriteFailed };

// Streams the data from data_start into out.
StreamResult DecodeStream(int in_fd, AtomicFileWriter& out, const YencHeader& header,
                          bool newsreader, const YencProgress& progress, std::uint64_t& written) {
  if (::lseek(in_fd, static_cast<off_t>(header.data_start), SEEK_SET) < 0) {
    return StreamResult::kReadFailed;
  }
  // Guards the unsigned subtraction, which would wrap to a huge total if the data started past the
  // end.
  const std::uint64_t total =
      header.file_size > header.data_start ? header.file_size - header.data_start : 0;
  std::vector<std::uint8_t> in(kBlock);
  // As large as the input block is enough, since decoding does not lengthen data.
  std::vector<std::uint8_t> decoded(kBlock);
  YencDecodeState state;
  state.newsreader = newsreader;
  state.line_limit = header.line_length;
  std::size_t have = 0;
  std::uint64_t done = 0;
  bool eof = false;
  while (!state.ended) {
    // One read may return less than asked, so reading goes on until the block is full or the file
    // ends.
    while (!eof && have < in.size()) {
      const ssize_t r = ::read(in_fd, in.data() + have, in.size() - have);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return StreamResult::kReadFailed;
      if (r == 0) eof = true;
      have += static_cast<std::size_t>(r);
    }
    const YencDecodeStep step = YencDecodeBlock(in.data(), have, eof, decoded.data(), state);
    if (!out.Write(decoded.data(), step.written)) return StreamResult::kWriteFailed;
    written += step.written;
    done += step.consumed;
    // Capped, because the file may have grown since its size was taken.
    if (progress) progress(done < total ? done : total, total);
    if (eof) break;  // the last block is used whole
    // Bytes the decoder left, such as an escape cut off at the block end, move to the front. With
    // 1048576 bytes held and 1048574 used, 2 stay and the next read asks for 1048574.
    std::memmove(in.data(), in.data() + step.consumed, have - step.consumed);
    have -= step.consumed;
  }
  // The data can end before the file does, which would leave the progress short of its total.
  if (progress && state.ended) progress(total, total);
  return StreamResult::kDone;
}

}  // namespace

bool UseNewsreaderVariant(bool newsreader_mark, std::string_view command_tail) {
  // The empty test must come first: front() on an empty view is undefined.
  return newsreader_mark || (!command_tail.empty() && command_tail.front() == '&');
}

YencDecodeResult DecodeYencFile(const std::string& posting_path, std::string_view command_tail,
                                const YencProgress& progress) {
  YencDecodeResult result;
  const YencHeader header = ScanYencHeader(posting_path);
  result.posting_size = header.file_size;
  if (!header.readable) return result;
  if (!header.found) {
    result.status = YencDecodeStatus::kNoYencData;
    return result;
  }
  result.target_name = header.target_name;
  result.newsreader = UseNewsreaderVariant(header.newsreader, command_tail);
  // Set in advance, so the returns below report an output failure unless they set something else.
  result.status = YencDecodeStatus::kOutputFailed;

  // The name comes from the posting: keep a plain name and stay in the posting's directory.
  const std::string dir = SplitPath(posting_path).dir;
  std::string name = SafeFileName(header.target_name);
  // A made-up name says nothing about the posting's own target, so in the plain variant it must
  // not replace an existing file.
  const bool made = name.empty();
  if (made) name = kYencMadeName;
  if (result.newsreader) {
    name = NewsreaderOutputName(dir, name);
  } else if (made || IsDirectory(JoinPath(dir, name)) ||
             SameFile(JoinPath(dir, name), posting_path)) {
    // Replacing is for the posting's own target, never for the posting itself or a folder.
    name = FreeFileName(dir, name);
  }
  const std::string target = JoinPath(dir, name);

  UniqueFd in(::open(posting_path.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) {
    result.status = YencDecodeStatus::kInputUnreadable;
    return result;
  }
  AtomicFileWriter out(target);
  if (!out.ok()) return result;
  std::uint64_t written = 0;
  const StreamResult streamed =
      DecodeStream(in.get(), out, header, result.newsreader, progress, written);
  if (streamed == StreamResult::kReadFailed) result.status = YencDecodeStatus::kInputUnreadable;
  if (streamed != StreamResult::kDone) return result;
  // The plain variant replaces the target; the newsreader variant takes a free name or replaces
  // only an empty file.
  Overwrite overwrite = Overwrite::kReplace;
  // Looked at again after decoding, as the directory may have changed meanwhile. No file commits
  // with kNever, an empty one is replaced, and one with content ends the run with kOutputFailed.
  if (result.newsreader && !FileExists(target)) {
    overwrite = Overwrite::kNever;
  } else if (result.newsreader && !IsFreeOrEmptyFile(target)) {
    return result;
  }
  if (out.Commit(overwrite) != CommitResult::kDone) return result;
  result.status = YencDecodeStatus::kWritten;
  result.output_path = target;
  result.bytes_written = written;
  return result;
}

}  // namespace mimkelv
