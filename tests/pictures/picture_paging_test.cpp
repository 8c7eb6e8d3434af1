/*
 * Checks how the viewer pages through the pictures of a folder. PagingNames supplies the sorted
 * names, while SteppedPicture and ReadAheadNames take such a list and find the neighbours of a
 * given name. The list has to be in case-blind order, because a name that is not in it is placed
 * by comparison: b.png falls between B.jpg and c.gif.
 */
#include "pictures/picture_paging.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::TempDir;
using testing::WriteFile;

TEST(PagingNames, ThePicturesOfTheFolderInStripOrderWithoutThumbnails) {
  TempDir dir;
  for (const char* n : {"b.JPG", "a.png", "C.gif", "notes.txt", "!R29!a.png.bmp", "d.pics"})
    WriteFile(dir.File(n), "x");
  // Letter case plays no part in the order; by bytes C.gif would come first. The !R29! file is a
  // thumbnail and is left out although it ends in .bmp.
  EXPECT_EQ(PagingNames(dir.path()), (std::vector<std::string>{"a.png", "b.JPG", "C.gif"}));
}

TEST(SteppedPicture, StepsAndStopsAtBothEnds) {
  const std::vector<std::string> names = {"a.png", "B.jpg", "c.gif"};
  const struct {
    const char* name;
    PageStep step;
    std::optional<std::string> want;
  } cases[] = {
      {"a.png", PageStep::kNext, "B.jpg"},
      {"B.jpg", PageStep::kNext, "c.gif"},
      {"c.gif", PageStep::kNext, std::nullopt},  // the last picture: no further
      {"c.gif", PageStep::kPrevious, "B.jpg"},
      {"a.png", PageStep::kPrevious, std::nullopt},  // the first picture: no further back
      // A picture no longer in the folder steps from where it stood.
      {"b.png", PageStep::kNext, "c.gif"},
      {"b.png", PageStep::kPrevious, "B.jpg"},
      {"0.jpg", PageStep::kPrevious, std::nullopt},
      {"z.jpg", PageStep::kPrevious, "c.gif"},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(SteppedPicture(names, k.name, k.step), k.want)
        << k.name << (k.step == PageStep::kNext ? " next" : " previous");
  }
  EXPECT_EQ(SteppedPicture({}, "a.png", PageStep::kNext), std::nullopt);
}

TEST(ReadAheadNames, TheNextThenThePrevious) {
  const std::vector<std::string> names = {"a.png", "b.png", "c.png"};
  EXPECT_EQ(ReadAheadNames(names, "b.png"), (std::vector<std::string>{"c.png", "a.png"}));
  // At either end the result holds just the one neighbour, without a blank entry for the missing
  // side.
  EXPECT_EQ(ReadAheadNames(names, "a.png"), (std::vector<std::string>{"b.png"}));
  EXPECT_EQ(ReadAheadNames(names, "c.png"), (std::vector<std::string>{"b.png"}));
  EXPECT_TRUE(ReadAheadNames({"a.png"}, "a.png").empty());
}

}  // namespace
}  // namespace mimkelv
