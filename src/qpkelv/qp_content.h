// Where the quoted-printable content of a file lies: the parts of a MIME message whose
// Content-Transfer-Encoding is quoted-printable (text bodies included, which the attachment
// scanner leaves alone), found in one streaming pass with bounded memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_source.h"

namespace mimkelv::qpkelv {

struct QpPart {
  std::uint64_t begin = 0;  // the encoded bytes [begin, end) of the file
  std::uint64_t end = 0;
  std::string name;          // the declared name made plain; empty when none is declared
  std::string content_type;  // lower-cased, "text/plain" when the part declares none
};

struct QpContent {
  bool mime = false;  // some header block of the file declares MIME content
  std::vector<QpPart> parts;
};

// nullopt when the source cannot be read.
std::optional<QpContent> FindQuotedPrintable(ByteSource& source);

}  // namespace mimkelv::qpkelv
