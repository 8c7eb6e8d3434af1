#include "base/squeeze_patterns.h"

namespace mimkelv {
namespace {

struct Table {
  Table() {
    for (unsigned m = 0; m < 65536; ++m) {
      unsigned k = 0;
      for (unsigned bit = 0; bit < 16; ++bit) {
        if (m & (1u << bit)) pattern[m][k++] = static_cast<std::uint8_t>(bit);
      }
      for (; k < 16; ++k) pattern[m][k] = 0x80;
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
