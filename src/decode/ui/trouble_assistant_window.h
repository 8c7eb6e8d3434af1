// The decode trouble assistant Form3: the main page with its four options, the tutorial frame
// Frame1 with the practice text and the menu "&File", and the other-options frame Frame2.
#pragma once

#include <QMainWindow>
#include <QPlainTextEdit>
#include <memory>
#include <string>

#include "core/app_state.h"
#include "decode/trouble_assistant.h"
#include "widgets/qt_form_view.h"

namespace mimkelv {

// The practice text box; its text keeps CR LF line breaks as the tutorial's check expects.
class PracticeTextBox : public QPlainTextEdit {
  Q_OBJECT
  Q_PROPERTY(QString text READ crlfText WRITE setCrlfText)

 public:
  using QPlainTextEdit::QPlainTextEdit;
  QString crlfText() const;
  void setCrlfText(const QString& text);
};

class TroubleAssistantWindow : public QMainWindow, public QtFormView {
  Q_OBJECT

 public:
  // qp_tool is the path of the quoted-printable tool.
  TroubleAssistantWindow(AppState& state, Dialogs& dialogs, Shell& shell, ProgramControl& program,
                         std::string qp_tool, QWidget* parent = nullptr);
  ~TroubleAssistantWindow() override;

  TroubleAssistant& logic() { return *logic_; }

 private:
  void BuildMainPage(QWidget* page);
  void BuildTutorial(QWidget* page);
  void BuildOtherOptions(QWidget* page);

  std::unique_ptr<TroubleAssistant> logic_;
};

}  // namespace mimkelv
