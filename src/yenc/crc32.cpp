/*
 * Computes CRC-32 from lookup tables eight bytes at a time, and hands the bulk of a long buffer to
 * the active kernel's fold when there is one. Both public functions invert the CRC on the way in
 * and out, while the tables and the fold work on the inverted register, so a returned CRC can be
 * passed back in to continue.
 */
#include "yenc/crc32.h"

#include <array>

#include "yenc/yenc_kernels.h"

namespace mimkelv {
namespace {

using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

const CrcTables& Tables() {
  static const CrcTables tables = [] {
    CrcTables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[0][i] = c;
    }
    for (std::uint32_t i = 0; i < 256; ++i) {
      // Row k gives the effect of byte i followed by k zero bytes, so it needs row k - 1 for this
      // i and the whole of row 0.
      for (std::size_t k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    }
    return t;
  }();
  return tables;
}

// On the inverted register.
std::uint32_t TablesRaw(std::uint32_t crc, const unsigned char* data, std::size_t n) {
  const CrcTables& t = Tables();
  for (; n >= 8; n -= 8, data += 8) {
    const std::uint32_t lo =
        crc ^
        (static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
         static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24);
    // data[0] still has seven bytes after it in the step, hence t[7]; data[7] has none, hence
    // t[0].
    crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
          t[3][data[4]] ^ t[2][data[5]] ^ t[1][data[6]] ^ t[0][data[7]];
  }
  for (; n > 0; --n, ++data) crc = t[0][(crc ^ *data) & 0xFF] ^ (crc >> 8);
  return crc;
}

}  // namespace

std::uint32_t Crc32Tables(std::uint32_t crc, const unsigned char* data, std::size_t n) {
  return ~TablesRaw(~crc, data, n);
}

std::uint32_t Crc32(std::uint32_t crc, const unsigned char* data, std::size_t n) {
  crc = ~crc;
  if (n >= 64) {
    if (const auto fold = YencKernelTables().Active().crc32_fold) {
      // The fold needs a multiple of 16: for n = 100 it takes 96 bytes and the tables finish the
      // last 4.
      const std::size_t whole = n & ~std::size_t{15};
      crc = fold(crc, data, whole);
      data += whole;
      n -= whole;
    }
  }
  return ~TablesRaw(crc, data, n);
}

}  // namespace mimkelv
