// The UUE and XXE line decoders in pieces.
#include <cstddef>
#include <cstdint>

#include "decenc/uu.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mimkelv::decenc;
  if (size == 0) return 0;
  UuDecoder d((data[0] & 0x80) ? UuAlphabet::kXxe : UuAlphabet::kUue);
  NullSink sink;
  fuzz::FeedInPieces(data, size, [&](const char* p, std::size_t n) { return d.Feed(p, n, sink); });
  d.Finish(sink, (data[0] & 0x40) != 0);
  return 0;
}
