// Looking at a file before it is decoded: a JPEG passed in by mistake, a yEnc posting, encoded
// data without a header, and lines spoiled in transit, which are repaired in place. The decode
// engine does the looking; this is its inspection alone, answered through the program's ports.
#pragma once

#include <string>

#include "decode/decode_context.h"
#include "decode/repairs.h"

namespace mimkelv {

enum class InspectOutcome {
  kDecode,   // go on with AppState::DecodeSourcePath
  kYenc,     // a yEnc posting: the program's own decoder takes it
  kHandled,  // handed to another window; nothing more to decode in this run
  kEnded,    // the program was ended
};

class EncodedFileInspection {
 public:
  explicit EncodedFileInspection(DecodeContext& context) : c_(context) {}

  // Runs every check on path.
  InspectOutcome InspectEncodedFile(const std::string& path);

  // Parts whose fourth field after their Content-Transfer-Encoding line has 60 characters.
  int SixtyCharParts() const { return sixty_char_parts_; }

 private:
  DecodeContext& c_;
  int sixty_char_parts_ = 0;
};

}  // namespace mimkelv
