// The window Form4 in its naming role, "File name not found": the kind of file to call encoded
// data that has no name (five options or a typed extension), "OK" and "Cancel". It does not block
// the main window.
#pragma once

#include <QWidget>

#include "core/app_state.h"
#include "platform/dialogs.h"
#include "platform/program_control.h"
#include "widgets/qt_form_view.h"

namespace mimkelv {

class NamingWindow : public QWidget, public QtFormView {
  Q_OBJECT

 public:
  // hint is the blue line: empty, "It appears to be a Jpg file" or "It appears to be a Gif file".
  NamingWindow(AppState& state, Dialogs& dialogs, ProgramControl& program, const std::string& hint,
               QWidget* parent = nullptr);

  void Ok();
  void Cancel();

 private:
  AppState& state_;
  Dialogs& dialogs_;
  ProgramControl& program_;
};

}  // namespace mimkelv
