/*
 * Builds one fixed-size window holding three sets of controls, of which one set shows at a time.
 * The constructor makes the controls and sorts them into list_face_, copy_face_ and
 * progress_face_; ShowFace switches visibility by those lists. Clicks run the std::function
 * members that the owner fills in after construction, and buttons without one close the window. In
 * the copy role the directory, drive and file lists follow one another, with dir1_ holding the
 * path that counts.
 */
#include "pictures/ui/favorite_lists_window.h"

#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "pictures/pics_texts.h"
#include "pictures/pictures_controls.h"
#include "widgets/directory_list.h"
#include "widgets/drive_list.h"
#include "widgets/fit_font.h"
#include "widgets/twips.h"

namespace mimkelv {

namespace t = pics_texts;

namespace {

// f points at a member of the window instead of holding a copy, because the table is built while
// those members are still unset; a click then runs whatever has been assigned by that time.
struct Button {
  const char* name;
  const char* text;
  std::function<void()>* f;  // none: the button closes the window
  QRect place;
  bool copy_role;
};

}  // namespace

// A control placed directly on the window must be in its face list before the ShowFace call at the
// end, or it would show under all three faces. Controls on the panel hide with it.
FavoriteListsWindow::FavoriteListsWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(pictures_controls::kListsWindow);
  setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  setFixedSize(Px(6870 - 120), Px(4515 - 500));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
  setPalette(pal);
  setAutoFillBackground(true);

  // The list role.
  auto* panel = new QFrame(this);
  panel->setObjectName(pictures_controls::kListsPanel);
  panel->setGeometry(rect());
  list_face_.push_back(panel);
  auto* text = new QLabel(QString::fromUtf8(t::kDoubleClickToOpen), panel);
  text->setObjectName(pictures_controls::kListsText);
  text->setGeometry(TwipsRect(120, 90, 3600, 270));
  count_ = new QLabel(panel);
  count_->setObjectName(pictures_controls::kListsCount);
  count_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  count_->setGeometry(TwipsRect(3720, 90, 2880, 270));
  list_ = new QListWidget(panel);
  list_->setObjectName(pictures_controls::kListsList);
  list_->setGeometry(TwipsRect(120, 420, 6480, 1800));
  // Three columns, filled top to bottom.
  list_->setFlow(QListView::TopToBottom);
  list_->setWrapping(true);
  list_->setResizeMode(QListView::Adjust);
  // Two pixels less than a third, so that three columns fit inside the list's border: where
  // Px(6480) is 432, a column is 142 wide and three take 426.
  list_->setGridSize(QSize(Px(6480) / 3 - 2, list_->fontMetrics().height() + 4));
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (on_click) on_click(item->text());
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    if (on_double_click) on_double_click(item->text());
  });

  // The copy role.
  dir1_ = new DirectoryList(this);
  dir1_->setObjectName(pictures_controls::kListsDirList);
  dir1_->setGeometry(TwipsRect(120, 120, 3000, 2790));
  drive1_ = new DriveList(this);
  drive1_->setObjectName(pictures_controls::kListsDriveList);
  drive1_->setGeometry(TwipsRect(120, 3000, 3000, 330));
  file1_ = new QListWidget(this);
  file1_->setObjectName(pictures_controls::kListsFileList);
  file1_->setGeometry(TwipsRect(3240, 120, 3360, 3210));
  file1_->setSelectionMode(QAbstractItemView::NoSelection);
  copy_face_ = {dir1_, drive1_, file1_};
  // The drive list follows the directory with its signals held back, since a driveChanged sent
  // from here would run the next handler and throw the directory list back to the drive's root.
  connect(dir1_, &DirectoryList::pathChanged, this, [this](const QString& dir) {
    drive1_->blockSignals(true);
    drive1_->setPath(dir);
    drive1_->blockSignals(false);
    RefreshCopyFiles();
  });
  connect(drive1_, &DriveList::driveChanged, this,
          [this](const QString& root) { dir1_->setPath(root); });

  const Button buttons[] = {
      {pictures_controls::kListsCreate, t::kCreateList, &on_create, TwipsRect(120, 2340, 3180, 420),
       false},
      {pictures_controls::kListsDelete, t::kDeleteList, &on_delete,
       TwipsRect(3420, 2340, 3180, 420), false},
      {pictures_controls::kListsEdit, t::kEditList, &on_edit, TwipsRect(120, 2880, 6480, 420),
       false},
      {pictures_controls::kListsHelp, t::kHelpWithLists, &on_help, TwipsRect(120, 3420, 3180, 420),
       false},
      {pictures_controls::kListsCancel, t::kCancelAndClose, nullptr,
       TwipsRect(3420, 3420, 3180, 420), false},
      {pictures_controls::kListsNewDirectory, t::kCreateDirectoryHere, &on_new_directory,
       TwipsRect(120, 3450, 2280, 420), true},
      {pictures_controls::kListsCopyFiles, t::kCopyFilesHere, &on_copy_files,
       TwipsRect(2520, 3450, 2520, 420), true},
      {pictures_controls::kListsCopyCancel, t::kCancelButton, nullptr,
       TwipsRect(5160, 3450, 1440, 420), true},
  };
  // The long captions show whole, in a smaller font where they must; the buttons of one face
  // share the size that the longest needs, so that no caption stands out smaller.
  std::vector<QPushButton*> made;
  // The smallest size needed so far, index 0 for the list role and 1 for the copy role. If two
  // captions of a face fit at 10 points and a third at 8, its buttons all end at 8.
  double points[2] = {font().pointSizeF(), font().pointSizeF()};
  for (const Button& b : buttons) {
    QWidget* owner = b.copy_role ? static_cast<QWidget*>(this) : panel;
    auto* button = new QPushButton(QString::fromUtf8(b.text), owner);
    button->setObjectName(b.name);
    button->setGeometry(b.place);
    FitFont(button, button->font().pointSizeF(), 6, b.place.width() - 12);
    double& face = points[b.copy_role ? 1 : 0];
    face = std::min(face, button->font().pointSizeF());
    made.push_back(button);
    if (b.copy_role) copy_face_.push_back(button);
    // The pointer is copied out of the table row, which is gone by the time of a click; it leads
    // to a member of this window and so stays valid as long as the button.
    std::function<void()>* f = b.f;
    connect(button, &QPushButton::clicked, this, [this, f] {
      if (!f) {
        close();
      } else if (*f) {
        (*f)();
      }
    });
  }
  // A second pass, because a face's smallest size is known only after its last button is fitted.
  for (QPushButton* button : made) {
    const bool copy = std::find(copy_face_.begin(), copy_face_.end(), button) != copy_face_.end();
    QFont f = button->font();
    f.setPointSizeF(points[copy ? 1 : 0]);
    button->setFont(f);
  }

  // The progress face: two bars of 3750 twips, each with its percentage.
  auto* wait = new QLabel(QString::fromUtf8(t::kWritingFiles), this);
  wait->setObjectName(pictures_controls::kListsWaitText);
  wait->setAlignment(Qt::AlignCenter);
  wait->setGeometry(TwipsRect(120, 1080, 6480, 255));
  progress_face_.push_back(wait);
  const char* const bar_names[2] = {pictures_controls::kListsOverallBar,
                                    pictures_controls::kListsFileBar};
  const char* const percent_names[2] = {pictures_controls::kListsOverallPercent,
                                        pictures_controls::kListsFilePercent};
  for (int i = 0; i < 2; ++i) {
    bars_[i] = new QProgressBar(this);
    bars_[i]->setObjectName(bar_names[i]);
    bars_[i]->setGeometry(TwipsRect(1200, 1680 + i * 480, 3750, 255));
    bars_[i]->setRange(0, 100);
    bars_[i]->setTextVisible(false);
    percents_[i] = new QLabel(QStringLiteral("0%"), this);
    percents_[i]->setObjectName(percent_names[i]);
    percents_[i]->setGeometry(TwipsRect(5070, 1680 + i * 480, 600, 255));
    progress_face_.push_back(bars_[i]);
    progress_face_.push_back(percents_[i]);
  }

  SetCopyDirectory(QDir::currentPath());
  ShowFace(Face::kList);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

// Sets controls and caption but does not show the window itself. The progress face brings back
// both bars, so hiding one has to come after this call.
void FavoriteListsWindow::ShowFace(Face face) {
  face_ = face;
  for (QWidget* w : list_face_) w->setVisible(face == Face::kList);
  for (QWidget* w : copy_face_) w->setVisible(face == Face::kCopy);
  for (QWidget* w : progress_face_) w->setVisible(face == Face::kProgress);
  switch (face) {
    case Face::kList:
      setWindowTitle(QString::fromUtf8(t::kListsCaption));
      break;
    case Face::kCopy:
      setWindowTitle(QString::fromUtf8(t::kCopyFavoritesCaption));
      break;
    case Face::kProgress:
      setWindowTitle(QStringLiteral(" "));
      break;
  }
}

void FavoriteListsWindow::SetNames(const std::vector<std::string>& names) {
  list_->clear();
  for (const std::string& n : names) list_->addItem(QString::fromStdString(n));
}

void FavoriteListsWindow::SetCountText(const std::string& text) {
  count_->setText(QString::fromStdString(text));
}

// The current item need not be a selected one, so both are tested. Callers take an empty name as
// nothing chosen.
QString FavoriteListsWindow::SelectedName() const {
  const QListWidgetItem* item = list_->currentItem();
  return item && item->isSelected() ? item->text() : QString();
}

void FavoriteListsWindow::FocusList() { list_->setFocus(); }

QString FavoriteListsWindow::CopyDirectory() const { return dir1_->path(); }

// The file list is refilled here as well as through pathChanged, so that it is right even when
// dir1_ reports no change because it already shows dir.
void FavoriteListsWindow::SetCopyDirectory(const QString& dir) {
  dir1_->setPath(dir);
  drive1_->blockSignals(true);
  drive1_->setPath(dir);
  drive1_->blockSignals(false);
  RefreshCopyFiles();
}

// Reads the directory afresh, so a call during copying shows the files that have arrived. The
// filter leaves out subdirectories and hidden files.
void FavoriteListsWindow::RefreshCopyFiles() {
  file1_->clear();
  file1_->addItems(QDir(dir1_->path()).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
}

// ShowFace comes first because it makes both bars visible; the second is hidden after it when no
// file progress will be reported.
void FavoriteListsWindow::Show(bool with_file_bar) {
  ShowFace(Face::kProgress);
  for (int i = 0; i < 2; ++i) SetBar(i, 0);
  bars_[1]->setVisible(with_file_bar);
  percents_[1]->setVisible(with_file_bar);
  show();
  raise();
}

// Bar 0 is the overall progress and 1 the file's; other numbers are ignored, which keeps the index
// inside both arrays.
void FavoriteListsWindow::SetBar(int bar, int percent) {
  if (bar < 0 || bar > 1) return;
  bars_[bar]->setValue(percent);
  percents_[bar]->setText(QString::number(percent) + QLatin1Char('%'));
}

void FavoriteListsWindow::Hide() { hide(); }

}  // namespace mimkelv
