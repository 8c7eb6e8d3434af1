#include "decode/ui/decode_tools_ui.h"

#include <QCoreApplication>

#include "decode/ui/naming_window.h"
#include "decode/ui/text_editor_window.h"
#include "decode/ui/trouble_assistant_window.h"

namespace mimkelv {

DecodeToolsUi::DecodeToolsUi(AppState& state, Dialogs& dialogs, Shell& shell,
                             ProgramControl& program, QWidget* parent, std::string qp_tool)
    : state_(state),
      dialogs_(dialogs),
      shell_(shell),
      program_(program),
      parent_(parent),
      qp_tool_(qp_tool.empty() ? (QCoreApplication::applicationDirPath() + "/qpkelv").toStdString()
                               : std::move(qp_tool)) {}

DecodeToolsUi::~DecodeToolsUi() {
  delete naming_.data();
  delete assistant_.data();
  delete editor_.data();
}

void DecodeToolsUi::OpenNamingWindow(const std::string& hint) {
  delete naming_.data();
  naming_ = new NamingWindow(state_, dialogs_, program_, hint, parent_);
  naming_->setAttribute(Qt::WA_DeleteOnClose);
  naming_->show();
  naming_->raise();
  naming_->activateWindow();
}

void DecodeToolsUi::OpenTroubleAssistant() {
  if (!assistant_)
    assistant_ = new TroubleAssistantWindow(state_, dialogs_, shell_, program_, qp_tool_, parent_);
  else
    assistant_->logic().Load();
  assistant_->show();
  assistant_->raise();
  assistant_->activateWindow();
}

void DecodeToolsUi::OpenTextEditor(const std::string& path) {
  auto* editor = new TextEditorWindow(dialogs_, parent_);
  if (!editor->OpenFile(path)) {
    delete editor;
    return;
  }
  editor_ = editor;
  editor->show();
  editor->raise();
  editor->activateWindow();
}

}  // namespace mimkelv
