// mimkelv-cli htx pages, run in-process on books made by the zip tool.
#include "cli/htx_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support/temp_dir.h"

namespace mimkelv::cli {
namespace {

using mimkelv::testing::TempDir;
using mimkelv::testing::WriteFile;

// What one in-process run leaves behind: the exit code and the full text of both output streams,
// kept apart so that a test can say which stream a message went to.
struct Result {
  int code;
  std::string out, err;
};

// Runs the command inside the test process. The input stands in for standard input; left out, it
// is an empty stream, so a run that reads it meets the end at once and does not wait for a
// keyboard.
Result Htx(const std::vector<std::string>& args, const std::string& input = {}) {
  std::ostringstream out, err;
  std::istringstream in(input);
  CommandIo io{out, err};
  const int code = RunHtx(args, io, in);
  return {code, out.str(), err.str()};
}

// Each test gets a fresh folder with loose pages and an empty tmp folder. Zip packs the pages into
// a book, and Htx then reads that book.
class HtxCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp leaves it here, before TMPDIR is set, and the test body does not run.
    // TearDown still does, and unsetting a variable that is not there is harmless.
    if (std::system("command -v zip >/dev/null 2>&1") != 0) GTEST_SKIP() << "no zip tool";
    std::filesystem::create_directories(dir.File("pages/sub"));
    // The pages differ in what a title reader has to cope with: tags left open after the title,
    // upper-case tags and extensions, line breaks inside the title, and a text file that has a
    // title but must not be listed.
    WriteFile(dir.File("pages/index.html"), "<html><head><title>Start</title>");
    WriteFile(dir.File("pages/a.htm"), "<HEAD><TITLE>My trip</TITLE>");
    WriteFile(dir.File("pages/B.HTM"), "<title>\r\nOn the next line\r\n</title>");
    WriteFile(dir.File("pages/notes.txt"), "<title>not a page</title>");
    // An item with a directory part gives its plain name, never a file outside the work folder.
    WriteFile(dir.File("pages/sub/deep.htm"), "<title>Deep</title>");
    ::setenv("TMPDIR", dir.File("tmp").c_str(), 1);
    // The folder has to exist before the command runs: the tests later call is_empty on it, which
    // throws for a missing path. Work files put under TMPDIR and left behind would show up there.
    std::filesystem::create_directories(dir.File("tmp"));
  }
  // The environment belongs to the whole process, so the variable must not outlive the test and
  // point later ones at a folder that is gone.
  void TearDown() override { ::unsetenv("TMPDIR"); }
  // Changing into the pages folder first makes the stored names relative, such as sub/deep.htm.
  // The paths are quoted for the shell but the options are not, so "-P secret" reaches zip as two
  // arguments.
  void Zip(const std::string& book, const std::string& options = {}) {
    ASSERT_EQ(std::system(("cd '" + dir.File("pages") + "' && zip -q -r " + options + " '" +
                           dir.File(book) + "' . >/dev/null")
                              .c_str()),
              0);
  }
  TempDir dir;
};

TEST_F(HtxCommandTest, PagesInBookOrderWithTheirTitles) {
  Zip("book.htx");
  const Result r = Htx({"pages", dir.File("book.htx")});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "a.htm\tMy trip\nB.HTM\tOn the next line\ndeep.htm\tDeep\nindex.html\tStart\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("tmp")));
}

// One locked book is read with the right and then the wrong password, followed by a file that is
// no archive and by incomplete command lines. Failures on a book give exit code 1, wrong usage
// gives 2.
TEST_F(HtxCommandTest, PasswordFromStandardInputAndFailures) {
  Zip("locked.htx", "-P secret");
  const Result good = Htx({"pages", "--password-stdin", dir.File("locked.htx")}, "secret\n");
  EXPECT_EQ(good.code, 0) << good.err;
  // The first row is 14 characters long: 5 for the name, a tab, 7 for the title and the line end.
  EXPECT_EQ(good.out.substr(0, 14), "a.htm\tMy trip\n");
  const Result wrong = Htx({"pages", "--password-stdin", dir.File("locked.htx")}, "nope\n");
  EXPECT_EQ(wrong.code, 1);
  EXPECT_EQ(wrong.out, "");
  // Searching backwards from position 0 can only match at the start, so this asks whether the
  // message begins with the book's path.
  EXPECT_EQ(wrong.err.rfind(dir.File("locked.htx") + ": ", 0), 0u);
  // A wrong password affects each page of the book, yet it must be reported in one line and not
  // once per page.
  EXPECT_EQ(std::count(wrong.err.begin(), wrong.err.end(), '\n'), 1);
  WriteFile(dir.File("plain.htx"), "no archive");
  const Result bad = Htx({"pages", dir.File("plain.htx")});
  EXPECT_EQ(bad.code, 1);
  EXPECT_EQ(bad.err.rfind(dir.File("plain.htx") + ": ", 0), 0u);
  EXPECT_EQ(Htx({"pages"}).code, 2);
  EXPECT_EQ(Htx({"album"}).code, 2);
  // Checked last so that it covers the failed runs too: they must clear their work files just as
  // the successful one does.
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("tmp")));
}

// A page that cannot be read is named on standard error (exit 1) and the others are still listed;
// titles reach the terminal without their control characters.
TEST_F(HtxCommandTest, DamagedPagesAreNamedAndTitlesAreMadeSafe) {
  if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  const std::string book = dir.File("mixed.htx");
  // The items are stored uncompressed so that the script can find the title's bytes in the
  // finished archive. Flipping bit 0x20 turns the B of "Broken page" into b, and the data of b.htm
  // no longer matches its recorded CRC. The doubled backslashes leave the escapes for Python to
  // interpret.
  const std::string script =
      "import sys, zipfile\n"
      "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED) as z:\n"
      "    z.writestr('a.htm', '<title>\\x1b[2JClear\\x1b]0;owned\\x07</title>')\n"
      "    z.writestr('b.htm', '<title>Broken page</title>')\n"
      "    z.writestr('c.htm', '<title>Fine</title>')\n"
      "data = bytearray(open(sys.argv[1], 'rb').read())\n"
      "at = data.find(b'Broken page')\n"
      "data[at] ^= 0x20\n"
      "open(sys.argv[1], 'wb').write(data)\n";
  WriteFile(dir.File("make.py"), script);
  ASSERT_EQ(std::system(("python3 '" + dir.File("make.py") + "' '" + book + "'").c_str()), 0);
  const Result r = Htx({"pages", book});
  EXPECT_EQ(r.code, 1);
  // The title of a.htm holds two escape characters and one bell. Each becomes a question mark,
  // while the printable rest of the sequences stays.
  EXPECT_EQ(r.out, "a.htm\t?[2JClear?]0;owned?\nc.htm\tFine\n");
  EXPECT_NE(r.err.find(book + ": b.htm: left out ("), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("tmp")));
}

}  // namespace
}  // namespace mimkelv::cli

namespace mimkelv::cli {
namespace {

// Albums are built by the command itself, so this fixture needs no zip tool and has no skip.
class HtxAlbumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.File("pics"));
    std::filesystem::create_directories(dir.File("tmp"));
    // These are not real image data; the tests rely on album accepting the files without decoding
    // them.
    WriteFile(dir.File("pics/beach.jpg"), "beach bytes");
    WriteFile(dir.File("pics/hill.gif"), "hill bytes");
    ::setenv("TMPDIR", dir.File("tmp").c_str(), 1);
  }
  void TearDown() override { ::unsetenv("TMPDIR"); }
  TempDir dir;
};

TEST_F(HtxAlbumTest, TitlesFromTheFileElseFromTheNamesAndTheBookListsThem) {
  // One title for two pictures: the first takes the line without its CRLF, the second falls back
  // to its file name without the extension, "hill".
  WriteFile(dir.File("titles.txt"), "At the beach\r\n");
  const std::string out = dir.File("album.htx");
  const Result r = Htx({"album", "--titles", dir.File("titles.txt"), "-o", out,
                        dir.File("pics/beach.jpg"), dir.File("pics/hill.gif")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, out + "\n");
  const Result pages = Htx({"pages", out});
  EXPECT_EQ(pages.out, "0001.htm\tAt the beach\n0002.htm\thill\n");
  // Comparing whole folder listings, here and below, also catches stray files that a check on
  // expected names would miss.
  EXPECT_EQ(mimkelv::testing::DirNames(dir.File("pics")),
            (std::vector<std::string>{"beach.jpg", "hill.gif"}));
  EXPECT_EQ(mimkelv::testing::DirNames(dir.path()),
            (std::vector<std::string>{"album.htx", "pics", "titles.txt", "tmp"}));
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("tmp")));
}

// The existing file is empty on purpose: a size of zero must not be taken for a free name, and the
// size afterwards shows that nothing was written into it.
TEST_F(HtxAlbumTest, NeverReplacesOut) {
  WriteFile(dir.File("album.htx"), "");
  const Result r = Htx({"album", "-o", dir.File("album.htx"), dir.File("pics/beach.jpg")});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("album.htx"), std::string::npos);
  EXPECT_EQ(std::filesystem::file_size(dir.File("album.htx")), 0u);
}

TEST_F(HtxAlbumTest, PasswordProtectsTheBook) {
  const std::string out = dir.File("secret.htx");
  ASSERT_EQ(Htx({"album", "--password-stdin", "-o", out, dir.File("pics/beach.jpg")}, "sesame\n")
                .code,
            0);
  // No password is given here, so the book must not open; the next line shows that the same book
  // opens with it.
  EXPECT_NE(Htx({"pages", out}).code, 0);
  EXPECT_EQ(Htx({"pages", "--password-stdin", out}, "sesame\n").out, "0001.htm\tbeach\n");
}

// Covers a missing output name, a missing picture list and a picture that does not exist. The last
// has a valid output name, so it also shows that the pictures are checked before a book is left on
// disk.
TEST_F(HtxAlbumTest, BadUsageAndMissingPictures) {
  EXPECT_EQ(Htx({"album", dir.File("pics/beach.jpg")}).code, 2);
  EXPECT_EQ(Htx({"album", "-o", dir.File("x.htx")}).code, 2);
  EXPECT_EQ(Htx({"album", "-o", dir.File("x.htx"), dir.File("pics/none.jpg")}).code, 2);
  EXPECT_FALSE(std::filesystem::exists(dir.File("x.htx")));
}

}  // namespace
}  // namespace mimkelv::cli
