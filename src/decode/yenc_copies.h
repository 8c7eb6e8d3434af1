// Private to the part collector: which copy of each part of a yEnc posting to take when some
// part came more than once, by the CRCs the copies were found to have: the same part posted
// twice (a damaged copy among them), or the posting itself posted again.
#pragma once

#include <vector>

#include "decode/yenc_part_decoder.h"
#include "decode/yenc_postings.h"

namespace mimkelv::part_collector_internal {

// One choice per posting that the copies make, ranges in file order (checked[r][i]: copy i of
// range r decoded without writing). A whole-file CRC that some part declares is a posting of its
// own when copies that pass their checks give it; else copies of one range whose declared CRCs
// differ make one posting each. Without anything that tells them apart, one posting of the first
// copies that pass. gaps: parts are missing (no whole-file CRC can hold).
std::vector<YencChoice> ChooseCopies(const std::vector<YencRange>& ranges,
                                     const std::vector<std::vector<YencDecoded>>& checked,
                                     std::uint64_t size, bool gaps);

}  // namespace mimkelv::part_collector_internal
