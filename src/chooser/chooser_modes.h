// The modes of the file chooser, told apart by its caption.
#pragma once

#include <string>

namespace mimkelv {

enum class ChooserMode {
  kUnknown,
  kOpen,  // the three open/decode captions
  kAddToZip,
  kAntiVirus,
  kCopy,    // new ZIP file or new HTX file
  kEncode,  // the library encodings, kinds 1 to 4
  kYenc,
};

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
inline constexpr char kCaptionYenc[] = "Create a yEncoded file";

ChooserMode ModeFromCaption(const std::string& caption);

// The library encoding kind of an encode caption (1 UUE, 2 MIME, 3 BinHex, 4 XXE), else 0.
int EncodeKindFromCaption(const std::string& caption);

// The two open modes whose file list re-reads its directory when pressed.
bool RereadsOnPress(const std::string& caption);

}  // namespace mimkelv
