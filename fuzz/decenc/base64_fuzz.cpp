// The Base64 decoder in pieces; the AVX2 and scalar kernels must agree on every input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "decenc/base64.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mimkelv::decenc;
  Base64Decoder d;
  NullSink sink;
  fuzz::FeedInPieces(data, size, [&](const char* p, std::size_t n) { return d.Feed(p, n, sink); });
  d.Finish(sink);
  std::vector<std::uint8_t> a(size / 4 * 3 + 64), b(size / 4 * 3 + 64);
  std::size_t used_a = 0, used_b = 0;
  const char* text = reinterpret_cast<const char*>(data);
  const std::size_t na = Base64DecodeQuadsScalar(text, size, a.data(), &used_a);
  const std::size_t nb = Base64DecodeQuadsAvx2(text, size, b.data(), &used_b);
  if (used_a != used_b || na != nb || std::memcmp(a.data(), b.data(), na) != 0) __builtin_trap();
  return 0;
}
