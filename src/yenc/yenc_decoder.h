// The program's own yEnc decoder: the first (or only) part of a posting, from its "=ybegin" line
// up to "=yend", decoded into a file in the posting's directory.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_source.h"
#include "yenc/yenc_header.h"
#include "yenc/yenc_trailer.h"

namespace mimkelv {

// Called as decoding goes on: posting bytes done since the data start, and the bytes from the
// data start to the posting's end.
using YencProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

enum class YencDecodeStatus {
  kWritten,          // output_path holds the decoded file
  kInputUnreadable,  // the posting could not be opened or read
  kNoYencData,       // no line begins "=ybegi": the posting is left alone
  kOutputFailed,     // the output could not be written; no existing file was changed
  kCancelled,        // stopped on request; nothing was written
};

struct YencDecodeResult {
  YencDecodeStatus status = YencDecodeStatus::kInputUnreadable;
  std::string output_path;  // the decoded file when status is kWritten
  std::string target_name;  // the name the posting gives, as written
  bool newsreader = false;  // which variant decoded
  std::uint64_t posting_size = 0;
  std::uint64_t bytes_written = 0;
  std::uint64_t data_start = 0;
  // The posting's "=yend" line against the decoded bytes, checked as they were written; a size
  // mismatch too when the input ended before the size the "=ybegin" line declares.
  YencCheck check = YencCheck::kNotGiven;
  bool ended_early = false;  // the input ended before any "=yend" line
};

struct YencDecodeOptions {
  std::string output_dir;              // empty: the posting's directory
  bool never_replace = false;          // the plain variant takes a free name instead of replacing
  const YencHeader* header = nullptr;  // the posting's header when already scanned
  const std::atomic<bool>* cancel = nullptr;  // polled between blocks
  // When not empty, a file that fails its check is written under its name with this added
  // (a free variant, never replacing), not under its own name.
  std::string damaged_suffix;
  // The posting's bytes, when they are read otherwise than from its path (a caller that opens
  // its input its own way); the path still names the posting and its directory.
  ByteSource* source = nullptr;
};

// The working memory of DecodeYencData, kept by a caller that decodes many parts.
struct YencDataBuffers {
  std::vector<std::uint8_t> in;
  std::vector<std::uint8_t> out;
};

// The data of one posting or part, from its data start up to "=yend", decoded as it is read.
struct YencDataOptions {
  std::uint64_t data_start = 0;
  std::uint64_t line_length = 0;  // the "line=" value; 0 when unusable
  bool newsreader = false;
  YencProgress progress;
  const std::atomic<bool>* cancel = nullptr;  // polled between blocks
  YencDataBuffers* buffers = nullptr;         // reused when given
};

struct YencData {
  enum class Status { kDone, kReadFailed, kWriteFailed, kCancelled };
  Status status = Status::kDone;
  std::uint64_t written = 0;
  std::uint32_t crc = 0;  // of the bytes written
  bool ended = false;     // an "=yen" ended the data
  // The "=yend" line where decoding stopped at a line start; nullopt when it did not.
  std::optional<std::string> trailer;
};

// Takes the decoded bytes; false stops the decoding (a full disk, a part that outgrows its place).
using YencBytesOut = std::function<bool(const std::uint8_t* data, std::size_t n)>;

YencData DecodeYencData(ByteSource& source, const YencDataOptions& options,
                        const YencBytesOut& out);

// True when the posting's text or the command tail ("&...") asks for the newsreader variant.
bool UseNewsreaderVariant(bool newsreader_mark, std::string_view command_tail);

// Decodes the posting at posting_path, reading its data once. The target is written to a work
// file in the output directory and renamed into place when complete. Plain variant: a file of
// the target's name is replaced. Newsreader variant: a non-empty file is never replaced; "-a"
// names are probed.
YencDecodeResult DecodeYencFile(const std::string& posting_path, std::string_view command_tail,
                                const YencProgress& progress = {},
                                const YencDecodeOptions& options = {});

}  // namespace mimkelv
