/*
 * Turns each decoding outcome into a short English phrase; the strings are literals, so they stay
 * valid and are not to be freed.
 */
#include "decenc/status.h"

namespace mimkelv::decenc {

const char* DescribeStatus(DecodeStatus status) {
  switch (status) {
    case DecodeStatus::kOk:
      return "decoded";
    case DecodeStatus::kDamaged:
      return "damaged data (characters outside the encoding)";
    case DecodeStatus::kTruncated:
      return "the data is incomplete";
    case DecodeStatus::kBadCrc:
      return "checksum mismatch";
    case DecodeStatus::kWrongSize:
      return "the size does not match the declared size";
    case DecodeStatus::kReadError:
      return "cannot read the encoded file";
    case DecodeStatus::kWriteError:
      return "cannot write the decoded file";
  }
  // Reached only by a value outside the enumerators, as each of them returns above.
  return "unknown";
}

}  // namespace mimkelv::decenc
