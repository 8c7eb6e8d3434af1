// Fuzz inputs fed to the streaming decoders in pieces whose sizes come from the input itself,
// so that every split of a line, a group or an escape is tried.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mimkelv::decenc::fuzz {

template <typename Feed>
void FeedInPieces(const std::uint8_t* data, std::size_t size, Feed feed) {
  if (size == 0) return;
  const std::size_t piece = 1 + data[0] % 97;
  ++data;
  --size;
  for (std::size_t i = 0; i < size; i += piece) {
    const std::size_t n = size - i < piece ? size - i : piece;
    if (!feed(reinterpret_cast<const char*>(data + i), n)) return;
  }
}

}  // namespace mimkelv::decenc::fuzz
