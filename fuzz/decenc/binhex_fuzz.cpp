// The BinHex decoder in pieces (run-length markers, header lengths, CRCs).
#include <cstddef>
#include <cstdint>

#include "decenc/binhex.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mimkelv::decenc;
  BinHexDecoder d;
  NullSink sink;
  fuzz::FeedInPieces(data, size, [&](const char* p, std::size_t n) { return d.Feed(p, n, sink); });
  d.Finish(sink);
  return 0;
}
