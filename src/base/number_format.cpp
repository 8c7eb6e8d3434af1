/*
 * Turns an integer into decimal text with commas between groups of three digits.
 */
#include "base/number_format.h"

namespace mimkelv {

std::string GroupedNumber(std::int64_t n) {
  if (n == 0) return {};
  const bool negative = n < 0;
  // Negating as unsigned also covers the lowest int64 value, whose magnitude no int64 holds.
  std::uint64_t v = negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  std::string digits = std::to_string(v);
  std::string out;
  const std::size_t len = digits.size();
  for (std::size_t i = 0; i < len; ++i) {
    if (i > 0 && (len - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  if (negative) out.insert(out.begin(), '-');
  return out;
}

}  // namespace mimkelv
