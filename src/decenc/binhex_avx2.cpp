// The AVX2 BinHex kernel: 32 characters to the 192 bits they stand for.
#include <immintrin.h>

#include "decenc/avx2_table.h"
#include "decenc/binhex_alphabet.h"
#include "decenc/kernel_levels.h"

namespace mimkelv::decenc {
namespace {

constexpr Avx2Rows kRows = MakeAvx2Rows(kBinHexTable);

}  // namespace

// As 24 bytes at out (32 written); false when a character is outside the alphabet.
bool BinHexBits192Avx2(const char* in, std::uint8_t* out) {
  __m256i values;
  if (!TableValues32(in, kRows, &values)) return false;
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), PackValues32(values));
  return true;
}

}  // namespace mimkelv::decenc
