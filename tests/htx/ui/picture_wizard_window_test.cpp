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
#include <filesystem>

#include "fakes/fake_dialogs.h"
#include "htx/book_pages.h"
#include "htx/htx_texts.h"
#include "htx/picture_wizard_controls.h"
#include "htx/ui/picture_book_wizard_window.h"
#include "platform/console_job_runner.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

namespace c = picture_wizard_controls;
namespace t = htx_texts;

struct WizardWindowFixture {
  testing::QtAppGuard qt;
  testing::TempDir app, pics;
  AppState state;
  testing::FakeDialogs dialogs;
  std::vector<std::string> pics_written;
  ConsoleJobRunner jobs;
  QPointer<PictureBookWizardWindow> w;

  explicit WizardWindowFixture(WizardMode mode) {
    state.AppDir = app.path();
    state.TempDir = app.File("temp");
    std::filesystem::create_directory(state.TempDir);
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
  ~WizardWindowFixture() { delete w.data(); }
  template <typename T = QWidget>
  T* Get(const char* name) {
    T* found = w->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QString Heading() { return Get<QLabel>(c::kHeading)->text(); }
  void Next() { Get<QPushButton>(c::kNext)->click(); }
};

TEST(PictureWizardWindowTest, HtxModeMakesTheBookWithTheTypedTitles) {
  WizardWindowFixture f(WizardMode::kHtx);
  EXPECT_EQ(f.w->windowTitle(), t::kWizardCaption);
  EXPECT_EQ(f.w->size(), QSize(558, 408));
  EXPECT_FALSE(f.Get(c::kHtxText)->isHidden());
  f.Next();
  EXPECT_EQ(f.Heading(), t::kStepOne);
  auto* files = f.Get<QListWidget>(c::kFileList);
  ASSERT_EQ(files->count(), 2);  // the pictures only
  EXPECT_FALSE(f.Get<QPushButton>(c::kNext)->isEnabled());
  f.Get<QPushButton>(c::kAddAll)->click();
  f.Get<QPushButton>(c::kAddAll)->click();  // the same paths again are skipped
  EXPECT_EQ(f.Get<QListWidget>(c::kChosenList)->count(), 2);
  f.Next();
  EXPECT_EQ(f.Heading(), t::kStepTwoLetters);
  f.Get<QPushButton>(c::kBold)->click();
  EXPECT_EQ(f.Get<QPushButton>(c::kBold)->text(), t::kNotBold);
  EXPECT_TRUE(f.Get<QLabel>(c::kSample)->font().bold());
  f.Next();
  EXPECT_EQ(f.Get<QLabel>(c::kCounter)->text(), "Picture 1 of 2");
  EXPECT_FALSE(f.Get(c::kNextPicture)->isEnabled());  // until a title is typed
  f.Get<QLineEdit>(c::kTitleBox)->setText("Apple");
  f.Get<QPlainTextEdit>(c::kCaptionBox)->setPlainText("red\ngreen");
  f.Get<QPushButton>(c::kNextPicture)->click();
  EXPECT_TRUE(f.Get<QLineEdit>(c::kTitleBox)->text().isEmpty());
  f.Get<QLineEdit>(c::kTitleBox)->setText("Ball");
  f.Get<QRadioButton>(c::kCaptionBelow)->setChecked(true);
  f.Next();
  EXPECT_EQ(f.Heading(), t::kStepFourOrder);
  EXPECT_TRUE(f.Get(c::kOnlyOne)->isHidden());
  f.Get<QPushButton>(c::kClearNewOrder)->click();
  auto* original = f.Get<QListWidget>(c::kOriginalList);
  original->item(1)->setSelected(true);
  f.w->DropSelectedOnNewOrder();
  original->item(0)->setSelected(true);
  f.w->DropSelectedOnNewOrder();
  EXPECT_EQ(f.Get<QListWidget>(c::kNewList)->item(0)->text(), "b.gif");
  f.Next();
  EXPECT_EQ(f.Heading(), t::kStepFiveHtx);
  EXPECT_EQ(f.Get<QPushButton>(c::kNext)->text(), t::kFinishButton);
  EXPECT_FALSE(f.Get<QPushButton>(c::kNext)->isEnabled());
  f.Get<QLineEdit>(c::kNameBox)->setText("album");
  f.Next();
  ASSERT_FALSE(f.dialogs.messages.empty());
  EXPECT_EQ(f.dialogs.messages.back().text, t::kDone);
  EXPECT_TRUE(f.w.isNull() || f.w->isHidden());
  const std::string book = f.app.File(std::string(t::kNewFilesDir) + "/album.htx");
  const BookPagesResult r = ReadBookPages(book, "", f.app.path());
  ASSERT_TRUE(r.ok) << r.reason;
  ASSERT_EQ(r.pages.size(), 2u);
  EXPECT_EQ(r.pages[0].title, "Ball");
  EXPECT_EQ(r.pages[1].title, "Apple");
}

TEST(PictureWizardWindowTest, PicsModeHidesTheHtxPartsAndWritesInTheNewOrder) {
  WizardWindowFixture f(WizardMode::kPics);
  EXPECT_TRUE(f.Get(c::kHtxText)->isHidden());
  EXPECT_EQ(f.Get<QLabel>(c::kWelcome)->text(), t::kWelcomePics);
  f.Next();
  f.Get<QListWidget>(c::kFileList)->item(1)->setSelected(true);  // b.gif
  f.Get<QPushButton>(c::kAddSelected)->click();
  f.Get<QPushButton>(c::kBack)->click();  // no going back in this mode
  EXPECT_TRUE(f.Get(c::kBack)->isHidden());
  f.Next();
  EXPECT_EQ(f.Heading(), t::kStepTwoOrder);
  EXPECT_FALSE(f.Get(c::kOnlyOne)->isHidden());
  EXPECT_FALSE(f.Get(c::kOriginalList)->isEnabled());
  f.Next();
  EXPECT_EQ(f.Heading(), t::kStepThreePics);
  EXPECT_TRUE(f.Get(c::kPasswordBox)->isHidden());
  EXPECT_FALSE(f.Get(c::kThumbnails)->isHidden());
  f.Get<QLineEdit>(c::kNameBox)->setText("trip");
  f.Next();
  EXPECT_EQ(f.pics_written, std::vector<std::string>{f.pics.File("b.gif")});
}

}  // namespace
}  // namespace mimkelv
