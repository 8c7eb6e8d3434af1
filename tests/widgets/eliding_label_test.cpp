/*
 * Checks that a label too narrow for its text shows a shortened form while its stored text stays
 * whole.
 */
#include "widgets/eliding_label.h"

#include <gtest/gtest.h>

#include "support/qt_app.h"

namespace mimkelv {
namespace {

TEST(ElidingLabelTest, ALongTextLosesItsMiddleAndKeepsBothEnds) {
  testing::EnsureQtApp();
  const QString path = "/home/someone/projects/mimkelv-gui-a/data/misc/abcdefghijklmnopqrst.mim";
  ElidingLabel label(path);
  // Half the needed width forces the text to be shortened.
  label.resize(label.fontMetrics().horizontalAdvance(path) / 2, 20);
  const QString shown = label.ShownText();
  EXPECT_EQ(label.text(), path);  // what the logic reads back stays whole
  EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
  EXPECT_TRUE(shown.startsWith("/home")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(".mim")) << shown.toStdString();
  EXPECT_LE(label.fontMetrics().horizontalAdvance(shown), label.contentsRect().width());

  // Ten spare pixels let the whole path fit again.
  label.resize(label.fontMetrics().horizontalAdvance(path) + 10, 20);
  EXPECT_EQ(label.ShownText(), path);
  // Far too narrow for one line, so only wrapping can explain the full text.
  label.resize(40, 200);
  label.setWordWrap(true);
  EXPECT_EQ(label.ShownText(), path);  // a wrapping label shows all of its text
}

}  // namespace
}  // namespace mimkelv
