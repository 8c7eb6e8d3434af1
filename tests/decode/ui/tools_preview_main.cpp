// Shows the decode helper windows on a sample file and saves a picture of each (for looking at
// them by eye): decode_tools_preview OUTDIR.
#include <QApplication>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <string>

#include "decode/ui/decode_tools_ui.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_shell.h"
#include "support/temp_dir.h"

using namespace mimkelv;

namespace {

void Snap(QWidget* w, const QString& file) {
  QApplication::processEvents();
  w->grab().save(file);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = argc > 1 ? argv[1] : ".";
  testing::TempDir dir;
  testing::WriteFile(dir.File("data.mim"), std::string(76, 'A') + "\r\n");
  AppState state;
  state.DecodeSourcePath = dir.File("data.mim");
  testing::FakeDialogs dialogs;
  testing::FakeShell shell;
  testing::FakeProgramControl program;
  QWidget main;
  DecodeToolsUi tools(state, dialogs, shell, program, &main, "/bin/true");

  tools.OpenNamingWindow("It appears to be a Jpg file");
  tools.OpenTroubleAssistant();
  tools.OpenTextEditor(dir.File("data.mim"));
  QTimer::singleShot(800, [&] {
    Snap(tools.naming(), out + "/naming.png");
    TroubleAssistantWindow* a = tools.assistant();
    Snap(a, out + "/assistant_main.png");
    a->logic().ShowTutorial();
    Snap(a, out + "/assistant_tutorial.png");
    a->logic().FileMenu(TutorialMenuItem::kPrint);
    a->SetVisible("Frame1", false);
    a->SetVisible("File", false);
    a->logic().LoadIntoTextEditor();
    a->logic().ShowOtherOptions();
    Snap(a, out + "/assistant_other.png");
    Snap(tools.editor(), out + "/editor.png");
    if (argc > 2) return;  // keep the windows up for a screen shot of the whole screen
    app.quit();
  });
  return app.exec();
}
