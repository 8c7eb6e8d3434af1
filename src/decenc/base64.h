// Base64 (RFC 2045): a streaming decoder that tolerates white space and a missing final
// padding but rejects every other character, and a line-wrapping encoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "decenc/byte_sink.h"
#include "decenc/status.h"

namespace mimkelv::decenc {

struct DecencKernels;

// Encodes n bytes into 4 * ceil(n / 3) characters with padding; returns the characters written.
// Runs the kernel of the active level (DecencKernelTables()).
std::size_t Base64EncodeBlock(const std::uint8_t* in, std::size_t n, char* out);

class Base64Decoder {
 public:
  Base64Decoder();
  // Feeds encoded text; false once the data is found damaged (status() says why).
  bool Feed(const char* data, std::size_t size, ByteSink& sink);
  // Ends the data: flushes a final group that lacked its padding.
  DecodeStatus Finish(ByteSink& sink);
  DecodeStatus status() const { return status_; }
  // After Finish: the data ended as whole data ends, with "=" padding or on a line shorter than
  // the lines before it (ended by its line break: a line the input stops in was cut), not
  // inside a group of four. For data whose closing line is missing.
  bool EndsLikeWhole() const {
    return padded_ ||
           (!ended_in_group_ && last_line_ended_ && last_line_ > 0 && last_line_ < longest_line_);
  }

 private:
  bool Process(ByteSink& sink);
  bool FastLines(const char*& p, const char* end, ByteSink& sink);
  void EndLine(bool ended);
  const DecencKernels* kernels_;  // the kernel level's, when the decoder was made
  bool line_start_ = true;
  std::vector<char> stage_;
  std::size_t staged_ = 0;
  std::vector<std::uint8_t> out_;
  std::uint8_t quad_[4] = {};
  int quad_size_ = 0;
  bool padded_ = false;
  bool ended_in_group_ = false;
  std::size_t line_chars_ = 0;    // of the line being read
  std::size_t last_line_ = 0;     // characters of the last line that was not empty
  bool last_line_ended_ = false;  // and its line break came
  std::size_t longest_line_ = 0;
  DecodeStatus status_ = DecodeStatus::kOk;
};

// Writes Base64 in lines of line_length characters, each ended by eol.
class Base64Encoder {
 public:
  explicit Base64Encoder(std::size_t line_length = 76, std::string eol = "\r\n");
  bool Feed(const std::uint8_t* data, std::size_t size, ByteSink& sink);
  bool Finish(ByteSink& sink);

 private:
  bool EmitGroups(const std::uint8_t* data, std::size_t groups, ByteSink& sink);
  const DecencKernels* kernels_;  // the kernel level's, when the encoder was made
  std::size_t group_bytes_;
  std::string eol_;
  std::vector<std::uint8_t> carry_;
  std::vector<char> out_;
};

}  // namespace mimkelv::decenc
