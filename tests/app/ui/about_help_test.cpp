/*
 * Builds the real Qt about box and help window and checks their texts, focus, buttons and links.
 * Each test first makes sure a Qt application exists, since widgets cannot be created without one.
 * The about box passes its help request to a fake shell, while the help window loads its pages
 * from resources built into the program.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QExposeEvent>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QWindow>

#include "app/editions.h"
#include "app/ui/about_box.h"
#include "app/ui/help_window.h"
#include "app/ui/star_panel.h"
#include "fakes/fake_shell.h"
#include "support/qt_app.h"

namespace mimkelv {
namespace {

TEST(AboutBoxTest, FaceAndButtons) {
  testing::EnsureQtApp();
  testing::FakeShell shell;
  AboutBox box(EditionTable(2), shell);
  EXPECT_EQ(box.windowTitle(), "About MIM Kelvora 2003");
  EXPECT_EQ(box.size(), QSize(395, 180));
  EXPECT_EQ(box.findChild<QLabel*>("Label1(0)")->text(), "MIM Kelvora 2003");
  EXPECT_EQ(box.findChild<QLabel*>("Label1(1)")->palette().color(QPalette::WindowText),
            QColor(192, 192, 0));
  EXPECT_EQ(box.findChild<QLabel*>("Version")->text(), "Version 9.0");
  EXPECT_FALSE(box.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(box.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(box.Stars()->Running());
  // Every point got a random place inside the box when it loaded.
  for (const StarPoint& p : box.Stars()->field().points()) {
    // The ranges are in twips, 15 to a pixel: 5900 / 15 is about 393 of the box's 395 pixels
    // across, and 2600 / 15 about 173 of its 180 down.
    EXPECT_GE(p.x, 1);
    EXPECT_LE(p.x, 5900);
    EXPECT_GE(p.y, 1);
    EXPECT_LE(p.y, 2600);
  }

  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  auto* ok = box.findChild<QPushButton*>("OK");
  auto* help = box.findChild<QPushButton*>("ViewHelp");
  ok->setFocus();
  // Sent straight to the native window, so the repaint does not depend on the desktop. OK holds
  // the focus beforehand, so the move to View help can be seen.
  QExposeEvent expose(QRegion(box.rect()));
  QCoreApplication::sendEvent(box.windowHandle(), &expose);
  EXPECT_TRUE(help->hasFocus()) << "View help takes the focus on repaint";
  ok->setFocus();
  box.Stars()->Step();
  // Lets any repaint caused by the step be delivered before the focus is checked.
  QApplication::processEvents();
  EXPECT_TRUE(ok->hasFocus()) << "an animation tick is no repaint of the box";
  QTest::mouseClick(help, Qt::LeftButton);
  EXPECT_EQ(shell.help, (std::vector<std::string>{"mimkelv.hlp"}));
  int clicks = 0;
  QObject::connect(ok, &QPushButton::clicked, [&] { ++clicks; });
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(box.isHidden());
}

TEST(AboutBoxTest, YencEditionTexts) {
  testing::EnsureQtApp();
  testing::FakeShell shell;
  AboutBox box(EditionTable(3), shell);
  EXPECT_EQ(box.windowTitle(), "About yEnc Kelvora 2003");
  EXPECT_EQ(box.findChild<QLabel*>("Version")->text(), "Version 1.0 - 32-bit");
}

TEST(HelpWindowTest, OpensTheEditionsContents) {
  testing::EnsureQtApp();
  HelpWindow w;
  w.OpenHelpFile("mimkelv.hlp");
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.Browser()->source().toString(), "qrc:/help/mimkelv/index.html");
  EXPECT_FALSE(w.Browser()->toPlainText().isEmpty());
  EXPECT_FALSE(w.Browser()->documentTitle().isEmpty());
  // An unknown name falls back to the main contents page. ":/" is the file path form of a
  // resource, "qrc:/" above its URL form.
  EXPECT_EQ(HelpWindow::ContentsPage("unknown.hlp"), ":/help/mimkelv/index.html");
  EXPECT_EQ(w.windowTitle(), "MIM Kelvora 2003 Help: Contents");
  // A page reached by a link keeps the product in the caption.
  w.Browser()->setSource(QUrl("qrc:/help/mimkelv/zip.html"));
  EXPECT_TRUE(w.windowTitle().startsWith("MIM Kelvora 2003 Help: "))
      << w.windowTitle().toStdString();
  EXPECT_TRUE(w.windowTitle().endsWith(w.Browser()->documentTitle()));
}

TEST(HelpWindowTest, EveryLinkOfThePagesResolves) {
  testing::EnsureQtApp();
  // Group 1 stops at a "#", so "zip.html#top" gives "zip.html", while "#top" gives an empty target
  // and is skipped as a jump within the page.
  const QRegularExpression href(R"(href\s*=\s*"([^"#]*)(#[^"]*)?")");
  int pages = 0, links = 0;
  for (QDirIterator it(":/help/mimkelv", {"*.html"}); it.hasNext();) {
    const QString page = it.next();
    ++pages;
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    EXPECT_FALSE(html.contains("<script", Qt::CaseInsensitive)) << page.toStdString();
    for (auto m = href.globalMatch(html); m.hasNext();) {
      const QString target = m.next().captured(1);
      if (target.isEmpty()) continue;
      ++links;
      EXPECT_FALSE(target.contains("://")) << page.toStdString() << " links outside";
      // Targets are relative, so each is looked up from the folder of the page that holds it.
      EXPECT_TRUE(QFile::exists(QFileInfo(page).dir().filePath(target)))
          << page.toStdString() << " -> " << target.toStdString();
    }
  }
  // Without these counts the test would pass with nothing checked if the resource folder came up
  // empty.
  EXPECT_GE(pages, 8);
  EXPECT_GT(links, pages);
}

}  // namespace
}  // namespace mimkelv
