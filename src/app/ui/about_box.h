// The about box AboutBox: the title with its shadow and the version over its own star field.
#pragma once

#include <QDialog>

#include "app/editions.h"
#include "platform/shell.h"

class QPushButton;

namespace mimkelv {

class StarPanel;

class AboutBox : public QDialog {
  Q_OBJECT

 public:
  AboutBox(const EditionTexts& edition, Shell& shell, QWidget* parent = nullptr);
  StarPanel* Stars() const { return stars_; }

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  StarPanel* stars_ = nullptr;
  QPushButton* view_help_ = nullptr;
};

}  // namespace mimkelv
