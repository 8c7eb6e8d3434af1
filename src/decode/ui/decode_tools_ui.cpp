/*
 * Opens the helper windows and keeps track of them through QPointers, which turn null when Qt
 * deletes a window. The naming window is replaced on each call, the assistant is reused while it
 * exists, and each text editor is a new window. The assistant works through a shell wrapper that
 * picks out the quoted-printable tool and passes other requests on.
 */
#include "decode/ui/decode_tools_ui.h"

#include <QCoreApplication>
#include <QProcess>

#include "decode/ui/naming_window.h"
#include "decode/ui/text_editor_window.h"
#include "decode/ui/trouble_assistant_window.h"

namespace mimkelv {

class DecodeToolsUi::QpToolShell : public Shell {
 public:
  QpToolShell(Shell& shell, Dialogs& dialogs, std::string tool, QWidget* parent)
      : shell_(shell), dialogs_(dialogs), tool_(std::move(tool)), parent_(parent) {}

  bool OpenDocument(const std::string& path) override { return shell_.OpenDocument(path); }
  void OpenTextEditor(const std::string& path) override { shell_.OpenTextEditor(path); }
  void OpenHelp(const std::string& help_file) override { shell_.OpenHelp(help_file); }

  bool StartProgram(const std::string& program, const std::vector<std::string>& args) override {
    // Compared as an exact string, which works because the assistant is given the same qp_tool_.
    if (program != tool_) return shell_.StartProgram(program, args);
    auto* process = new QProcess(parent_);
    QStringList list;
    for (const auto& a : args) list << QString::fromStdString(a);
    Dialogs* dialogs = &dialogs_;  // outlives the windows, unlike this wrapper
    QObject::connect(process, &QProcess::finished, process, [dialogs, process] {
      const QString said =
          QString::fromLocal8Bit(process->readAllStandardOutput() + process->readAllStandardError())
              .trimmed();
      process->deleteLater();
      if (!said.isEmpty()) dialogs->Message(said.toStdString(), {});
    });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process](QProcess::ProcessError e) {
                       // A process that never started emits no finished signal, so it is disposed
                       // of here. deleteLater rather than delete, because waitForStarted below
                       // still uses the object.
                       if (e == QProcess::FailedToStart) process->deleteLater();
                     });
    process->start(QString::fromStdString(program), list);
    // Blocks for at most five seconds, and only for the start; the tool's end arrives by signal.
    return process->waitForStarted(5000);
  }

 private:
  Shell& shell_;
  Dialogs& dialogs_;
  std::string tool_;
  QWidget* parent_;
};

// qp_shell_ is built from qp_tool_, so qp_tool_ has to stay declared before it.
DecodeToolsUi::DecodeToolsUi(AppState& state, Dialogs& dialogs, Shell& shell,
                             ProgramControl& program, QWidget* parent, std::string qp_tool)
    : state_(state),
      dialogs_(dialogs),
      program_(program),
      parent_(parent),
      qp_tool_(qp_tool.empty() ? (QCoreApplication::applicationDirPath() + "/qpkelv").toStdString()
                               : std::move(qp_tool)),
      qp_shell_(std::make_unique<QpToolShell>(shell, dialogs, qp_tool_, parent)) {}

// Windows the parent has already deleted read as null here. The assistant has to go before
// qp_shell_, which it was given by reference.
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
    assistant_ =
        new TroubleAssistantWindow(state_, dialogs_, *qp_shell_, program_, qp_tool_, parent_);
  else
    assistant_->logic().Load();
  assistant_->show();
  assistant_->raise();
  assistant_->activateWindow();
}

void DecodeToolsUi::OpenTextEditor(const std::string& path) {
  auto* editor = new TextEditorWindow(dialogs_, parent_);
  // A file that cannot be opened leaves editor_ on the previous window.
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
