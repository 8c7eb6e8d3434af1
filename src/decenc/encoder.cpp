/*
 * Writes one file as UUE, XXE, a MIME message or BinHex. EncodeStream puts out the opening lines
 * the format needs, pumps the source through the format's encoder in chunks and then finishes it.
 * EncodeToFile supplies the source and an output file around that, and commits the output only
 * after the stream has succeeded. Failures travel up as false, and EncodeToFile turns them into a
 * short reason.
 */
#include "decenc/encoder.h"

#include <vector>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "decenc/base64.h"
#include "decenc/binhex.h"
#include "decenc/charset.h"
#include "decenc/content_types.h"
#include "decenc/output_file.h"
#include "decenc/uu.h"

namespace mimkelv::decenc {
namespace {

constexpr std::size_t kChunk = 1 << 20;
// The same CR LF is given to each encoder and used in the header lines, so the output has one kind
// of line break.
const std::string kEol = "\r\n";

bool Put(ByteSink& sink, const std::string& text) {
  return sink.Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

template <typename Encoder>
bool PumpInto(ByteSource& source, std::uint64_t size, Encoder& encoder, ByteSink& sink) {
  std::vector<char> buffer(kChunk);
  std::uint64_t pos = 0;
  while (pos < size) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, size - pos));
    const long long n = source.ReadAt(pos, buffer.data(), want);
    if (n <= 0) return false;  // a read error, or the file shrank while being encoded
    if (!encoder.Feed(reinterpret_cast<const std::uint8_t*>(buffer.data()),
                      static_cast<std::size_t>(n), sink))
      return false;
    pos += static_cast<std::uint64_t>(n);
  }
  return true;
}

// Quotes and backslashes count as not plain because MimeHeaders puts the name between quotes
// without escaping. Control characters would break the header line.
bool IsPlainAscii(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') return false;
  return true;
}

// Works on bytes, so a UTF-8 "é" becomes %C3%A9 and a space %20. The loop variable is unsigned to
// keep c >> 4 within the 16 digits of kHex.
std::string PercentEncoded(const std::string& s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
        c == '-' || c == '_') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::string MimeHeaders(const std::string& name) {
  const std::string type = ContentTypeForName(name);
  std::string type_name, disposition_name;
  if (IsPlainAscii(name)) {
    type_name = "name=\"" + name + "\"";
    disposition_name = "filename=\"" + name + "\"";
  } else {
    // Names outside plain ASCII: RFC 2047 for the old parameter, RFC 2231 for the new one.
    const std::string utf8 = GuessToUtf8(name);
    // Room for the padded last group: 4 bytes need 8 characters and get 8, while 3 bytes need 4
    // and also get 8. The resize trims to the length actually written.
    std::string b64(utf8.size() / 3 * 4 + 4, '\0');
    b64.resize(Base64EncodeBlock(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size(),
                                 b64.data()));
    type_name = "name=\"=?UTF-8?B?" + b64 + "?=\"";
    disposition_name = "filename*=UTF-8''" + PercentEncoded(utf8);
  }
  // The second line break at the end makes the empty line that separates the headers from the
  // Base64 body.
  return "MIME-Version: 1.0" + kEol + "Content-Type: " + type + ";" + kEol + "\t" + type_name +
         kEol + "Content-Transfer-Encoding: base64" + kEol + "Content-Disposition: attachment;" +
         kEol + "\t" + disposition_name + kEol + kEol;
}

}  // namespace

bool EncodeStream(EncodeKind kind, ByteSource& source, std::uint64_t size, const std::string& name,
                  ByteSink& sink) {
  // The name goes into a begin line or a header, so it is passed through SafeFileName first, with
  // "file" standing in when nothing is left of it.
  const std::string plain = SafeFileName(name).empty() ? "file" : SafeFileName(name);
  switch (kind) {
    case EncodeKind::kUue:
    case EncodeKind::kXxe: {
      // The chain stops at the first failed write. Finish has to come before "end" so that data
      // the encoder still holds lands inside the block.
      UuEncoder e(kind == EncodeKind::kUue ? UuAlphabet::kUue : UuAlphabet::kXxe, kEol);
      return Put(sink, "begin 644 " + plain + kEol) && PumpInto(source, size, e, sink) &&
             e.Finish(sink) && Put(sink, "end" + kEol);
    }
    case EncodeKind::kMime: {
      Base64Encoder e(76, kEol);
      return Put(sink, MimeHeaders(plain)) && PumpInto(source, size, e, sink) && e.Finish(sink);
    }
    case EncodeKind::kBinHex: {
      if (size > 0xFFFFFFFFu) return false;  // the fork length field holds 32 bits
      BinHexEncoder e(kEol);
      return e.Begin(plain, static_cast<std::uint32_t>(size), sink) &&
             PumpInto(source, size, e, sink) && e.Finish(sink);
    }
  }
  return false;
}

bool EncodeToFile(EncodeKind kind, const std::string& source, const std::string& output,
                  bool replace, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  FileSource in(source);
  if (!in.ok()) return fail("cannot read the file");
  const std::int64_t size = in.size();
  if (size < 0) return fail("cannot read the file");
  // An early refusal that saves encoding for nothing. A file of that name may still appear during
  // the encode, which is why the failure after Commit looks again before choosing its message.
  if (!replace && FileExists(output)) return fail("the output file exists");
  const SplitResult out_split = SplitPath(output);
  OutputFile out;
  const OutputFile::Place place = replace ? OutputFile::Place::kReplace : OutputFile::Place::kExact;
  // A bare output name has no directory part, so "." stands for the current directory.
  if (!out.Open(out_split.dir.empty() ? "." : out_split.dir, out_split.name, 0666, place))
    return fail("cannot create the output file");
  // The name stored inside the encoded data is the source's, not the output's.
  if (!EncodeStream(kind, in, static_cast<std::uint64_t>(size), SplitPath(source).name, out))
    return fail(size > 0xFFFFFFFFll && kind == EncodeKind::kBinHex
                    ? "the file is too large for BinHex"
                    : "cannot encode the file");
  if (out.Commit(place).empty())
    return fail(replace || !FileExists(output) ? "cannot write the output file"
                                               : "the output file exists");
  return true;
}

}  // namespace mimkelv::decenc
