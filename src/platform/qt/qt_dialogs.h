// The Dialogs port over QMessageBox, QInputDialog and QColorDialog.
#pragma once

#include <QString>
#include <QWidget>

#include "platform/dialogs.h"

namespace mimkelv {

class QtDialogs : public Dialogs {
 public:
  // default_title stands in when a caller gives no title (the program's caption).
  explicit QtDialogs(QString default_title) : default_title_(std::move(default_title)) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

  void Message(const std::string& text, const std::string& title) override;
  Answer Ask(const std::string& text, const std::string& title, Buttons buttons, Icon icon,
             Answer default_button) override;
  std::optional<std::string> Input(const std::string& prompt, const std::string& title,
                                   const std::string& default_text, bool masked) override;
  std::optional<Rgb> ChooseColor(Rgb initial) override;

 private:
  QString TitleOr(const std::string& title) const;
  QWidget* parent_ = nullptr;
  QString default_title_;
};

}  // namespace mimkelv
