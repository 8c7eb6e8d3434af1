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

// Decodes the longest prefix of in that consists of whole quads of alphabet characters (no
// padding, no white space). Returns the bytes written to out and sets *consumed to the
// characters used. out needs room for consumed / 4 * 3 bytes plus 32 bytes of slack.
std::size_t Base64DecodeQuadsScalar(const char* in, std::size_t n, std::uint8_t* out,
                                    std::size_t* consumed);
std::size_t Base64DecodeQuadsAvx2(const char* in, std::size_t n, std::uint8_t* out,
                                  std::size_t* consumed);
// The AVX2 kernel when KernelMayRun(KernelLevel::kAvx2), else the scalar one.
std::size_t Base64DecodeQuads(const char* in, std::size_t n, std::uint8_t* out,
                              std::size_t* consumed);
// The AVX2 functions below may be called only when KernelMayRun(KernelLevel::kAvx2).
// 76 characters to 57 bytes; false when any character is outside the alphabet.
bool Base64DecodeLine76Avx2(const char* in, std::uint8_t* out);

// 24 bytes to 32 characters; reads 4 bytes beyond the 24.
void Base64Encode24Avx2(const std::uint8_t* in, char* out);
// 57 bytes to one 76-character line; reads 4 bytes beyond the 57.
void Base64EncodeLine57Avx2(const std::uint8_t* in, char* out);

// Encodes n bytes into 4 * ceil(n / 3) characters with padding; returns the characters written.
std::size_t Base64EncodeBlock(const std::uint8_t* in, std::size_t n, char* out);

class Base64Decoder {
 public:
  Base64Decoder();
  // Feeds encoded text; false once the data is found damaged (status() says why).
  bool Feed(const char* data, std::size_t size, ByteSink& sink);
  // Ends the data: flushes a final group that lacked its padding.
  DecodeStatus Finish(ByteSink& sink);
  DecodeStatus status() const { return status_; }

 private:
  bool Process(ByteSink& sink);
  bool FastLines(const char*& p, const char* end, ByteSink& sink);
  bool line_start_ = true;
  std::vector<char> stage_;
  std::size_t staged_ = 0;
  std::vector<std::uint8_t> out_;
  std::uint8_t quad_[4] = {};
  int quad_size_ = 0;
  bool padded_ = false;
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
  std::size_t group_bytes_;
  std::string eol_;
  std::vector<std::uint8_t> carry_;
  std::vector<char> out_;
};

}  // namespace mimkelv::decenc
