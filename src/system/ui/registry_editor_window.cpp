/*
 * Builds the editor's form in code and connects it to RegistryEditor, which acts on the clicks.
 * The logic is handed this window and can reach controls by object name through QtFormView, while
 * the highlighted file and the picker mode go through RegistryEditorView. The drive, directory and
 * file lists form a chain: a new drive can set the directory, and a new directory sets the
 * process's working directory, the selected drive and the file list. The constructor therefore
 * makes the named controls first, then the logic, then the connections, and loads the logic last.
 */
#include "system/ui/registry_editor_window.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include "base/text.h"
#include "widgets/directory_list.h"
#include "widgets/drive_list.h"
#include "widgets/twips.h"
#include "system/regd_controls.h"
#include "system/system_texts.h"

namespace mimkelv {
namespace {

namespace t = system_texts;

// The form's height with room for the line that says which default wins.
constexpr int kWidth = 6765;
constexpr int kHeight = 3600;
const QColor kLightGrey(224, 224, 224);

// The object name is the key by which QtFormView finds the label later, so it must match the name
// the logic uses. The parent owns the label.
QLabel* Label(QWidget* parent, const char* name, const char* text, QRect r) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setObjectName(name);
  l->setGeometry(r);
  l->setWordWrap(true);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return l;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text, QRect r) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setObjectName(name);
  b->setGeometry(r);
  return b;
}

// The path boxes are filled by the picker and the ZIP shortcut only.
QLineEdit* PathBox(QWidget* parent, const char* name, QRect r) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setGeometry(r);
  // Read-only stops typing but not setText, so QtFormView can still fill the box.
  e->setReadOnly(true);
  return e;
}

}  // namespace

RegistryEditorWindow::RegistryEditorWindow(Dialogs& dialogs, XdgDirs dirs,
                                           MimeDatabaseUpdate update, QWidget* parent)
    : QWidget(parent, Qt::Window), QtFormView(this) {
  setObjectName(regd_controls::kWindow);
  setWindowTitle(t::kCaption);
  // The sizes are in twips: 6765 x 3600 becomes 451 x 240 pixels.
  setFixedSize(Px(kWidth), Px(kHeight));
  setAutoFillBackground(true);
  QPalette grey = palette();
  grey.setColor(QPalette::Window, kLightGrey);
  setPalette(grey);
  // The layout was drawn for a small 8-point dialog font.
  QFont small = font();
  small.setPixelSize(10);
  // Set on the window so that the children inherit it. The extension box and the picker heading
  // start from this font and change only what differs.
  setFont(small);

  Label(this, "Label1", t::kProgramLabel, TwipsRect(120, 120, 6525, 240));
  PathBox(this, regd_controls::kProgramPath, TwipsRect(240, 360, 4335, 315));
  auto* browse_program = Button(this, "Command1", t::kBrowse, TwipsRect(4680, 380, 975, 285));
  Label(this, "Label3", t::kIconLabel, TwipsRect(120, 760, 6525, 240));
  Label(this, "Label5", t::kIconNote, TwipsRect(600, 960, 6045, 240));
  PathBox(this, regd_controls::kIconPath, TwipsRect(240, 1200, 4335, 315));
  auto* browse_icon = Button(this, "Command2", t::kBrowse, TwipsRect(4680, 1225, 975, 285));
  Label(this, "Label6", t::kTypeLabel, TwipsRect(120, 1560, 6525, 240));
  auto* extension = new QLineEdit(this);
  extension->setObjectName(regd_controls::kExtension);
  extension->setGeometry(TwipsRect(240, 1800, 975, 480));
  QFont big = extension->font();
  big.setPointSizeF(13.5);
  extension->setFont(big);
  Label(this, "Label7", t::kTypeExplanation, TwipsRect(1440, 1800, 3615, 690));
  auto* browse_type = Button(this, "Command3", t::kBrowse, TwipsRect(5160, 1920, 975, 285));
  auto* set = Button(this, "Command4", t::kSetIntoRegistry, TwipsRect(1080, 2520, 2055, 375));
  auto* end = Button(this, "Command5", t::kEnd, TwipsRect(3600, 2520, 2055, 375));
  auto* class_name = new QLabel(this);
  class_name->setObjectName(regd_controls::kClassName);
  // Hidden and given no geometry, yet still found by name, because QtFormView's search does not
  // look at visibility.
  class_name->hide();
  auto* line = new QLabel(this);
  line->setObjectName(regd_controls::kDefaultLine);
  line->setGeometry(TwipsRect(120, 2985, 6525, 480));
  line->setWordWrap(true);
  line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Without this QLabel would guess the format, and text that looks like markup would be rendered
  // instead of shown as it is.
  line->setTextFormat(Qt::PlainText);
  line->setTextInteractionFlags(Qt::TextSelectableByMouse);

  // The picker covers the window below its top edge.
  picker_ = new QWidget(this);
  picker_->setObjectName(regd_controls::kPicker);
  picker_->setGeometry(TwipsRect(0, 120, kWidth, kHeight - 120));
  picker_->setAutoFillBackground(true);
  drive1_ = new DriveList(picker_);
  drive1_->setObjectName("Drive1");
  drive1_->setGeometry(TwipsRect(120, 60, 2415, 315));
  dir1_ = new DirectoryList(picker_);
  dir1_->setObjectName(regd_controls::kDirList);
  dir1_->setGeometry(TwipsRect(120, 420, 2415, 2700));
  file1_ = new QListWidget(picker_);
  file1_->setObjectName("File1");
  file1_->setGeometry(TwipsRect(2640, 60, 3975, 1620));
  Label(picker_, regd_controls::kPickerHeading, t::kChoose, TwipsRect(2640, 1800, 3975, 300));
  QFont bold = font();
  bold.setBold(true);
  // Label's result was not kept, so the heading is fetched again by its name.
  findChild<QLabel*>(regd_controls::kPickerHeading)->setFont(bold);
  auto* select = Button(picker_, "Command6", t::kSelect, TwipsRect(2640, 2280, 1815, 375));
  auto* cancel = Button(picker_, "Command7", t::kCancel, TwipsRect(4800, 2280, 1815, 375));
  picker_->hide();

  // The controls exist by now. The lambdas below read logic_ only when they run, so they use the
  // object made here.
  logic_ = std::make_unique<RegistryEditor>(*this, dialogs, std::move(dirs), std::move(update));

  connect(browse_program, &QPushButton::clicked, this,
          [this] { logic_->Browse(PickerMode::kProgram); });
  connect(browse_icon, &QPushButton::clicked, this, [this] { logic_->Browse(PickerMode::kIcon); });
  connect(browse_type, &QPushButton::clicked, this,
          [this] { logic_->Browse(PickerMode::kFileType); });
  connect(set, &QPushButton::clicked, this, [this] { logic_->SetIntoRegistry(); });
  // The window does not ask to be deleted on close, so closing only hides it and it can be opened
  // again.
  connect(end, &QPushButton::clicked, this, &QWidget::close);
  connect(select, &QPushButton::clicked, this, [this] { logic_->Select(); });
  connect(cancel, &QPushButton::clicked, this, [this] { logic_->CancelPicker(); });
  connect(file1_, &QListWidget::itemActivated, this, [this] { logic_->Select(); });
  connect(drive1_, &DriveList::driveChanged, this, [this](const QString& root) {
    // The drive list also announces a change when it merely follows the directory. Entering
    // /home/me may select the volume /home; the directory already lies below it, so it is not
    // thrown back to /home.
    if (!dir1_->path().startsWith(root)) dir1_->setPath(root);
  });
  connect(dir1_, &DirectoryList::pathChanged, this, [this](const QString& path) {
    // This changes the working directory of the whole process, so relative paths used elsewhere
    // resolve against the folder chosen here.
    QDir::setCurrent(path);
    drive1_->setPath(path);
    RefreshFiles();
  });
  // The default line follows the box as it is typed in or filled.
  connect(extension, &QLineEdit::textChanged, this, [this] { logic_->ShowWinningDefault(); });

  // The directory list starts with an empty path, so this first call counts as a change and runs
  // the handler above, which fills the file list too.
  dir1_->setPath(QDir::currentPath());
  drive1_->setPath(dir1_->path());
  logic_->Load();
}

// Members are destroyed before the QWidget base deletes its children, so logic_ goes while the
// controls still exist.
RegistryEditorWindow::~RegistryEditorWindow() = default;

void RegistryEditorWindow::OpenEmpty() {
  logic_->Load();
  ShowCentred();
}

void RegistryEditorWindow::OpenForZip(const std::string& program_path, const std::string& app_dir) {
  logic_->OpenForZip(program_path, app_dir);
  ShowCentred();
}

// The current item may be unselected, and that counts as no file. The result is the bare name
// without its folder, taken from the item's data because the shown text may have characters
// replaced.
std::optional<std::string> RegistryEditorWindow::HighlightedFile() const {
  const QListWidgetItem* item = file1_->currentItem();
  if (!item || !item->isSelected()) return std::nullopt;
  return item->data(Qt::UserRole).toString().toStdString();
}

// The mode filters the file list, so the list is rebuilt at once; the directory stays the same.
void RegistryEditorWindow::SetPickerMode(PickerMode mode) {
  mode_ = mode;
  RefreshFiles();
}

void RegistryEditorWindow::RefreshFiles() {
  file1_->clear();
  const QDir d(dir1_->path());
  // Without QDir::Hidden in the filter, hidden files are left out before PickerShows is asked.
  for (const QFileInfo& f : d.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
    if (PickerShows(mode_, f.fileName().toStdString(), f.isExecutable())) {
      // A name is one line: control characters in it are shown as "?".
      auto* item = new QListWidgetItem(QString::fromStdString(Printable(f.fileName().toStdString())), file1_);
      // The real name is kept here for HighlightedFile; the printable one could name no existing
      // file.
      item->setData(Qt::UserRole, f.fileName());
    }
  }
}

// The available area leaves out panels and may not start at 0, hence the added offsets. In an area
// of 1920 x 1040 at 0, 0 the 451 x 240 window goes to 734, 400. Without a screen it is shown
// unmoved.
void RegistryEditorWindow::ShowCentred() {
  if (const QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect area = s->availableGeometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
  }
  show();
  raise();
  activateWindow();
}

}  // namespace mimkelv
