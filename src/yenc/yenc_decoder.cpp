#include "yenc/yenc_decoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "base/atomic_file.h"
#include "base/byte_source.h"
#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/unique_fd.h"
#include "yenc/crc32.h"
#include "yenc/yenc_decode_kernel.h"
#include "yenc/yenc_output_name.h"

namespace mimkelv {

namespace {

constexpr std::size_t kBlock = 1 << 20;

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// The longest "=yend" line looked at.
constexpr std::size_t kMaxTrailer = 1024;

YencCheck Check(const YencTrailer& t, const YencData& s) {
  if (!t.size && !t.crc) return YencCheck::kNotGiven;
  if (t.size && *t.size != s.written) return YencCheck::kSizeMismatch;
  if (t.crc && *t.crc != s.crc) return YencCheck::kCrcMismatch;
  return YencCheck::kOk;
}

bool Failed(YencCheck check) {
  return check == YencCheck::kSizeMismatch || check == YencCheck::kCrcMismatch;
}

}  // namespace

YencData DecodeYencData(ByteSource& source, const YencDataOptions& options,
                        const YencBytesOut& out) {
  YencData s;
  const std::uint64_t size = source.SizeHint();
  const std::uint64_t total =
      size != UINT64_MAX && size > options.data_start ? size - options.data_start : 0;
  YencDataBuffers own;
  YencDataBuffers& buffers = options.buffers ? *options.buffers : own;
  // Never shrunk, and not cleared: every byte is written before it is read.
  if (buffers.in.size() < kBlock + kMaxTrailer) buffers.in.resize(kBlock + kMaxTrailer);
  if (buffers.out.size() < kBlock + kMaxTrailer) buffers.out.resize(kBlock + kMaxTrailer);
  std::vector<std::uint8_t>& in = buffers.in;
  std::vector<std::uint8_t>& decoded = buffers.out;
  YencDecodeState state;
  state.newsreader = options.newsreader;
  state.line_limit = options.line_length;
  std::uint64_t at = options.data_start;
  std::size_t have = 0;
  std::uint64_t done = 0;
  bool eof = false;
  auto fill = [&](std::size_t limit) {
    while (!eof && have < limit) {
      const long long r =
          source.ReadAt(at, reinterpret_cast<char*>(in.data() + have), limit - have);
      if (r < 0) return false;
      if (r == 0) eof = true;
      have += static_cast<std::size_t>(r);
      at += static_cast<std::uint64_t>(r);
    }
    return true;
  };
  while (!state.ended) {
    if (options.cancel && options.cancel->load(std::memory_order_relaxed)) {
      s.status = YencData::Status::kCancelled;
      return s;
    }
    if (!fill(kBlock)) {
      s.status = YencData::Status::kReadFailed;
      return s;
    }
    const YencDecodeStep step = YencDecodeBlock(in.data(), have, eof, decoded.data(), state);
    if (!out(decoded.data(), step.written)) {
      s.status = YencData::Status::kWriteFailed;
      return s;
    }
    s.crc = Crc32(s.crc, decoded.data(), step.written);
    s.written += step.written;
    done += step.consumed;
    if (options.progress) options.progress(done < total ? done : total, total);
    if (state.ended) {
      s.ended = true;
      // The end line is here; read on a little when it runs past the block.
      std::memmove(in.data(), in.data() + step.consumed, have - step.consumed);
      have -= step.consumed;
      if (state.column == 0 && fill(kMaxTrailer)) {
        const std::string_view rest(reinterpret_cast<const char*>(in.data()),
                                    std::min(have, kMaxTrailer));
        if (rest.substr(0, 5) == "=yend")
          s.trailer = std::string(rest.substr(0, rest.find_first_of("\r\n")));
      }
      break;
    }
    if (eof) break;  // the last block is used whole
    std::memmove(in.data(), in.data() + step.consumed, have - step.consumed);
    have -= step.consumed;
  }
  if (options.progress && state.ended) options.progress(total, total);
  return s;
}

bool UseNewsreaderVariant(bool newsreader_mark, std::string_view command_tail) {
  return newsreader_mark || (!command_tail.empty() && command_tail.front() == '&');
}

YencDecodeResult DecodeYencFile(const std::string& posting_path, std::string_view command_tail,
                                const YencProgress& progress, const YencDecodeOptions& options) {
  YencDecodeResult result;
  const YencHeader header = options.header ? *options.header : ScanYencHeader(posting_path);
  result.posting_size = header.file_size;
  result.data_start = header.data_start;
  if (!header.readable) return result;
  if (!header.found) {
    result.status = YencDecodeStatus::kNoYencData;
    return result;
  }
  result.target_name = header.target_name;
  result.newsreader = UseNewsreaderVariant(header.newsreader, command_tail);
  result.status = YencDecodeStatus::kOutputFailed;

  // The name comes from the posting: keep a plain name and stay in the output directory.
  const std::string dir =
      options.output_dir.empty() ? SplitPath(posting_path).dir : options.output_dir;
  std::string name = FitFileName(SafeFileName(header.target_name));
  const bool made = name.empty();
  if (made) name = kYencMadeName;
  if (result.newsreader) {
    name = NewsreaderOutputName(dir, name);
  } else if (made || options.never_replace || IsDirectory(JoinPath(dir, name)) ||
             SameFile(JoinPath(dir, name), posting_path)) {
    // Replacing is for the posting's own target, never for the posting itself or a folder.
    name = FreeFileName(dir, name);
  }
  std::string target = JoinPath(dir, name);

  std::optional<FileSource> file;
  if (!options.source) {
    file.emplace(posting_path);
    if (!file->ok()) {
      result.status = YencDecodeStatus::kInputUnreadable;
      return result;
    }
  }
  ByteSource& in = options.source ? *options.source : *file;
  // Decoded postings are private, as attachments are.
  AtomicFileWriter out(target, 0600,
                       !result.newsreader && !options.never_replace ? Overwrite::kReplace
                                                                     : Overwrite::kNever);
  if (!out.ok()) return result;
  YencDataOptions data;
  data.data_start = header.data_start;
  data.line_length = header.line_length;
  data.newsreader = result.newsreader;
  data.progress = progress;
  data.cancel = options.cancel;
  const YencData streamed = DecodeYencData(
      in, data, [&out](const std::uint8_t* bytes, std::size_t n) { return out.Write(bytes, n); });
  if (streamed.status == YencData::Status::kReadFailed) {
    result.status = YencDecodeStatus::kInputUnreadable;
  }
  if (streamed.status == YencData::Status::kCancelled) result.status = YencDecodeStatus::kCancelled;
  if (streamed.status != YencData::Status::kDone) return result;
  // The check comes before the name: a damaged file may not take the real one.
  if (streamed.trailer) {
    result.check = Check(ParseYencTrailer(*streamed.trailer), streamed);
  } else if (streamed.ended) {
    // The data did not end at a line-start "=yend": look for one as the check always did.
    if (!out.Flush()) return result;
    result.check = CheckYencTrailer(posting_path, header.data_start, out.temp_path());
  } else {
    result.ended_early = true;
  }
  // A whole file's declared size is known before its "=yend" line, which a cut input lacks.
  if (!Failed(result.check) && !header.part && header.declared_size &&
      *header.declared_size != streamed.written) {
    result.check = YencCheck::kSizeMismatch;
  }
  if (result.ended_early && header.part && !Failed(result.check)) {
    result.check = YencCheck::kSizeMismatch;
  }
  // One part of a split posting decoded on its own is a piece of the file, not the file.
  if (!Failed(result.check) && header.part && header.declared_size &&
      *header.declared_size != streamed.written) {
    result.check = YencCheck::kSizeMismatch;
  }
  const bool damaged = Failed(result.check) && !options.damaged_suffix.empty();
  if (damaged) {
    name = FitFileName(name + options.damaged_suffix);
    target = JoinPath(dir, FreeFileName(dir, name));
  }
  CommitResult committed = CommitResult::kFailed;
  if (damaged) {
    committed = out.CommitAs(target, Overwrite::kNever);
    for (int attempt = 0; attempt < 1000 && committed == CommitResult::kExists; ++attempt) {
      target = JoinPath(dir, FreeFileName(dir, name));
      committed = out.CommitAs(target, Overwrite::kNever);
    }
  } else if (result.newsreader) {
    // A free name, or an empty file of the name, which loses nothing when replaced.
    if (!FileExists(target)) {
      committed = out.Commit(Overwrite::kNever);
    } else if (IsFreeOrEmptyFile(target)) {
      committed = out.Commit(Overwrite::kReplace);
    }
  } else if (!options.never_replace) {
    committed = out.Commit(Overwrite::kReplace);
  } else {
    // Another writer may take the name first: the next free one then.
    committed = out.Commit(Overwrite::kNever);
    for (int attempt = 0; attempt < 1000 && committed == CommitResult::kExists; ++attempt) {
      target = JoinPath(dir, FreeFileName(dir, name));
      committed = out.CommitAs(target, Overwrite::kNever);
    }
  }
  if (committed != CommitResult::kDone) return result;
  result.status = YencDecodeStatus::kWritten;
  result.output_path = target;
  result.bytes_written = streamed.written;
  return result;
}

}  // namespace mimkelv
