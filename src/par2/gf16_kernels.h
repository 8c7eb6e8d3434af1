// The multiply-and-add of recovery work, dst ^= factor * src over little-endian 16-bit words,
// one table of kernels per level (see KernelTables in base/cpu_features.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/cpu_features.h"

namespace mimkelv::par2 {

// A factor's products of each nibble of a word, split into their low and high bytes: small, so
// that a round of recovery work makes those of all its factors as it goes.
struct Gf16Factor {
  std::uint16_t value = 0;
  alignas(16) std::uint8_t nibble[8][16] = {};  // [2k]: low bytes of nibble k's, [2k+1]: high
};
void PrepareFactor(std::uint16_t value, Gf16Factor& factor);

struct Gf16Kernels {
  // dst ^= f * src for n bytes (even).
  void (*mul_add)(const Gf16Factor& f, const std::uint8_t* src, std::uint8_t* dst, std::size_t n);
};

const KernelTables<Gf16Kernels>& Gf16KernelTables();

// Through the active table.
inline void MulAdd(const Gf16Factor& f, const std::uint8_t* src, std::uint8_t* dst,
                   std::size_t n) {
  Gf16KernelTables().Active().mul_add(f, src, dst, n);
}

}  // namespace mimkelv::par2
