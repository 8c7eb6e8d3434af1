// The UUE and XXE alphabets, character to value, for the scalar and the vector kernels alike.
#pragma once

#include <array>
#include <cstdint>

#include "decenc/uu.h"

namespace mimkelv::decenc {

inline constexpr char kUueChars[] =
    "`!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_";
inline constexpr char kXxeChars[] =
    "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
static_assert(sizeof(kUueChars) == 65 && sizeof(kXxeChars) == 65);

constexpr std::array<std::uint8_t, 256> MakeUuTable(const char* chars, bool blank_is_zero) {
  std::array<std::uint8_t, 256> t{};
  for (auto& v : t) v = kUuInvalid;
  for (int i = 0; i < 64; ++i)
    t[static_cast<unsigned char>(chars[i])] = static_cast<std::uint8_t>(i);
  if (blank_is_zero) t[' '] = 0;
  return t;
}
inline constexpr auto kUueTable = MakeUuTable(kUueChars, true);
inline constexpr auto kXxeTable = MakeUuTable(kXxeChars, false);

}  // namespace mimkelv::decenc
