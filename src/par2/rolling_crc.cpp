#include "par2/rolling_crc.h"

#include <array>

namespace mimkelv::par2 {
namespace {

constexpr std::uint32_t kPoly = 0xEDB88320u;

std::uint32_t TableEntry(std::uint32_t b) {
  std::uint32_t c = b;
  for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ kPoly : c >> 1;
  return c;
}

// A linear map of the register, as its 32 columns.
using Matrix = std::array<std::uint32_t, 32>;

std::uint32_t Apply(const Matrix& m, std::uint32_t v) {
  std::uint32_t r = 0;
  for (int j = 0; v != 0; ++j, v >>= 1) {
    if (v & 1) r ^= m[j];
  }
  return r;
}

Matrix Compose(const Matrix& a, const Matrix& b) {  // a after b
  Matrix r{};
  for (int j = 0; j < 32; ++j) r[j] = Apply(a, b[j]);
  return r;
}

// What n zero bytes do to the register.
Matrix ZerosMatrix(std::uint64_t n) {
  Matrix one{};
  for (int j = 0; j < 32; ++j) {
    const std::uint32_t v = 1u << j;
    one[j] = (v >> 8) ^ TableEntry(v & 0xff);
  }
  Matrix r{};
  for (int j = 0; j < 32; ++j) r[j] = 1u << j;
  while (n > 0) {
    if (n & 1) r = Compose(one, r);
    one = Compose(one, one);
    n >>= 1;
  }
  return r;
}

}  // namespace

RollingCrc::RollingCrc(std::uint64_t window) {
  for (std::uint32_t b = 0; b < 256; ++b) table_[b] = TableEntry(b);
  const Matrix zeros = ZerosMatrix(window);
  for (std::uint32_t b = 0; b < 256; ++b) leave_[b] = Apply(zeros, table_[b]);
  // From the start value ~0: its share after window bytes and after one more.
  const std::uint32_t after = Apply(zeros, 0xFFFFFFFFu);
  constant_ = after ^ ((after >> 8) ^ table_[after & 0xff]);
}

std::uint32_t Crc32Zeros(std::uint32_t crc, std::uint64_t n) {
  return ~Apply(ZerosMatrix(n), ~crc);
}

}  // namespace mimkelv::par2
