/*
 * Works out what the preview strip shows and what a click on it opens, without touching a window.
 * The view decides where the items come from: a directory, a favorites list or the extracted PICS
 * files. The page size and scroll value then pick the run of items for the slots, and a click adds
 * the same scroll value to the slot to find its item again. Filling and clicking must therefore
 * use the same items, view and value.
 */
#include "pictures/preview_strip.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "pictures/favorite_lists.h"
#include "pictures/pics_texts.h"

namespace mimkelv {

namespace fs = std::filesystem;

PreviewView CurrentPreviewView(bool favorites_tab, int preview_source) {
  if (favorites_tab) return PreviewView::kFavorites;
  if (preview_source == 1 || preview_source == 2) return PreviewView::kPics;
  return PreviewView::kDirectory;
}

// The first limit that exceeds the height wins, so the limits must stay in rising order. A height
// of 7899 gives 5 slots and 7900 gives 6; the last limit is inclusive, so 17990 still gives 12.
int PreviewPageSize(int h) {
  if (h < 7900) return 5;
  if (h < 11000) return 6;
  if (h < 12950) return 8;
  if (h < 13000) return 9;
  if (h < 15000) return 10;
  if (h < 15400) return 11;
  if (h <= 17990) return 12;
  return 13;
}

PreviewPage FillPreviewPage(int n, int page_size, int value) {
  PreviewPage page;
  page.scroll_max = n - page_size;
  if (page_size < n) {
    page.scroll_bar = true;
    // A scroll value left from a longer list is pulled back: 20 items, a page of 6 and a value of
    // 17 give first 14, which shows items 14 to 19. Clamping is done only in this branch because
    // scroll_max is positive here.
    page.first = std::clamp(value, 0, page.scroll_max);
    page.count = page_size;
  } else {
    page.count = std::max(n, 0);
  }
  page.count = std::min(page.count, kPreviewSlots);
  return page;
}

PreviewItemKind PreviewCategory(std::string_view item, PreviewView view) {
  // The dot is not checked and longer endings are matched by their tail, so "html" is found as
  // "tml".
  const std::string last3 = ToLowerAscii(LastChars(item, 3));
  const auto any = [&](std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), last3) != list.end();
  };
  const auto category = [&](int c) -> PreviewItemKind {
    // The PICS contents show no text or document icons.
    if (view == PreviewView::kPics && (c == 1 || c == 2)) return {};
    return {PreviewKind::kCategory, c};
  };
  if (any({"txt", "txx"})) return category(1);
  if (any({"wri", "doc", "dox"})) return category(2);
  if (any({"bmx"})) return category(3);
  if (any({"hlp"})) return category(4);
  if (any({"htm", "tml", "htx"})) return category(6);
  if (any({"zip", "mim", "mme", "uue", "xxe"})) return category(7);
  if (any({"xls"})) return category(8);
  if (any({"mdb"})) return category(9);
  if (any({"url", "web"})) return category(10);
  if (any({"avi", "mpg", "mov", "fli"})) return category(11);
  // "jpeg" and "mpeg" share their last three characters, so the fourth from the end separates
  // picture from film. Other letters, or a bare "peg", show nothing.
  if (last3 == "peg") {
    const std::string last4 = ToLowerAscii(LastChars(item, 4));
    const char fourth = last4.size() == 4 ? last4[0] : '\0';
    if (fourth == 'm') return category(11);
    if (fourth == 'j') return {PreviewKind::kPicture, 0};
    return {};
  }
  if (any({"jpg", "gif", "pcx", "png", "fif", "tga", "tif", "dib", "bmp"}))
    return {PreviewKind::kPicture, 0};
  if (any({"ico", "hpp"})) return {PreviewKind::kIconFile, 0};
  return {};
}

std::vector<std::string> DirectoryPreviewNames(const std::string& dir) {
  static constexpr std::string_view kExtensions[] = {".bmp", ".gif", ".png", ".jpg",
                                                     ".jpeg", ".dib", ".tif", ".tga"};
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const bool match = std::any_of(std::begin(kExtensions), std::end(kExtensions),
                                   [&](std::string_view e) { return EndsWithNoCase(name, e); });
    // A separate error code keeps one unreadable entry from ending the loop, which stops when ec
    // is set.
    std::error_code ec2;
    if (match && it->is_regular_file(ec2)) names.push_back(name);
  }
  // Letter case is ignored first and breaks ties afterwards, so the order is fixed: "a.bmp",
  // "B.bmp", "b.bmp".
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string la = ToLowerAscii(a), lb = ToLowerAscii(b);
    return la != lb ? la < lb : a < b;
  });
  return names;
}

std::vector<std::string> FavoritesPreviewItems(const std::string& list_path) {
  std::vector<std::string> items;
  for (std::string& line : ReadFavoritesList(list_path)) {
    if (!line.empty() && FileSize(line) > 0) items.push_back(std::move(line));
  }
  return items;
}

std::vector<std::string> PicsPreviewItems(const std::vector<std::string>& extracted,
                                          int preview_source, const std::string& temp_dir) {
  std::vector<std::string> items;
  for (const std::string& name : extracted) {
    if (preview_source == 1 ||
        (preview_source == 2 && CharCount(name) > 5 && StartsWith(name, kThumbnailPrefix)))
      items.push_back(JoinPath(temp_dir, name));
  }
  return items;
}

std::optional<SlotTarget> ClickedItem(PreviewView view, const std::vector<std::string>& items,
                                      int preview_source, const std::string& temp_dir,
                                      const std::string& strip_dir, int slot, int value) {
  // Slot 2 with a scroll value of 14 means item 16; a slot past the last item opens nothing.
  const long i = static_cast<long>(slot) + value;
  if (slot < 0 || i < 0 || i >= static_cast<long>(items.size())) return std::nullopt;
  const std::string& entry = items[static_cast<std::size_t>(i)];
  if (entry.empty()) return std::nullopt;
  if (view == PreviewView::kDirectory) return SlotTarget{JoinPath(strip_dir, entry), entry};
  const std::string file = SplitPath(entry).name;
  // Entries must carry the thumbnail prefix, as those from PicsPreviewItems do for source 2, since
  // substr throws on a name shorter than the prefix.
  if (view == PreviewView::kPics && preview_source == 2) {
    // "!R29!" + picture name + ".bmp" opens the picture itself.
    std::string name = file.substr(std::string_view(kThumbnailPrefix).size());
    // "!R29!cat.gif.bmp" has become "cat.gif.bmp" and now loses its last four characters, leaving
    // "cat.gif". The size test keeps the subtraction from wrapping on short names.
    name = name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
    if (name.empty()) return std::nullopt;
    return SlotTarget{JoinPath(temp_dir, name), name};
  }
  return SlotTarget{entry, file};
}

std::string DeletePictureQuestion(const std::string& path) {
  return pics_texts::kDeleteQuestion1 + path + pics_texts::kDeleteQuestion2;
}

}  // namespace mimkelv
