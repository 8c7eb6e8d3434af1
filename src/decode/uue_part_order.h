// Private to the part collector: the order of the parts of one multi-part UUE posting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "decode/uue_part_reader.h"

namespace mimkelv::part_collector_internal {

// The parts (in the order they were added) in the order their data goes: by their numbers when
// every part has one, else the "begin" part first and after each part its follower (the next
// number, the rest of its cut line, the one part left). A part that is missing, or an order that
// cannot be told, is named in *problems; name names the posting, total its parts when known.
std::vector<UuePart*> OrderUueParts(const std::vector<UuePart*>& parts, const std::string& name,
                                    std::optional<std::uint64_t> total,
                                    std::vector<std::string>* problems);

}  // namespace mimkelv::part_collector_internal
