/*
 * Checks how the links in web pages become lists of files that can go into a book.
 * LinkValuesInHtml pulls the raw values out of the markup and CheckLink judges one value against a
 * directory; both are tested directly with tables. The other tests go through LinkFinder, which
 * fills the found lists and switches the buttons of a fake form, and hands added names to a
 * callback that the fixture records. The found lists build up from one scanned page to the next
 * until an Add call or Clear empties them.
 */
#include "htx/link_finder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "fakes/fake_dialogs.h"
#include "fakes/fake_form_view.h"
#include "platform/console_job_runner.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {
using testing::TempDir;
using testing::WriteFile;
using Names = std::vector<std::string>;

class LinkFinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* n : {"photo.JPG", "tile.gif", "next.htm", "third.html", "site.css",
                          "from-css.png", "my photo.jpg", "wide.jpg", "narrow.jpg", "notes.txt"})
      WriteFile(dir.File(n), "x");
    // The buttons start disabled, so finding one enabled later proves that the finder did it.
    for (const char* b : {link_finder_controls::kAddImages, link_finder_controls::kAddPages,
                          link_finder_controls::kSpyderHunt})
      view.SetEnabled(b, false);
  }
  void Page(const std::string& name, const std::string& html) { WriteFile(dir.File(name), html); }

  TempDir dir;
  testing::FakeFormView view{link_finder_controls::kAll};
  testing::FakeDialogs dialogs;
  std::vector<std::pair<std::string, Names>> picked;
  ConsoleJobRunner jobs;
  // Declared last because it is built from the view, the dialogs and the job runner above. The
  // tests read its results straight after a call, so they count on this runner having finished the
  // job by then.
  LinkFinder finder{view, dialogs,
                    [this](const std::string& d, const Names& n) {
                      picked.push_back({d, n});
                    },
                    jobs};
};

TEST_F(LinkFinderTest, ThePartsCases) {
  Page("one.htm",
       "<html><body background=\"tile.gif\">\n"
       "<img src=\"photo.JPG\"> <a href=\"gone.htm\">x</a> <a href=\"http://example.org/a.htm\">\n");
  Page("two.htm", "<p><img src=\"photo.JPG\"></p>");
  finder.FindPageLinks(dir.File("one.htm"));
  finder.FindPageLinks(dir.File("two.htm"));
  // photo.JPG is linked from both pages but listed once. gone.htm has no file and the other link
  // is a web address, so neither is offered and the button for adding pages stays disabled.
  EXPECT_EQ(view.Items(link_finder_controls::kFoundImages), (Names{"tile.gif", "photo.JPG"}));
  EXPECT_TRUE(view.Items(link_finder_controls::kFoundPages).empty());
  EXPECT_TRUE(view.At(link_finder_controls::kAddImages).enabled);
  EXPECT_FALSE(view.At(link_finder_controls::kAddPages).enabled);
  EXPECT_EQ(finder.LeftOutText(), "Left out: 1 missing, 1 on the internet");
  // A picked file that is not a page is not read at all.
  WriteFile(dir.File("notes.txt"), "<img src=\"wide.jpg\">");
  // The link in this text file is to wide.jpg, which exists, so reading the file would have made
  // the list longer.
  finder.FindPageLinks(dir.File("notes.txt"));
  EXPECT_EQ(view.Items(link_finder_controls::kFoundImages), (Names{"tile.gif", "photo.JPG"}));
}

TEST(LinkValuesTest, ValuesAreReadAsHtmlWritesThem) {
  // Values come out in the order they stand in the markup, without their quotes. A srcset is split
  // at its commas and loses its size marks, so "wide.jpg 2x, narrow.jpg 1x" gives wide.jpg and
  // narrow.jpg, ahead of the src that follows. The last row shows that a longer name containing a
  // known one, such as hrefx or datasrc, does not count.
  const struct {
    const char* html;
    Names values;
  } cases[] = {
      {"<a href=\"next.htm\">", {"next.htm"}},
      {"<a href='next.htm'>", {"next.htm"}},
      {"<a href=next.htm>", {"next.htm"}},
      {"<a\nHREF = \"next.htm\">", {"next.htm"}},
      {"<img srcset=\"wide.jpg 2x, narrow.jpg 1x\" src=a.gif>", {"wide.jpg", "narrow.jpg", "a.gif"}},
      {"<picture><source srcset=\"a.png\"></picture>", {"a.png"}},
      {"<link rel=stylesheet href=\"site.css\">", {"site.css"}},
      {"<div style=\"background:url('bg.png')\">", {"bg.png"}},
      {"<style>body{background:url(bg.gif)}</style>", {"bg.gif"}},
      {"<td background=tile.gif>", {"tile.gif"}},
      {"<p>a hrefx=\"no.htm\" datasrc=\"no.jpg\"</p>", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(LinkValuesInHtml(c.html), c.values) << c.html;
}

TEST_F(LinkFinderTest, OnlyPlainNamesInTheDirectoryAreValid) {
  WriteFile(dir.path() + "/../outside-" + std::to_string(::getpid()) + ".jpg", "x");
  // Percent codes are decoded before the path is judged, so ..%2Fphoto.JPG is seen as ../photo.JPG
  // and refused. A path leading out of the directory is not cut down to its last part, even though
  // photo.JPG exists here. Two leading slashes name another host, as in a browser, while a single
  // one starts a path on this machine.
  const struct {
    const char* value;
    LinkVerdict verdict;
    const char* name;
  } cases[] = {
      {"photo.JPG", LinkVerdict::kValid, "photo.JPG"},
      {"next.htm#part2", LinkVerdict::kValid, "next.htm"},
      {"next.htm?x=1&amp;y=2", LinkVerdict::kValid, "next.htm"},
      {"my%20photo.jpg", LinkVerdict::kValid, "my photo.jpg"},
      {"site.css", LinkVerdict::kValid, "site.css"},
      {"../photo.JPG", LinkVerdict::kElsewhere, ""},
      {"/etc/photo.jpg", LinkVerdict::kElsewhere, ""},
      {"sub/photo.JPG", LinkVerdict::kElsewhere, ""},
      {"..%2Fphoto.JPG", LinkVerdict::kElsewhere, ""},
      {"c:\\pics\\photo.jpg", LinkVerdict::kElsewhere, ""},
      {"file:///tmp/photo.jpg", LinkVerdict::kElsewhere, ""},
      {"http://example.org/photo.jpg", LinkVerdict::kInternet, ""},
      {"//cdn.example.org/photo.jpg", LinkVerdict::kInternet, ""},
      {"gone.htm", LinkVerdict::kMissing, "gone.htm"},
      // Books made where names ignore case link to the file as the directory spells it.
      {"photo.jpg", LinkVerdict::kValid, "photo.JPG"},
      {"NEXT.HTM", LinkVerdict::kValid, "next.htm"},
      {"gone.JPG", LinkVerdict::kMissing, "gone.JPG"},
      {"notes.txt", LinkVerdict::kIgnored, ""},
      {"#top", LinkVerdict::kIgnored, ""},
      {"mailto:me@example.org", LinkVerdict::kIgnored, ""},
  };
  for (const auto& c : cases) {
    const LinkCheck check = CheckLink(dir.path(), c.value);
    EXPECT_EQ(check.verdict, c.verdict) << c.value;
    // An empty name in the table means that the name is not compared. A missing file still reports
    // the name that was looked for, such as gone.htm.
    if (*c.name) {
      EXPECT_EQ(check.name, c.name) << c.value;
    }
  }
  std::filesystem::remove(dir.path() + "/../outside-" + std::to_string(::getpid()) + ".jpg");
}

TEST_F(LinkFinderTest, StyleSheetsAreOfferedAndScannedForTheirPictures) {
  WriteFile(dir.File("site.css"), "body { background: url(\"from-css.png\") }");
  Page("one.htm", "<link rel=\"stylesheet\" href=\"site.css\"><img src=photo.JPG>");
  finder.FindPageLinks(dir.File("one.htm"));
  // The sheet is offered with the pictures, never as a page to hunt.
  EXPECT_EQ(view.Items(link_finder_controls::kFoundPages), Names{});
  // The sheet's own picture comes right after the sheet and ahead of photo.JPG, so what a sheet
  // refers to is placed where the link to it stands.
  EXPECT_EQ(view.Items(link_finder_controls::kFoundImages), (Names{"site.css", "from-css.png", "photo.JPG"}));
  EXPECT_FALSE(view.At(link_finder_controls::kSpyderHunt).enabled);
}

TEST_F(LinkFinderTest, AddButtonsAppendWhatIsNotChosenYet) {
  Page("index.htm", "<a href=\"next.htm\">n</a><a href=\"index.htm\">self</a><img src=tile.gif>");
  // The page is already chosen, so its link to itself must neither add it again nor pass it to the
  // callback.
  view.AddItem(link_finder_controls::kChosenSoFar, "index.htm");
  finder.FindPageLinks(dir.File("index.htm"));
  EXPECT_TRUE(view.At(link_finder_controls::kSpyderHunt).enabled);
  finder.AddValidPages();
  EXPECT_EQ(view.Items(link_finder_controls::kChosenSoFar), (Names{"index.htm", "next.htm"}));
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0].first, dir.path());
  EXPECT_EQ(picked[0].second, (Names{"next.htm"}));
  // Adding the pages empties their list, which leaves nothing to add or hunt; the images wait for
  // their own button.
  EXPECT_TRUE(view.Items(link_finder_controls::kFoundPages).empty());
  EXPECT_FALSE(view.At(link_finder_controls::kAddPages).enabled);
  EXPECT_FALSE(view.At(link_finder_controls::kSpyderHunt).enabled);
  finder.AddValidImages();
  EXPECT_EQ(picked.back().second, (Names{"tile.gif"}));
  EXPECT_FALSE(view.At(link_finder_controls::kAddImages).enabled);
}

TEST_F(LinkFinderTest, SpyderHuntFollowsPagesInTheDirectoryUntilNothingNewTurnsUp) {
  Page("index.htm", "<a href=\"next.htm\">next</a>");
  Page("next.htm", "<a href=\"third.html\">3</a><a href=\"index.htm\">back</a><img src=tile.gif>");
  Page("third.html", "<a href='next.htm'>again</a><img src=\"photo.JPG\"><a href=../up.htm>");
  finder.FindPageLinks(dir.File("index.htm"));
  EXPECT_EQ(view.Items(link_finder_controls::kFoundPages), (Names{"next.htm"}));
  std::vector<int> progress;
  // Only next.htm is known at the start. Reading it adds third.html and index.htm; third.html then
  // brings a picture and one link out of the directory, but no new page. These pages link round in
  // a circle, so the hunt can end only because a page already read is not read again.
  finder.SpyderHunt([&](int done, int) {
    progress.push_back(done);
    return true;
  });
  EXPECT_EQ(view.Items(link_finder_controls::kFoundPages),
            (Names{"next.htm", "third.html", "index.htm"}));
  EXPECT_EQ(view.Items(link_finder_controls::kFoundImages), (Names{"tile.gif", "photo.JPG"}));
  // Each page once: next.htm and third.html (index.htm was scanned when picked).
  EXPECT_EQ(progress, (std::vector<int>{0, 1}));
  EXPECT_EQ(finder.LeftOutText(), "Left out: 1 not in this directory");
  finder.Clear();
  EXPECT_TRUE(view.Items(link_finder_controls::kFoundPages).empty());
  EXPECT_EQ(view.Text(link_finder_controls::kLeftOut), "");
}

TEST_F(LinkFinderTest, AHuntStoppedByItsProgressKeepsWhatItFoundAndEnds) {
  Page("index.htm", "<a href=\"next.htm\">next</a>");
  Page("next.htm", "<a href=\"third.html\">3</a><a href=\"index.htm\">back</a><img src=tile.gif>");
  Page("third.html", "<a href='next.htm'>again</a><img src=\"photo.JPG\"><a href=../up.htm>");
  finder.FindPageLinks(dir.File("index.htm"));
  std::vector<std::pair<int, int>> progress;
  bool over = false;
  // The progress call comes before its page is read and gets the pages done and the pages known.
  // It receives (0, 1) before next.htm and then (1, 3), because that page added two; returning
  // false there leaves third.html unread.
  finder.SpyderHunt(
      [&](int done, int known) {
        progress.push_back({done, known});
        return done == 0;  // stop before the second page
      },
      [&] { over = true; });
  // The finishing callback runs for a stopped hunt too, so a caller waiting for it is not left
  // hanging.
  EXPECT_TRUE(over);
  EXPECT_FALSE(finder.Hunting());
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 1}, {1, 3}}));
  EXPECT_EQ(view.Items(link_finder_controls::kFoundPages),
            (Names{"next.htm", "third.html", "index.htm"}));
  // photo.JPG and the link to ../up.htm stand only in third.html, so neither has any effect. That
  // page is still listed, since next.htm named it.
  EXPECT_EQ(view.Items(link_finder_controls::kFoundImages), (Names{"tile.gif"}));
  EXPECT_EQ(finder.LeftOutText(), "");
}

TEST_F(LinkFinderTest, DefinitionsAreTenMessages) {
  finder.ShowDefinitions();
  ASSERT_EQ(dialogs.messages.size(), 10u);
  // rfind with position 0 can match only at the very start, so this checks how the message begins
  // and leaves the rest of it open.
  EXPECT_EQ(dialogs.messages[0].text.rfind(
                " An .HTX file is a compressed web page with its images included or a book of web "
                "pages and images compressed into a single file,",
                0),
            0u);
}

}  // namespace
}  // namespace mimkelv
