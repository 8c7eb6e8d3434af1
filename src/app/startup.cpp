/*
 * Brings the program from launch to a ready main window and, at exit, saves the XP sizing mark
 * that the next start reads back. RunStartup fills AppState step by step, dresses the window for
 * the edition and leaves the command line to the end, because ParseCommandLine can already open
 * the create panel or an archive and needs the folders, edition and captions in place.
 */
#include "app/startup.h"

#include <filesystem>
#include <system_error>

#include "app/app_dir.h"
#include "app/app_texts.h"
#include "app/command_line.h"
#include "app/editions.h"
#include "app/main_controls.h"
#include "app/settings_files.h"
#include "base/path_rules.h"
#include "base/text.h"

namespace mimkelv {
namespace {

constexpr std::size_t kLongestShownPath = 55;

}  // namespace

void ApplyEditionTexts(const EditionTexts& e, MainView& view) {
  view.SetText(main_controls::kWindow, e.window_caption);
  if (e.pro_title) {
    view.SetVisible(main_controls::kProTitle0, true);
    view.SetVisible(main_controls::kProTitle1, true);
    view.SetVisible(main_controls::kTitle0, false);
    view.SetVisible(main_controls::kTitle1, false);
  } else {
    view.SetText(main_controls::kTitle0, e.title);
    view.SetText(main_controls::kTitle1, e.title);
  }
  // Moves only the first title label and keeps its top; the shift below moves both.
  if (e.label7_0_left)
    view.Move(main_controls::kTitle0, *e.label7_0_left, view.Top(main_controls::kTitle0));
  // The shift starts from where the labels stand now, so a second run on the same window in
  // edition 3 would move them another 100 to the left.
  if (e.title_shift_left != 0) {
    for (const char* name : {main_controls::kTitle0, main_controls::kTitle1}) {
      view.Move(name, view.Left(name) - e.title_shift_left, view.Top(name));
    }
  }
  if (e.subtitle) view.SetText(main_controls::kSubtitle, *e.subtitle);
  view.SetText(main_controls::AptName(1), e.option1_caption);
  view.SetText(main_controls::AptName(2), e.option2_caption);
  view.SetText(main_controls::kMenuOpen, e.menu_ope);
  view.SetText(main_controls::kMenuCreate, e.menu_crzip);
  view.SetText(main_controls::kMenuAbout, e.menu_abzip);
  view.SetText(main_controls::kMenuHelp, e.menu_rdhlp);
  view.SetText(main_controls::OptiName(3), e.opti3_caption);
  view.SetVisible(main_controls::OptiName(5), e.opti5_visible);
}

void RunStartup(const StartupInput& input, AppState& state, MainView& view,
                MainDispatcher& dispatcher, MainRoutes& routes) {
  // 1. The layout of the window is made with it; the size follows the XP check mark.
  view.ApplyWindowSize();
  // 2.
  state.AppDir = ResolveAppDir();
  // Later steps read and create files in this folder, such as "xpswitch.ini" and "configdc.dat".
  EnsureAppDir(state.AppDir);
  state.FavoritesListPath = DirPrefix(state.AppDir) + "default.fpl";
  // 3.
  state.UserName = ReadUserName();
  CheckWindowsVersion(view, input.os_version);
  // 4.
  state.Edition = kEdition;
  view.SetText(main_controls::OptiName(2), texts::kOpti2Caption);
  ApplyEditionTexts(EditionTable(state.Edition), view);
  // 5.
  view.CenterOnScreen();
  // 6.
  view.SetText(main_controls::kFileLabel, "");
  state.WinDir = HomeDir();
  // 7.
  if (ReadXpSwitch(state.AppDir)) dispatcher.ToggleXpSizing();
  // 8.
  CheckWindowsVersion(view, input.os_version);
  // 9.
  EnsureConfigDc(state.AppDir);
  // 10.
  std::error_code ec;
  // From here on, relative names no longer start at the folder the user launched from, so
  // ParseCommandLine needs launch_dir. A failed change does not stop the start.
  std::filesystem::current_path(state.AppDir, ec);
  // 11.
  state.AppParentDir = ParentDir(state.AppDir);
  state.TempDir = DirPrefix(state.AppDir) + "temp";
  // 12.
  ParseCommandLine(input.command_tail, input.launch_dir, state, view, dispatcher, routes);
}

void ParseCommandLine(const std::string& tail, const std::string& launch_dir, AppState& state,
                      MainView& view, MainDispatcher& dispatcher, MainRoutes& routes) {
  state.CommandTail = tail;
  const CommandLine cl = ParseCommandTail(tail);
  if (cl.no_command_file) state.NoCommandFile = 1;
  // Handled before the path is looked at, so "/ue" selects no file.
  if (cl.create_panel) {
    dispatcher.RunMainOption(2);
    return;
  }
  if (cl.view_only) state.ViewContentsOnly = 1;
  if (cl.path.empty()) return;

  std::string s = cl.path;
  // A relative path is taken from the launch folder: "mail/a.uue" with "/home/u" becomes
  // "/home/u/mail/a.uue".
  if (s.front() != '/' && !launch_dir.empty()) s = DirPrefix(launch_dir) + s;
  const SplitResult split = SplitPath(s);
  state.SelectedDir = split.dir;
  state.SelectedName = split.name;
  // A path of 55 characters is still shown as given; from 56 on only the file name appears.
  view.SetText(main_controls::kFileLabel,
               CharCount(cl.path) <= kLongestShownPath ? cl.path : state.SelectedName);
  dispatcher.ShowSelectedFile();
  // The file's own folder, unlike option 1, which opens archives with TempDir as WorkDir.
  state.WorkDir = state.SelectedDir;
  if (cl.open_archive) routes.OpenArchiveStep();
  if (state.ViewContentsOnly == 1) routes.ShowArchiveListing();
}

void RunExitSteps(const AppState& state, bool xp_checked) {
  WriteXpSwitch(state.AppDir, xp_checked);
}

}  // namespace mimkelv
