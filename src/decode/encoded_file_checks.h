// Looking at a file before it is decoded: a JPEG passed in by mistake, a yEnc posting, encoded
// data without a header, and lines spoiled in transit, which are repaired in place.
#pragma once

#include <string>

#include "decode/decode_context.h"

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

  // Runs every check on path (the run has made its directory current).
  InspectOutcome InspectEncodedFile(const std::string& path);

  // The bare-data handling for a first line of first_length characters.
  InspectOutcome DecodeBareData(std::size_t first_length);

  // Parts whose fourth field after their Content-Transfer-Encoding line has 60 characters.
  int SixtyCharParts() const { return sixty_char_parts_; }

 private:
  bool IsYencPosting(const std::string& path);
  InspectOutcome ScanHeaders(const std::string& path);

  DecodeContext& c_;
  int sixty_char_parts_ = 0;
};

// True when four first lines look like encoded data without any header.
bool LooksLikeBareData(const std::vector<std::string>& first_four);

// Re-wraps path's fields into lines of 76 characters (the last one whatever is left), in place.
bool RewrapTo76(const std::string& path);

// Writes the copy of bare data at path with a MIME header naming target: the lines from the
// first one longer than 50 characters on. The copy is dir/"1"name, or a free name beside it
// when that is taken. Returns its path, or empty text.
std::string MakeDecodeCopy(const std::string& path, const std::string& target);

// The suspicious-name question; true when the user chose to stop (the program has ended).
bool AskStopForSuspiciousName(DecodeContext& c);

}  // namespace mimkelv
