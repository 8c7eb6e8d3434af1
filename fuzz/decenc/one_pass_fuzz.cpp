// The one-read decode against the scan and a read of each attachment, on arbitrary text handed
// out in pieces of a size the first byte chooses: the same attachments, statuses and bytes, the
// bytes of a cut-off or checksum-failed attachment too when its top bit asks to keep them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string_view>

#include "base/byte_source.h"
#include "decenc/decoder.h"
#include "decenc/one_pass.h"
#include "decenc/scanner.h"
#include "support/scratch_dir.h"

namespace {

class PieceSource : public mimkelv::ByteSource {
 public:
  PieceSource(std::string_view bytes, std::size_t piece) : all_(bytes), piece_(piece) {}
  long long ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    return all_.ReadAt(offset, buffer, std::min(size, piece_));
  }
  std::uint64_t SizeHint() const override { return all_.SizeHint(); }

 private:
  mimkelv::MemorySource all_;
  std::size_t piece_;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mimkelv::decenc;
  if (size < 1) return 0;
  const std::size_t piece = 1 + (data[0] & 0x7F) % 97;
  const bool keep_damaged = (data[0] & 0x80) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  mimkelv::MemorySource whole(text);
  const auto found = Scan(whole);
  mimkelv::fuzz::ScratchDir work;
  if (!found || !work.ok()) return 0;
  PieceSource pieces(text, piece);
  const auto pass = DecodeInOnePass(pieces, work.path(), nullptr, keep_damaged);
  if (!pass || pass->parts.size() != found->size()) __builtin_trap();
  for (std::size_t i = 0; i < found->size(); ++i) {
    StringSink sink;
    const DecodeStatus status = DecodeAttachment(whole, (*found)[i], sink);
    const DecodedPart& p = pass->parts[i];
    if (p.status != status || p.attachment.name != (*found)[i].name) __builtin_trap();
    const bool kept = status == DecodeStatus::kOk || (keep_damaged && KeepsDamagedBytes(status));
    if (kept && Slurp(p.work_path) != sink.bytes) __builtin_trap();
    if (!kept && !p.work_path.empty()) __builtin_trap();
  }
  return 0;
}
