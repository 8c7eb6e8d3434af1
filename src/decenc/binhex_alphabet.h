// The BinHex alphabet, character to value, for the scalar and the vector kernels alike: besides
// the 64 characters, the blanks and line breaks that are passed over and the ":" at either end.
#pragma once

#include <array>
#include <cstdint>

namespace mimkelv::decenc {

inline constexpr char kBinHexChars[] =
    "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";
static_assert(sizeof(kBinHexChars) == 65);
inline constexpr std::uint8_t kBinHexInvalid = 0xFF;
inline constexpr std::uint8_t kBinHexSkip = 0xFE;
inline constexpr std::uint8_t kBinHexColon = 0xFD;

constexpr std::array<std::uint8_t, 256> MakeBinHexTable() {
  std::array<std::uint8_t, 256> t{};
  for (auto& v : t) v = kBinHexInvalid;
  for (int i = 0; i < 64; ++i)
    t[static_cast<unsigned char>(kBinHexChars[i])] = static_cast<std::uint8_t>(i);
  t[' '] = t['\t'] = t['\r'] = t['\n'] = kBinHexSkip;
  t[':'] = kBinHexColon;
  return t;
}
inline constexpr auto kBinHexTable = MakeBinHexTable();

// The same values as a plain array, for code built on a vector file's flags: indexing it calls
// no function that such a file could build and share with the others.
struct BinHexValues {
  std::uint8_t of[256];
};
constexpr BinHexValues MakeBinHexValues() {
  BinHexValues r{};
  for (int i = 0; i < 256; ++i) r.of[i] = kBinHexTable[static_cast<std::size_t>(i)];
  return r;
}
inline constexpr BinHexValues kBinHexValues = MakeBinHexValues();

}  // namespace mimkelv::decenc
