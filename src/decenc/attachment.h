// One encoded file found inside an encoded text: how it is encoded, what it is called and
// where its encoded data lies.
#pragma once

#include <cstdint>
#include <string>

namespace mimkelv::decenc {

enum class Encoding {
  kBase64,
  kQuotedPrintable,
  kPlain,  // 7bit, 8bit, binary
  kUue,
  kXxe,
  kUueBase64,  // "begin-base64" ... "===="
  kBinHex,
};

// Decoded attachments are private mail: readable by their owner only, runnable by the owner
// when the "begin" line's mode said so (the umask applies).
inline unsigned DecodedFileMode(bool executable) { return executable ? 0700 : 0600; }

struct Attachment {
  Encoding encoding = Encoding::kPlain;
  std::string declared_name;  // as declared, in UTF-8; outside input, never a path to use
  std::string name;           // the plain file name to save under
  std::string content_type;   // MIME type; empty outside MIME
  std::string name_charset;   // a charset the declared name named but that is unknown here
  std::uint64_t begin = 0;    // the encoded data: bytes [begin, end) of the file
  std::uint64_t end = 0;
  bool terminated = true;   // the block's closing line was found
  bool input_cut = false;   // the input ended before its size: not terminated, whatever it holds
  bool executable = false;  // a "begin" line's mode lets its owner or others run the file
};

}  // namespace mimkelv::decenc
