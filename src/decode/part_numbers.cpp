/*
 * Reads the part number and the total out of a line of text, and cuts them from a subject so that
 * the parts of one posting can share a key. Two finders, one for "part N of M" and one for
 * brackets, read digits through the same helpers and write their outputs only on a match. A
 * candidate that fails does not end the search: the next one in the text is tried.
 */
#include "decode/part_numbers.h"

#include <optional>

#include "base/text.h"
#include "decode/part_collector.h"
#include "decode/part_lines.h"

namespace mimkelv {
namespace part_collector_internal {
namespace {

std::optional<std::uint64_t> Digits(std::string_view s) {
  s = TrimBlanks(s);
  // Nine digits at most, so the sum cannot overflow; a longer run is no number rather than a
  // shortened one.
  if (s.empty() || s.size() > 9) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return v;
}

// Digits ending at text[end) going back; their start in *from.
std::optional<std::uint64_t> DigitsBefore(std::string_view text, std::size_t end,
                                          std::size_t* from) {
  std::size_t b = end;
  while (b > 0 && text[b - 1] >= '0' && text[b - 1] <= '9') --b;
  *from = b;
  return b == end ? std::nullopt : Digits(text.substr(b, end - b));
}

std::optional<std::uint64_t> DigitsAfter(std::string_view text, std::size_t begin,
                                         std::size_t* to) {
  std::size_t e = begin;
  while (e < text.size() && text[e] >= '0' && text[e] <= '9') ++e;
  *to = e;
  return e == begin ? std::nullopt : Digits(text.substr(begin, e - begin));
}

bool Plausible(std::uint64_t n, std::uint64_t m) {
  return n >= 1 && m >= 1 && n <= m && m <= kMaxNumber;
}

// "(N/M)" or "[N/M]"; its place in *at and *after.
bool FindBracketed(std::string_view text, std::uint64_t* n, std::uint64_t* m, std::size_t* at,
                   std::size_t* after) {
  for (std::size_t slash = text.find('/'); slash != std::string_view::npos;
       slash = text.find('/', slash + 1)) {
    std::size_t from = 0;
    std::size_t to = 0;
    const auto a = DigitsBefore(text, slash, &from);
    const auto b = DigitsAfter(text, slash + 1, &to);
    // A bracket must stand on both sides, so digits at the very start or end of the text fail
    // here, before text[from - 1] and text[to] are read. In "and/or [02/12]" the first slash has
    // no digits and the second gives 2 and 12.
    if (!a || !b || from == 0 || to >= text.size()) continue;
    const char open = text[from - 1];
    const char close = text[to];
    if (!((open == '(' && close == ')') || (open == '[' && close == ']'))) continue;
    if (!Plausible(*a, *b)) continue;
    *n = *a;
    *m = *b;
    *at = from - 1;
    *after = to + 1;
    return true;
  }
  return false;
}

}  // namespace

bool FindPartOf(std::string_view text, std::uint64_t* n, std::uint64_t* m, std::size_t* after) {
  const std::string lower = ToLowerAscii(text);
  std::size_t pos = 0;
  while ((pos = lower.find("part", pos)) != std::string::npos) {
    std::size_t i = pos + 4;
    // Moved on before any test, so that each continue resumes after this word: in "partial, part 2
    // of 4" the first hit has no digits and the second matches.
    pos += 4;
    while (i < lower.size() && lower[i] == ' ') ++i;
    std::size_t e = 0;
    const auto a = DigitsAfter(lower, i, &e);
    if (!a) continue;
    i = e;
    while (i < lower.size() && lower[i] == ' ') ++i;
    // At the end of the text i equals the size, which compare allows: it sees an empty piece and
    // the candidate fails.
    if (lower.compare(i, 2, "of") != 0) continue;
    i += 2;
    while (i < lower.size() && lower[i] == ' ') ++i;
    const auto b = DigitsAfter(lower, i, &e);
    if (!b || !Plausible(*a, *b)) continue;
    *n = *a;
    *m = *b;
    *after = e;
    return true;
  }
  return false;
}

std::string SubjectKey(std::string_view subject) {
  std::string s(TrimBlanks(subject));
  std::uint64_t n = 0, m = 0;
  std::size_t at = 0, after = 0;
  if (FindBracketed(s, &n, &m, &at, &after)) {
    s.erase(at, after - at);
  } else if (FindPartOf(s, &n, &m, &after)) {
    // FindPartOf reports only where the match ends, so its start is looked for backwards from
    // there. "a.bin - Part 2 of 4" becomes "a.bin - ", and the loop below leaves "a.bin".
    const std::size_t start = ToLowerAscii(s).rfind("part", after);
    s.erase(start, after - start);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '-')) s.pop_back();
  return std::string(TrimBlanks(s));
}

}  // namespace part_collector_internal

// The worded form wins: "[1/9] part 2 of 4" gives 2 and 4. Without brackets, "(2/4)" alone is no
// match.
bool FindPartNumbers(const std::string& text, std::uint64_t* n, std::uint64_t* m, bool brackets) {
  std::size_t at = 0, after = 0;
  if (part_collector_internal::FindPartOf(text, n, m, &after)) return true;
  return brackets && part_collector_internal::FindBracketed(text, n, m, &at, &after);
}

}  // namespace mimkelv
