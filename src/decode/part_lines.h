// Private to the part collector: the lines that tell where a part of a split posting lies, as
// the collector and the part finder both read them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "decenc/uu.h"

namespace mimkelv::part_collector_internal {

// Without the blanks (and a CR) around it.
inline std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// "begin 644 name": the name and whether the mode lets anyone run it.
bool ParseBegin(std::string_view t, std::string* name, bool* executable);

// A UUE (or XXE) data line whose length character fits its length; full: a line of 45 bytes.
// Inline: it is asked of every line the collector and the part finder look at.
inline bool IsUuDataLine(std::string_view t, decenc::UuAlphabet alphabet, bool* full = nullptr) {
  t = TrimBlanks(t);
  if (t.empty()) return false;
  const auto& table = decenc::UuDecodeTable(alphabet);
  const std::uint8_t count = table[static_cast<unsigned char>(t[0])];
  if (count == decenc::kUuInvalid || count == 0) return false;
  for (unsigned char c : t.substr(1))
    if (table[c] == decenc::kUuInvalid) return false;
  const std::size_t needed = (count + 2u) / 3u * 4u;
  const std::size_t have = t.size() - 1;
  if (full) *full = count == 45;
  return have + 2 >= needed && have <= needed + 1;
}

// The line that ends a block's data: "`" (or a blank) for UUE, "+" for XXE.
bool IsUuZeroLine(std::string_view t, decenc::UuAlphabet alphabet);

// Characters of the alphabet only: a piece of a data line cut where a part ends.
bool IsUuFragment(std::string_view t, decenc::UuAlphabet alphabet);

// A header name of letters, digits and "-": a UUE data line may hold a ":" too.
bool LooksLikeMailHeader(std::string_view t);

}  // namespace mimkelv::part_collector_internal
