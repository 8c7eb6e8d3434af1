/*
 * Brings the shared state and the main window to their first usable condition, then acts on the
 * command line. Each step builds on earlier ones: the application folder comes first, since the
 * settings, the favorites path and the temp folder derive from it, and the edition's captions are
 * set before a file on the command line may replace them. The dispatcher and the routes carry out
 * whatever the command line asks for.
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

namespace c = main_controls;

constexpr std::size_t kLongestShownPath = 55;

}  // namespace

void ApplyEditionTexts(const EditionTexts& e, MainView& view) {
  view.SetText(c::kWindow, e.window_caption);
  // One pair of title labels is shown: the pro pair replaces the ordinary one, whose texts are
  // then left as they were.
  if (e.pro_title) {
    view.SetVisible(c::kProTitle0, true);
    view.SetVisible(c::kProTitle1, true);
    view.SetVisible(c::kTitle0, false);
    view.SetVisible(c::kTitle1, false);
  } else {
    view.SetText(c::kTitle0, e.title);
    view.SetText(c::kTitle1, e.title);
  }
  if (e.label7_0_left) view.Move(c::kTitle0, *e.label7_0_left, view.Top(c::kTitle0));
  // The shift works on the current left edge, so for the first title it adds to a position set
  // just above.
  if (e.title_shift_left != 0) {
    for (const char* name : {c::kTitle0, c::kTitle1}) {
      view.Move(name, view.Left(name) - e.title_shift_left, view.Top(name));
    }
  }
  if (e.subtitle) view.SetText(c::kSubtitle, *e.subtitle);
  view.SetText(c::AptName(1), e.option1_caption);
  view.SetText(c::AptName(2), e.option2_caption);
  view.SetText(c::kMenuOpen, e.menu_ope);
  view.SetText(c::kMenuCreate, e.menu_crzip);
  view.SetText(c::kMenuAbout, e.menu_abzip);
  view.SetText(c::kMenuHelp, e.menu_rdhlp);
  view.SetText(c::OptiName(3), e.opti3_caption);
  view.SetVisible(c::OptiName(5), e.opti5_visible);
}

void RunStartup(const StartupInput& input, AppState& state, MainView& view,
                MainDispatcher& dispatcher, MainRoutes& routes) {
  // 1. The layout of the window is made with it; the size follows the XP check mark.
  view.ApplyWindowSize();
  // 2.
  state.AppDir = ResolveAppDir();
  EnsureAppDir(state.AppDir);
  state.FavoritesListPath = DirPrefix(state.AppDir) + "default.fpl";
  // 3.
  state.UserName = ReadUserName();
  CheckWindowsVersion(view, input.os_version);
  // 4.
  state.Edition = kEdition;
  view.SetText(c::OptiName(2), texts::kOpti2Caption);
  ApplyEditionTexts(EditionTable(state.Edition), view);
  // 5.
  view.CenterOnScreen();
  // 6.
  view.SetText(c::kFileLabel, "");
  state.WinDir = HomeDir();
  // 7.
  if (ReadXpSwitch(state.AppDir)) dispatcher.ToggleXpSizing();
  // 8.
  CheckWindowsVersion(view, input.os_version);
  // 9.
  EnsureConfigDc(state.AppDir);
  // 10.
  std::error_code ec;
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
  // The create panel takes precedence: a path in the same tail is not looked at.
  if (cl.create_panel) {
    dispatcher.RunMainOption(2);
    return;
  }
  if (cl.view_only) state.ViewContentsOnly = 1;
  // The flags above stay set even without a path; below this line the path has at least one
  // character, which front() needs.
  if (cl.path.empty()) return;

  std::string s = cl.path;
  // A relative "b.zip" started from "/data" becomes "/data/b.zip"; an absolute path is kept.
  if (s.front() != '/' && !launch_dir.empty()) s = DirPrefix(launch_dir) + s;
  const SplitResult split = SplitPath(s);
  state.SelectedDir = split.dir;
  state.SelectedName = split.name;
  // The path is shown as typed up to 55 characters; at 56 the label falls back to the bare file
  // name.
  view.SetText(c::kFileLabel,
               CharCount(cl.path) <= kLongestShownPath ? cl.path : state.SelectedName);
  // Reads SelectedDir and SelectedName, so both must be set by now.
  dispatcher.ShowSelectedFile();
  // WorkDir is set before either route runs.
  state.WorkDir = state.SelectedDir;
  if (cl.open_archive) routes.OpenArchiveStep();
  if (state.ViewContentsOnly == 1) routes.ShowArchiveListing();
}

void RunExitSteps(const AppState& state, bool xp_checked) {
  WriteXpSwitch(state.AppDir, xp_checked);
}

}  // namespace mimkelv
