// Decodes the file given on the command line into the real main window, shows it and saves a
// picture of it as decode-panel.png in the working directory.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "app/main_options.h"
#include "app/ui/main_window.h"
#include "decode/ui/decode_ui.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_job_runner.h"
#include "platform/qt/qt_program_control.h"
#include "platform/qt/qt_shell.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Checked after QApplication is built, since that takes Qt's own options out of argc and argv.
  if (argc < 2) {
    std::fprintf(stderr, "usage: decode_ui_preview FILE\n");
    return 2;
  }
  mimkelv::AppState state;
  struct Silent : mimkelv::Dialogs {
    void Message(const std::string&, const std::string&) override {}
    mimkelv::Answer Ask(const std::string&, const std::string&, mimkelv::Buttons, mimkelv::Icon,
                        mimkelv::Answer d) override {
      // Gives back the default answer at once, so no question can hold up the picture.
      return d;
    }
    std::optional<std::string> Input(const std::string&, const std::string&, const std::string& t,
                                     bool) override {
      return t;
    }
    std::optional<mimkelv::Rgb> ChooseColor(mimkelv::Rgb c) override { return c; }
  } dialogs;
  struct NoShell : mimkelv::Shell {
    // Reports success without opening anything, so the caller sees no failure to react to.
    bool OpenDocument(const std::string&) override { return true; }
    bool StartProgram(const std::string&, const std::vector<std::string>&) override { return true; }
    void OpenTextEditor(const std::string&) override {}
    void OpenHelp(const std::string&) override {}
  } shell;
  struct NoEnd : mimkelv::ProgramControl {
    void EndProgramNow() override {}
    void ExitProgram() override {}
  } program;
  // A picture of the panel needs no other subsystem.
  struct NoRoutes : mimkelv::MainRoutes {
    void OpenChooser(const mimkelv::ChooserSetup&) override {}
    void StartDecode(const std::string&) override {}
    void DecodeFiles(const std::vector<std::string>&) override {}
    void OpenPictureFiles(const std::vector<std::string>&) override {}
    void OpenArchiveStep() override {}
    void OpenPicsFile(const std::string&) override {}
    void VirusCheckSelectedFile() override {}
    void ShowArchiveListing() override {}
    void ViewFileContents(const std::string&) override {}
    void OpenPictures() override {}
    void OpenFavoritesList() override {}
    void MakeZipDefault() override {}
    void EditAssociations() override {}
    void ChooseEncodingOption(int) override {}
  } routes;
  struct NoHandovers : mimkelv::DecodeHandovers {
    void OpenNamingWindow(const std::string&) override {}
    void OpenTroubleAssistant() override {}
  } handovers;
  mimkelv::MainWindow window(state, dialogs, shell, routes);
  mimkelv::MainDispatcher dispatcher(state, window, routes, program);
  // The dispatcher needs the window to be built, so the window is told of it afterwards.
  window.SetDispatcher(&dispatcher);
  mimkelv::QtJobRunner jobs;
  mimkelv::DecodeUi ui(state, dialogs, shell, program, jobs, window, dispatcher, handovers,
                       &window, window.DecodedFilesArea());
  window.show();
  ui.StartDecode(argv[1]);
  // Fires once the event loop below has run for half a second; a longer decode is pictured as far
  // as it has come.
  QTimer::singleShot(500, [&] {
    window.grab().save("decode-panel.png");
    // Any further argument keeps the window open after the picture is saved.
    if (argc < 3) app.quit();
  });
  return app.exec();
}
