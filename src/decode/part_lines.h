// Private to the part collector: the lines that tell where a part of a split posting lies, as
// the collector and the part finder both read them.
#pragma once

#include <string>
#include <string_view>

#include "decenc/uu.h"

namespace mimkelv::part_collector_internal {

// Without the blanks (and a CR) around it.
std::string_view TrimBlanks(std::string_view s);

// "begin 644 name": the name and whether the mode lets anyone run it.
bool ParseBegin(std::string_view t, std::string* name, bool* executable);

// A UUE (or XXE) data line whose length character fits its length; full: a line of 45 bytes.
bool IsUuDataLine(std::string_view t, decenc::UuAlphabet alphabet, bool* full = nullptr);

// The line that ends a block's data: "`" (or a blank) for UUE, "+" for XXE.
bool IsUuZeroLine(std::string_view t, decenc::UuAlphabet alphabet);

// Characters of the alphabet only: a piece of a data line cut where a part ends.
bool IsUuFragment(std::string_view t, decenc::UuAlphabet alphabet);

// A header name of letters, digits and "-": a UUE data line may hold a ":" too.
bool LooksLikeMailHeader(std::string_view t);

}  // namespace mimkelv::part_collector_internal
