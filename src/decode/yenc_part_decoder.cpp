#include "decode/yenc_part_decoder.h"

#include "base/byte_source.h"
#include "yenc/crc32.h"
#include "yenc/yenc_trailer.h"

namespace mimkelv::part_collector_internal {
namespace {

// The part's own checks: all its bytes came, and its "=yend" size and CRC agree. Parts a merge
// joined end with the last one's "=yend": its size and CRC are that part's.
YencVerdict Check(const YencPart& p, const YencData& d, std::uint32_t tail_crc,
                  std::optional<std::uint32_t>* file_crc) {
  if (d.status != YencData::Status::kDone) return YencVerdict::kUnreadable;
  if (d.written != p.Length()) return YencVerdict::kDamaged;
  if (!d.trailer) return YencVerdict::kOk;
  const YencTrailer t = ParseYencTrailer(*d.trailer);
  if (t.size && *t.size != (p.tail_bytes ? p.tail_bytes : p.Length())) return YencVerdict::kDamaged;
  if (t.crc && *t.crc != (p.tail_bytes ? tail_crc : d.crc)) return YencVerdict::kCrcError;
  *file_crc = t.file_crc;
  return YencVerdict::kOk;
}

}  // namespace

YencDecoded YencPartDecoder::Decode(const YencPart& p, AtomicFileWriter* out) {
  YencDecoded r;
  const std::uint64_t length = p.Length();
  FileSource in(p.at.path);
  if (!in.ok()) {
    r.verdict = YencVerdict::kUnreadable;
    return r;
  }
  SliceSource msg(in, p.at.begin, p.at.end);
  YencDataOptions options;
  options.data_start = p.header.data_start;
  options.line_length = p.header.line_length;
  options.newsreader = p.header.newsreader;
  options.cancel = cancel_;
  options.buffers = &buffers_;
  bool too_long = false;
  bool write_failed = false;
  const std::uint64_t tail_from = p.tail_bytes ? length - p.tail_bytes : 0;
  std::uint32_t tail_crc = 0;
  const YencData d = DecodeYencData(msg, options, [&](const std::uint8_t* b, std::size_t n) {
    // What goes beyond the range is cut off: the bytes before it stay in place.
    if (r.written + n > length) {
      too_long = true;
      n = static_cast<std::size_t>(length - r.written);
    }
    if (p.tail_bytes && r.written + n > tail_from) {
      const std::size_t skip =
          r.written >= tail_from ? 0 : static_cast<std::size_t>(tail_from - r.written);
      tail_crc = Crc32(tail_crc, b + skip, n - skip);
    }
    r.written += n;
    if (out && !out->Write(b, n)) write_failed = true;
    return !too_long && !write_failed;
  });
  r.crc = d.crc;
  if (write_failed) {
    r.verdict = YencVerdict::kUnreadable;
  } else if (too_long) {
    r.verdict = YencVerdict::kDamaged;
  } else {
    r.verdict = Check(p, d, tail_crc, &r.file_crc);
  }
  return r;
}

}  // namespace mimkelv::part_collector_internal
