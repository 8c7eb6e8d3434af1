// The UUE and XXE line decoders in pieces, with the same bytes and status at every kernel level.
#include <cstddef>
#include <cstdint>
#include <string>

#include "decenc/uu.h"
#include "fuzz_input.h"
#include "support/fuzz_kernels.h"

// Decodes the input once per kernel level and traps when a level's bytes or status differ from the
// scalar ones, which must therefore come first.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mimkelv::decenc;
  if (size == 0) return 0;
  std::string scalar_bytes;
  DecodeStatus scalar_status = DecodeStatus::kOk;
  mimkelv::fuzz::AtEveryKernelLevel([&](mimkelv::KernelLevel level) {
    // The first byte only steers the run: 0xC1 (193) picks XXE, pieces of 1 + 193 % 97 = 97 bytes,
    // and true for Finish.
    UuDecoder d((data[0] & 0x80) ? UuAlphabet::kXxe : UuAlphabet::kUue);
    StringSink sink;
    fuzz::FeedInPieces(data, size,
                       [&](const char* p, std::size_t n) { return d.Feed(p, n, sink); });
    const DecodeStatus status = d.Finish(sink, (data[0] & 0x40) != 0);
    if (level == mimkelv::KernelLevel::kScalar) {
      scalar_bytes = std::move(sink.bytes);
      scalar_status = status;
    } else if (status != scalar_status || sink.bytes != scalar_bytes) {
      __builtin_trap();
    }
  });
  return 0;
}
