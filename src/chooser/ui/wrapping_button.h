// A push button whose caption wraps onto several lines, as the merge page's long captions need.
#pragma once

#include <QPushButton>

namespace mimkelv {

class WrappingButton : public QPushButton {
  Q_OBJECT

 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

}  // namespace mimkelv
