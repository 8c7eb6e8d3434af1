// The Base64 decoder in pieces under every kernel level this machine may run: each level gives
// the scalar bytes and status, and each vector level's quad kernel stops where the scalar one
// does.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "decenc/base64.h"
#include "decenc/kernels.h"
#include "fuzz_input.h"
#include "support/fuzz_kernels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mimkelv::decenc;
  using mimkelv::KernelLevel;
  std::string scalar_bytes;
  DecodeStatus scalar_status = DecodeStatus::kOk;
  mimkelv::fuzz::AtEveryKernelLevel([&](KernelLevel level) {
    Base64Decoder d;
    StringSink sink;
    fuzz::FeedInPieces(data, size,
                       [&](const char* p, std::size_t n) { return d.Feed(p, n, sink); });
    const DecodeStatus status = d.Finish(sink);
    if (level == KernelLevel::kScalar) {
      scalar_bytes = std::move(sink.bytes);
      scalar_status = status;
    } else if (status != scalar_status || sink.bytes != scalar_bytes) {
      __builtin_trap();
    }
    const DecencKernels* own = DecencKernelTables().Own(level);
    if (level == KernelLevel::kScalar || own == nullptr) return;
    std::vector<std::uint8_t> a(size / 4 * 3 + 64), b(size / 4 * 3 + 64);
    std::size_t used_a = 0, used_b = 0;
    const char* text = reinterpret_cast<const char*>(data);
    const std::size_t na = DecencKernelTables()
                               .Own(KernelLevel::kScalar)
                               ->base64_decode_quads(text, size, a.data(), &used_a);
    const std::size_t nb = own->base64_decode_quads(text, size, b.data(), &used_b);
    if (used_a != used_b || na != nb || std::memcmp(a.data(), b.data(), na) != 0) __builtin_trap();
  });
  return 0;
}
