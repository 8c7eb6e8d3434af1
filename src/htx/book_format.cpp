#include "htx/book_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>

#include "base/path_rules.h"
#include "base/text.h"
#include "base/text_files.h"
#include "htx/htx_texts.h"

namespace mimkelv {
namespace {

// "index.r29" is four short lines; anything longer is not one.
constexpr std::size_t kGeometryFileLimit = 4096;

}  // namespace

bool IsBookName(const std::string& name) { return ToLowerAscii(LastChars(name, 3)) == "htx"; }

bool IsPageName(const std::string& name) {
  const std::string ext = ToLowerAscii(LastChars(name, 3));
  return ext == "htm" || ext == "tml";
}

bool BookOrderLess(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    // Compared as unsigned, so bytes above 127 sort after ASCII whether or not char is signed.
    // Only A to Z are folded.
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  // Names differing only in case are told apart here, "A.htm" before "a.htm". Identical paths thus
  // end up adjacent, which the unique step in MakeBook relies on.
  return a < b;
}

Book MakeBook(std::vector<std::string> files) {
  std::erase_if(files, [](const std::string& f) { return f.empty(); });
  std::sort(files.begin(), files.end(), BookOrderLess);
  files.erase(std::unique(files.begin(), files.end()), files.end());
  Book book;
  for (const std::string& f : files)
    if (IsPageName(f)) book.BookPages.push_back(f);
  // Moved only after the loop above has read the list for its pages.
  book.BookFiles = std::move(files);
  return book;
}

std::string BookFileFor(const std::vector<std::string>& book_files, const std::string& path) {
  if (std::find(book_files.begin(), book_files.end(), path) != book_files.end()) return path;
  const auto it = std::find_if(book_files.begin(), book_files.end(),
                               [&path](const std::string& f) { return EqualsNoCase(f, path); });
  return it == book_files.end() ? path : *it;
}

std::string GeneralNumber(float value) {
  if (!std::isfinite(value)) return "0";
  // Large enough for every finite float in fixed form: the largest has 39 digits and the tiniest
  // need fewer than 50 characters, so the result is not checked for lack of room.
  std::array<char, 64> buf{};
  // The shortest text that reads back as the same single-precision value, never in exponent form.
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
  std::string s(buf.data(), r.ptr);
  if (s == "-0") s = "0";
  return s;
}

std::optional<double> ParseGeometryNumber(const std::string& line) {
  std::string s = line;
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.back())) s.pop_back();
  std::size_t start = 0;
  while (start < s.size() && blank(s[start])) ++start;
  s.erase(0, start);
  if (s.empty()) return std::nullopt;
  double v = 0;
  // The whole line must be the number: "1e5" stops at the "e" and is refused, as is "+5". The
  // words "inf" and "nan" do parse, so the finite check turns them away.
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

WindowPlace ClampToScreen(WindowPlace r, double screen_width, double screen_height) {
  const auto clamp = [](double& place, double& size, double screen) {
    // Raising a negative place comes first, because it can push the far edge out. On a screen of
    // 15000, place -500 with size 15200 seems to fit, but from 0 it does not and the size is cut
    // to 15000.
    if (place < 0) place = 0;
    if (place + size > screen) {
      if (size > screen) {
        place = 0;
        size = screen;
      } else {
        // On a screen of 15000, place 12000 with size 5000 moves back to 10000 and keeps its size.
        place = screen - size;
      }
    }
  };
  clamp(r.left, r.width, screen_width);
  clamp(r.top, r.height, screen_height);
  return r;
}

WindowPlace ReadBookGeometry(const std::string& dir, WindowPlace current, double screen_width,
                           double screen_height) {
  std::ifstream in(JoinPath(dir, htx_texts::kGeometryFile), std::ios::binary);
  if (in) {
    std::string content(kGeometryFileLimit, '\0');
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    content.resize(static_cast<std::size_t>(in.gcount()));
    // This order is the file format and must match the order in which WriteBookGeometry writes the
    // lines.
    double* fields[] = {&current.width, &current.height, &current.top, &current.left};
    std::size_t pos = 0;
    for (double* field : fields) {
      // A file with fewer than four lines leaves the remaining fields at the values passed in.
      if (pos >= content.size()) break;
      std::size_t end = content.find('\n', pos);
      if (end == std::string::npos) end = content.size();
      // The piece may still end in CR, which ParseGeometryNumber strips. An unreadable line is
      // skipped without shifting the later fields.
      if (const auto v = ParseGeometryNumber(content.substr(pos, end - pos))) {
        // A size must be a size; a non-positive one keeps the window's own.
        const bool size = field == &current.width || field == &current.height;
        if (!size || *v > 0) *field = *v;
      }
      pos = end + 1;
    }
  }
  // Done even when there is no file, so the caller's own rectangle is fitted too.
  return ClampToScreen(current, screen_width, screen_height);
}

bool WriteBookGeometry(const std::string& dir, float width, float height, float top, float left) {
  return WriteLinesCrLf(JoinPath(dir, htx_texts::kGeometryFile),
                        {GeneralNumber(width), GeneralNumber(height), GeneralNumber(top),
                         GeneralNumber(left)});
}

}  // namespace mimkelv
