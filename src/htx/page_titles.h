// The contents listing of a book: each page's file name and the title read from its head.
#pragma once

#include <string>
#include <vector>

namespace mimkelv {

// The lines a title is looked for in.
inline constexpr int kTitleLines = 11;

// The title in a page's first lines: the text after the last line's "<title>" (any case) up
// to the next "<", or the whole next line when the tag ends its line; empty when none.
std::string PageTitleFromLines(const std::vector<std::string>& lines);

// A page's first kTitleLines lines (fewer for a shorter file; none when it cannot be read).
// Each line is read up to a bound, so a page of one huge line costs no more than a short one.
std::vector<std::string> ReadPageHead(const std::string& path);

struct ContentsRow {
  std::string file_name;   // the text after the path's last "/"
  std::string title_text;  // two blanks and the title
};
ContentsRow ContentsRowFor(const std::string& page_path);
// One row per page, in order.
std::vector<ContentsRow> BuildContents(const std::vector<std::string>& pages);

}  // namespace mimkelv
