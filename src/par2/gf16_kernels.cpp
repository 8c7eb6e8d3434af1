/*
 * Multiplies runs of words by one factor through small tables, and gathers the implementations
 * that a build offers. PrepareFactor fills a Gf16Factor with products made by GfMul, after which a
 * mul_add kernel needs only look-ups and XORs. Data has to pass through to_split before mul_add
 * and through from_split after it, so the kernels of all levels must agree on one byte layout.
 */
#include "par2/gf16_kernels.h"

#include "par2/gf16.h"
#include "par2/gf16_kernel_levels.h"

namespace mimkelv::par2 {

// Multiplication distributes over XOR, so a word's product is the XOR of its four nibbles'
// products: 0x1234 is 0x1000 ^ 0x0200 ^ 0x0030 ^ 0x0004.
void PrepareFactor(std::uint16_t value, Gf16Factor& f) {
  f.value = value;
  for (int k = 0; k < 4; ++k) {
    for (int v = 0; v < 16; ++v) {
      const std::uint16_t p = GfMul(value, static_cast<std::uint16_t>(v << (4 * k)));
      f.nibble[2 * k][v] = static_cast<std::uint8_t>(p);
      f.nibble[2 * k + 1][v] = static_cast<std::uint8_t>(p >> 8);
    }
  }
}

void MulAddScalar(const Gf16Factor& f, const std::uint8_t* src, std::uint8_t* dst,
                  std::size_t n) {
  // The byte tables are joined into 16-bit entries once per call, so that a word costs four
  // look-ups instead of eight.
  std::uint16_t t[4][16];
  for (int k = 0; k < 4; ++k) {
    for (int v = 0; v < 16; ++v)
      t[k][v] = static_cast<std::uint16_t>(f.nibble[2 * k][v] | f.nibble[2 * k + 1][v] << 8);
  }
  constexpr std::size_t kHalf = kSplitBlock / 2;
  for (std::size_t b = 0; b < n; b += kSplitBlock) {
    for (std::size_t k = 0; k < kHalf; ++k) {
      const unsigned lo = src[b + k], hi = src[b + kHalf + k];
      const std::uint16_t p = t[0][lo & 15] ^ t[1][lo >> 4] ^ t[2][hi & 15] ^ t[3][hi >> 4];
      dst[b + k] ^= static_cast<std::uint8_t>(p);
      dst[b + kHalf + k] ^= static_cast<std::uint8_t>(p >> 8);
    }
  }
}

// Word 1 of a block, bytes 2 and 3, goes to bytes 1 and 65. in and out must not overlap: byte 64
// is written in the first step but read much later.
void ToSplitScalar(const std::uint8_t* in, std::uint8_t* out, std::size_t n) {
  constexpr std::size_t kHalf = kSplitBlock / 2;
  for (std::size_t b = 0; b < n; b += kSplitBlock) {
    for (std::size_t k = 0; k < kHalf; ++k) {
      out[b + k] = in[b + 2 * k];
      out[b + kHalf + k] = in[b + 2 * k + 1];
    }
  }
}

void FromSplitScalar(const std::uint8_t* in, std::uint8_t* out, std::size_t n) {
  constexpr std::size_t kHalf = kSplitBlock / 2;
  for (std::size_t b = 0; b < n; b += kSplitBlock) {
    for (std::size_t k = 0; k < kHalf; ++k) {
      out[b + 2 * k] = in[b + k];
      out[b + 2 * k + 1] = in[b + kHalf + k];
    }
  }
}

namespace {

constexpr Gf16Kernels kScalar{
    .mul_add = MulAddScalar, .to_split = ToSplitScalar, .from_split = FromSplitScalar};

const Gf16Kernels* Avx2() {
#ifdef MIMKELV_PAR2_AVX2
  // Static, because the returned pointer outlives the call.
  static constexpr Gf16Kernels own{
      .mul_add = MulAddAvx2, .to_split = ToSplitAvx2, .from_split = FromSplitAvx2};
  return &own;
#else
  return nullptr;
#endif
}

const Gf16Kernels* Avx512() {
#ifdef MIMKELV_PAR2_AVX512
  // The layout's conversions are memory-bound: AVX2's serve.
  static constexpr Gf16Kernels own{
      .mul_add = MulAddAvx512, .to_split = ToSplitAvx2, .from_split = FromSplitAvx2};
  return &own;
#else
  return nullptr;
#endif
}

}  // namespace

const KernelTables<Gf16Kernels>& Gf16KernelTables() {
  // Built on the first call; a level left out of the build is passed as null.
  static const KernelTables<Gf16Kernels> tables(kScalar, Avx2(), Avx512());
  return tables;
}

}  // namespace mimkelv::par2
