/*
 * Opens real message, question and input boxes and examines the label that holds their text. These
 * calls block until the box closes, so a test first queues a callback through WhenShown and then
 * makes the call. The callback runs inside the box's own event loop, checks the label and rejects
 * the box. A counter or flag set there shows afterwards that the check ran.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <functional>

#include "platform/qt/qt_dialogs.h"
#include "support/qt_app.h"

namespace mimkelv {
namespace {

// Runs look on the box once it is up, then closes it with Escape's answer.
void WhenShown(std::function<void(QWidget*)> look) {
  QTimer::singleShot(0, [look] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    look(box);
    if (auto* d = qobject_cast<QDialog*>(box)) d->reject();
  });
}

QLabel* LabelShowing(QWidget* box, const QString& text) {
  for (QLabel* label : box->findChildren<QLabel*>())
    if (label->text() == text) return label;
  return nullptr;
}

TEST(QtDialogsTest, OutsideTextIsShownAsPlainTextInEveryBox) {
  testing::EnsureQtApp();
  QtDialogs dialogs("MIM Kelvora 2003");
  const std::string header = "Subject: <h1>HUGE</h1><b>bold</b> look for <BR> here";
  const QString shown = QString::fromStdString(header);
  int looked = 0;
  auto plain = [&](QWidget* box) {
    QLabel* label = LabelShowing(box, shown);
    // A failed ASSERT leaves just this lambda: WhenShown still rejects the box, so the blocked
    // call returns and the count at the end falls short.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    ++looked;
  };
  WhenShown(plain);
  dialogs.Message(header, "");
  WhenShown(plain);
  dialogs.Ask(header, "", Buttons::kYesNo, Icon::kExclamation, Answer::kYes);
  WhenShown(plain);
  EXPECT_FALSE(dialogs.Input(header, "", "", false).has_value());
  EXPECT_EQ(looked, 3);
}

TEST(QtDialogsTest, ALongPromptWrapsWithinTheScreen) {
  testing::EnsureQtApp();
  QtDialogs dialogs("MIM Kelvora 2003");
  std::string prompt;
  // Forty copies of 41 characters make one line of 1640, too wide for common screens unless the
  // label wraps.
  for (int i = 0; i < 40; ++i) prompt += "This archive is protected by a password. ";
  bool looked = false;
  WhenShown([&](QWidget* box) {
    const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
    EXPECT_LE(box->width(), screen);
    QLabel* label = LabelShowing(box, QString::fromStdString(prompt));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->wordWrap());
    looked = true;
  });
  EXPECT_FALSE(dialogs.Input(prompt, "", "", true).has_value());
  EXPECT_TRUE(looked);
}

}  // namespace
}  // namespace mimkelv
