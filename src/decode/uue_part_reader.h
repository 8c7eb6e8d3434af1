// Private to the part collector: reading a message as a part of a multi-part UUE (or XXE)
// posting, from its headers and the lines in its window and its last bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "decenc/uu.h"
#include "decode/posting_kind.h"

namespace mimkelv::part_collector_internal {

struct UuePart {
  Place at;
  decenc::UuAlphabet alphabet = decenc::UuAlphabet::kUue;  // the parts of one posting share it
  std::optional<std::uint64_t> number;
  std::optional<std::uint64_t> total;
  std::string name;         // from the "begin" line or a part marker
  std::string subject_key;  // the subject less its numbers
  bool has_begin = false;
  bool has_end = false;
  bool executable = false;
  std::uint64_t data = 0;  // its data lines within the message: [data, data_end)
  std::uint64_t data_end = 0;
  // The last line has no line end and is no whole data line: the next part continues it.
  bool cut_at_end = false;
  bool starts_cut = false;  // the first data line is the rest of a cut line
  std::string head;         // the rest of the cut line it starts with
  std::string tail;         // the cut line it ends with
};

// The message as a part: a "begin" line without its "end", or data lines without a "begin"
// line that run on (whole lines in a row, the block's end, the rest of a cut line). nullopt
// when it is none; *data_lines says whether it held data lines of the alphabet at all.
std::optional<UuePart> ReadUuePart(const OfferedMessage& message, decenc::UuAlphabet alphabet,
                                   bool* data_lines);

}  // namespace mimkelv::part_collector_internal
