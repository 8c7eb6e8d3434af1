// Shrinking a picture for a thumbnail by averaging the area under each new pixel. It runs on the
// calling thread alone: the thumbnail workers must not hand pieces of their work to the
// toolkit's shared thread pool, where the interface thread's painting then waits behind them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mimkelv {

// Pixels of `channels` bytes each (1 or 4), rows `stride` bytes apart. The new picture of
// to_w x to_h (each no larger than the old, and at least 1) is written to `to`, rows
// `to_stride` bytes apart. Every channel is averaged on its own, so 4-byte pixels are best
// given with their alpha premultiplied.
void ShrinkByArea(const std::uint8_t* from, int w, int h, std::size_t stride, int channels,
                  std::uint8_t* to, int to_w, int to_h, std::size_t to_stride);

}  // namespace mimkelv
