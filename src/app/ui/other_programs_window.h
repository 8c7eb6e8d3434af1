// The information window of main option 6: the program's companion tools.
#pragma once

#include <QDialog>

namespace mimkelv {

class OtherProgramsWindow : public QDialog {
  Q_OBJECT

 public:
  explicit OtherProgramsWindow(QWidget* parent = nullptr);
};

}  // namespace mimkelv
