// The outcome of decoding one attachment.
#pragma once

namespace mimkelv::decenc {

enum class DecodeStatus {
  kOk,
  kDamaged,     // a character outside the encoding's alphabet, or a malformed line
  kTruncated,   // the data ends before the encoding says it is complete
  kBadCrc,      // the checksums (BinHex, yEnc) do not match
  kWrongSize,   // the data gives another size than it declares
  kReadError,   // the encoded file could not be read
  kWriteError,  // the decoded file could not be written
};

const char* DescribeStatus(DecodeStatus status);

}  // namespace mimkelv::decenc
