// The window regd, "Simple Registry Defaults Editor": the program, icon and extension boxes with
// their "Browse" buttons, the picker frame that covers the window while a file is chosen, "Set
// into registry" and "End", and the line that says which default wins.
#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "platform/dialogs.h"
#include "widgets/qt_form_view.h"
#include "system/registry_editor.h"

class QListWidget;

namespace mimkelv {

class DirectoryList;
class DriveList;

class RegistryEditorWindow : public QWidget, public QtFormView, public RegistryEditorView {
  Q_OBJECT

 public:
  RegistryEditorWindow(Dialogs& dialogs, XdgDirs dirs, MimeDatabaseUpdate update,
                       QWidget* parent = nullptr);
  ~RegistryEditorWindow() override;

  // "Add/edit default settings for other types of files or programs": the editor empty.
  void OpenEmpty();
  // "Make this program the default program for ZIP files".
  void OpenForZip(const std::string& program_path, const std::string& app_dir);

  RegistryEditor& logic() { return *logic_; }

  // RegistryEditorView
  std::optional<std::string> HighlightedFile() const override;
  void SetPickerMode(PickerMode mode) override;

 private:
  void RefreshFiles();
  void ShowCentred();

  std::unique_ptr<RegistryEditor> logic_;
  QWidget* picker_ = nullptr;
  DriveList* drive1_ = nullptr;
  DirectoryList* dir1_ = nullptr;
  QListWidget* file1_ = nullptr;
  PickerMode mode_ = PickerMode::kNone;
};

}  // namespace mimkelv
