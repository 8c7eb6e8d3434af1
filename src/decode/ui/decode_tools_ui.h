// The windows that help when a file does not decode, as the decode run and the Shell port reach
// them: the naming window, the trouble assistant and the built-in text editor.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "core/app_state.h"
#include "decode/decode_handovers.h"
#include "decode/ui/naming_window.h"
#include "decode/ui/text_editor_window.h"
#include "decode/ui/trouble_assistant_window.h"
#include "platform/dialogs.h"
#include "platform/program_control.h"
#include "platform/shell.h"

namespace mimkelv {

class DecodeToolsUi : public DecodeHandovers {
 public:
  // parent owns the windows; qp_tool is the quoted-printable tool's path (empty: the program
  // "qpkelv" beside this one).
  DecodeToolsUi(AppState& state, Dialogs& dialogs, Shell& shell, ProgramControl& program,
                QWidget* parent, std::string qp_tool = {});
  ~DecodeToolsUi() override;

  void OpenNamingWindow(const std::string& hint) override;
  void OpenTroubleAssistant() override;
  // A new editor window on path.
  void OpenTextEditor(const std::string& path);

  NamingWindow* naming() const { return naming_.data(); }
  TroubleAssistantWindow* assistant() const { return assistant_.data(); }
  TextEditorWindow* editor() const { return editor_.data(); }

 private:
  AppState& state_;
  Dialogs& dialogs_;
  ProgramControl& program_;
  QWidget* parent_;
  std::string qp_tool_;
  // The assistant's shell: the quoted-printable tool runs without blocking and what it wrote is
  // shown when it ends; everything else goes to the shell it wraps.
  class QpToolShell;
  std::unique_ptr<QpToolShell> qp_shell_;
  QPointer<NamingWindow> naming_;
  QPointer<TroubleAssistantWindow> assistant_;
  QPointer<TextEditorWindow> editor_;
};

}  // namespace mimkelv
