/*
 * Decodes the quoted-printable parts of one file into new files in the same folder. The file is
 * first scanned for MIME parts; if it declares no MIME content but holds an escape, the whole file
 * is treated as a single part. Each part then goes to the decoder as a byte range with a name, and
 * the outcome is printed on the matching stream. The exit status grows out of these steps: 2
 * before any decoding, 1 for nothing found or a failed part.
 */
#include "qpkelv/qpkelv.h"

#include "base/byte_source.h"
#include "base/path_rules.h"
#include "decenc/attachment.h"
#include "decenc/content_types.h"
#include "decenc/decoder.h"
#include "decenc/status.h"
#include "qpkelv/qp_content.h"

namespace mimkelv::qpkelv {
namespace {

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// True when the bytes hold a quoted-printable escape: "=" with two hex digits, or a soft line
// break ("=" before the line's end or the file's, blanks between allowed). Text without one is
// not encoded, and decoding it would only copy it.
bool HasQuotedPrintableEscape(ByteSource& source) {
  // The state outlives the block, so an escape split between two reads is still seen.
  enum { kText, kEquals, kEqualsHex, kEqualsBlanks } state = kText;
  char block[1 << 16];
  std::uint64_t offset = 0;
  // A read of zero or fewer bytes ends the scan, so a read error counts as the end of the file.
  for (long long n; (n = source.ReadAt(offset, block, sizeof block)) > 0;) {
    offset += static_cast<std::uint64_t>(n);
    for (long long i = 0; i < n; ++i) {
      const char c = block[i];
      const bool line_end = c == '\r' || c == '\n';
      const bool blank = c == ' ' || c == '\t';
      switch (state) {
        case kText:
          break;
        case kEquals:
          if (IsHex(c)) {
            state = kEqualsHex;
            // This skips the reset after the switch, which would drop the half-read escape.
            continue;
          }
          if (line_end) return true;
          if (blank) {
            state = kEqualsBlanks;
            continue;
          }
          break;
        case kEqualsHex:
          if (IsHex(c)) return true;
          break;
        case kEqualsBlanks:
          if (line_end) return true;
          if (blank) continue;
          break;
      }
      // The byte that breaks one escape may open the next: in "==3D" the second "=" starts again
      // and "3D" completes it.
      state = c == '=' ? kEquals : kText;
    }
  }
  // An "=" at the very end, with or without blanks after it, is a soft line break too.
  return state == kEquals || state == kEqualsBlanks;
}

// Cuts the last extension: "letter.eml" gives "letter", while ".profile" stays whole because its
// only dot comes first.
std::string Stem(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

int RunQpkelv(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1 || args[0].empty()) {
    err << "usage: qpkelv FILE\n";
    return 2;
  }
  const std::string& path = args[0];
  FileSource source(path);
  if (!source.ok()) {
    err << path << ": cannot be read\n";
    return 2;
  }
  const auto content = FindQuotedPrintable(source);
  if (!content) {
    err << path << ": cannot be read\n";
    return 2;
  }
  const SplitResult split = SplitPath(path);
  const std::string dir = split.dir.empty() ? std::string(".") : split.dir;
  std::vector<QpPart> parts = content->parts;
  if (parts.empty()) {
    // A MIME file without quoted-printable parts is not decoded as a whole, since its headers and
    // other parts would be taken for text.
    if (content->mime || !HasQuotedPrintableEscape(source)) {
      err << path << ": no quoted-printable content\n";
      return 1;
    }
    QpPart whole;
    // The part begins at 0 by default; a negative size is taken as an empty range.
    whole.end = static_cast<std::uint64_t>(source.size() < 0 ? 0 : source.size());
    whole.name = split.name;
    whole.content_type = "text/plain";
    parts.push_back(whole);
  }
  int status = 0;
  for (const QpPart& part : parts) {
    decenc::Attachment a;
    a.encoding = decenc::Encoding::kQuotedPrintable;
    // A part without a declared name is called after the input file, with an extension chosen by
    // its content type.
    a.name = part.name.empty()
                 ? Stem(split.name) + decenc::ExtensionForContentType(part.content_type)
                 : part.name;
    a.content_type = part.content_type;
    a.begin = part.begin;
    a.end = part.end;
    const decenc::DecodedFile written = decenc::DecodeAttachmentToFile(source, a, dir, a.name);
    if (written.status == decenc::DecodeStatus::kOk) {
      out << written.path << "\n";
    } else {
      err << path << ": " << a.name << ": " << decenc::DescribeStatus(written.status) << "\n";
      // One failed part sets the status, but the remaining parts are still decoded.
      status = 1;
    }
  }
  return status;
}

}  // namespace mimkelv::qpkelv
