/*
 * Multiplies, divides and raises to powers by adding, subtracting and scaling logarithms to base
 * 2, looked up in tables that are built once on first use. Zero has no logarithm, so zero operands
 * have to be dealt with outside the tables.
 */
#include "par2/gf16.h"

#include <array>
#include <vector>

namespace mimkelv::par2 {
namespace {

constexpr std::uint32_t kGenerator = 0x1100B;
constexpr std::uint32_t kOrder = 65535;

struct Tables {
  std::array<std::uint16_t, 2 * kOrder> exp{};  // doubled, so that log a + log b needs no modulo
  std::array<std::uint32_t, 65536> log{};
  std::vector<std::uint16_t> constants;
  Tables() {
    std::uint32_t x = 1;
    for (std::uint32_t i = 0; i < kOrder; ++i) {
      exp[i] = static_cast<std::uint16_t>(x);
      exp[i + kOrder] = static_cast<std::uint16_t>(x);
      log[x] = i;
      x <<= 1;
      // Brings x back below 2^16: 0x8000 doubled is 0x10000, which becomes 0x100B.
      if (x & 0x10000) x ^= kGenerator;
    }
    constants.reserve(kMaxInputSlices);
    // The n that pass are 1, 2, 4, 7, 8 and so on, so the first constants are 2, 4, 16 and 128.
    for (std::uint32_t n = 1; n < kOrder && constants.size() < kMaxInputSlices; ++n) {
      // 65535 = 3 * 5 * 17 * 257
      if (n % 3 != 0 && n % 5 != 0 && n % 17 != 0 && n % 257 != 0) constants.push_back(exp[n]);
    }
  }
};

const Tables& T() {
  static const Tables tables;
  return tables;
}

}  // namespace

std::uint16_t GfMul(std::uint16_t a, std::uint16_t b) {
  if (a == 0 || b == 0) return 0;
  const Tables& t = T();
  return t.exp[t.log[a] + t.log[b]];
}

std::uint16_t GfDiv(std::uint16_t a, std::uint16_t b) {
  if (a == 0) return 0;
  const Tables& t = T();
  // Adding kOrder keeps the unsigned index from wrapping when log a is below log b.
  return t.exp[t.log[a] + kOrder - t.log[b]];
}

std::uint16_t GfPow(std::uint16_t base, std::uint32_t exponent) {
  if (exponent == 0) return 1;
  if (base == 0) return 0;
  const Tables& t = T();
  // The product can exceed 32 bits, so it is formed in 64 before the reduction.
  const std::uint64_t l = (static_cast<std::uint64_t>(t.log[base]) * exponent) % kOrder;
  return t.exp[l];
}

std::uint16_t InputConstant(std::uint32_t index) { return T().constants[index]; }

}  // namespace mimkelv::par2
