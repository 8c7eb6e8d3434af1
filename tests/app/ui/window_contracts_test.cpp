// Every window that logic drives by control names, built as the program builds it: each name of
// the window's controls header is the window's own name or exactly one control of that window.
#include <gtest/gtest.h>

#include <span>
#include <string_view>

#include "app/main_controls.h"
#include "app/ui/application.h"
#include "app/ui/main_window.h"
#include "archive/create_panel_controls.h"
#include "chooser/chooser_controls.h"
#include "chooser/ui/file_chooser_window.h"
#include "decode/naming_controls.h"
#include "decode/trouble_controls.h"
#include "decode/ui/naming_window.h"
#include "decode/ui/trouble_assistant_window.h"
#include "pictures/pictures_controls.h"
#include "pictures/ui/picture_viewer_ui.h"
#include "pictures/ui/favorite_lists_window.h"
#include "pictures/ui/picture_window.h"
#include "pictures/ui/preview_strip_window.h"
#include "pictures/ui/viewer_windows.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_shell.h"
#include "htx/htx_controls.h"
#include "htx/link_finder.h"
#include "htx/picture_wizard_controls.h"
#include "htx/ui/htx_ui.h"
#include "htx/ui/htx_viewer_window.h"
#include "htx/ui/picture_book_wizard_window.h"
#include "widgets/qt_form_view.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"
#include "system/regd_controls.h"
#include "system/ui/registry_editor_window.h"

namespace mimkelv {
namespace {

TEST(WindowContractsTest, EveryNameTheLogicDrivesIsOneControlOfTheRealWindow) {
  testing::QtAppGuard qt;
  testing::TempDir tmp;
  ::setenv("MIMKELV_APPDIR", tmp.File("app").c_str(), 1);
  ::setenv("XDG_DATA_HOME", tmp.File("xdg-data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", tmp.File("xdg-config").c_str(), 1);
  Application app;
  app.state().AppDir = tmp.path();
  // The chooser is made as a child of the main window; the main window's names stay its own.
  app.OpenChooser(ChooserSetupFor(app.state().Edition, app.state().AppDir));
  AppState state;
  testing::FakeDialogs dialogs;
  testing::FakeShell shell;
  testing::FakeProgramControl program;
  NamingWindow naming(state, dialogs, program, "");
  TroubleAssistantWindow assistant(state, dialogs, shell, program, "/bin/true");
  app.MakeZipDefault();  // the association editor as the Help menu makes it
  // The viewer as the program makes it: in its sizing pass, which needs no book.
  testing::TempDir pages;
  testing::WriteFile(pages.File("p.htm"), "<p>page</p>");
  app.htx().OpenSizingViewer(pages.File("p.htm"));
  // The picture viewer: the strip on a favorite list and the lists window (made before the open
  // window, which the strip would close), its open window (F2), a picture window and the copy
  // window.
  app.pictures().OpenFavoritesList("default");
  app.pictures().ShowFavoriteListsWindow();
  app.OpenPictures();
  ASSERT_NE(app.pictures().OpenWindow(), nullptr);
  QWidget* open_window = app.pictures().OpenWindow();
  PictureWindow picture(1, QImage(8, 8, QImage::Format_RGB32), "p.bmp", tmp.path(), tmp.path(), {});
  CopyPictureWindow copy("p.bmp", QString::fromStdString(tmp.path()));
  // The picture-book wizard as the create panel opens it.
  app.htx().OpenPictureBookWizard(false);
  ASSERT_NE(app.htx().wizard(), nullptr);

  const std::string_view frame_names[] = {pictures_controls::kFrame, pictures_controls::kMdiArea};
  const struct {
    QWidget* window;
    std::span<const std::string_view> names;  // the window's own name first
  } contracts[] = {
      {&app.window(), main_controls::kAll},
      // The wizard's controls, as the wiring builds them into the main window's create panel.
      {app.window().CreatePanelArea(), create_panel_controls::kAll},
      {app.chooser(), chooser_controls::kAll},
      {app.chooser(), link_finder_controls::kAll},
      {app.htx().viewer(), htx_controls::kAll},
      {&naming, naming_controls::kAll},
      {&assistant, trouble_controls::kAll},
      {app.registry_editor(), regd_controls::kAll},
      {app.pictures().Frame(), {std::begin(frame_names), std::end(frame_names)}},
      {open_window, pictures_controls::kOpenAll},
      {&picture, pictures_controls::kPictureAll},
      {&copy, pictures_controls::kCopyAll},
      {app.pictures().Strip(), pictures_controls::kStripAll},
      {app.pictures().ListsWindow(), pictures_controls::kListsAll},
      {app.htx().wizard(), picture_wizard_controls::kAll},
  };
  for (const auto& c : contracts) {
    ASSERT_NE(c.window, nullptr);
    const std::string window(c.names.front());
    EXPECT_EQ(c.window->objectName().toStdString(), window);
    for (std::string_view name : c.names.subspan(1)) {
      const QString n = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
      EXPECT_EQ(QtFormView::Controls(c.window, n).size(), 1)
          << "window " << window << ", control " << name;
    }
  }
}

}  // namespace
}  // namespace mimkelv
