/*
 * Turns a list of pictures into a packed book: one numbered HTML page for each picture, with its
 * title and caption, plus a file with the book's geometry. The small functions build the pieces of
 * a page from the letter settings and choose file names that cannot clash. MakePictureBook writes
 * the pages into a private folder, sets the archive fields of the state, which the packing relies
 * on, and packs everything. Loose copies go to the output directory only after that has succeeded.
 * KeptFileInTheWay works out the same names, so a caller can ask beforehand what such copies would
 * meet there.
 */
#include "htx/picture_book.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

#include "archive/archive_listing.h"
#include "archive/item_operations.h"
#include "base/file_ops.h"
#include "base/owned_folder.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "base/text_files.h"
#include "htx/book_format.h"
#include "htx/htx_texts.h"

namespace mimkelv {
namespace {

constexpr char kCrLf[] = "\r\n";

// The tolerance is far below the closest sizes told apart here, 8 and 8.25.
bool Near(double a, double b) { return std::fabs(a - b) < 0.001; }

// The position of a reported size on the scale; -1 when it is not on it.
int ScaleIndex(double reported) {
  const double s = ScaleSize(reported);
  for (int i = 0; i < static_cast<int>(std::size(kLetterSizes)); ++i)
    if (Near(s, kLetterSizes[i])) return i;
  return -1;
}

std::vector<std::string> SplitCaption(const std::string& caption) {
  // Starts with one empty line, so back() is valid from the first character on and an empty
  // caption still gives one line.
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < caption.size(); ++i) {
    const char c = caption[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < caption.size() && caption[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  // A line end at the very end opens no further line: "a", CR LF, "b", CR LF gives two lines. Only
  // one is dropped, so a blank line before it stays.
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

// Compares the files themselves, not the spelling of their paths, so two links to one file are the
// same. A missing file or an error counts as different.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

// A second link to the picture under its book name, else a copy.
bool PlaceCopy(const std::string& from, const std::string& to) {
  std::error_code ec;
  // Linking fails across file systems, for one, and then the copy steps in. A link shares its data
  // with the user's picture, so nothing may write to the placed file.
  std::filesystem::create_hard_link(from, to, ec);
  return !ec || CopyFileExact(from, to);
}

}  // namespace

// Brings fractional sizes to the whole size they stand for, so 13.5 and 14.25 both become 14;
// others pass unchanged.
double ScaleSize(double reported) {
  if (Near(reported, 8.25)) return 8;
  if (Near(reported, 9.75)) return 10;
  if (Near(reported, 13.5) || Near(reported, 14.25)) return 14;
  return reported;
}

// A size off the scale goes to 12, and the largest one stays where it is.
int LargerSize(double reported) {
  const int i = ScaleIndex(reported);
  if (i < 0) return 12;
  return kLetterSizes[std::min<int>(i + 1, std::size(kLetterSizes) - 1)];
}

int SmallerSize(double reported) {
  const int i = ScaleIndex(reported);
  if (i < 0) return 12;
  return kLetterSizes[std::max(i - 1, 0)];
}

// Takes reported sizes as well as those of the scale. A size not in the table, 12 among them,
// gives two empty strings, so callers can add both without a test.
std::pair<std::string, std::string> FontTags(double size) {
  static const struct {
    double size;
    const char* open;
  } kTags[] = {{8, "<font size=-2>"},     {8.25, "<font size=-2>"}, {9.75, "<font size=-1>"},
               {10, "<font size=-1>"},    {13.5, "<font size=+1>"}, {14, "<font size=+1>"},
               {14.25, "<font size=+1>"}, {18, "<font size=+2>"},   {24, "<font size=+3>"},
               {36, "<font size=+4>"}};
  for (const auto& t : kTags)
    if (Near(size, t.size)) return {t.open, "</font>"};
  return {};
}

// Red goes in the lowest byte: 255, 128, 0 gives 0x0080FF. Each part is masked, so a value out of
// range cannot spill into its neighbour.
std::uint32_t ColourValue(Rgb c) {
  return static_cast<std::uint32_t>(c.r & 0xFF) | static_cast<std::uint32_t>(c.g & 0xFF) << 8 |
         static_cast<std::uint32_t>(c.b & 0xFF) << 16;
}

// Reads the bytes from the lowest up, which restores the red, green, blue order of HTML: 0x0080FF
// gives "FF8000".
std::string ColourToHex(std::uint32_t colour) {
  char out[8];
  std::snprintf(out, sizeof out, "%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF,
                (colour >> 16) & 0xFF);
  return out;
}

std::string CaptionBlock(const std::vector<std::string>& lines, const LetterSettings& letters) {
  const auto [open, close] = FontTags(letters.size);
  std::string s = open;
  if (letters.bold) s += "<B>";
  if (letters.italic) s += "<i>";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) s += "<BR>";
    s += lines[i];
  }
  // Closed in the reverse of the order opened, so the tags nest.
  if (letters.italic) s += "</i>";
  if (letters.bold) s += "</B>";
  return s + close;
}

std::string BodyLine(const LetterSettings& letters, bool colours_chosen) {
  if (!colours_chosen) return "<body>&nbsp;<br>&nbsp;";
  return "<body text=\"#" + ColourToHex(ColourValue(letters.text)) + "\" bgcolor=\"#" +
         ColourToHex(ColourValue(letters.background)) + "\">&nbsp;<br>&nbsp;";
}

std::string PageText(const std::string& title, const std::string& picture_name, bool caption_above,
                     const std::string& caption_block, const std::string& body_line) {
  // The caption goes into just one of the two rows around the picture. The other row is written
  // all the same, with its cell empty, so the table has three rows either way.
  const std::string lines[] = {
      "<html><head><title>",
      title,
      "</title></head>",
      body_line,
      "<center><table COLS=1 WIDTH=\"80%\" >",
      "<tr><td><center>",
      (caption_above ? caption_block : std::string()) + "</center><BR><p></td></tr>",
      "<tr><td><center><img SRC=",
      "\"" + picture_name + "\"",
      "BORDER=0></center></td></tr>",
      "<tr><td><p><BR><p><center>",
      (caption_above ? std::string() : caption_block) + "</center></td></tr></table></center>",
      "<br>&nbsp;<br>&nbsp;</body></html>"};
  std::string page;
  for (const std::string& l : lines) page += l + kCrLf;
  return page;
}

std::string PageFileName(int page) {
  // Four digits keep the order by name the same as the page order: 7 gives "0007.htm". Outside 1
  // to 9999 the result is empty, which callers have to check.
  if (page < 1 || page >= 10000) return {};
  char out[16];
  std::snprintf(out, sizeof out, "%04d.htm", page);
  return out;
}

std::string HtxOutputName(const std::string& typed) {
  if (typed.size() < 3 || ToLowerAscii(LastChars(typed, 3)) != "htx") return typed + ".htx";
  return typed;
}

std::string PicsOutputName(const std::string& typed) {
  // The dot is part of this test, so "mypics" becomes "mypics.pics"; letter case does not matter.
  if (typed.size() < 3 || ToLowerAscii(LastChars(typed, 5)) != ".pics") return typed + ".pics";
  return typed;
}

bool OutputNameTaken(const std::string& path) { return FileExists(path) && FileSize(path) >= 2; }

std::string CaptionFilePath(const std::string& temp_dir, std::size_t k) {
  // k counts from 0 and the files from 1, so caption 0 is in "1.txt".
  return JoinPath(temp_dir, std::to_string(k + 1) + ".txt");
}

bool WriteCaptionFile(const std::string& temp_dir, std::size_t k, const std::string& caption) {
  return WriteLinesCrLf(CaptionFilePath(temp_dir, k), SplitCaption(caption));
}

std::vector<std::string> ReadCaptionFile(const std::string& temp_dir, std::size_t k) {
  return ReadLines(CaptionFilePath(temp_dir, k));
}

std::vector<std::string> BookPictureNames(const std::vector<std::string>& picture_names) {
  // Holds names in lower case, so those that differ in case only clash too. The geometry file and
  // the page names are reserved first. "a.jpg", "A.jpg", "a.jpg" come out as "a.jpg", "A(2).jpg",
  // "a(3).jpg".
  std::set<std::string> taken = {ToLowerAscii(htx_texts::kGeometryFile)};
  for (int p = 1; p <= static_cast<int>(picture_names.size()) && p < 10000; ++p)
    taken.insert(PageFileName(p));
  std::vector<std::string> out;
  for (const std::string& name : picture_names) {
    std::string n = name;
    const std::size_t dot = name.rfind('.');
    // A dot in first place starts no ending, so the number goes after the whole of such a name.
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string ext = stem.size() == name.size() ? std::string() : name.substr(dot);
    for (int i = 2; taken.count(ToLowerAscii(n)); ++i)
      n = stem + "(" + std::to_string(i) + ")" + ext;
    taken.insert(ToLowerAscii(n));
    out.push_back(n);
  }
  return out;
}

std::optional<std::string> KeptFileInTheWay(const PictureBookInput& in) {
  const std::size_t m = in.PicturePaths.size();
  const std::vector<std::string> names = BookPictureNames(in.PictureNames);
  for (std::size_t i = 0; i < m; ++i) {
    const std::string target = JoinPath(in.output_dir, names[i]);
    // A picture that already lies in the output directory under its book name is not in its own
    // way.
    if (FileExists(target) && !SameFile(target, in.PicturePaths[i])) return names[i];
    const std::string page = PageFileName(static_cast<int>(i) + 1);
    if (!page.empty() && FileExists(JoinPath(in.output_dir, page))) return page;
  }
  if (FileExists(JoinPath(in.output_dir, htx_texts::kGeometryFile)))
    return std::string(htx_texts::kGeometryFile);
  return std::nullopt;
}

bool MakePictureBook(AppState& state, const PictureBookInput& in, Dialogs& dialogs) {
  // A private folder below TempDir, gone with everything in it when the book is made.
  const OwnedFolder folder(state.TempDir.empty() ? std::string("/tmp") : state.TempDir);
  const std::string& work = folder.path();
  // Nothing in state has been touched up to here.
  if (work.empty()) return false;
  const std::size_t m = in.PicturePaths.size();
  // Indexed by picture below, so PictureNames has to be at least as long as PicturePaths.
  const std::vector<std::string> names = BookPictureNames(in.PictureNames);
  std::vector<std::string> pack_list, cleanup_list, made;  // made: files of work, by name
  for (std::size_t i = 0; i < m; ++i) {
    // A picture whose name an earlier one has goes in under its free name.
    std::string picture = in.PicturePaths[i];
    if (names[i] != in.PictureNames[i]) {
      const std::string copy = JoinPath(work, names[i]);
      if (PlaceCopy(picture, copy)) picture = copy;
    }
    pack_list.push_back(picture);
    cleanup_list.push_back(names[i]);
    const std::string page = PageFileName(static_cast<int>(i) + 1);
    // Past page 9999 a picture is still packed, but gets no page.
    if (page.empty()) continue;
    // k is the picture shown on page i + 1. With NewOrder 2, 0, 1 the first page shows picture 2,
    // and its title and caption go with it. Places beyond the end of NewOrder keep their own
    // picture.
    const std::size_t k = i < in.NewOrder.size() ? static_cast<std::size_t>(in.NewOrder[i]) : i;
    if (k >= m) continue;
    const std::string entry = k < in.PageTitles.size() ? in.PageTitles[k] : std::string();
    // The first character of an entry is a flag, the rest the title: "0Sunset" puts the caption
    // below the picture under the title "Sunset". An empty entry means above and no title.
    const bool above = entry.empty() || entry[0] != '0';
    const std::string title = entry.empty() ? std::string() : entry.substr(1);
    const std::vector<std::string> caption =
        k < in.Captions.size() ? in.Captions[k] : std::vector<std::string>{};
    const std::string text = PageText(title, names[k], above, CaptionBlock(caption, in.letters),
                                      BodyLine(in.letters, in.ColoursChosen));
    // A page that could not be written enters none of the lists, so the packing is not handed a
    // file that is not there.
    if (!WriteFileAtomic(JoinPath(work, page), text)) continue;
    cleanup_list.push_back(page);
    pack_list.push_back(JoinPath(work, page));
    made.push_back(page);
  }
  // Without this file the book is still packed.
  if (WriteBookGeometry(work, in.screen_width, in.screen_height - 600, 0, 0)) {
    cleanup_list.push_back(htx_texts::kGeometryFile);
    pack_list.push_back(JoinPath(work, htx_texts::kGeometryFile));
    made.push_back(htx_texts::kGeometryFile);
  }

  state.SelectedName = in.book_name;
  // These fields have to be set before ArchivePath and the packing, which work from state.
  state.SelectedDir = state.WorkDir = ShortPath(in.output_dir);
  if (state.SelectedDir.empty()) state.SelectedDir = state.WorkDir = in.output_dir;
  state.ArchivePassword = in.password;
  // An output of under 2 bytes is a placeholder the user chose to replace.
  const std::string book = ArchivePath(state);
  if (FileExists(book) && !OutputNameTaken(book)) RemoveFile(book);
  // Both lists were filled in step: each path to pack has its name in the book at the same index.
  const bool packed = AddPictureBookFiles(state, cleanup_list, pack_list, dialogs, in.progress);

  // The pages are copied out now because the private folder goes when this function returns.
  if (packed && in.keep) {
    for (const std::string& name : made)
      CopyFileExact(JoinPath(work, name), JoinPath(in.output_dir, name));
    for (std::size_t i = 0; i < m; ++i) {
      const std::string target = JoinPath(in.output_dir, names[i]);
      // Leaves alone a picture that is its own target, which would otherwise be copied onto
      // itself.
      if (!SameFile(in.PicturePaths[i], target)) CopyFileExact(in.PicturePaths[i], target);
    }
  }
  return packed;
}

}  // namespace mimkelv
