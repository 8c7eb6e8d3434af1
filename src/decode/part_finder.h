// Where the parts of split postings lie in one file or one message: articles saved one after
// the other (with or without "From " lines between them), the yEnc blocks and the UUE blocks
// and pieces of a concatenation, each a stretch of its own, so that the part collector can look
// at each as it looks at a message. One read in bounded memory; a yEnc part's data is passed
// over as its declared size allows.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/byte_source.h"

namespace mimkelv {

struct PartStretch {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  bool operator==(const PartStretch&) const = default;
};

// The stretches of source in order, from its first byte to its last; the empty line before a
// "From " line that begins an article is in neither stretch. The whole source as one stretch
// when nothing of a part shows within window bytes, or when nothing cuts it, or when cancel is
// set. No more than max stretches: the last then runs to the end.
std::vector<PartStretch> FindPartStretches(ByteSource& source, std::uint64_t window,
                                           std::size_t max,
                                           const std::atomic<bool>* cancel = nullptr);

}  // namespace mimkelv
