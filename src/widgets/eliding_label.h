// A one-line label (one that does not wrap) that shows a text too long for it with its middle left
// out
// ("/home/…/name.mim") and gives the whole text as its tooltip. text() stays the whole text.
#pragma once

#include <QLabel>

namespace mimkelv {

class ElidingLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

  // The text as it is painted now.
  QString ShownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
};

}  // namespace mimkelv
