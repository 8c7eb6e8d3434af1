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

// Recovery work keeps its slices in the split layout: each block of kSplitBlock bytes holds the
// low bytes of its 64 words, then their high bytes. A multiply-and-add then needs no shuffling
// of bytes into place, only the look-ups; slices are put into the layout once when read and
// back once when done.
inline constexpr std::size_t kSplitBlock = 128;

struct Gf16Kernels {
  // dst ^= f * src for n bytes in the split layout (n a multiple of kSplitBlock).
  void (*mul_add)(const Gf16Factor& f, const std::uint8_t* src, std::uint8_t* dst, std::size_t n);
  // n bytes of little-endian words into the split layout and back (n a multiple of kSplitBlock).
  void (*to_split)(const std::uint8_t* in, std::uint8_t* out, std::size_t n);
  void (*from_split)(const std::uint8_t* in, std::uint8_t* out, std::size_t n);
};

const KernelTables<Gf16Kernels>& Gf16KernelTables();

}  // namespace mimkelv::par2
