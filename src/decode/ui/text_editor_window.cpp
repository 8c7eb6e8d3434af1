/*
 * Edits one text file at a time in a plain-text box. path_, document_ and the text box's modified
 * flag describe the same file and change together, only after a load or a save has succeeded.
 * Opening and closing first pass MayDiscard, which may run a save itself. Save and SaveAs both end
 * in SaveTo, and two helpers convert between the file's bytes and Qt's strings.
 */
#include "decode/ui/text_editor_window.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>

#include "base/path_rules.h"
#include "decode/text_editor_texts.h"
#include "widgets/twips.h"

namespace mimkelv {
namespace {

namespace t = text_editor_texts;

// Text that is not UTF-8 is read as Latin-1, one character for each byte: 0xE9 becomes U+00E9. The
// explicit size keeps zero bytes from ending the text early.
QString ToQString(const TextDocument& d) {
  return d.utf8 ? QString::fromStdString(d.text)
                : QString::fromLatin1(d.text.data(), static_cast<qsizetype>(d.text.size()));
}

// The reverse of ToQString; utf8 must be the flag the text was loaded with, as U+00E9 is one byte
// in Latin-1 but two in UTF-8.
std::string FromQString(const QString& s, bool utf8) {
  if (utf8) return s.toStdString();
  const QByteArray bytes = s.toLatin1();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

TextEditorWindow::TextEditorWindow(Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), edit_(new QPlainTextEdit(this)) {
  setObjectName("TextEditor");
  // Closing deletes the window, so it must be created with new and not be used after an accepted
  // close.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(Px(9600), Px(7200));
  edit_->setObjectName("Text1");
  edit_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  setCentralWidget(edit_);
  QMenu* file = menuBar()->addMenu(t::kFileMenu);
  file->setObjectName("File");
  const struct {
    const char* name;
    const char* text;
    QKeySequence keys;
    void (TextEditorWindow::*slot)();
  } items[] = {
      {"FileOpen", t::kOpen, QKeySequence::Open, &TextEditorWindow::Open},
      {"FileSave", t::kSave, QKeySequence::Save, nullptr},
      {"FileSaveAs", t::kSaveAs, QKeySequence::SaveAs, nullptr},
      {"FilePrint", t::kPrint, QKeySequence::Print, &TextEditorWindow::Print},
      {"FileEnd", t::kEnd, QKeySequence::Quit, &TextEditorWindow::End},
  };
  for (const auto& item : items) {
    QAction* action = file->addAction(item.text);
    action->setObjectName(item.name);
    action->setShortcut(item.keys);
    // Save and SaveAs return bool and do not fit the slot type, so their entries hold nullptr and
    // are connected below, where lambdas drop the result.
    if (item.slot) connect(action, &QAction::triggered, this, item.slot);
  }
  connect(findChild<QAction*>("FileSave"), &QAction::triggered, this, [this] { Save(); });
  connect(findChild<QAction*>("FileSaveAs"), &QAction::triggered, this, [this] { SaveAs(); });
  connect(edit_->document(), &QTextDocument::modificationChanged, this,
          &QWidget::setWindowModified);
  choose_path_ = [this](bool save, const std::string& dir) -> std::optional<std::string> {
    const QString d = QString::fromStdString(dir);
    const QString chosen = save ? QFileDialog::getSaveFileName(this, t::kSaveAs, d)
                                : QFileDialog::getOpenFileName(this, t::kOpen, d);
    // A cancelled Qt file dialog gives an empty string, which becomes "nothing chosen" for Open
    // and SaveAs.
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.toStdString();
  };
  UpdateCaption();
}

bool TextEditorWindow::Modified() const { return edit_->document()->isModified(); }

std::string TextEditorWindow::StartDir() const {
  return path_.empty() ? std::string() : SplitPath(path_).dir;
}

void TextEditorWindow::UpdateCaption() {
  const std::string name = path_.empty() ? t::kUntitled : SplitPath(path_).name;
  // Qt replaces "[*]" with its modified mark while windowModified is set, which the
  // modificationChanged connection keeps up to date.
  setWindowTitle(QString::fromStdString(name + "[*] - " + t::kCaption));
}

// An unreadable or too large file leaves the present text and path alone. A missing file still
// counts as opened: the user is told, and path becomes the target of the next Save.
bool TextEditorWindow::OpenFile(const std::string& path) {
  if (!MayDiscard()) return false;
  const LoadedDocument loaded = LoadTextDocument(path);
  switch (loaded.status) {
    case LoadStatus::kOk:
    case LoadStatus::kMissing:
      break;
    case LoadStatus::kUnreadable:
      dialogs_.Message(path + t::kUnreadable, t::kCaption);
      return false;
    case LoadStatus::kTooLarge:
      dialogs_.Message(path + t::kTooLarge, t::kCaption);
      return false;
  }
  if (loaded.status == LoadStatus::kMissing) dialogs_.Message(path + t::kMissing, t::kCaption);
  if (loaded.document.binary) dialogs_.Message(path + t::kBinary, t::kCaption);
  document_ = loaded.document;
  path_ = path;
  edit_->setPlainText(ToQString(document_));
  // Binary content can be looked at but not changed or saved; SaveTo refuses it as well.
  edit_->setReadOnly(document_.binary);
  for (const char* name : {"FileSave", "FileSaveAs"}) {
    findChild<QAction*>(name)->setEnabled(!document_.binary);
  }
  edit_->document()->setModified(false);
  UpdateCaption();
  return true;
}

bool TextEditorWindow::MayDiscard() {
  if (!Modified()) return true;
  const std::string name = path_.empty() ? t::kUntitled : path_;
  switch (dialogs_.Ask(t::kSaveChanges1 + name + t::kSaveChanges2, t::kSaveChangesTitle,
                       Buttons::kYesNoCancel, Icon::kQuestion, Answer::kYes)) {
    case Answer::kYes:
      // Yes counts only when the save worked: a failed write or a cancelled file dialog returns
      // false and the text stays.
      return Save();
    case Answer::kNo:
      return true;
    default:
      return false;
  }
}

void TextEditorWindow::Open() {
  const auto chosen = choose_path_(false, StartDir());
  if (chosen) OpenFile(*chosen);
}

bool TextEditorWindow::Save() { return path_.empty() ? SaveAs() : SaveTo(path_); }

bool TextEditorWindow::SaveAs() {
  const auto chosen = choose_path_(true, StartDir());
  return chosen && SaveTo(*chosen);
}

bool TextEditorWindow::SaveTo(const std::string& path) {
  if (document_.binary) return false;
  // The copy carries the document's other fields over to the new text; document_ itself is
  // replaced only after the write succeeded.
  TextDocument out = document_;
  // The raw text: toPlainText() would turn no-break spaces into blanks.
  QString text = edit_->document()->toRawText();
  // toRawText() separates paragraphs with U+2029, so two lines "ab" and "cd" need it turned into a
  // line feed before the conversion to bytes.
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  out.text = FromQString(text, document_.utf8);
  if (!SaveTextDocument(path, out)) {
    dialogs_.Message(path + t::kNotSaved, t::kCaption);
    return false;
  }
  document_ = out;
  path_ = path;
  edit_->document()->setModified(false);
  UpdateCaption();
  return true;
}

void TextEditorWindow::Print() {
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted) edit_->print(&printer);
}

void TextEditorWindow::End() { close(); }

// End comes through here too, by way of close(), so the question is asked in one place. Ignoring
// the event keeps the window open and undeleted.
void TextEditorWindow::closeEvent(QCloseEvent* event) {
  if (MayDiscard()) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace mimkelv
