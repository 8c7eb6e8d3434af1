// A book's pages in book order with their titles, read without the viewer (mimkelv-cli).
#pragma once

#include <string>
#include <vector>

namespace mimkelv {

struct BookPageEntry {
  std::string file_name;
  std::string title;  // as the contents listing reads it, without its two leading blanks
};

// A page that is in the book but could not be read, and why.
struct SkippedPage {
  std::string name;
  std::string reason;
};

struct BookPagesResult {
  bool ok = false;
  std::string reason;  // why the book could not be read
  std::vector<BookPageEntry> pages;
  std::vector<SkippedPage> skipped;  // in the archive's order
};

// Extracts the book's pages into a private work folder below temp_root (removed afterwards)
// and reads their titles.
BookPagesResult ReadBookPages(const std::string& book_path, const std::string& password,
                              const std::string& temp_root);

}  // namespace mimkelv
