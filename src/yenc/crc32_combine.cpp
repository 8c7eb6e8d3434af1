// The CRC of two pieces joined, from the CRCs of each: the first one's CRC is run through as many
// zero bits as the second piece has (a linear map over GF(2), squared up by powers of two).
#include <cstdint>

#include "yenc/crc32.h"

namespace mimkelv {
namespace {

std::uint32_t Times(const std::uint32_t* matrix, std::uint32_t vector) {
  std::uint32_t sum = 0;
  for (int i = 0; vector != 0; vector >>= 1, ++i)
    if (vector & 1) sum ^= matrix[i];
  return sum;
}

void Square(std::uint32_t* square, const std::uint32_t* matrix) {
  for (int n = 0; n < 32; ++n) square[n] = Times(matrix, matrix[n]);
}

}  // namespace

std::uint32_t Crc32Combine(std::uint32_t crc1, std::uint32_t crc2, std::uint64_t length2) {
  if (length2 == 0) return crc1 ^ crc2;
  std::uint32_t even[32];
  std::uint32_t odd[32];
  odd[0] = 0xedb88320u;  // one zero bit
  for (int n = 1; n < 32; ++n) odd[n] = 1u << (n - 1);
  Square(even, odd);  // two zero bits
  Square(odd, even);  // four
  while (true) {
    Square(even, odd);  // a byte, then four, sixteen, ...
    if (length2 & 1) crc1 = Times(even, crc1);
    length2 >>= 1;
    if (length2 == 0) break;
    Square(odd, even);
    if (length2 & 1) crc1 = Times(odd, crc1);
    length2 >>= 1;
    if (length2 == 0) break;
  }
  return crc1 ^ crc2;
}

}  // namespace mimkelv
