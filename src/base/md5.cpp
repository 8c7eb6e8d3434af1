/*
 * Computes MD5 digests of data given in pieces or all at once. Update sends whole 64-byte blocks
 * straight from the input to Block and holds back an incomplete rest, while the running state and
 * the byte total carry over between calls. Final pads that rest and runs it through the same
 * state, so it belongs once, after the last Update; the stream is not reset for another message.
 * The one-call helpers wrap a local stream.
 */
#include "base/md5.h"

#include <algorithm>
#include <cstring>

namespace mimkelv {
namespace {

// c must lie in 1 to 31, since a shift by 32 is undefined; the steps below use 4 to 23.
inline std::uint32_t Rotl(std::uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

// The four rounds written out: a loop with a branch per step runs at a third of the speed, and
// the recovery sets hash every byte of their files.
inline void StepF(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                  std::uint32_t mk, int s) {
  // Picks bits of c where b is 1 and of d where b is 0, without needing a NOT: with b = 1 the term
  // is d ^ (c ^ d) = c. The argument mk is the message word with the step's constant already
  // added.
  a = b + Rotl(a + (d ^ (b & (c ^ d))) + mk, s);
}
inline void StepG(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                  std::uint32_t mk, int s) {
  // Here d chooses between b and c. The two halves have no set bit in common, so adding them
  // carries nothing and equals an OR.
  a = b + Rotl(a + ((b & d) + (c & ~d)) + mk, s);
}
inline void StepH(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                  std::uint32_t mk, int s) {
  a = b + Rotl(a + (b ^ c ^ d) + mk, s);
}
inline void StepI(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                  std::uint32_t mk, int s) {
  a = b + Rotl(a + (c ^ (b | ~d)) + mk, s);
}

void Block(std::uint32_t h[4], const std::uint8_t* p) {
  std::uint32_t m[16];
  // Words are put together low byte first, whatever the machine's byte order or the alignment of
  // p: bytes 01 02 03 04 give 0x04030201. The casts come before the shifts so that a high top byte
  // does not overflow a signed int.
  for (int i = 0; i < 16; ++i)
    m[i] = static_cast<std::uint32_t>(p[4 * i]) | static_cast<std::uint32_t>(p[4 * i + 1]) << 8 |
           static_cast<std::uint32_t>(p[4 * i + 2]) << 16 |
           static_cast<std::uint32_t>(p[4 * i + 3]) << 24;
  std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
  // The arguments rotate instead of the values: each call changes its first one, so four calls
  // update a, d, c and b in turn. This round takes the words in order.
  StepF(a, b, c, d, m[0] + 0xd76aa478u, 7);
  StepF(d, a, b, c, m[1] + 0xe8c7b756u, 12);
  StepF(c, d, a, b, m[2] + 0x242070dbu, 17);
  StepF(b, c, d, a, m[3] + 0xc1bdceeeu, 22);
  StepF(a, b, c, d, m[4] + 0xf57c0fafu, 7);
  StepF(d, a, b, c, m[5] + 0x4787c62au, 12);
  StepF(c, d, a, b, m[6] + 0xa8304613u, 17);
  StepF(b, c, d, a, m[7] + 0xfd469501u, 22);
  StepF(a, b, c, d, m[8] + 0x698098d8u, 7);
  StepF(d, a, b, c, m[9] + 0x8b44f7afu, 12);
  StepF(c, d, a, b, m[10] + 0xffff5bb1u, 17);
  StepF(b, c, d, a, m[11] + 0x895cd7beu, 22);
  StepF(a, b, c, d, m[12] + 0x6b901122u, 7);
  StepF(d, a, b, c, m[13] + 0xfd987193u, 12);
  StepF(c, d, a, b, m[14] + 0xa679438eu, 17);
  StepF(b, c, d, a, m[15] + 0x49b40821u, 22);
  // From here the word index goes up by 5 modulo 16, starting at 1: 1, 6, 11, 0.
  StepG(a, b, c, d, m[1] + 0xf61e2562u, 5);
  StepG(d, a, b, c, m[6] + 0xc040b340u, 9);
  StepG(c, d, a, b, m[11] + 0x265e5a51u, 14);
  StepG(b, c, d, a, m[0] + 0xe9b6c7aau, 20);
  StepG(a, b, c, d, m[5] + 0xd62f105du, 5);
  StepG(d, a, b, c, m[10] + 0x02441453u, 9);
  StepG(c, d, a, b, m[15] + 0xd8a1e681u, 14);
  StepG(b, c, d, a, m[4] + 0xe7d3fbc8u, 20);
  StepG(a, b, c, d, m[9] + 0x21e1cde6u, 5);
  StepG(d, a, b, c, m[14] + 0xc33707d6u, 9);
  StepG(c, d, a, b, m[3] + 0xf4d50d87u, 14);
  StepG(b, c, d, a, m[8] + 0x455a14edu, 20);
  StepG(a, b, c, d, m[13] + 0xa9e3e905u, 5);
  StepG(d, a, b, c, m[2] + 0xfcefa3f8u, 9);
  StepG(c, d, a, b, m[7] + 0x676f02d9u, 14);
  StepG(b, c, d, a, m[12] + 0x8d2a4c8au, 20);
  // The word index now goes up by 3 modulo 16, starting at 5: 5, 8, 11, 14.
  StepH(a, b, c, d, m[5] + 0xfffa3942u, 4);
  StepH(d, a, b, c, m[8] + 0x8771f681u, 11);
  StepH(c, d, a, b, m[11] + 0x6d9d6122u, 16);
  StepH(b, c, d, a, m[14] + 0xfde5380cu, 23);
  StepH(a, b, c, d, m[1] + 0xa4beea44u, 4);
  StepH(d, a, b, c, m[4] + 0x4bdecfa9u, 11);
  StepH(c, d, a, b, m[7] + 0xf6bb4b60u, 16);
  StepH(b, c, d, a, m[10] + 0xbebfbc70u, 23);
  StepH(a, b, c, d, m[13] + 0x289b7ec6u, 4);
  StepH(d, a, b, c, m[0] + 0xeaa127fau, 11);
  StepH(c, d, a, b, m[3] + 0xd4ef3085u, 16);
  StepH(b, c, d, a, m[6] + 0x04881d05u, 23);
  StepH(a, b, c, d, m[9] + 0xd9d4d039u, 4);
  StepH(d, a, b, c, m[12] + 0xe6db99e5u, 11);
  StepH(c, d, a, b, m[15] + 0x1fa27cf8u, 16);
  StepH(b, c, d, a, m[2] + 0xc4ac5665u, 23);
  // The word index now goes up by 7 modulo 16, starting at 0: 0, 7, 14, 5.
  StepI(a, b, c, d, m[0] + 0xf4292244u, 6);
  StepI(d, a, b, c, m[7] + 0x432aff97u, 10);
  StepI(c, d, a, b, m[14] + 0xab9423a7u, 15);
  StepI(b, c, d, a, m[5] + 0xfc93a039u, 21);
  StepI(a, b, c, d, m[12] + 0x655b59c3u, 6);
  StepI(d, a, b, c, m[3] + 0x8f0ccc92u, 10);
  StepI(c, d, a, b, m[10] + 0xffeff47du, 15);
  StepI(b, c, d, a, m[1] + 0x85845dd1u, 21);
  StepI(a, b, c, d, m[8] + 0x6fa87e4fu, 6);
  StepI(d, a, b, c, m[15] + 0xfe2ce6e0u, 10);
  StepI(c, d, a, b, m[6] + 0xa3014314u, 15);
  StepI(b, c, d, a, m[13] + 0x4e0811a1u, 21);
  StepI(a, b, c, d, m[4] + 0xf7537e82u, 6);
  StepI(d, a, b, c, m[11] + 0xbd3af235u, 10);
  StepI(c, d, a, b, m[2] + 0x2ad7d2bbu, 15);
  StepI(b, c, d, a, m[9] + 0xeb86d391u, 21);
  // The block's result is added to the state it began with, modulo 2^32, which chains it to the
  // blocks before.
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
}

}  // namespace

void Md5Stream::Update(const void* data, std::size_t n) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  total_ += n;
  // Held bytes come earlier in the message, so they must be completed and hashed first. With 60
  // held and 70 new bytes, 4 fill the block, 64 are hashed directly and 2 are kept.
  if (used_ > 0) {
    const std::size_t take = std::min(n, sizeof pending_ - used_);
    std::memcpy(pending_ + used_, p, take);
    used_ += take;
    p += take;
    n -= take;
    if (used_ < sizeof pending_) return;
    Block(h_, pending_);
    used_ = 0;
  }
  while (n >= 64) {
    Block(h_, p);
    p += 64;
    n -= 64;
  }
  // An empty view may have a null pointer, which must not reach memcpy even for zero bytes.
  if (n > 0) std::memcpy(pending_, p, n);
  used_ = n;
}

Md5Digest Md5Stream::Final() {
  // The tail, the 0x80 byte and the length in bits, in one or two blocks.
  std::uint8_t tail[128] = {};
  if (used_ > 0) std::memcpy(tail, pending_, used_);
  tail[used_] = 0x80;
  // The 0x80 byte and the 8-byte length need 9 bytes: 55 held bytes still fit one block, 56 take
  // two.
  const std::size_t blocks = used_ + 9 > 64 ? 2 : 1;
  const std::uint64_t bits = total_ * 8;
  // The length goes low byte first into the last eight bytes of the final block, at 56 or at 120.
  for (int i = 0; i < 8; ++i)
    tail[blocks * 64 - 8 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  for (std::size_t b = 0; b < blocks; ++b) Block(h_, tail + 64 * b);
  Md5Digest out{};
  // Digest bytes leave each word low byte first: byte 5 is bits 8 to 15 of h_[1].
  for (int i = 0; i < 16; ++i) out[i] = static_cast<std::uint8_t>(h_[i / 4] >> (8 * (i % 4)));
  return out;
}

Md5Digest Md5(std::string_view bytes) {
  Md5Stream s;
  s.Update(bytes.data(), bytes.size());
  return s.Final();
}

std::string Md5Hex(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (std::uint8_t b : Md5(bytes)) {
    // The high half goes first, and each byte gives two digits, so 0x0f becomes "0f" and the text
    // has 32 characters.
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

}  // namespace mimkelv
