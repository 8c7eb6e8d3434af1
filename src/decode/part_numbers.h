// Private to the part collector: the part numbers of subjects and part marker lines ("part N of
// M", "(N/M)", "[N/M]"), and the subject the parts of one posting share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mimkelv::part_collector_internal {

// Numbers of parts above this are no numbers (hostile input).
constexpr std::uint64_t kMaxNumber = 1 << 20;

// The first "part N of M" of text; where it ends in *after.
bool FindPartOf(std::string_view text, std::uint64_t* n, std::uint64_t* m, std::size_t* after);

// A subject less its part numbers: what the parts of one posting share.
std::string SubjectKey(std::string_view subject);

}  // namespace mimkelv::part_collector_internal
