// UUE and XXE: the same line format over two alphabets. Each line starts with a character
// giving its byte count; "begin"/"end" framing is written and found by the callers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "decenc/byte_sink.h"
#include "decenc/status.h"

namespace mimkelv::decenc {

enum class UuAlphabet { kUue, kXxe };

inline constexpr std::uint8_t kUuInvalid = 0xFF;
// Character to 6-bit value (kUuInvalid outside the alphabet).
const std::array<std::uint8_t, 256>& UuDecodeTable(UuAlphabet alphabet);
// 6-bit value to character; UUE writes "`" for zero.
const char* UuEncodeChars(UuAlphabet alphabet);

// Decodes the data lines of one block, line by line.
class UuDecoder {
 public:
  explicit UuDecoder(UuAlphabet alphabet);
  bool Feed(const char* data, std::size_t size, ByteSink& sink);
  // terminated: the block's "end" line was seen.
  DecodeStatus Finish(ByteSink& sink, bool terminated);

 private:
  bool Line(std::string_view line);
  // A line that is no data line of this alphabet and length: passed over.
  bool Skip();
  bool FullLine(const char* chars);
  // Room for one more line: the batch grows, or once whole it is written.
  bool MakeRoom(ByteSink& sink);
  bool Flush(ByteSink& sink);
  UuAlphabet alphabet_;
  const std::array<std::uint8_t, 256>& table_;
  bool (*full_line_)(const char* chars, std::uint8_t* out);  // the kernel level's
  std::string carry_;
  std::vector<std::uint8_t> out_;
  std::size_t used_ = 0;
  bool ended_ = false;  // the zero-length line was seen
  bool ended_by_empty_line_ = false;
  std::uint64_t decoded_ = 0;  // bytes of the block decoded so far
  std::uint64_t skipped_ =
      0;  // lines passed over  // ... as an empty line, which more data may follow
  DecodeStatus status_ = DecodeStatus::kOk;
};

// Writes data lines of 45 bytes and, at Finish, the last short line and the zero-length line.
class UuEncoder {
 public:
  UuEncoder(UuAlphabet alphabet, std::string eol);
  bool Feed(const std::uint8_t* data, std::size_t size, ByteSink& sink);
  bool Finish(ByteSink& sink);

 private:
  void EncodeLine(const std::uint8_t* data, std::size_t n);
  bool Flush(ByteSink& sink);
  const char* chars_;
  // The kernel level's whole lines; may be null.
  char* (*wide_lines_)(const std::uint8_t* in, std::size_t lines, char length, const char* eol,
                       std::size_t eol_size, char* out);
  std::string eol_;
  std::vector<std::uint8_t> carry_;
  std::vector<char> out_;
  std::size_t used_ = 0;
};

}  // namespace mimkelv::decenc
