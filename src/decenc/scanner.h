// Finds the encoded files of a text in one streaming pass: MIME parts (nested multiparts,
// message/rfc822), uuencoded and xxencoded blocks, "begin-base64" blocks and BinHex 4.0.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/byte_source.h"
#include "decenc/attachment.h"

namespace mimkelv::decenc {

// Bounds that keep hostile input from growing memory.
inline constexpr std::size_t kMaxAttachments = 1 << 16;
inline constexpr std::size_t kMaxNesting = 64;

// What a scan has found when it lets bytes go.
struct ScanView {
  const std::vector<Attachment>& found;  // so far; names are given at the end
  int open = -1;                         // the attachment whose data the scan is in, or -1
  bool settled = false;                  // the open attachment's start and encoding are final
};

// Which bounds a scan met: what lies beyond them was not looked at.
struct ScanBounds {
  bool too_many_attachments = false;  // more than kMaxAttachments
  bool too_deep = false;              // multiparts nested deeper than kMaxNesting
  bool ended_early = false;           // the input ended before the size it had at the start
};

// Sees the source through the scan: every byte once, in order, as the scan is done with it.
class ScanTap {
 public:
  virtual ~ScanTap() = default;
  // Bytes [offset, offset + n), with the scan's findings up to them. False stops the scan.
  virtual bool Passed(std::uint64_t offset, const char* data, std::size_t n,
                      const ScanView& view) = 0;
};

// The attachments in file order, each with its plain save name; nullopt when unreadable. With a
// tap, its last call comes after the scan's end, with nothing open. An attachment still open when
// the input ended inside a multipart, or before the source's size (it shrank), is unterminated.
std::optional<std::vector<Attachment>> Scan(ByteSource& source, ScanTap* tap = nullptr,
                                            ScanBounds* bounds = nullptr);
std::optional<std::vector<Attachment>> ScanFile(const std::string& path);

}  // namespace mimkelv::decenc
