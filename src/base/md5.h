// MD5 (RFC 1321), for names that other programs compute the same way (the shared thumbnail
// cache names its files by the MD5 of a URI) and for the checksums of PAR2 recovery sets.
// Not for anything that needs security.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mimkelv {

using Md5Digest = std::array<std::uint8_t, 16>;

Md5Digest Md5(std::string_view bytes);
// 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view bytes);

// The digest of bytes that come in pieces.
class Md5Stream {
 public:
  void Update(const void* data, std::size_t n);
  // The digest of everything given so far; the stream is spent afterwards.
  Md5Digest Final();

 private:
  std::uint32_t h_[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  std::uint8_t pending_[64] = {};
  std::size_t used_ = 0;
  std::uint64_t total_ = 0;
};

}  // namespace mimkelv
