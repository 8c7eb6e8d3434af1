// Private to the part collector: decoding one part of a yEnc posting and checking it against its
// own "=yend" line.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "base/atomic_file.h"
#include "decode/yenc_postings.h"
#include "yenc/yenc_decoder.h"

namespace mimkelv::part_collector_internal {

enum class YencVerdict { kOk, kDamaged, kCrcError, kUnreadable };

struct YencDecoded {
  YencVerdict verdict = YencVerdict::kOk;
  std::uint64_t written = 0;              // bytes decoded, never more than the part's range
  std::uint32_t crc = 0;                  // of those bytes, when all came
  std::optional<std::uint32_t> file_crc;  // the whole file's, when the part's "=yend" gives it
};

// Decodes parts with one set of buffers for them all.
class YencPartDecoder {
 public:
  explicit YencPartDecoder(const std::atomic<bool>* cancel) : cancel_(cancel) {}
  // Decodes one part and checks it; its bytes into out when given.
  YencDecoded Decode(const YencPart& p, AtomicFileWriter* out);

 private:
  const std::atomic<bool>* cancel_;
  YencDataBuffers buffers_;
};

}  // namespace mimkelv::part_collector_internal
