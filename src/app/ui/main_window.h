// The main window swit: the option panel Picture1 with the six main options over the star field,
// the status line, the decoded-files panel Picture2, the create panel Picture4 and the menus.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include "app/main_options.h"
#include "app/main_routes.h"
#include "app/main_view.h"
#include "core/app_state.h"
#include "platform/dialogs.h"
#include "widgets/qt_form_view.h"
#include "platform/shell.h"

class QLabel;
class QMenu;

namespace mimkelv {

class AboutBox;
class CreatePanelActions;
class DirectoryList;
class OtherProgramsWindow;
class StarPanel;

class MainWindow : public QMainWindow, public MainView, public CreatePanelParts, public QtFormView {
  Q_OBJECT

 public:
  MainWindow(AppState& state, Dialogs& dialogs, Shell& shell, MainRoutes& routes);
  ~MainWindow() override;

  void SetDispatcher(MainDispatcher* dispatcher) { dispatcher_ = dispatcher; }
  // The wizard that answers the create panel's controls.
  void SetCreatePanelActions(CreatePanelActions* actions);
  // Shows the window with its splash picture over the top-left corner for 3 seconds.
  void ShowWithSplash();

  // MainView
  void ApplyWindowSize() override;
  void CenterOnScreen() override;
  void ShowAboutBox() override;
  void ShowOtherProgramsInfo() override;

  // MainWindowParts
  void SetFileLabel(const std::string& text) override;
  void SetStatusLine(const std::string& text) override;
  void ShowOptionPanel() override;
  void SetStarFieldRunning(bool running) override;
  void ClearMainOptions() override;
  void ShowProgressStrip(bool shown) override;
  void SetProgressLeft(int twips) override;
  CreatePanelParts& CreatePanel() override { return *this; }

  // CreatePanelParts
  void ShowCreatePanel(bool shown) override;
  void ShowOptionFrame(bool shown) override;
  void ShowEncodingFrame(bool shown) override;
  void ClearOptionChoice(int i) override;
  std::string EncodingChoiceCaption(int i) const override;
  void SetEncodingChoiceCaption(int i, const std::string& caption) override;
  EncodingChoiceSet EncodingSet() const override { return encoding_choices_; }
  void SetEncodingSet(EncodingChoiceSet set) override { encoding_choices_ = set; }
  void ClearEncodingChoice(int i) override;
  void SetHeading(const std::string& text) override;
  CreateStep Step() const override { return step_; }
  std::string StepText() const override;
  void SetStep(CreateStep step, const std::string& text) override;
  void SetNextCaption(const std::string& caption) override;
  void FocusNext() override;
  void MakeNextDefault() override;
  std::string DirectoryPath() const override;
  int ControlTop(CreatePanelControl control) const override;
  void PlaceControl(CreatePanelControl control, int left, int top) override;

  // The panels that other subsystems fill with their own controls: the decoded-files panel
  // Picture2 and the create panel Picture4.
  QWidget* DecodedFilesArea() const { return picture2_; }
  QWidget* CreatePanelArea() const { return picture4_; }

  StarPanel* OptionPanel() const { return picture1_; }
  AboutBox* About() const;

 protected:
  void closeEvent(QCloseEvent* e) override;
  // Files dropped from a file manager go to the dispatcher as local paths.
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void BuildOptionPanel();
  void BuildProgressStrip();
  void BuildCreatePanel();
  void FollowCreateFrames();
  void BuildMenus();
  void Run(int option);
  // Whether the create panel's wizard was set; a click without one is a wiring fault.
  bool Wizard() const;
  QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry);

  AppState& state_;
  Dialogs& dialogs_;
  Shell& shell_;
  MainRoutes& routes_;
  MainDispatcher* dispatcher_ = nullptr;
  CreatePanelActions* create_actions_ = nullptr;
  CreateStep step_ = CreateStep::kChooseDirectory;
  EncodingChoiceSet encoding_choices_ = EncodingChoiceSet::kEncoders;

  QWidget* form_ = nullptr;
  StarPanel* picture1_ = nullptr;
  QWidget* picture2_ = nullptr;
  QWidget* picture4_ = nullptr;
  QWidget* frame1_ = nullptr;  // the create panel's option frame
  QWidget* frame2_ = nullptr;  // the encoding frame over it
  DirectoryList* dir1_ = nullptr;
  QWidget* picture5_ = nullptr;
  QWidget* picture6_ = nullptr;
  QLabel* picture3_ = nullptr;
  QLabel* image1_ = nullptr;
  QLabel* image2_ = nullptr;
  QPointer<AboutBox> about_;
  QPointer<OtherProgramsWindow> info_;
};

}  // namespace mimkelv
