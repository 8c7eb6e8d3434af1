#include "decenc/decoder.h"

#include <algorithm>
#include <vector>

#include "decenc/base64.h"
#include "decenc/binhex.h"
#include "decenc/output_file.h"
#include "decenc/quoted_printable.h"
#include "decenc/uu.h"

namespace mimkelv::decenc {
namespace {

constexpr std::size_t kChunk = 1 << 20;

class PlainDecoder {
 public:
  bool Feed(const char* data, std::size_t size, ByteSink& sink) {
    ok_ = sink.Write(reinterpret_cast<const std::uint8_t*>(data), size);
    return ok_;
  }
  DecodeStatus Finish(ByteSink&) const {
    return ok_ ? DecodeStatus::kOk : DecodeStatus::kWriteError;
  }

 private:
  bool ok_ = true;
};

// Feeds [begin, end) of the source to the decoder; nullopt-like kOk means the data was read.
template <typename Decoder>
DecodeStatus Pump(ByteSource& source, const Attachment& a, Decoder& decoder, ByteSink& sink,
                  DecodeStatus* failed) {
  std::vector<char> buffer(
      static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, a.end - a.begin + 1)));
  std::uint64_t pos = a.begin;
  while (pos < a.end) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), a.end - pos));
    const long long n = source.ReadAt(pos, buffer.data(), want);
    if (n < 0) return DecodeStatus::kReadError;
    if (n == 0) break;  // the file shrank since the scan
    if (!decoder.Feed(buffer.data(), static_cast<std::size_t>(n), sink)) {
      *failed = DecodeStatus::kDamaged;
      return DecodeStatus::kOk;
    }
    pos += static_cast<std::uint64_t>(n);
  }
  return DecodeStatus::kOk;
}

template <typename Decoder, typename FinishFn>
DecodeStatus Run(ByteSource& source, const Attachment& a, Decoder& decoder, ByteSink& sink,
                 FinishFn finish) {
  DecodeStatus failed = DecodeStatus::kOk;
  const DecodeStatus read = Pump(source, a, decoder, sink, &failed);
  if (read != DecodeStatus::kOk) return read;
  // Finish reports the decoder's own reason (damage, truncation, CRC, write error).
  return finish(decoder);
}

}  // namespace

DecodeStatus DecodeAttachment(ByteSource& source, const Attachment& a, ByteSink& sink) {
  switch (a.encoding) {
    case Encoding::kBase64: {
      Base64Decoder d;
      return Run(source, a, d, sink, [&](Base64Decoder& x) { return x.Finish(sink); });
    }
    case Encoding::kUueBase64: {
      Base64Decoder d;
      return Run(source, a, d, sink, [&](Base64Decoder& x) {
        const DecodeStatus s = x.Finish(sink);
        if (s == DecodeStatus::kOk && !a.terminated) return DecodeStatus::kTruncated;
        return s;
      });
    }
    case Encoding::kQuotedPrintable: {
      QuotedPrintableDecoder d;
      return Run(source, a, d, sink, [&](QuotedPrintableDecoder& x) { return x.Finish(sink); });
    }
    case Encoding::kPlain: {
      PlainDecoder d;
      return Run(source, a, d, sink, [&](PlainDecoder& x) { return x.Finish(sink); });
    }
    case Encoding::kUue:
    case Encoding::kXxe: {
      UuDecoder d(a.encoding == Encoding::kUue ? UuAlphabet::kUue : UuAlphabet::kXxe);
      return Run(source, a, d, sink, [&](UuDecoder& x) { return x.Finish(sink, a.terminated); });
    }
    case Encoding::kBinHex: {
      BinHexDecoder d;
      return Run(source, a, d, sink, [&](BinHexDecoder& x) { return x.Finish(sink); });
    }
  }
  return DecodeStatus::kDamaged;
}

DecodedFile DecodeAttachmentToFile(ByteSource& source, const Attachment& attachment,
                                   const std::string& dir, const std::string& name) {
  DecodedFile result;
  OutputFile out;
  if (!out.Open(dir, name)) {
    result.status = DecodeStatus::kWriteError;
    return result;
  }
  result.status = DecodeAttachment(source, attachment, out);
  if (result.status != DecodeStatus::kOk) return result;  // out's destructor removes the file
  result.path = out.Commit();
  if (result.path.empty()) result.status = DecodeStatus::kWriteError;
  return result;
}

}  // namespace mimkelv::decenc
