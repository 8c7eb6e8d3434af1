// A plain byte-by-byte reading of yEnc data, whole input at once, to check the block kernels.
#pragma once

#include <cstdint>
#include <string>

namespace mimkelv::testing {

inline std::string ReferenceYencDecode(const std::string& s, bool newsreader) {
  // -1 lies outside the byte values 0 to 255, so looking past the end matches no character; the
  // unsigned cast keeps a 0xFF byte from turning into -1.
  auto at = [&](std::size_t k) -> int {
    return k < s.size() ? static_cast<unsigned char>(s[k]) : -1;
  };
  auto is_break = [](int c) { return c == '\r' || c == '\n'; };
  std::string out;
  std::size_t p = 0;
  while (p < s.size()) {
    const int c = at(p);
    const bool line_start = p == 0 || is_break(at(p - 1));
    if (newsreader && c == '.') {
      out.push_back(4);
      p += (line_start && at(p + 1) == '.') ? 2 : 1;
    } else if (c == ' ') {
      // With three blanks before a break the third is no break, so the first is output and the
      // condition holds at the second.
      if (at(p + 1) == ' ' && is_break(at(p + 2))) {
        p += 3;
      } else {
        out.push_back('\xF6');
        p += 1;
      }
    } else if (is_break(c)) {
      p += 1;
    } else if (c == '=') {
      // Tested before the escape, or the 'y' would be decoded as 121 - 106 = 15.
      if (at(p + 1) == 'y' && at(p + 2) == 'e' && at(p + 3) == 'n') break;
      if (at(p + 1) < 0) break;
      out.push_back(static_cast<char>(at(p + 1) - 106));
      p += 2;
    } else {
      out.push_back(static_cast<char>(c - 42));
      p += 1;
    }
  }
  return out;
}

}  // namespace mimkelv::testing
