// Any bytes as a PAR2 file: the scan keeps only packets whose MD5 holds, every recovery slice it
// names lies inside the input, the bodies it keeps stay within their bound, and every body it
// keeps parses or is refused without harm.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "par2/packet_format.h"
#include "par2/packet_reader.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mimkelv::par2;
  const ByteReader in{size, [&](std::uint64_t at, std::uint8_t* out, std::size_t n) {
                        if (at >= size) return std::size_t{0};
                        n = static_cast<std::size_t>(std::min<std::uint64_t>(n, size - at));
                        std::memcpy(out, data + at, n);
                        return n;
                      }};
  const PacketScan scan = ScanPackets(in, nullptr);
  std::uint64_t kept = 0;
  for (const ScannedPacket& p : scan.packets) {
    kept += p.body.size();
    Check(MakePacket(p.set_id, p.type, p.body).size() == kHeaderSize + p.body.size());
    switch (p.type) {
      case PacketType::kMain:
        if (auto m = ParseMain(p.body)) Check(m->slice_size % 4 == 0 && m->slice_size > 0);
        break;
      case PacketType::kFileDescription:
        if (auto d = ParseFileDescription(p.body)) Check(d->name.size() + 56 <= p.body.size());
        break;
      case PacketType::kSliceChecksums:
        if (auto c = ParseSliceChecksums(p.body)) Check(16 + 20 * c->slices.size() == p.body.size());
        break;
      default:
        break;
    }
  }
  Check(kept <= kMaxKeptBodies);
  for (const ScannedRecoverySlice& r : scan.recovery) {
    Check(r.data_offset >= kHeaderSize + 4 && r.data_offset <= size);
    Check(r.data_length <= size - r.data_offset);
  }
  return 0;
}
