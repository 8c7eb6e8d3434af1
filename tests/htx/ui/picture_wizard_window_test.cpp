// HtxWiz as the user meets it: its pages through the buttons, the lists, the drop on the
// new-order list, and the book or PICS file it finishes with.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>

#include "fakes/fake_dialogs.h"
#include "htx/book_pages.h"
#include "htx/htx_texts.h"
#include "htx/picture_wizard_controls.h"
#include "htx/ui/picture_book_wizard_window.h"
#include "platform/console_job_runner.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"
#include "widgets/directory_list.h"

namespace mimkelv {
namespace {
namespace t = htx_texts;

// Opens the wizard on a folder with two pictures and a text file, and lets the tests work it by
// object name through Get, Heading and Next. The PICS writer is replaced by a callback that
// records the paths and reports success at once, while an HTX book is really made under AppDir and
// read back with ReadBookPages. The pages have to be filled in order, because Next stays disabled
// on the first list until a picture is chosen and on the last HTX page until a name is typed.
struct WizardWindowFixture {
  testing::QtAppGuard qt;
  testing::TempDir app, pics;
  AppState state;
  testing::FakeDialogs dialogs;
  std::vector<std::string> pics_written;
  ConsoleJobRunner jobs;
  // Turns null if the window deletes itself after finishing, so the tests can ask whether it is
  // gone and the destructor never deletes it twice.
  QPointer<PictureBookWizardWindow> w;

  explicit WizardWindowFixture(WizardMode mode) {
    state.AppDir = app.path();
    state.TempDir = app.File("temp");
    std::filesystem::create_directory(state.TempDir);
    // Each file holds just its own name, so the wizard can tell pictures from other files only by
    // the extension.
    for (const char* n : {"a.jpg", "b.gif", "notes.txt"}) testing::WriteFile(pics.File(n), n);
    state.SelectedDir = pics.path();
    w = new PictureBookWizardWindow(
        mode, state, dialogs,
        [this](const std::vector<std::string>& paths, const std::vector<std::string>&,
               const std::string&, bool, const std::function<void(bool)>& done) {
          pics_written = paths;
          done(true);
        },
        jobs);
    w->show();
  }
  // The window goes before the members are destroyed, since it was given references to state,
  // dialogs and jobs.
  ~WizardWindowFixture() { delete w.data(); }
  template <typename T = QWidget>
  T* Get(const char* name) {
    T* found = w->findChild<T*>(name);
    // An ASSERT cannot be used in a function that returns a value, so a missing widget is reported
    // here by name and null is returned.
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QString Heading() { return Get<QLabel>(picture_wizard_controls::kHeading)->text(); }
  void Next() { Get<QPushButton>(picture_wizard_controls::kNext)->click(); }
};

TEST(PictureWizardWindowTest, HtxModeMakesTheBookWithTheTypedTitles) {
  WizardWindowFixture f(WizardMode::kHtx);
  EXPECT_EQ(f.w->windowTitle(), t::kWizardCaption);
  EXPECT_EQ(f.w->size(), QSize(558, 408));
  EXPECT_FALSE(f.Get(picture_wizard_controls::kHtxText)->isHidden());
  f.Next();
  EXPECT_EQ(f.Heading(), t::kStepOne);
  auto* files = f.Get<QListWidget>(picture_wizard_controls::kFileList);
  ASSERT_EQ(files->count(), 2);  // the pictures only
  EXPECT_FALSE(f.Get<QPushButton>(picture_wizard_controls::kNext)->isEnabled());
  f.Get<QPushButton>(picture_wizard_controls::kAddAll)->click();
  f.Get<QPushButton>(picture_wizard_controls::kAddAll)
      ->click();  // the same paths again are skipped
  EXPECT_EQ(f.Get<QListWidget>(picture_wizard_controls::kChosenList)->count(), 2);
  f.Next();
  EXPECT_EQ(f.Heading(), t::kStepTwoLetters);
  f.Get<QPushButton>(picture_wizard_controls::kBold)->click();
  // The button's text now names the opposite action, while the sample label shows the current
  // state.
  EXPECT_EQ(f.Get<QPushButton>(picture_wizard_controls::kBold)->text(), t::kNotBold);
  EXPECT_TRUE(f.Get<QLabel>(picture_wizard_controls::kSample)->font().bold());
  f.Next();
  EXPECT_EQ(f.Get<QLabel>(picture_wizard_controls::kCounter)->text(), "Picture 1 of 2");
  EXPECT_FALSE(
      f.Get(picture_wizard_controls::kNextPicture)->isEnabled());  // until a title is typed
  f.Get<QLineEdit>(picture_wizard_controls::kTitleBox)->setText("Apple");
  f.Get<QPlainTextEdit>(picture_wizard_controls::kCaptionBox)->setPlainText("red\ngreen");
  f.Get<QPushButton>(picture_wizard_controls::kNextPicture)->click();
  // Moving on empties the box for the next picture; the title typed before is kept and turns up in
  // the finished book.
  EXPECT_TRUE(f.Get<QLineEdit>(picture_wizard_controls::kTitleBox)->text().isEmpty());
  f.Get<QLineEdit>(picture_wizard_controls::kTitleBox)->setText("Ball");
  f.Get<QRadioButton>(picture_wizard_controls::kCaptionBelow)->setChecked(true);
  f.Next();
  EXPECT_EQ(f.Heading(), t::kStepFourOrder);
  EXPECT_TRUE(f.Get(picture_wizard_controls::kOnlyOne)->isHidden());
  // The new order is emptied so that it can be built again in reverse: b.gif first, then a.jpg.
  f.Get<QPushButton>(picture_wizard_controls::kClearNewOrder)->click();
  auto* original = f.Get<QListWidget>(picture_wizard_controls::kOriginalList);
  original->item(1)->setSelected(true);
  // Called directly in place of a real drag, with the selected rows of the original list as the
  // thing dropped.
  f.w->DropSelectedOnNewOrder();
  original->item(0)->setSelected(true);
  f.w->DropSelectedOnNewOrder();
  EXPECT_EQ(f.Get<QListWidget>(picture_wizard_controls::kNewList)->item(0)->text(), "b.gif");
  f.Next();
  EXPECT_EQ(f.Heading(), t::kStepFiveHtx);
  EXPECT_EQ(f.Get<QPushButton>(picture_wizard_controls::kNext)->text(), t::kFinishButton);
  EXPECT_FALSE(f.Get<QPushButton>(picture_wizard_controls::kNext)->isEnabled());
  f.Get<QLineEdit>(picture_wizard_controls::kNameBox)->setText("album");
  f.Next();
  // Checked fatally because back() on an empty vector is undefined.
  ASSERT_FALSE(f.dialogs.messages.empty());
  EXPECT_EQ(f.dialogs.messages.back().text, t::kDone);
  // Finishing may either delete the window or only hide it; both count as closed.
  EXPECT_TRUE(f.w.isNull() || f.w->isHidden());
  const std::string book = f.app.File(std::string(t::kNewFilesDir) + "/album.htx");
  const BookPagesResult r = ReadBookPages(book, "", f.app.path());
  ASSERT_TRUE(r.ok) << r.reason;
  ASSERT_EQ(r.pages.size(), 2u);
  // Titles travel with their pictures: "Ball" was typed second, but b.gif was dropped first and so
  // becomes the first page.
  EXPECT_EQ(r.pages[0].title, "Ball");
  EXPECT_EQ(r.pages[1].title, "Apple");
}

TEST(PictureWizardWindowTest, PicsModeHidesTheHtxPartsAndWritesInTheNewOrder) {
  WizardWindowFixture f(WizardMode::kPics);
  EXPECT_TRUE(f.Get(picture_wizard_controls::kHtxText)->isHidden());
  EXPECT_EQ(f.Get<QLabel>(picture_wizard_controls::kWelcome)->text(), t::kWelcomePics);
  f.Next();
  f.Get<QListWidget>(picture_wizard_controls::kFileList)->item(1)->setSelected(true);  // b.gif
  f.Get<QPushButton>(picture_wizard_controls::kAddSelected)->click();
  f.Get<QPushButton>(picture_wizard_controls::kBack)->click();  // no going back in this mode
  EXPECT_TRUE(f.Get(picture_wizard_controls::kBack)->isHidden());
  // This single step reaches the order page, which shows that the click on Back did not return to
  // the welcome page. PICS mode has no letters or titles pages in between.
  f.Next();
  EXPECT_EQ(f.Heading(), t::kStepTwoOrder);
  EXPECT_FALSE(f.Get(picture_wizard_controls::kOnlyOne)->isHidden());
  // With one picture chosen there is nothing to arrange, so the list is disabled and Next works
  // straight away.
  EXPECT_FALSE(f.Get(picture_wizard_controls::kOriginalList)->isEnabled());
  f.Next();
  EXPECT_EQ(f.Heading(), t::kStepThreePics);
  EXPECT_TRUE(f.Get(picture_wizard_controls::kPasswordBox)->isHidden());
  EXPECT_FALSE(f.Get(picture_wizard_controls::kThumbnails)->isHidden());
  f.Get<QLineEdit>(picture_wizard_controls::kNameBox)->setText("trip");
  f.Next();
  // The writer gets full paths, and only the chosen picture: a.jpg was in the list but never
  // added.
  EXPECT_EQ(f.pics_written, std::vector<std::string>{f.pics.File("b.gif")});
}

// A click on the last step's folder list reaches the list (nothing lies over it) and moves the
// folder box with it.
TEST(PictureWizardWindowTest, TheLastStepsFolderListTakesAClick) {
  WizardWindowFixture f(WizardMode::kHtx);
  f.Next();
  f.Get<QPushButton>(picture_wizard_controls::kAddAll)->click();
  f.Next();  // letters
  f.Next();  // titles
  f.Get<QLineEdit>(picture_wizard_controls::kTitleBox)->setText("Apple");
  f.Get<QPushButton>(picture_wizard_controls::kNextPicture)->click();
  f.Get<QLineEdit>(picture_wizard_controls::kTitleBox)->setText("Ball");
  f.Next();  // order
  f.Next();
  // Fatal, because the folder list can only be hit while the last page is showing.
  ASSERT_EQ(f.Heading(), t::kStepFiveHtx);
  auto* dirs = f.Get<DirectoryList>(picture_wizard_controls::kDirList);
  auto* box = f.Get<QLineEdit>(picture_wizard_controls::kDirBox);
  const QString before = box->text();
  ASSERT_GE(dirs->count(), 2);
  // The count check above keeps this index from going negative; with two rows it is row 0. The row
  // has to lead to another folder, or the box would not change.
  QListWidgetItem* parent_row = dirs->item(dirs->count() - 2);
  // The row's rectangle is in viewport coordinates, while childAt needs a point in the window's.
  const QPoint at = dirs->viewport()->mapTo(f.w, dirs->visualItemRect(parent_row).center());
  // Hit-test as the window system does: the widget under the point gets the click.
  QWidget* hit = f.w->childAt(at);
  ASSERT_NE(hit, nullptr);
  // Clicks on a list land on its viewport. If another widget covers the row, its object name is
  // printed.
  EXPECT_EQ(hit, dirs->viewport()) << hit->objectName().toStdString();
  QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(f.w, at));
  testing::DeliverPostedEvents();  // the list enters the folder once the click is handled
  EXPECT_NE(box->text().toStdString(), before.toStdString());
  EXPECT_EQ(box->text().toStdString(), dirs->path().toStdString());
}

}  // namespace
}  // namespace mimkelv
