// Shows the archive windows on a sample archive and saves a picture of each (for looking at
// them by eye): preview OUTDIR.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>

#include "archive/ui/archive_window.h"
#include "archive/ui/create_panel.h"
#include "archive/ui/listing_dialog.h"
#include "archive/zip_library.h"
#include "fakes/fake_archive_hooks.h"
#include "widgets/directory_list.h"
#include "widgets/drive_list.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_job_runner.h"
#include "widgets/qt_form_view.h"
#include "platform/qt/qt_program_control.h"
#include "platform/qt/qt_shell.h"
#include "widgets/twips.h"
#include "support/temp_dir.h"

using namespace mimkelv;

namespace {

// The main window's create panel as far as the wizard uses it.
class Picture4Host : public QWidget,
                     public MainWindowParts,
                     public CreatePanelParts,
                     public QtFormView {
 public:
  // Handing the widget itself to QtFormView works because QWidget is the first base and so already
  // built. The object names set below are the contract: the overrides, Name() and main() reach the
  // controls by these strings, so a renamed control is no longer found.
  Picture4Host() : QtFormView(this) {
    setObjectName("swit");
    resize(Px(4180), Px(3000));
    auto* status = new QLabel(this);
    status->setObjectName("Label5");
    status->setGeometry(TwipsRect(0, 30, 4095, 255));
    status->setAlignment(Qt::AlignCenter);
    picture4 = new QWidget(this);
    picture4->setObjectName("Picture4");
    picture4->setGeometry(TwipsRect(240, 240, 3615, 2174));
    // A plain child widget does not paint its own background, so the grey set in the palette would
    // not show without this.
    picture4->setAutoFillBackground(true);
    QPalette p = picture4->palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    picture4->setPalette(p);
    auto* heading = new QLabel("Creating a new regular ZIP file", picture4);
    heading->setObjectName("Label2");
    heading->setGeometry(TwipsRect(120, 30, 3400, 240));
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setItalic(true);
    hf.setUnderline(true);
    heading->setFont(hf);
    auto* step = new QLabel(picture4);
    step->setObjectName("Label4");
    step->setGeometry(TwipsRect(120, 300, 3400, 380));
    step->setWordWrap(true);
    auto* dir = new DirectoryList(picture4);
    dir->setObjectName("Dir1");
    dir->setGeometry(TwipsRect(120, 700, 2535, 975));
    auto* drive = new DriveList(picture4);
    drive->setObjectName("Drive1");
    drive->setGeometry(TwipsRect(120, 1720, 2535, 315));
    auto* next = new QPushButton("&Next >", picture4);
    next->setObjectName("Command1");
    next->setGeometry(TwipsRect(2760, 960, 780, 375));
    auto* cancel = new QPushButton("Cancel", picture4);
    cancel->setObjectName("Command2");
    cancel->setGeometry(TwipsRect(2760, 1680, 780, 375));
    // The wizard's option buttons have to exist under the names Opti(1) to Opti(5), but not be
    // seen: at x = 5000 they lie beyond the panel's right edge and are clipped from the pictures.
    for (int i = 1; i <= 5; ++i) {
      auto* b = new QRadioButton(picture4);
      b->setObjectName(QString("Opti(%1)").arg(i));
      b->move(5000, 0);
    }
  }
  // The option panel, star field and progress strip have no counterpart here, so calls for them
  // are dropped. The status line is real and goes to Label5.
  void SetFileLabel(const std::string&) override {}
  void SetStatusLine(const std::string& text) override { SetText("Label5", text); }
  void ShowOptionPanel() override {}
  void SetStarFieldRunning(bool) override {}
  void ClearMainOptions() override {}
  void ShowProgressStrip(bool) override {}
  void SetProgressLeft(int) override {}
  // One object plays both roles, so the wizard's step and its labels are the same whichever
  // interface they are reached through.
  CreatePanelParts& CreatePanel() override { return *this; }

  void ShowCreatePanel(bool shown) override { picture4->setVisible(shown); }
  void ShowOptionFrame(bool) override {}
  void ShowEncodingFrame(bool) override {}
  void ClearOptionChoice(int i) override { SetChecked("Opti(" + std::to_string(i) + ")", false); }
  std::string EncodingChoiceCaption(int) const override { return {}; }
  void SetEncodingChoiceCaption(int, const std::string&) override {}
  // The answer is fixed and the setter below ignores its argument, so a set chosen by the wizard
  // is not reported back.
  EncodingChoiceSet EncodingSet() const override { return EncodingChoiceSet::kEncoders; }
  void SetEncodingSet(EncodingChoiceSet) override {}
  void ClearEncodingChoice(int) override {}
  void SetHeading(const std::string& text) override { SetText("Label2", text); }
  CreateStep Step() const override { return step; }
  std::string StepText() const override { return Text("Label4"); }
  // The step is kept in a field, its text only in Label4, where StepText() reads it back. Setting
  // both here keeps them in agreement.
  void SetStep(CreateStep s, const std::string& text) override {
    step = s;
    SetText("Label4", text);
  }
  void SetNextCaption(const std::string& caption) override { SetText("Command1", caption); }
  void FocusNext() override { SetFocus("Command1"); }
  // Goes through the buttons of the panel, later additions included, so that setting Command1 also
  // clears the default from the others.
  void MakeNextDefault() override {
    for (auto* b : picture4->findChildren<QPushButton*>())
      b->setDefault(b->objectName() == "Command1");
  }
  std::string DirectoryPath() const override { return Path("Dir1"); }
  int ControlTop(CreatePanelControl control) const override { return Top(Name(control)); }
  void PlaceControl(CreatePanelControl control, int left, int top) override {
    Move(Name(control), left, top);
  }
  // Owned by this widget as its Qt parent. It is public because main() passes it to CreatePanel as
  // the place for the wizard's own controls.
  QWidget* picture4;
  // Inside the constructor a local label of the same name hides this field.
  CreateStep step = CreateStep::kChooseDirectory;

 private:
  static const char* Name(CreatePanelControl control) {
    switch (control) {
      case CreatePanelControl::kHeading:
        return "Label2";
      case CreatePanelControl::kDirList:
        return "Dir1";
      case CreatePanelControl::kDriveList:
        return "Drive1";
      case CreatePanelControl::kNext:
        return "Command1";
      case CreatePanelControl::kCancel:
        return "Command2";
    }
    // Reached only by a value that the switch does not list.
    return "";
  }
};

// The widget is rendered together with its children, and the file extension picks the image
// format. The output directory must already exist, as saving does not create it.
void Save(QWidget* w, const QString& path) { w->grab().save(path); }

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = argc > 1 ? argv[1] : ".";
  // Declared ahead of the windows and the job runner, so it is destroyed after them and their
  // paths stay valid while they live.
  testing::TempDir root;
  std::filesystem::create_directory(root.File("work"));
  std::vector<std::string> files;
  const char* kinds[] = {"txt", "exe", "jpg", "html", "pdf"};
  // Kind, size and content all follow from i: i = 1 gives Sample1.exe with 997 bytes of 'b', i = 2
  // gives Sample2.jpg with 1994 bytes of 'c', and i = 25 gives Sample25.txt with 24925 bytes of
  // 'z'. The wizard step below picks the first two by name, so a change to this pattern must be
  // carried there.
  for (int i = 1; i <= 25; ++i) {
    const std::string name = root.File("Sample" + std::to_string(i) + "." + kinds[i % 5]);
    testing::WriteFile(name, std::string(static_cast<std::size_t>(i) * 997, 'a' + i % 26));
    files.push_back(name);
  }
  // Packed without a password, and before any window is made, since both the archive window and
  // the listing read this file through SelectedDir and SelectedName.
  ZipAdd(root.File("Pictures.zip"), files, {});
  AppState state;
  state.Edition = 2;
  state.SelectedDir = root.path();
  state.SelectedName = "Pictures.zip";
  state.WorkDir = root.File("work");
  state.NoCommandFile = 3;
  QtDialogs dialogs("MIM Kelvora 2003");
  QtShell shell;
  QtProgramControl program;
  testing::FakeArchiveHost host;
  testing::FakeArchiveChooser chooser;
  testing::FakeHtxBooks books;
  QtJobRunner jobs;
  ArchiveWindow window(state, host, dialogs, shell, program, chooser, books, jobs);
  window.OpenArchive();
  window.logic().PickRow(1);
  window.logic().Hint(ArchiveAction::kRepack);
  ListingDialog listing(state, program, jobs);
  listing.ListSelectedFile();
  listing.show();
  Picture4Host main;
  main.show();
  testing::FakeEncodingChoices encoding;
  CreatePanel panel(main.picture4, state, main, dialogs, chooser, books, encoding, host, jobs);
  // The wizard takes the target directory from Dir1 through DirectoryPath(), so it is set before
  // the first Next().
  main.findChild<DirectoryList*>("Dir1")->setPath(QString::fromStdString(root.path()));
  main.SetStep(CreateStep::kChooseDirectory,
               "Step One - Select a directory to create the new ZIP file in");
  // The timer fires once app.exec() is running, which gives threaded jobs half a second of event
  // loop to deliver their results before the pictures are taken. Capturing by reference is sound
  // because main() stays in exec() while the callback can run.
  QTimer::singleShot(500, [&] {
    Save(&window, out + "/tovak.png");
    // Shown and raised above its siblings just for its own picture, then hidden again.
    if (auto* move = window.findChild<QWidget*>("MovePanel")) {
      move->show();
      move->raise();
      Save(&window, out + "/movepanel.png");
      move->hide();
    }
    Save(&listing, out + "/form1.png");
    Save(&main, out + "/wizard_step1.png");
    // Each Next() needs the input of the step it leaves: the directory for step one, the file name
    // in Text2 for step two. The files are handed over directly in place of a chooser dialog, and
    // with no further Next() the new archive is not packed.
    panel.wizard().Next();
    panel.SetText("Text2", "holiday");
    Save(&main, out + "/wizard_step2.png");
    panel.wizard().Next();
    panel.wizard().AddPickedFiles(root.path(), {"Sample1.exe", "Sample2.jpg"});
    Save(&main, out + "/wizard_step3.png");
    // Setting the variable to any value, even an empty one, skips the quit, and the windows stay
    // open for inspection.
    if (qEnvironmentVariableIsSet("PREVIEW_STAY")) return;
    app.quit();
  });
  return app.exec();
}
