// The quoted-printable text run that the scalar and the AVX2 kernels share: the common case in
// one tight loop, with the AVX2 one copying plain runs 32 bytes at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace mimkelv::decenc {

// Per character: whether the decoder's state machine must look at it, and its value as a hex
// digit (-1 for none).
struct QpCharClasses {
  bool special[256];
  std::int8_t hex[256];
};

constexpr QpCharClasses MakeQpCharClasses() {
  QpCharClasses t{};
  for (const char* c = "= \t\r\n"; *c != '\0'; ++c)
    t.special[static_cast<unsigned char>(*c)] = true;
  for (auto& v : t.hex) v = -1;
  for (int i = 0; i < 10; ++i) t.hex['0' + i] = static_cast<std::int8_t>(i);
  for (int i = 0; i < 6; ++i) t.hex['A' + i] = t.hex['a' + i] = static_cast<std::int8_t>(10 + i);
  return t;
}
inline constexpr QpCharClasses kQpChars = MakeQpCharClasses();

// Text, blanks inside a line, "=XX", CR LF, from data[i] up to stop. Returns where it stopped: at
// stop, or at a character the state machine must take. Wide::kCopies32 says whether plain runs
// go 32 bytes at a time, by Wide::SpecialMask32(p) (bit k: p[k] is special) and Wide::Copy32(p,
// out); a Wide type of a kernel file's own keeps each instantiation inside its file.
template <typename Wide>
[[gnu::always_inline]] inline std::size_t QpTightRun(const char* data, std::size_t i,
                                                     std::size_t stop, std::size_t size,
                                                     std::uint8_t*& out) {
  // A copy of its own: a pointer that the byte stores might alias would be reloaded each byte.
  std::uint8_t* o = out;
  const auto& special = kQpChars.special;
  const auto& hex = kQpChars.hex;
  std::size_t window = 0, window_end = 0;  // the input bytes window_mask describes
  unsigned window_mask = 0;
  while (i < stop) {
    if constexpr (Wide::kCopies32) {
      if (stop - i >= 32) {
        if (i >= window_end) {
          window = i;
          window_end = i + 32;
          window_mask = Wide::SpecialMask32(data + i);
        }
        // Copy ahead; only the plain bytes before the next special one count.
        Wide::Copy32(data + i, o);
        const unsigned ahead = window_mask >> (i - window);
        const std::size_t n = ahead == 0 ? window_end - i : __builtin_ctz(ahead);
        o += n;
        i += n;
        if (ahead == 0) continue;
      }
    }
    const auto ch = static_cast<unsigned char>(data[i]);
    if (!special[ch]) {
      *o++ = ch;
      ++i;
    } else if (ch == ' ' || ch == '\t') {
      // Blanks followed by more of the line are kept; blanks that may trail wait.
      std::size_t j = i + 1;
      while (j < stop && (data[j] == ' ' || data[j] == '\t')) ++j;
      if (j >= stop || data[j] == '\r' || data[j] == '\n') break;
      std::memcpy(o, data + i, j - i);
      o += j - i;
      i = j;
    } else if (ch == '=' && i + 2 < size &&
               (hex[static_cast<unsigned char>(data[i + 1])] |
                hex[static_cast<unsigned char>(data[i + 2])]) >= 0) {
      *o++ = static_cast<std::uint8_t>(hex[static_cast<unsigned char>(data[i + 1])] * 16 +
                                       hex[static_cast<unsigned char>(data[i + 2])]);
      i += 3;
    } else if (ch == '\r' && i + 1 < size && data[i + 1] == '\n') {
      *o++ = '\r';
      *o++ = '\n';
      i += 2;
    } else {
      break;
    }
  }
  out = o;
  return i;
}

}  // namespace mimkelv::decenc
