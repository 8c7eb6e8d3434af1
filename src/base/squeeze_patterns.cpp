#include "base/squeeze_patterns.h"

#include <cstring>

namespace mimkelv {
namespace {

struct Table {
  // Each pattern joins those of its two byte halves, which is a few times quicker than a bit
  // loop per pattern; the first touch of the megabyte is most of what is left.
  Table() {
    std::uint8_t half[256][8];
    unsigned count[256];
    for (unsigned m = 0; m < 256; ++m) {
      count[m] = 0;
      for (unsigned bit = 0; bit < 8; ++bit) {
        if (m & (1u << bit)) half[m][count[m]++] = static_cast<std::uint8_t>(bit);
      }
    }
    for (unsigned m = 0; m < 65536; ++m) {
      std::uint8_t* out = pattern[m];
      std::memset(out, 0x80, 16);
      const unsigned lo = m & 0xFF;
      const unsigned hi = m >> 8;
      std::memcpy(out, half[lo], count[lo]);
      for (unsigned k = 0; k < count[hi]; ++k) out[count[lo] + k] = half[hi][k] + 8;
    }
  }
  alignas(16) SqueezePattern pattern[65536];
};

}  // namespace

const SqueezePattern* SqueezePatterns() {
  static const Table table;
  return table.pattern;
}

}  // namespace mimkelv
