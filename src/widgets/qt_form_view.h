// FormView over a Qt window: controls are found by their object names below the root widget.
// Labels, buttons, line edits, group boxes, menus and menu items (QAction) are understood;
// the root's own name stands for its caption. Lists take a path through their "path" property.
// A name the window does not have is reported as a critical message (and asserts in debug
// builds); the call then does nothing.
#pragma once

#include <QList>
#include <QObject>
#include <QWidget>

#include "platform/form_view.h"

namespace mimkelv {

class QtFormView : public virtual FormView {
 public:
  explicit QtFormView(QWidget* root) : root_(root) {}

  std::string Text(std::string_view name) const override;
  void SetText(std::string_view name, const std::string& text) override;
  bool Visible(std::string_view name) const override;
  void SetVisible(std::string_view name, bool visible) override;
  bool Checked(std::string_view name) const override;
  void SetChecked(std::string_view name, bool checked) override;
  int Left(std::string_view name) const override;
  int Top(std::string_view name) const override;
  void Move(std::string_view name, int left, int top) override;
  void SetWidth(std::string_view name, int width) override;
  void SetForeColor(std::string_view name, Rgb colour) override;
  void SetBackColor(std::string_view name, Rgb colour) override;
  std::string Path(std::string_view name) const override;
  void SetPath(std::string_view name, const std::string& path) override;
  void SetFocus(std::string_view name) override;
  void SetEnabled(std::string_view name, bool enabled) override;
  std::vector<std::string> Items(std::string_view name) const override;
  void AddItem(std::string_view name, const std::string& text) override;
  void ClearItems(std::string_view name) override;

  // The objects named name inside window, without looking into the other windows it owns
  // (dialogs and windows made with it as parent); its menus are its own.
  static QList<QObject*> Controls(const QWidget* window, const QString& name);

 protected:
  QObject* Find(std::string_view name) const;
  QWidget* FindWidget(std::string_view name) const;

 private:
  QWidget* root_;
};

}  // namespace mimkelv
