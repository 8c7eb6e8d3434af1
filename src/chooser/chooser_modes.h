// The captions of the file chooser's modes; the mode itself comes with its set-up.
#pragma once

#include "core/chooser_setup.h"

namespace mimkelv {

// Display text only: FileChooserLogic acts on the ChooserMode handed to Opened, so rewording a
// caption leaves what Select does unchanged.
inline constexpr char kCaptionOpenZipHtx[] = "Select a ZIP or HTX file to open or view";
inline constexpr char kCaptionOpenViewDecode[] = "Select a file to open, view or decode";
inline constexpr char kCaptionDecode[] = "Select a file to decode";
inline constexpr char kCaptionAddToZip[] = "Add files to zip";
inline constexpr char kCaptionAntiVirus[] = "Select the anti-virus program you wish to use";
inline constexpr char kCaptionCopyZip[] = "Select files to copy into a new ZIP file";
inline constexpr char kCaptionCopyHtx[] = "Select .htm or .html files to copy into a new HTX file";
inline constexpr char kCaptionUue[] = "Create a UUE encoded file";
inline constexpr char kCaptionMime[] = "Create a MIME encoded file";
inline constexpr char kCaptionBinHex[] = "Create a BIN-HEX 4 file";
inline constexpr char kCaptionXxe[] = "Create an XXEncoded file";
// yEnc encoding has a mode of its own: ChooserMode::kYenc leads to YencEncodeFile, while
// ChooserMode::kEncode passes the set-up's encode_kind on to EncodeWithLibrary.
inline constexpr char kCaptionYenc[] = "Create a yEncoded file";

}  // namespace mimkelv
