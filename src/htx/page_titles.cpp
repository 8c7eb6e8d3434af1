#include "htx/page_titles.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "base/path_rules.h"

namespace mimkelv {
namespace {

// A head line longer than this is cut; a title is never that far into a line of a real page.
constexpr std::size_t kLineLimit = 64 * 1024;
// And the head as a whole: past this the rest of the page is not looked at.
constexpr std::size_t kHeadLimit = 1024 * 1024;

bool IsTitleTagAt(const std::string& line, std::size_t i) {
  static constexpr char kTag[] = "<title>";
  for (std::size_t k = 0; k < 7; ++k) {
    char c = line[i + k];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kTag[k]) return false;
  }
  return true;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::string PageTitleFromLines(const std::vector<std::string>& lines) {
  std::string title;
  const std::size_t n = std::min<std::size_t>(lines.size(), kTitleLines);
  for (std::size_t l = 0; l < n; ++l) {
    const std::string& line = lines[l];
    if (line.size() < 7) continue;
    for (std::size_t i = 0; i + 7 <= line.size(); ++i) {
      if (!IsTitleTagAt(line, i)) continue;
      const std::string rest = line.substr(i + 7);
      if (!rest.empty()) {
        title = rest.substr(0, rest.find('<'));
      } else {
        title = l + 1 < n ? lines[l + 1] : std::string();
      }
      break;
    }
  }
  return title;
}

std::vector<std::string> ReadPageHead(const std::string& path) {
  std::vector<std::string> lines;
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) return lines;
  // Read in blocks of our own: a listing reads a thousand heads, one character at a time was
  // most of its cost.
  std::setvbuf(f.get(), nullptr, _IONBF, 0);
  const auto full = [&lines] { return lines.size() >= static_cast<std::size_t>(kTitleLines); };
  std::string line;
  bool open_line = false, after_cr = false;
  char buf[16 * 1024];
  std::size_t total = 0;
  while (!full() && total < kHeadLimit) {
    const std::size_t want = std::min(sizeof buf, kHeadLimit - total);
    const std::size_t got = std::fread(buf, 1, want, f.get());
    if (got == 0) break;
    total += got;
    // A short block is the file's end: no further read is asked for.
    const bool last = got < want;
    std::size_t i = 0;
    while (i < got && !full()) {
      // CR LF is one line end, also across two blocks.
      if (after_cr) {
        after_cr = false;
        if (buf[i] == '\n') {
          ++i;
          continue;
        }
      }
      std::size_t end = i;
      while (end < got && buf[end] != '\n' && buf[end] != '\r') ++end;
      if (end > i) {
        open_line = true;
        line.append(buf + i, std::min(end - i, kLineLimit - std::min(kLineLimit, line.size())));
      }
      if (end == got) break;  // the line goes on in the next block
      after_cr = buf[end] == '\r';
      i = end + 1;
      lines.push_back(std::move(line));
      line.clear();
      open_line = false;
    }
    if (last) break;
  }
  if (open_line && !full()) lines.push_back(line);
  return lines;
}

ContentsRow ContentsRowFor(const std::string& page_path) {
  return {SplitPath(page_path).name, "  " + PageTitleFromLines(ReadPageHead(page_path))};
}

std::vector<ContentsRow> BuildContents(const std::vector<std::string>& pages) {
  std::vector<ContentsRow> rows;
  rows.reserve(pages.size());
  for (const std::string& p : pages) rows.push_back(ContentsRowFor(p));
  return rows;
}

}  // namespace mimkelv
