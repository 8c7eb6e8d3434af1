// A plain byte-by-byte reading of yEnc data, whole input at once, to check the block kernels.
#pragma once

#include <cstdint>
#include <string>

namespace mimkelv::testing {

// line_limit: the posting's "line=" value, 0 for none. Two blanks before a line break are
// dropped only when at least line_limit characters come before them on their line.
inline std::string ReferenceYencDecode(const std::string& s, bool newsreader,
                                       std::uint64_t line_limit = 0) {
  auto at = [&](std::size_t k) -> int {
    return k < s.size() ? static_cast<unsigned char>(s[k]) : -1;
  };
  auto is_break = [](int c) { return c == '\r' || c == '\n'; };
  std::string out;
  std::size_t p = 0;
  std::size_t line_begin = 0;  // just past the last CR or LF, escaped or not
  std::size_t seen = 0;
  while (p < s.size()) {
    for (; seen < p; ++seen) {
      if (is_break(at(seen))) line_begin = seen + 1;
    }
    const int c = at(p);
    const std::size_t column = p - line_begin;
    if (newsreader && c == '.') {
      out.push_back(4);
      p += (column == 0 && at(p + 1) == '.') ? 2 : 1;
    } else if (c == ' ') {
      if (at(p + 1) == ' ' && is_break(at(p + 2)) && (line_limit == 0 || column >= line_limit)) {
        p += 3;
      } else {
        out.push_back('\xF6');
        p += 1;
      }
    } else if (is_break(c)) {
      p += 1;
    } else if (c == '=') {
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
