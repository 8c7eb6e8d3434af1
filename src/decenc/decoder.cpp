/*
 * Streams the encoded bytes of one attachment, the range from begin to end of the source, through
 * a decoder chosen by its encoding and on into a sink. DecodeAttachmentToFile opens the output and
 * commits it only when DecodeAttachment reports kOk. DecodeAttachment feeds the decoder chunk by
 * chunk and then calls Finish once, where the decoder's own verdict is combined with what the scan
 * learned about the closing line.
 */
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

// Upper limit of a single read, 1 MiB, so memory use does not grow with the attachment.
constexpr std::size_t kChunk = 1 << 20;

// Passes bytes through unchanged, in the same Feed and Finish shape as the real decoders so that
// Make can wrap it.
class PlainDecoder {
 public:
  bool Feed(const char* data, std::size_t size, ByteSink& sink) {
    ok_ = sink.Write(reinterpret_cast<const std::uint8_t*>(data), size);
    return ok_;
  }
  // Relies on feeding having stopped at the first false, since a later successful write would set
  // ok_ back to true.
  DecodeStatus Finish(ByteSink&) const {
    return ok_ ? DecodeStatus::kOk : DecodeStatus::kWriteError;
  }

 private:
  bool ok_ = true;
};

// Puts decoders that share no base class behind the virtual interface. Their Finish calls take
// different arguments, so a callable made for each encoding bridges that difference.
template <typename Decoder, typename FinishFn>
class DecoderOf : public AttachmentDecoder {
 public:
  DecoderOf(Decoder decoder, FinishFn finish)
      : decoder_(std::move(decoder)), finish_(std::move(finish)) {}
  bool Feed(const char* data, std::size_t size, ByteSink& sink) override {
    return decoder_.Feed(data, size, sink);
  }
  DecodeStatus Finish(const Attachment& a, ByteSink& sink) override {
    return finish_(decoder_, a, sink);
  }

 private:
  Decoder decoder_;
  FinishFn finish_;
};

// Data that ran to the end of the input with its closing line (a boundary, "end", "====")
// missing was cut off, however well what there is decodes.
DecodeStatus CutOffWhenUnterminated(DecodeStatus s, const Attachment& a) {
  // Only kOk is downgraded; a more specific failure such as a write error keeps its own reason.
  return s == DecodeStatus::kOk && !a.terminated ? DecodeStatus::kTruncated : s;
}

template <typename Decoder, typename FinishFn>
std::unique_ptr<AttachmentDecoder> Make(Decoder decoder, FinishFn finish) {
  return std::make_unique<DecoderOf<Decoder, FinishFn>>(std::move(decoder), std::move(finish));
}

}  // namespace

std::unique_ptr<AttachmentDecoder> MakeAttachmentDecoder(const Attachment& attachment) {
  switch (attachment.encoding) {
    case Encoding::kBase64:
      return Make(Base64Decoder(), [](Base64Decoder& d, const Attachment& a, ByteSink& sink) {
        // Padding or a short last line: the data is whole, only the close delimiter is missing.
        const DecodeStatus s = d.Finish(sink);
        // With the closing line missing, data that ends like a whole stays kOk if input_cut is
        // false, but becomes kTruncated if it is true.
        return d.EndsLikeWhole() && !a.input_cut ? s : CutOffWhenUnterminated(s, a);
      });
    case Encoding::kUueBase64:
      // Stricter than kBase64: an ending that looks whole does not excuse a missing closing line
      // here.
      return Make(Base64Decoder(), [](Base64Decoder& d, const Attachment& a, ByteSink& sink) {
        return CutOffWhenUnterminated(d.Finish(sink), a);
      });
    case Encoding::kQuotedPrintable:
      return Make(QuotedPrintableDecoder(),
                  [](QuotedPrintableDecoder& d, const Attachment& a, ByteSink& sink) {
                    return CutOffWhenUnterminated(d.Finish(sink), a);
                  });
    case Encoding::kPlain:
      return Make(PlainDecoder(), [](PlainDecoder& d, const Attachment& a, ByteSink& sink) {
        return CutOffWhenUnterminated(d.Finish(sink), a);
      });
    case Encoding::kUue:
    case Encoding::kXxe:
      return Make(
          UuDecoder(attachment.encoding == Encoding::kUue ? UuAlphabet::kUue : UuAlphabet::kXxe),
          [](UuDecoder& d, const Attachment& a, ByteSink& sink) {
            // The decoder gets the terminated flag itself and weighs it in its own verdict, so
            // CutOffWhenUnterminated is not applied.
            return d.Finish(sink, a.terminated);
          });
    case Encoding::kBinHex:
      return Make(BinHexDecoder(), [](BinHexDecoder& d, const Attachment&, ByteSink& sink) {
        return d.Finish(sink);
      });
  }
  return nullptr;
}

DecodeStatus DecodeAttachment(ByteSource& source, const Attachment& a, ByteSink& sink) {
  const std::unique_ptr<AttachmentDecoder> decoder = MakeAttachmentDecoder(a);
  if (!decoder) return DecodeStatus::kDamaged;
  // The extra byte keeps the buffer from being empty for an empty range: 100 encoded bytes get a
  // buffer of 101, 5 MiB get 1 MiB.
  std::vector<char> buffer(
      static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, a.end - a.begin + 1)));
  std::uint64_t pos = a.begin;
  bool shrank = false;
  while (pos < a.end) {
    // Never asks beyond a.end, so bytes after the attachment stay out of the decoder. A short read
    // is fine, as pos advances by what arrived.
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), a.end - pos));
    const long long n = source.ReadAt(pos, buffer.data(), want);
    if (n < 0) return DecodeStatus::kReadError;
    if (n == 0) {
      shrank = true;  // the file shrank since the scan
      break;
    }
    if (!decoder->Feed(buffer.data(), static_cast<std::size_t>(n), sink)) break;
    pos += static_cast<std::uint64_t>(n);
  }
  // Finish reports the decoder's own reason (damage, truncation, CRC, write error).
  const DecodeStatus status = decoder->Finish(a, sink);
  // A decoder may be content with the bytes it got, as the plain one is when terminated is set, so
  // the missing rest has to be reported here. Other failures keep their reason.
  if (status == DecodeStatus::kOk && shrank) return DecodeStatus::kTruncated;
  return status;
}

DecodedFile DecodeAttachmentToFile(ByteSource& source, const Attachment& attachment,
                                   const std::string& dir, const std::string& name) {
  DecodedFile result;
  OutputFile out;
  if (!out.Open(dir, name, DecodedFileMode(attachment.executable))) {
    result.status = DecodeStatus::kWriteError;
    return result;
  }
  result.status = DecodeAttachment(source, attachment, out);
  if (result.status != DecodeStatus::kOk) return result;  // out's destructor removes the file
  result.path = out.Commit();
  // An empty path from Commit means the file did not get its final name, so the decode counts as
  // failed although all data was decoded.
  if (result.path.empty()) result.status = DecodeStatus::kWriteError;
  return result;
}

}  // namespace mimkelv::decenc
