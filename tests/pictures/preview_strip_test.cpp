/*
 * Checks the rules that fill the preview strip, from the number of slots to the file a click
 * opens. PreviewPageSize turns the screen height into slots, CurrentPreviewView picks the source
 * of the items, and one of three functions lists them. FillPreviewPage then says which items the
 * scroll value brings into the slots, and ClickedItem goes back from slot and scroll value to a
 * file. The filling and the click have to agree on that sum, or a click would open a picture other
 * than the one shown.
 */
#include "pictures/preview_strip.h"

#include <gtest/gtest.h>

#include "pictures/pics_texts.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::TempDir;
using testing::WriteFile;

TEST(PreviewPageSize, FollowsTheScreenHeightWithoutSeven) {
  // The pairs stand on both sides of each step. A step is taken at its height, 7900 already giving
  // 6, except the last: 17990 still gives 12 and 17991 gives 13.
  const struct {
    int height, size;
  } cases[] = {{0, 5},      {7899, 5},   {7900, 6},   {10999, 6},  {11000, 8},
               {12949, 8},  {12950, 9},  {12999, 9},  {13000, 10}, {14999, 10},
               {15000, 11}, {15399, 11}, {15400, 12}, {17990, 12}, {17991, 13}, {40000, 13}};
  for (const auto& c : cases) EXPECT_EQ(PreviewPageSize(c.height), c.size) << c.height;
  // The size jumps from 6 to 8 at 11000, and the sweep makes sure that no height tried in between
  // gives 7.
  for (int h = 0; h < 30000; h += 10) EXPECT_NE(PreviewPageSize(h), 7) << h;
}

// The maximum is the item count less the page, 30 - 8 = 22, and is negative when the page is not
// filled: 5 - 8 = -3. The bar shows only above zero; without it the scroll value is ignored and
// the first item is 0. A value past the end is held to the maximum, so 99 shows items 22 to 29.
TEST(FillPreviewPage, ScrollRangeAndShownItems) {
  const struct {
    int n, p, value;
    PreviewPage want;
  } cases[] = {
      {0, 8, 0, {false, -8, 0, 0}},
      {5, 8, 3, {false, -3, 0, 5}},   // fewer than a page: no bar, slots 0 onward
      {8, 8, 0, {false, 0, 0, 8}},    // exactly a page: still no bar
      {9, 8, 0, {true, 1, 0, 8}},
      {30, 8, 22, {true, 22, 22, 8}},  // the last page shows 22 to 29
      {30, 8, 0, {true, 22, 0, 8}},
      {30, 8, 99, {true, 22, 22, 8}},
  };
  for (const auto& c : cases) {
    const PreviewPage got = FillPreviewPage(c.n, c.p, c.value);
    EXPECT_EQ(got.scroll_bar, c.want.scroll_bar) << c.n << " " << c.value;
    EXPECT_EQ(got.scroll_max, c.want.scroll_max) << c.n << " " << c.value;
    EXPECT_EQ(got.first, c.want.first) << c.n << " " << c.value;
    EXPECT_EQ(got.count, c.want.count) << c.n << " " << c.value;
  }
}

TEST(CurrentPreviewView, FavoritesTabThenPicsSource) {
  // The favorites tab wins even while extracted files are present; after it, a source other than 0
  // selects them.
  EXPECT_EQ(CurrentPreviewView(true, 2), PreviewView::kFavorites);
  EXPECT_EQ(CurrentPreviewView(false, 0), PreviewView::kDirectory);
  EXPECT_EQ(CurrentPreviewView(false, 1), PreviewView::kPics);
  EXPECT_EQ(CurrentPreviewView(false, 2), PreviewView::kPics);
}

TEST(PreviewCategory, ByTheLastThreeCharacters) {
  using K = PreviewKind;
  // Three characters cannot tell .jpeg from .mpeg, as both end in peg, so the longer ending
  // settles it and .speg or a bare peg gives nothing. The view matters too: .txt has a category
  // among the favorites but none among extracted files, where .html and .uue keep theirs. An empty
  // result means there is nothing to show for the name.
  const struct {
    const char* name;
    PreviewView view;
    PreviewItemKind want;
  } cases[] = {
      {"/p/a.jpeg", PreviewView::kDirectory, {K::kPicture, 0}},
      {"/p/A.JPEG", PreviewView::kDirectory, {K::kPicture, 0}},
      {"/p/clip.mpeg", PreviewView::kFavorites, {K::kCategory, 11}},
      {"/p/x.speg", PreviewView::kDirectory, {}},
      {"peg", PreviewView::kDirectory, {}},
      {"a.GIF", PreviewView::kDirectory, {K::kPicture, 0}},
      {"a.bmp", PreviewView::kPics, {K::kPicture, 0}},
      {"a.ico", PreviewView::kDirectory, {K::kIconFile, 0}},
      {"a.txt", PreviewView::kFavorites, {K::kCategory, 1}},
      {"a.txt", PreviewView::kPics, {}},
      {"a.doc", PreviewView::kPics, {}},
      {"a.dox", PreviewView::kDirectory, {K::kCategory, 2}},
      {"a.html", PreviewView::kPics, {K::kCategory, 6}},
      {"a.uue", PreviewView::kPics, {K::kCategory, 7}},
      {"a.bmx", PreviewView::kDirectory, {K::kCategory, 3}},
      {"a.hlp", PreviewView::kDirectory, {K::kCategory, 4}},
      {"a.xls", PreviewView::kDirectory, {K::kCategory, 8}},
      {"a.mdb", PreviewView::kDirectory, {K::kCategory, 9}},
      {"a.url", PreviewView::kDirectory, {K::kCategory, 10}},
      {"a.mov", PreviewView::kDirectory, {K::kCategory, 11}},
      {"a.pics", PreviewView::kDirectory, {}},
      {"", PreviewView::kDirectory, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(PreviewCategory(c.name, c.view), c.want) << c.name;
}

TEST(DirectoryPreviewNames, ThePatternInNameOrder) {
  TempDir dir;
  for (const char* name : {"b.JPG", "a.png", "c.jpeg", "notes.txt", "d.pics", "e.tga", "f.pcx"})
    WriteFile(dir.File(name), "x");
  // A directory is left out even when its name ends like a picture's.
  std::filesystem::create_directory(dir.File("sub.jpg"));
  EXPECT_EQ(DirectoryPreviewNames(dir.path()),
            (std::vector<std::string>{"a.png", "b.JPG", "c.jpeg", "e.tga"}));
}

TEST(FavoritesPreviewItems, OnlyExistingNonEmptyFiles) {
  TempDir dir;
  WriteFile(dir.File("a.jpg"), "x");
  WriteFile(dir.File("empty.jpg"), "");
  const std::string list = dir.File("l.fpl");
  // Lines end in CR LF, and the blank line, the missing file and the empty file are each skipped
  // without ending the list.
  WriteFile(list, dir.File("a.jpg") + "\r\n\r\n" + dir.File("gone.jpg") + "\r\n" +
                      dir.File("empty.jpg") + "\r\n");
  EXPECT_EQ(FavoritesPreviewItems(list), std::vector<std::string>{dir.File("a.jpg")});
  // A missing list is made empty.
  EXPECT_TRUE(FavoritesPreviewItems(dir.File("new.fpl")).empty());
  EXPECT_TRUE(std::filesystem::exists(dir.File("new.fpl")));
}

TEST(PicsPreviewItems, ThumbnailsOnlyWithSourceTwo) {
  // The bare !R29! has no picture name after the prefix, so source 2 drops it, while source 1
  // takes all five names as they are.
  const std::vector<std::string> extracted = {"a.jpg", "!R29!a.jpg.bmp", "!R29!", "b.gif",
                                              "!R29!b.gif.bmp"};
  EXPECT_EQ(PicsPreviewItems(extracted, 1, "/t").size(), 5u);
  EXPECT_EQ(PicsPreviewItems(extracted, 2, "/t"),
            (std::vector<std::string>{"/t/!R29!a.jpg.bmp", "/t/!R29!b.gif.bmp"}));
  EXPECT_TRUE(PicsPreviewItems(extracted, 0, "/t").empty());
}

TEST(ClickedItem, EachViewOpensItsPicture) {
  const std::vector<std::string> names = {"a.jpg", "b.jpg", "c.jpg"};
  const std::vector<std::string> paths = {"/x/a.jpg", "/y/b.jpg"};
  const std::vector<std::string> thumbs = {"/t/!R29!a.jpg.bmp", "/t/!R29!b.gif.bmp"};
  // The item is the scroll value plus the slot: value 1 and slot 1 give index 2, c.jpg, while slot
  // 2 gives 3, past the end, and so nothing. Directory names are joined to the directory and
  // favorites are full paths already. With source 2 the item is a thumbnail, so !R29! and .bmp are
  // taken off to reach the picture, /t/b.gif.
  const struct {
    PreviewView view;
    const std::vector<std::string>* items;
    int source, slot, value;
    std::optional<SlotTarget> want;
  } cases[] = {
      {PreviewView::kDirectory, &names, 0, 1, 1, SlotTarget{"/d/c.jpg", "c.jpg"}},
      {PreviewView::kDirectory, &names, 0, 3, 0, std::nullopt},  // below the last item
      {PreviewView::kDirectory, &names, 0, 2, 1, std::nullopt},
      {PreviewView::kFavorites, &paths, 0, 1, 0, SlotTarget{"/y/b.jpg", "b.jpg"}},
      {PreviewView::kPics, &paths, 1, 0, 0, SlotTarget{"/x/a.jpg", "a.jpg"}},
      {PreviewView::kPics, &thumbs, 2, 0, 1, SlotTarget{"/t/b.gif", "b.gif"}},
  };
  for (const auto& c : cases) {
    const auto got = ClickedItem(c.view, *c.items, c.source, "/t", "/d", c.slot, c.value);
    // This has to stop the test on a mismatch, since the lines below read both values once got is
    // set.
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.slot << " " << c.value;
    if (!got) continue;
    EXPECT_EQ(got->path, c.want->path);
    EXPECT_EQ(got->name, c.want->name);
  }
}

TEST(DeletePictureQuestion, NamesThePath) {
  EXPECT_EQ(DeletePictureQuestion("/p/a.jpg"),
            "Are you sure you wish to delete the file called /p/a.jpg? If you do you will not be "
            "able to bring it back.");
}

}  // namespace
}  // namespace mimkelv
