// Where the decode run hands a file over to the windows that help when decoding fails. Both
// work on AppState::DecodeSourcePath.
#pragma once

#include <string>

namespace mimkelv {

class DecodeHandovers {
 public:
  virtual ~DecodeHandovers() = default;
  // The naming window (Form4 in its naming role) for encoded data without a name; hint is the
  // blue line: "", "It appears to be a Jpg file" or "It appears to be a Gif file".
  virtual void OpenNamingWindow(const std::string& hint) = 0;
  // The decode trouble assistant Form3.
  virtual void OpenTroubleAssistant() = 0;
};

}  // namespace mimkelv
