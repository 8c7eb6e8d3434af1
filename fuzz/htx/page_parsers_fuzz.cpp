// The parsers that read a book's pages and geometry file: the link values of a page or style
// sheet, the title rule over the first lines, and the numbers of "index.r29". Every value found
// is checked against an empty private folder; nothing may be accepted that is not a plain name
// there, and a read geometry always stays on the screen.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "htx/book_format.h"
#include "htx/link_finder.h"
#include "htx/page_titles.h"
#include "support/scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  mimkelv::fuzz::ScratchDir dir;
  if (!dir.ok()) return 0;
  for (const auto& values : {mimkelv::LinkValuesInHtml(text), mimkelv::LinkValuesInCss(text)}) {
    for (const std::string& value : values) {
      const mimkelv::LinkCheck check = mimkelv::CheckLink(dir.path(), value);
      // The folder is empty: nothing can be valid, and a name looked up is a plain name.
      if (check.verdict == mimkelv::LinkVerdict::kValid) __builtin_trap();
      if (check.name.find('/') != std::string::npos) __builtin_trap();
    }
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size() && lines.size() < 11) {
    const std::size_t end = text.find('\n', start);
    lines.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  mimkelv::PageTitleFromLines(lines);
  for (const std::string& line : lines) mimkelv::ParseGeometryNumber(line);
  // The same bytes as a book's "index.r29": the place read back stays on a 15360 x 11520 screen.
  dir.Write("index.r29", data, size);
  const mimkelv::WindowPlace place =
      mimkelv::ReadBookGeometry(dir.path(), {0, 0, 9495, 6960}, 15360, 11520);
  if (place.left < 0 || place.top < 0 || place.left + place.width > 15360 + 1e-6 ||
      place.top + place.height > 11520 + 1e-6) {
    __builtin_trap();
  }
  return 0;
}
