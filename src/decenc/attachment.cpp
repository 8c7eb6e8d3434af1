/*
 * Gives the name of an encoding as text; the switch has no default, so a value outside the
 * enumeration falls through to "unknown".
 */
#include "decenc/attachment.h"

namespace mimkelv::decenc {

const char* EncodingName(Encoding encoding) {
  switch (encoding) {
    case Encoding::kBase64:
      return "base64";
    case Encoding::kQuotedPrintable:
      return "quoted-printable";
    case Encoding::kPlain:
      return "plain";
    case Encoding::kUue:
      return "uue";
    case Encoding::kXxe:
      return "xxe";
    case Encoding::kUueBase64:
      return "begin-base64";
    case Encoding::kBinHex:
      return "binhex";
  }
  return "unknown";
}

}  // namespace mimkelv::decenc
