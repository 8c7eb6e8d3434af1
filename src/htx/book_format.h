// What makes an archive an HTX book: its name, its pages and their order, and "index.r29", the
// viewer's saved size and place.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/app_state.h"

namespace mimkelv {

// A book's file name ends in "htx" (any case).
bool IsBookName(const std::string& name);
// A page's name ends in "htm" or "tml" (any case).
bool IsPageName(const std::string& name);
// The book order: full paths compared without regard to case (ties by the exact text, so that
// the order is total).
bool BookOrderLess(const std::string& a, const std::string& b);

struct Book {
  std::vector<std::string> BookFiles;  // every extracted file, in book order
  std::vector<std::string> BookPages;  // the pages among them, in the same order
};
// The book from its extracted files' full paths (empty entries are items without a file).
Book MakeBook(std::vector<std::string> files);

// The book's own file for path: path itself when the book has it, else the one file whose path
// differs from it in letter case only (books made on Windows link "b.htm" to "B.HTM"), else path.
std::string BookFileFor(const std::vector<std::string>& book_files, const std::string& path);

// A window rectangle in twips.
struct WindowPlace {
  double left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

// The general number format of a single-precision value: no thousands separator, a decimal
// point only when the value has a fraction ("9495", "-12.5").
std::string GeneralNumber(float value);
// A line of "index.r29" as a number; nullopt for anything else.
std::optional<double> ParseGeometryNumber(const std::string& line);

// Keeps rect on a screen of the given size (twips): a window reaching past the right or bottom
// edge is moved back, or made the screen's size at 0 when it is larger; a negative place
// becomes 0.
WindowPlace ClampToScreen(WindowPlace rect, double screen_width, double screen_height);

// Reads dir's "index.r29" (Width, Height, Top, Left) over current: a missing file or an
// unreadable line keeps that value. The result is kept on the screen.
WindowPlace ReadBookGeometry(const std::string& dir, WindowPlace current, double screen_width,
                           double screen_height);

// Creates or replaces dir's "index.r29" with the four values; false when it could not.
bool WriteBookGeometry(const std::string& dir, float width, float height, float top, float left);

}  // namespace mimkelv
