// The left preview strip tittwo without its window: which view is current, the page size, which
// items go to which slot, what each item shows, and what a click on a slot opens.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pictures/pics_format.h"  // kThumbnailPrefix

namespace mimkelv {

inline constexpr int kPreviewSlots = 14;
inline constexpr int kStripWidthTwips = 1455;
inline constexpr int kSlotHeightTwips = 1200;
inline constexpr int kSlotTopTwips = 240;
inline constexpr int kStripScrollLeftTwips = 1200;
inline constexpr int kStripScrollWidthTwips = 255;
// The directory view lists these.
inline constexpr char kPreviewPattern[] = "*.bmp;*.gif;*.png;*.jpg;*.jpeg;*.dib;*.tif;*.tga";

enum class PreviewView { kDirectory, kFavorites, kPics };

// The "Favorites" tab wins; else PreviewSource 1 or 2 gives the PICS contents.
PreviewView CurrentPreviewView(bool favorites_tab, int preview_source);

// The number of slots that fit the screen height (twips); there is no 7.
int PreviewPageSize(int screen_height_twips);

// The common filling steps over n items with page size p and the scroll bar's value.
struct PreviewPage {
  bool scroll_bar = false;  // shown only when the items do not fit
  int scroll_max = 0;       // n - p
  int first = 0;            // item shown in slot 0 (the value; 0 without the bar)
  int count = 0;            // items first .. first + count - 1 go to slots 0 ..
};
PreviewPage FillPreviewPage(int n, int page_size, int value);

// What a slot shows, by the item's last three characters.
enum class PreviewKind { kNone, kPicture, kIconFile, kCategory };
struct PreviewItemKind {
  PreviewKind kind = PreviewKind::kNone;
  int category = 0;  // 1 to 11 for kCategory
  bool operator==(const PreviewItemKind&) const = default;
};
PreviewItemKind PreviewCategory(std::string_view item, PreviewView view);

// The names (no directory) of the pattern's files in dir, in name order.
std::vector<std::string> DirectoryPreviewNames(const std::string& dir);
// The list's entries whose file exists and is not empty (the list made empty when missing).
std::vector<std::string> FavoritesPreviewItems(const std::string& list_path);
// Source 1: every extracted file; source 2: only the "!R29!" thumbnails.
std::vector<std::string> PicsPreviewItems(const std::vector<std::string>& extracted,
                                          int preview_source, const std::string& temp_dir);

// A release over slot s: the picture to open and its caption name. nullopt below the last item.
// In the directory view items are names in strip_dir; elsewhere full paths.
struct SlotTarget {
  std::string path;
  std::string name;
};
std::optional<SlotTarget> ClickedItem(PreviewView view, const std::vector<std::string>& items,
                                      int preview_source, const std::string& temp_dir,
                                      const std::string& strip_dir, int slot, int value);

// The question of "Delete this picture from the current directory".
std::string DeletePictureQuestion(const std::string& path);

}  // namespace mimkelv
