// The quoted-printable decoder in pieces: the output never depends on how the input was split,
// nor on the kernel level.
#include <cstddef>
#include <cstdint>
#include <string>

#include "decenc/quoted_printable.h"
#include "fuzz_input.h"
#include "support/fuzz_kernels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mimkelv::decenc;
  if (size == 0) return 0;
  std::string scalar;
  mimkelv::fuzz::AtEveryKernelLevel([&](mimkelv::KernelLevel level) {
    StringSink pieces, whole;
    QuotedPrintableDecoder d;
    fuzz::FeedInPieces(data, size,
                       [&](const char* p, std::size_t n) { return d.Feed(p, n, pieces); });
    d.Finish(pieces);
    QuotedPrintableDecoder e;
    e.Feed(reinterpret_cast<const char*>(data + 1), size - 1, whole);
    e.Finish(whole);
    if (pieces.bytes != whole.bytes) __builtin_trap();
    if (level == mimkelv::KernelLevel::kScalar) {
      scalar = std::move(whole.bytes);
    } else if (whole.bytes != scalar) {
      __builtin_trap();
    }
  });
  return 0;
}
