/*
 * Runs the program's questions to the user as modal Qt dialogs, each call blocking until its box
 * is closed. The port's own enums are translated to Qt's buttons and icons on the way in and back
 * to an Answer on the way out, so callers need no Qt types. Message, question and prompt texts are
 * set to plain text before the box is shown, and the boxes share one parent, which may be null.
 */
#include "platform/qt/qt_dialogs.h"

#include <QColorDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>

namespace mimkelv {
namespace {

// Texts in the boxes come from the program and from outside (mail headers, names): never markup.
void ShowPlain(QMessageBox& box) { box.setTextFormat(Qt::PlainText); }

// A long prompt wraps within a share of the screen instead of stretching the box past its edge.
void WrapPrompt(QInputDialog& dialog) {
  // On a screen 1920 pixels wide the limit is 1280; 640 stands in when there is no screen.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int width = screen ? screen->availableGeometry().width() * 2 / 3 : 640;
  // Only labels that already exist are found, so this has to run after setLabelText.
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setMaximumWidth(width);
  }
}

}  // namespace

QString QtDialogs::TitleOr(const std::string& title) const {
  return title.empty() ? default_title_ : QString::fromStdString(title);
}

void QtDialogs::Message(const std::string& text, const std::string& title) {
  QMessageBox box(QMessageBox::NoIcon, TitleOr(title), QString::fromStdString(text),
                  QMessageBox::Ok, parent_);
  ShowPlain(box);
  box.exec();
}

// The box offers just the buttons of the chosen set. Closing it without a click gives Qt's escape
// button: Cancel where there is one, No in the two sets that have Yes and No but no Cancel, and Ok
// when it stands alone.
Answer QtDialogs::Ask(const std::string& text, const std::string& title, Buttons buttons, Icon icon,
                      Answer default_button) {
  QMessageBox::StandardButtons set;
  switch (buttons) {
    case Buttons::kOk:
      set = QMessageBox::Ok;
      break;
    case Buttons::kOkCancel:
      set = QMessageBox::Ok | QMessageBox::Cancel;
      break;
    case Buttons::kYesNo:
      set = QMessageBox::Yes | QMessageBox::No;
      break;
    case Buttons::kYesNoCancel:
      set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      break;
    case Buttons::kYesNoYesToAll:
      set = QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll;
      break;
  }
  QMessageBox::Icon qicon = QMessageBox::NoIcon;
  switch (icon) {
    case Icon::kNone:
      break;
    case Icon::kInformation:
      qicon = QMessageBox::Information;
      break;
    case Icon::kQuestion:
      qicon = QMessageBox::Question;
      break;
    case Icon::kExclamation:
      qicon = QMessageBox::Warning;
      break;
    case Icon::kCritical:
      qicon = QMessageBox::Critical;
      break;
  }
  QMessageBox box(qicon, TitleOr(title), QString::fromStdString(text), set, parent_);
  ShowPlain(box);
  const auto to_q = [](Answer a) {
    switch (a) {
      case Answer::kOk:
        return QMessageBox::Ok;
      case Answer::kCancel:
        return QMessageBox::Cancel;
      case Answer::kYes:
        return QMessageBox::Yes;
      case Answer::kNo:
        return QMessageBox::No;
      case Answer::kYesToAll:
        return QMessageBox::YesToAll;
    }
    // Reached only by a value outside the enum, since each named answer returns above.
    return QMessageBox::Ok;
  };
  // The default has to be one of the buttons in the set; Qt ignores any other.
  box.setDefaultButton(to_q(default_button));
  switch (box.exec()) {
    case QMessageBox::Yes:
      return Answer::kYes;
    case QMessageBox::No:
      return Answer::kNo;
    case QMessageBox::YesToAll:
      return Answer::kYesToAll;
    case QMessageBox::Ok:
      return Answer::kOk;
    default:
      // Cancel arrives here, as does any result that is not one of the buttons above.
      return Answer::kCancel;
  }
}

std::optional<std::string> QtDialogs::Input(const std::string& prompt, const std::string& title,
                                            const std::string& default_text, bool masked) {
  QInputDialog dialog(parent_);
  dialog.setWindowTitle(TitleOr(title));
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setLabelText(QString::fromStdString(prompt));
  dialog.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
  dialog.setTextValue(QString::fromStdString(default_text));
  WrapPrompt(dialog);
  // Cancelling is kept apart from an accepted empty text: the first gives nullopt, the second an
  // empty string.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue().toStdString();
}

std::optional<Rgb> QtDialogs::ChooseColor(Rgb initial) {
  const QColor c = QColorDialog::getColor(QColor(initial.r, initial.g, initial.b), parent_);
  // The colour dialog reports a cancel as an invalid colour.
  if (!c.isValid()) return std::nullopt;
  return Rgb{c.red(), c.green(), c.blue()};
}

}  // namespace mimkelv
