/*
 * Maps the chooser's caption to its mode, encoding kind and re-read rule. Comparison is exact, so
 * a caption that differs by one letter from its constant ends as kUnknown, kind 0 or false.
 */
#include "chooser/chooser_modes.h"

namespace mimkelv {

ChooserMode ModeFromCaption(const std::string& c) {
  if (c == kCaptionOpenZipHtx || c == kCaptionOpenViewDecode || c == kCaptionDecode) {
    return ChooserMode::kOpen;
  }
  if (c == kCaptionAddToZip) return ChooserMode::kAddToZip;
  if (c == kCaptionAntiVirus) return ChooserMode::kAntiVirus;
  if (c == kCaptionCopyZip || c == kCaptionCopyHtx) return ChooserMode::kCopy;
  // Only tests for a kind here; the encode route asks for the number again.
  if (EncodeKindFromCaption(c) != 0) return ChooserMode::kEncode;
  if (c == kCaptionYenc) return ChooserMode::kYenc;
  return ChooserMode::kUnknown;
}

int EncodeKindFromCaption(const std::string& c) {
  if (c == kCaptionUue) return 1;
  if (c == kCaptionMime) return 2;
  if (c == kCaptionBinHex) return 3;
  if (c == kCaptionXxe) return 4;
  return 0;
}

bool RereadsOnPress(const std::string& c) {
  return c == kCaptionOpenZipHtx || c == kCaptionOpenViewDecode;
}

}  // namespace mimkelv
