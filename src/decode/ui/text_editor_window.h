// The built-in plain-text editor: one file in a text box, the menu File with Open, Save, Save as,
// Print and End. It asks before changes are lost (Open, End, closing the window).
#pragma once

#include <QMainWindow>
#include <functional>
#include <optional>
#include <string>

#include "decode/text_editor_document.h"
#include "platform/dialogs.h"

class QPlainTextEdit;

namespace mimkelv {

class TextEditorWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Asks for a file name: for saving (true) or opening (false), starting in a directory.
  using PathChooser = std::function<std::optional<std::string>(bool save, const std::string& dir)>;

  explicit TextEditorWindow(Dialogs& dialogs, QWidget* parent = nullptr);

  // Opens path (asking first when the text has unsaved changes). False when it was not opened.
  bool OpenFile(const std::string& path);
  // The file dialogs; tests give their own.
  void SetPathChooser(PathChooser chooser) { choose_path_ = std::move(chooser); }

  const std::string& path() const { return path_; }
  QPlainTextEdit* editor() const { return edit_; }
  bool Modified() const;

  void Open();
  bool Save();
  bool SaveAs();
  void Print();
  void End();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // True when the text may be replaced: nothing unsaved, or the user chose to save or drop it.
  bool MayDiscard();
  bool SaveTo(const std::string& path);
  void UpdateCaption();
  std::string StartDir() const;

  Dialogs& dialogs_;
  QPlainTextEdit* edit_;
  std::string path_;
  TextDocument document_;
  PathChooser choose_path_;
};

}  // namespace mimkelv
