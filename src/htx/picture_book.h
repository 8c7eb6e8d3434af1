// Picture books: the page of each picture from a fixed template, the page names, the output-name
// rules, and MakePictureBook, which packs pictures, pages and "index.r29" into a new book.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/rgb.h"
#include "core/app_state.h"
#include "platform/dialogs.h"

namespace mimkelv {

// The sample's letters: size in points as the display reports it, and colours.
struct LetterSettings {
  double size = 12;
  bool bold = false;
  bool italic = false;
  Rgb text{0, 0, 0};
  Rgb background{255, 255, 255};
  friend bool operator==(const LetterSettings&, const LetterSettings&) = default;
};

// The size scale of the larger and smaller buttons.
inline constexpr int kLetterSizes[] = {8, 10, 12, 14, 18, 24, 36};
// A reported size on the scale: 8.25 counts as 8, 9.75 as 10, 13.5 and 14.25 as 14.
double ScaleSize(double reported);
// One step up or down the scale (staying at its ends).
int LargerSize(double reported);
int SmallerSize(double reported);

// The opening and closing font tags for a reported size.
std::pair<std::string, std::string> FontTags(double size);
// A 24-bit colour with red in the lowest byte, and its six upper-case hex digits RRGGBB.
std::uint32_t ColourValue(Rgb colour);
std::string ColourToHex(std::uint32_t colour);

// The caption lines in the letters' tags, joined with "<BR>" so they read as typed.
std::string CaptionBlock(const std::vector<std::string>& lines, const LetterSettings& letters);
std::string BodyLine(const LetterSettings& letters, bool colours_chosen);
// The whole page, every line ending in CR LF.
std::string PageText(const std::string& title, const std::string& picture_name, bool caption_above,
                     const std::string& caption_block, const std::string& body_line);
// "0001.htm" ... "9999.htm"; empty from 10000 on.
std::string PageFileName(int page);

// The book name as typed, with ".htx" appended unless it ends in "htx" (any case).
std::string HtxOutputName(const std::string& typed);
// The same for PICS files: ".pics" unless it ends in ".pics".
std::string PicsOutputName(const std::string& typed);
// A file in the way of a new output: it exists and holds 2 bytes or more.
bool OutputNameTaken(const std::string& path);

// A picture's caption file: TempDir/(k + 1).txt, written with a final CR LF.
std::string CaptionFilePath(const std::string& temp_dir, std::size_t k);
bool WriteCaptionFile(const std::string& temp_dir, std::size_t k, const std::string& caption);
// Its lines; none when the file is missing.
std::vector<std::string> ReadCaptionFile(const std::string& temp_dir, std::size_t k);

struct PictureBookInput {
  std::vector<std::string> PicturePaths;  // chosen order
  std::vector<std::string> PictureNames;
  std::vector<int> NewOrder;                       // entry i: the picture on page i + 1
  std::vector<std::string> PageTitles;             // flag "1" above / "0" below, then the title
  std::vector<std::vector<std::string>> Captions;  // caption lines per picture, chosen order
  LetterSettings letters;
  bool ColoursChosen = false;
  std::string output_dir;
  std::string book_name;
  std::string password;
  bool keep = false;           // the pages and picture copies stay in output_dir too
  float screen_width = 28800;  // twips
  float screen_height = 16200;
  // Hears the bytes of the book written so far while it is packed; none when empty.
  std::function<void(std::uint64_t)> progress = {};
};

// The names the pictures carry in the book: their own, or for a later one whose name an earlier
// picture has (without regard to case), a free "name(2).ext".
std::vector<std::string> BookPictureNames(const std::vector<std::string>& picture_names);

// With the keep option: the first file of output_dir that keeping would have to replace (a
// picture already in output_dir is not in the way of itself); nullopt when none.
std::optional<std::string> KeptFileInTheWay(const PictureBookInput& input);

// Builds the pages and "index.r29" in a private folder below TempDir (removed afterwards), packs
// them with the pictures into output_dir/book_name, and with the keep option copies the pages,
// "index.r29" and the pictures into output_dir without replacing anything. Sets SelectedName,
// SelectedDir, WorkDir and ArchivePassword. An existing output of under 2 bytes is replaced;
// packing errors are reported through dialogs.
bool MakePictureBook(AppState& state, const PictureBookInput& input, Dialogs& dialogs);

}  // namespace mimkelv
