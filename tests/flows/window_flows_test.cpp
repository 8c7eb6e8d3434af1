// The program's windows on what other tools and mimkelv-cli made: split postings merged on the
// chooser's merge page and decoded by the decode run, a picture book made by `htx album` read in
// the book viewer, a PICS file made by `pics pack` shown in the picture viewer, and a mailed ZIP
// archive decoded and then listed and extracted by the archive window.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QTreeWidget>
#include <filesystem>

#include "archive/ui/archive_window.h"
#include "flows/flow_support.h"
#include "flows/program_windows.h"
#include "flows/split_parts.h"
#include "htx/htx_controls.h"
#include "htx/ui/htx_viewer_window.h"
#include "pictures/ui/picture_window.h"
#include "pictures/ui/preview_strip_window.h"
#include "support/hang_guard.h"
#include "support/temp_dir.h"
#include "widgets/directory_list.h"
#include "widgets/twips.h"

namespace mimkelv::testing::flows {
namespace {

namespace fs = std::filesystem;

template <typename T = QWidget>
T* Child(QObject* parent, const char* name) {
  T* w = parent ? parent->findChild<T*>(name) : nullptr;
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// The texts of a list's items.
std::vector<std::string> Items(QListWidget* list) {
  std::vector<std::string> items;
  for (int i = 0; list && i < list->count(); ++i)
    items.push_back(list->item(i)->text().toStdString());
  return items;
}

// What the program said, for a failure's message.
std::string Messages(const FakeDialogs& d) {
  std::string text;
  for (const auto& m : d.messages) text += "[" + m.text + "] ";
  return text;
}

// The decode run's decoded-files list once the run has ended.
std::vector<std::string> DecodedFiles(ProgramWindows& p) {
  p.WaitForDecode();
  return Items(p.window.findChild<QListWidget*>("List3"));
}

// ---- Split postings in the program: the merge page, a merged file, a saved thread -------------

class SplitPostingWindows : public ::testing::Test {
 protected:
  void MakePartsBy(const PartMaker& maker, unsigned seed) {
    if (!Have(maker.program)) GTEST_SKIP() << maker.program << " is not installed";
    data_ = Bytes(kPostingSize, seed);
    parts_ = MakeParts(maker, t_, data_);
    ASSERT_GE(parts_.size(), 3u);
  }
  // Option 1 of the program without a file opens the chooser; its merge tab, the parts' folder.
  FileChooserWindow* OpenMergePage(ProgramWindows& p) {
    p.ClickOption(1);
    FileChooserWindow* chooser = p.chooser();
    if (!chooser) return nullptr;
    EXPECT_TRUE(chooser->isVisible());
    QTest::mouseClick(Child<QLabel>(chooser, "Image1"), Qt::LeftButton, {}, QPoint(Px(3000), 10));
    EXPECT_TRUE(Child(chooser, "Picture4")->isVisible()) << "the merge page";
    Child<DirectoryList>(chooser, "Dir2")->setPath(QString::fromStdString(t_.File("parts")));
    return chooser;
  }
  // Each part picked from the files list and added to the chosen files, in this order.
  static void ChooseParts(FileChooserWindow* chooser, const std::vector<std::string>& order) {
    auto* files = Child<QListWidget>(chooser, "File2");
    for (const std::string& part : order) {
      const QString name = QString::fromStdString(fs::path(part).filename().string());
      const auto found = files->findItems(name, Qt::MatchExactly);
      ASSERT_EQ(found.size(), 1) << name.toStdString();
      files->clearSelection();
      files->setCurrentItem(found[0]);
      found[0]->setSelected(true);
      QTest::mouseClick(Child<QPushButton>(chooser, "Command7"), Qt::LeftButton);
    }
    ASSERT_EQ(Items(Child<QListWidget>(chooser, "List7")).size(), order.size());
  }
  // The merged file holds the parts in posting order (each part's last data line after the
  // one before's) and is the main window's; option 1 decodes it into the parts' folder. The decode
  // run also joins the parts beside it, so the order is checked on the file itself.
  void ExpectMergedThenDecoded(ProgramWindows& p) {
    // The merge runs as a job: its end selects the merged file.
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.state.SelectedName == "merged.txt"; }, kHangGuardMs));
    EXPECT_EQ(p.state.SelectedDir, t_.File("parts")) << Messages(p.dialogs);
    EXPECT_EQ(p.state.SelectedName, "merged.txt");
    const std::string merged = ReadFile(t_.File("parts/merged.txt"));
    std::size_t at = 0;
    for (const std::string& part : parts_) {
      std::vector<std::string> lines = Lines(ReadFile(part));
      // A yEnc merge keeps one "=yend" line only, the last part's.
      while (!lines.empty() &&
             (lines.back().empty() || lines.back() == "\r" || lines.back().starts_with("=yend")))
        lines.pop_back();
      ASSERT_FALSE(lines.empty()) << part;
      std::string last = lines.back();
      if (last.back() == '\r') last.pop_back();
      at = merged.find(last, at);
      ASSERT_NE(at, std::string::npos) << part << " is not in its place in merged.txt";
      at += last.size();
    }
    // Option 3 offers the merged file's contents.
    auto* view_contents = Child<QLabel>(&p.window, "apt(3)");
    EXPECT_TRUE(view_contents->isVisibleTo(&p.window));
    EXPECT_TRUE(Child(&p.window, "Opt(3)")->isVisibleTo(&p.window));
    EXPECT_EQ(view_contents->text(), "View contents of the file");
    p.ClickOption(1);
    EXPECT_EQ(DecodedFiles(p), std::vector<std::string>{"holiday.bin"}) << Messages(p.dialogs);
    EXPECT_TRUE(ReadFile(t_.File("parts/holiday.bin")) == data_) << "not the original's bytes";
    EXPECT_EQ(p.handovers.assistant, 0) << "the trouble assistant was offered";
    EXPECT_TRUE(p.unexpected_routes.empty());
  }

  TempDir t_;
  std::string data_;
  std::vector<std::string> parts_;
};

class SplitPostingWindowsFlow : public SplitPostingWindows,
                                public ::testing::WithParamInterface<PartMaker> {
 protected:
  void SetUp() override { MakePartsBy(GetParam(), 53); }
};

// "Merge and decode chosen files (UUE / MIME)" joins the parts in the order chosen.
TEST_P(SplitPostingWindowsFlow, TheMergePagesPlainMergeThenTheDecodeRunGiveTheOriginal) {
  ProgramWindows p(t_.File("app"));
  p.Start("");
  FileChooserWindow* chooser = OpenMergePage(p);
  ASSERT_NE(chooser, nullptr);
  ChooseParts(chooser, parts_);
  QTest::mouseClick(Child<QPushButton>(chooser, "Command9"), Qt::LeftButton);
  ExpectMergedThenDecoded(p);
}

// Parts that carry their numbers, chosen out of order: the plain merge says so, and joins them in
// their own order when the user agrees.
TEST_P(SplitPostingWindowsFlow, ThePlainMergeOffersToJoinPartsChosenOutOfOrderInTheirOwn) {
  ProgramWindows p(t_.File("app"));
  p.Start("");
  FileChooserWindow* chooser = OpenMergePage(p);
  ASSERT_NE(chooser, nullptr);
  ChooseParts(chooser, Shuffled(parts_));
  p.dialogs.answers.push_back(Answer::kYes);
  QTest::mouseClick(Child<QPushButton>(chooser, "Command9"), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return p.state.SelectedName == "merged.txt"; }, kHangGuardMs));
  ASSERT_EQ(p.dialogs.questions.size(), 1u) << Messages(p.dialogs);
  EXPECT_NE(p.dialogs.questions[0].text.find("not in the order of the part numbers"),
            std::string::npos);
  ExpectMergedThenDecoded(p);
}

INSTANTIATE_TEST_SUITE_P(Tools, SplitPostingWindowsFlow, ::testing::ValuesIn(kPartMakers),
                         [](const auto& info) { return std::string(info.param.name); });

// A merged file kept without its parts (merged by mimkelv-cli into a folder of its own), opened
// in the program and decoded by the decode run: the merged file alone holds the posting.
TEST_P(SplitPostingWindowsFlow, TheDecodeRunGivesTheOriginalOfAMergedFileAlone) {
  fs::create_directory(t_.File("kept"));
  std::vector<std::string> args = {"merge", "-o", t_.File("kept/merged.txt")};
  args.insert(args.end(), parts_.begin(), parts_.end());
  const ProcessRun merged = Cli(t_, args);
  ASSERT_EQ(merged.code, 0) << Said(merged);
  ProgramWindows p(t_.File("app"));
  p.Start(t_.File("kept/merged.txt"));
  EXPECT_EQ(p.state.SelectedName, "merged.txt");
  p.ClickOption(1);
  EXPECT_EQ(DecodedFiles(p), std::vector<std::string>{"holiday.bin"}) << Messages(p.dialogs);
  EXPECT_TRUE(ReadFile(t_.File("kept/holiday.bin")) == data_) << "not the original's bytes";
  EXPECT_EQ(p.handovers.assistant, 0) << "the trouble assistant was offered";
}

// A thread of parts saved in one file, out of order, opened in the program and decoded.
TEST_P(SplitPostingWindowsFlow, TheDecodeRunGivesTheOriginalOfAThreadSavedInOneFile) {
  fs::create_directory(t_.File("saved"));
  WriteFile(t_.File("saved/thread.txt"), Thread(GetParam(), parts_, Shuffled(parts_)));
  ProgramWindows p(t_.File("app"));
  p.Start(t_.File("saved/thread.txt"));
  p.ClickOption(1);
  EXPECT_EQ(DecodedFiles(p), std::vector<std::string>{"holiday.bin"}) << Messages(p.dialogs);
  EXPECT_TRUE(ReadFile(t_.File("saved/holiday.bin")) == data_) << "not the original's bytes";
  EXPECT_EQ(p.handovers.assistant, 0) << "the trouble assistant was offered";
}

class MergePageYencFlow : public SplitPostingWindows {
 protected:
  void SetUp() override { MakePartsBy(kPartMakers[2], 59); }
};

// "Merge and decode chosen files (yEnc encoded)" orders the parts by their numbers. The edition
// built hides that button; the other edition's start-up leaves it shown.
TEST_F(MergePageYencFlow, TheYencMergeOrdersThePartsThenTheDecodeRunGivesTheOriginal) {
  ProgramWindows p(t_.File("app"));
  p.Start("");
  p.state.Edition = 1;
  FileChooserWindow* chooser = OpenMergePage(p);
  ASSERT_NE(chooser, nullptr);
  auto* yenc = Child<QPushButton>(chooser, "Command10");
  ASSERT_TRUE(yenc->isVisibleTo(chooser));
  ChooseParts(chooser, Shuffled(parts_));
  QTest::mouseClick(yenc, Qt::LeftButton);
  ExpectMergedThenDecoded(p);
}

// ---- Files dropped on the main window --------------------------------------------------------

// A mail, a yEnc posting and a ZIP file dropped together: the mail and the posting are decoded
// one after the other into the decoded-files panel, the ZIP file opens in the archive window.
TEST(DropFlow, AMailAYencPostingAndAZipDroppedOnTheMainWindow) {
  TempDir t;
  fs::create_directories(t.File("drop"));
  WriteFile(t.File("drop/mail.txt"),
            "From: Anna <anna@example.org>\nSubject: notes\nMIME-Version: 1.0\n"
            "Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\n"
            "Content-Type: text/plain\n\nSee the notes.\n--b\n"
            "Content-Type: application/octet-stream; name=\"notes.bin\"\n"
            "Content-Transfer-Encoding: base64\n"
            "Content-Disposition: attachment; filename=\"notes.bin\"\n\n"
            "U3Vubnku\n--b--\n");
  const std::string picture = Bytes(3000, 71);
  fs::create_directories(t.File("src"));
  WriteFile(t.File("src/beach.jpg"), picture);
  const ProcessRun yenc =
      Cli(t, {"encode", "--yenc", "-o", t.File("drop/beach.ync"), t.File("src/beach.jpg")});
  ASSERT_EQ(yenc.code, 0) << Said(yenc);
  WriteFile(t.File("src/a.txt"), "inside the archive\n");
  const ProcessRun zip = Cli(t, {"zip", "add", t.File("drop/box.zip"), t.File("src/a.txt")});
  ASSERT_EQ(zip.code, 0) << Said(zip);

  ProgramWindows p(t.File("app"));
  p.Start("");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(t.File("drop/mail.txt"))),
                QUrl::fromLocalFile(QString::fromStdString(t.File("drop/beach.ync"))),
                QUrl::fromLocalFile(QString::fromStdString(t.File("drop/box.zip")))});
  const QPoint at(Px(1800), Px(1200));
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&p.window, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&p.window, &drop);
  EXPECT_TRUE(drop.isAccepted());

  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return !p.decode.DecodeRunning() &&
               Items(p.window.findChild<QListWidget*>("List3")).size() >= 2;
      },
      kHangGuardMs))
      << Messages(p.dialogs);
  EXPECT_EQ(Items(p.window.findChild<QListWidget*>("List3")),
            (std::vector<std::string>{"notes.bin", "beach.jpg"}))
      << Messages(p.dialogs);
  EXPECT_EQ(ReadFile(t.File("drop/notes.bin")), "Sunny.");
  EXPECT_TRUE(ReadFile(t.File("drop/beach.jpg")) == picture) << "not the picture's bytes";
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return p.archive.archive_window() && p.archive.archive_window()->isVisible(); },
      kHangGuardMs))
      << Messages(p.dialogs);
  EXPECT_EQ(p.state.SelectedName, "box.zip");
  EXPECT_EQ(p.handovers.assistant, 0) << "the trouble assistant was offered";
  EXPECT_TRUE(p.unexpected_routes.empty());
}

// ---- A picture book: `htx album`, `htx pages`, the book viewer -----------------------------

TEST(BookFlow, TheViewerOpensTheAlbumAtItsFirstPicturePageInTheOrderPagesLists) {
  if (!Have("cjpeg")) GTEST_SKIP() << "cjpeg (libjpeg-turbo-progs) is not installed";
  TempDir t;
  const std::string beach = Jpeg(t, 64, 48, 200, 30, 30), sea = Jpeg(t, 40, 60, 30, 30, 200);
  WriteFile(t.File("beach.jpg"), beach);
  WriteFile(t.File("sea.jpg"), sea);
  WriteFile(t.File("titles.txt"), "A day at the beach\nThe sea\n");
  const ProcessRun album = Cli(t, {"htx", "album", "--titles", t.File("titles.txt"), "-o",
                                   t.File("holiday.htx"), t.File("beach.jpg"), t.File("sea.jpg")});
  ASSERT_EQ(album.code, 0) << Said(album);
  EXPECT_EQ(album.out, t.File("holiday.htx") + "\n");
  const ProcessRun pages = Cli(t, {"htx", "pages", t.File("holiday.htx")});
  ASSERT_EQ(pages.code, 0) << Said(pages);
  const std::vector<std::string> lines = Lines(pages.out);
  ASSERT_EQ(lines.size(), 2u) << pages.out;
  const auto page = [&lines](std::size_t i) { return lines[i].substr(0, lines[i].find('\t')); };
  EXPECT_EQ(lines[0].substr(lines[0].find('\t') + 1), "A day at the beach");
  EXPECT_EQ(lines[1].substr(lines[1].find('\t') + 1), "The sea");

  // The program opened on the book; option 1 opens it, and the viewer takes it over.
  ProgramWindows p(t.File("app"));
  p.Start(t.File("holiday.htx"));
  p.ClickOption(1);
  // The book is opened as a job (its archive listed and extracted): the viewer comes after it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return p.htx.viewer() && p.htx.viewer()->isVisible(); },
                              kHangGuardMs));
  HtxViewerWindow* viewer = p.htx.viewer();
  ASSERT_NE(viewer, nullptr) << Messages(p.dialogs);
  auto* counter = Child<QLabel>(viewer, htx_controls::kCounter);
  // The contents are listed as a job too.
  EXPECT_TRUE(QTest::qWaitFor([&] { return counter->text() == "Page 1 of 2"; }, kHangGuardMs))
      << counter->text().toStdString();
  EXPECT_EQ(viewer->windowTitle(), "A day at the beach");
  BookPageView* view = viewer->page();
  EXPECT_EQ(view->source().fileName().toStdString(), page(0));
  // The picture the page shows is the album's first, as the page's working copy finds it.
  std::vector<QString> pictures;
  for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next()) {
    for (auto f = b.begin(); !f.atEnd(); ++f) {
      if (f.fragment().charFormat().isImageFormat())
        pictures.push_back(f.fragment().charFormat().toImageFormat().name());
    }
  }
  ASSERT_EQ(pictures.size(), 1u);
  const QUrl picture = view->source().resolved(QUrl(pictures[0]));
  EXPECT_TRUE(ReadFile(picture.toLocalFile().toStdString()) == beach);
  const QVariant loaded = view->loadResource(QTextDocument::ImageResource, picture);
  EXPECT_EQ(QImage::fromData(loaded.toByteArray()).size(), QSize(64, 48));
  // The next page is the second that `htx pages` lists.
  Child<QPushButton>(viewer, htx_controls::kNext)->click();
  EXPECT_EQ(counter->text(), "Page 2 of 2");
  EXPECT_EQ(viewer->windowTitle(), "The sea");
  EXPECT_EQ(view->source().fileName().toStdString(), page(1));
  EXPECT_TRUE(p.unexpected_routes.empty());
}

// ---- A PICS file: `pics pack --thumbnails`, `pics list`, the picture viewer -----------------

TEST(PicsFlow, EveryThumbnailOpensItsOwnPictureTwoOfOneNameIncluded) {
  if (!Have("cjpeg")) GTEST_SKIP() << "cjpeg (libjpeg-turbo-progs) is not installed";
  TempDir t;
  struct Shot {
    std::string path;
    QSize size;
    std::string bytes;
  };
  fs::create_directories(t.File("a"));
  fs::create_directories(t.File("b"));
  const Shot shots[] = {{t.File("a/p001.jpg"), {64, 48}, Jpeg(t, 64, 48, 200, 30, 30)},
                        {t.File("b/p001.jpg"), {40, 60}, Jpeg(t, 40, 60, 30, 30, 200)},
                        {t.File("green.jpg"), {50, 50}, Jpeg(t, 50, 50, 30, 200, 30)}};
  std::vector<std::string> args = {"pics", "pack", "--thumbnails", "-o", t.File("holiday.pics")};
  std::string listing;
  for (const Shot& s : shots) {
    WriteFile(s.path, s.bytes);
    args.push_back(s.path);
    listing += std::to_string(s.bytes.size()) + "\t" + fs::path(s.path).filename().string() + "\n";
  }
  const ProcessRun pack = Cli(t, args);
  ASSERT_EQ(pack.code, 0) << Said(pack);
  EXPECT_EQ(pack.out, t.File("holiday.pics") + "\n");
  const ProcessRun list = Cli(t, {"pics", "list", t.File("holiday.pics")});
  EXPECT_EQ(list.code, 0) << Said(list);
  EXPECT_EQ(list.out, listing + "3 pictures, with thumbnails\n");

  // The program opened on the file; option 1 shows its thumbnails in the preview strip.
  ProgramWindows p(t.File("app"));
  p.Start(t.File("holiday.pics"));
  p.ClickOption(1);
  // The file is read as a job: the strip comes when it is.
  EXPECT_TRUE(QTest::qWaitFor([&] { return p.pictures.Strip() != nullptr; }, kHangGuardMs));
  PreviewStripWindow* strip = p.pictures.Strip();
  ASSERT_NE(strip, nullptr) << Messages(p.dialogs);
  strip->thumbnails().WaitForDone();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !strip->Slot(i)->pixmap().isNull(); }, kHangGuardMs))
        << "thumbnail " << i << " is not shown";
  }
  EXPECT_TRUE(strip->Slot(3)->pixmap().isNull());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("thumbnail " + std::to_string(i));
    QTest::mouseClick(strip->Slot(i), Qt::LeftButton);
    const std::vector<PictureWindow*> windows = p.pictures.PictureWindows();
    ASSERT_EQ(windows.size(), static_cast<std::size_t>(i + 1));
    const std::string opened = p.pictures.CurrentStripItem();
    EXPECT_TRUE(fs::exists(opened)) << opened;
    EXPECT_TRUE(ReadFile(opened) == shots[i].bytes) << opened << " is not picture " << i;
    EXPECT_EQ(windows.back()->windowTitle().toStdString(), fs::path(opened).filename().string());
    EXPECT_EQ(
        QSize(windows.back()->view().reference_width(), windows.back()->view().reference_height()),
        shots[i].size);
  }
  EXPECT_TRUE(p.unexpected_routes.empty());
}

// ---- A mailed ZIP archive: decoded, then listed and extracted by the archive window ---------

struct MailMaker {
  const char* name;
  const char* program;
  const char* command;  // for sh, in the test's folder: holiday.zip into mail.txt
};

void PrintTo(const MailMaker& m, std::ostream* os) { *os << m.name; }

const MailMaker kMailMakers[] = {
    {"Mpack", "mpack", "mpack -s 'The holiday, zipped' -o mail.txt holiday.zip"},
    {"PythonEmail", "python3",
     "python3 '" MIMKELV_TEST_DATA "/flows/zip_mail.py' holiday.zip mail.txt"},
};

class ZipMailFlow : public ::testing::TestWithParam<MailMaker> {
 protected:
  void SetUp() override {
    if (!Have("zip")) GTEST_SKIP() << "zip is not installed";
    if (!Have(GetParam().program)) GTEST_SKIP() << GetParam().program << " is not installed";
    fs::create_directories(t_.File("trip"));
    for (const auto& [name, bytes] : files_) WriteFile(t_.File("trip/" + name), bytes);
    const ProcessRun zipped = RunShell("zip -q -X ../holiday.zip *", t_.File("trip"));
    ASSERT_EQ(zipped.code, 0) << Said(zipped);
    archive_ = ReadFile(t_.File("holiday.zip"));
    const ProcessRun mailed = RunShell(GetParam().command, t_.path());
    ASSERT_EQ(mailed.code, 0) << Said(mailed);
    fs::remove(t_.File("holiday.zip"));
    for (const char* dir : {"inbox", "kept"}) fs::create_directories(t_.File(dir));
    fs::rename(t_.File("mail.txt"), t_.File("inbox/mail.txt"));
  }

  // The program opened on the archive: option 1 lists it and extracts every item into the
  // program's temporary folder; the move panel moves them into kept/.
  void ExpectTheArchiveWindowListsAndExtracts(const std::string& archive) {
    ProgramWindows p(t_.File("app"));
    p.Start(archive);
    p.ClickOption(1);
    // The listing and the extraction run as a job: the window shows when the last item is out.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return p.archive.archive_window() && p.archive.archive_window()->isVisible(); },
        kHangGuardMs));
    ArchiveWindow* w = p.archive.archive_window();
    ASSERT_NE(w, nullptr) << Messages(p.dialogs);
    EXPECT_TRUE(w->isVisible());
    auto* rows = Child<QTreeWidget>(w, "VisibleRows");
    std::vector<std::string> listed;
    for (int i = 0; i < rows->topLevelItemCount(); ++i)
      listed.push_back(rows->topLevelItem(i)->text(4).toStdString());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"beach.jpg", "notes.txt", "sea view.jpg"}));
    EXPECT_EQ(Child<QLabel>(w, "lblCount")->text(), "3");
    for (const auto& [name, bytes] : files_)
      EXPECT_TRUE(ReadFile(p.state.TempDir + "/" + name) == bytes) << name << " as extracted";

    QTest::mouseClick(Child(w, "Image2"), Qt::LeftButton);
    ASSERT_TRUE(Child(w, "MovePanel")->isVisible());
    Child<DirectoryList>(w, "Dir1")->setPath(QString::fromStdString(t_.File("kept")));
    QTest::mouseClick(Child<QPushButton>(w, "cmdMove"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }, kHangGuardMs));
    std::vector<std::pair<std::string, std::string>> want(files_.begin(), files_.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(TreeNames(Tree(t_.File("kept"))), TreeNames(want));
    EXPECT_TRUE(Tree(t_.File("kept")) == want) << "moved files differ from the archive's";
    EXPECT_TRUE(p.unexpected_routes.empty());
  }

  TempDir t_;
  const std::vector<std::pair<std::string, std::string>> files_ = {
      {"Beach.jpg", Bytes(5000, 61)},
      {"notes.txt", "Sunny.\nThe sea was warm.\n"},
      {"Sea View.jpg", Bytes(7000, 67)}};
  std::string archive_;
};

TEST_P(ZipMailFlow, TheCliDecodesItAndTheArchiveWindowListsAndExtractsIt) {
  const ProcessRun decoded = Cli(t_, {"decode", t_.File("inbox/mail.txt")});
  ASSERT_EQ(decoded.code, 0) << Said(decoded);
  EXPECT_EQ(decoded.out, t_.File("inbox/holiday.zip") + "\n");
  EXPECT_TRUE(ReadFile(t_.File("inbox/holiday.zip")) == archive_);
  ExpectTheArchiveWindowListsAndExtracts(t_.File("inbox/holiday.zip"));
}

// The decode run writes the archive beside the mail; a double click in the decoded-files panel
// hands it to the desktop, which opens it with this program.
TEST_P(ZipMailFlow, TheDecodeRunDecodesItAndItsPanelOpensItInTheArchiveWindow) {
  std::string handed_over;
  {
    ProgramWindows p(t_.File("app"));
    p.Start(t_.File("inbox/mail.txt"));
    p.ClickOption(1);
    ASSERT_EQ(DecodedFiles(p), std::vector<std::string>{"holiday.zip"}) << Messages(p.dialogs);
    EXPECT_TRUE(ReadFile(t_.File("inbox/holiday.zip")) == archive_);
    auto* list = Child<QListWidget>(&p.window, "List3");
    list->setCurrentRow(0);
    list->item(0)->setSelected(true);
    emit list->itemDoubleClicked(list->item(0));
    ASSERT_EQ(p.shell.opened.size(), 1u) << Messages(p.dialogs);
    handed_over = p.shell.opened[0];
  }
  EXPECT_EQ(handed_over, t_.File("inbox/holiday.zip"));
  ExpectTheArchiveWindowListsAndExtracts(handed_over);
}

INSTANTIATE_TEST_SUITE_P(Mailers, ZipMailFlow, ::testing::ValuesIn(kMailMakers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mimkelv::testing::flows
