/*
 * Shows a small wait window with two percentage bars while the caller works on the interface
 * thread. Since that work keeps the event loop from running, Show and SetBar process pending
 * events themselves so that the window is painted. Show sets both bars back to zero before the
 * window appears, and decides whether the second one is seen.
 */
#include "platform/qt/qt_progress_panel.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

#include "platform/qt/twips.h"

namespace mimkelv {

// With CustomizeWindowHint only the hints named here apply, so the title bar gets no close button.
QtProgressPanel::QtProgressPanel(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
  setObjectName("SavPic");
  setWindowTitle(" ");
  setFixedSize(Px(4350), Px(1500));
  auto* text = new QLabel("Please wait, wrting files to the disk", this);
  text->setObjectName("Label1");
  text->setGeometry(TwipsRect(120, 120, 4110, 255));
  text->setAlignment(Qt::AlignCenter);
  for (int i = 0; i < 2; ++i) {
    bars_[i] = new QProgressBar(this);
    bars_[i]->setObjectName(i == 0 ? "Picture1" : "Picture2");
    // The rows lie 420 twips apart, at 480 and 900.
    bars_[i]->setGeometry(TwipsRect(120, 480 + i * 420, 3750, 255));
    bars_[i]->setRange(0, 100);
    bars_[i]->setTextVisible(false);
    labels_[i] = new QLabel("0%", this);
    labels_[i]->setObjectName(i == 0 ? "Label2" : "Label3");
    labels_[i]->setGeometry(TwipsRect(3900, 480 + i * 420, 420, 255));
  }
}

void QtProgressPanel::Show(bool with_file_bar) {
  for (int i = 0; i < 2; ++i) SetBar(i, 0);
  bars_[1]->setVisible(with_file_bar);
  labels_[1]->setVisible(with_file_bar);
  show();
  raise();
  // User input is left in the queue, so a click cannot start another action in the middle of the
  // caller's work.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtProgressPanel::SetBar(int bar, int percent) {
  if (bar < 0 || bar > 1) return;
  bars_[bar]->setValue(percent);
  labels_[bar]->setText(QString::number(percent) + "%");
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtProgressPanel::Hide() { hide(); }

}  // namespace mimkelv
