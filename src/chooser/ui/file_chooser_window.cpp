/*
 * Builds a fixed-size window of three pages that share one place under a row of painted tabs. User
 * actions arrive through Qt signals or the event filter; they are handled here or handed to three
 * logic objects, which got this window as their view when it was constructed. The directory and
 * drive lists of the chooser and merge pages are wired together, so a move in one can move the
 * others and refill a file list. The constructor builds the pages once; Open then fits them to a
 * caller's set-up and can run again for another one.
 */
#include "chooser/ui/file_chooser_window.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStorageInfo>
#include <algorithm>

#include "app/app_dir.h"
#include "app/system_info.h"
#include "chooser/chooser_modes.h"
#include "chooser/chooser_texts.h"
#include "chooser/directory_shortcuts.h"
#include "chooser/recent_directories.h"
#include "chooser/ui/directory_link_window.h"
#include "chooser/ui/wrapping_button.h"
#include "htx/htx_texts.h"
#include "widgets/directory_list.h"
#include "widgets/drive_list.h"
#include "widgets/fit_font.h"
#include "widgets/twips.h"

namespace mimkelv {
namespace {

namespace t = chooser_texts;

// These sizes are in twips and go through Px or TwipsRect before they reach a widget.
// kChooserTabEnd and kMergeTabEnd serve both the drawing of the tabs and the hit test in
// eventFilter, so picture and press stay in step.
constexpr int kFileListHeight = 3855;
constexpr int kDirListHeight = 1935;
constexpr int kWideTabWidth = 5610;
constexpr int kTabHeight = 465;
constexpr int kChooserTabEnd = 2475;
constexpr int kMergeTabEnd = 5580;

QLabel* Label(QWidget* parent, const char* name, const QString& text, QRect r) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(r);
  l->setWordWrap(true);
  return l;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text, QRect r) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setGeometry(r);
  return b;
}

QListWidget* List(QWidget* parent, const char* name, QRect r, bool multi) {
  auto* l = new QListWidget(parent);
  l->setObjectName(name);
  l->setGeometry(r);
  if (multi) l->setSelectionMode(QAbstractItemView::ExtendedSelection);
  return l;
}

// Tabs side by side; the one at index current (-1: none) is drawn as the page in front:
// white, taller, its caption bold.
QPixmap TabPicture(QSize size, const QStringList& captions, const QList<int>& stops, int current,
                   const QFont& font) {
  QPixmap pm(size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  int left = 0;
  for (int i = 0; i < captions.size(); ++i) {
    // A caption without a stop runs to the right edge of the picture, so stops may be one shorter
    // than captions: two captions with the single stop 2475 give one tab up to Px(2475) and one
    // for the rest.
    const int right = i < stops.size() ? Px(stops[i]) : size.width();
    const bool front = i == current;
    // The front tab spans y 1 to the bottom edge, as 1 + (h - 1) = h. The others start at 4 and
    // end one pixel short of it, as 4 + (h - 5) = h - 1, which makes the front one look joined to
    // its page.
    const QRectF r(left + 1, front ? 1 : 4, right - left - 3, size.height() - (front ? 1 : 5));
    p.setPen(QPen(front ? Qt::black : QColor(128, 128, 128), 1));
    p.setBrush(front ? QColor(255, 255, 255) : QColor(208, 208, 208));
    p.drawRoundedRect(r, 5, 5);
    QFont f = font;
    f.setBold(front);
    p.setFont(f);
    p.setPen(front ? Qt::black : QColor(64, 64, 64));
    p.drawText(r, Qt::AlignCenter, captions[i]);
    left = right;
  }
  return pm;
}

}  // namespace

FileChooserWindow::FileChooserWindow(AppState& state, ChooserHost& host, ChooserRoutes& routes,
                                     Dialogs& dialogs, Shell& shell, ProgramControl& program,
                                     ProgressPanel& progress, JobRunner& jobs, QWidget* parent)
    : QDialog(parent), QtFormView(this), state_(state), dialogs_(dialogs) {
  setObjectName("cmdg");
  setModal(false);
  setFixedSize(Px(7335), Px(5760));
  logic_ = std::make_unique<FileChooserLogic>(state, *this, host, routes, dialogs, shell);
  merge_ =
      std::make_unique<MergePageLogic>(state, *this, *this, host, dialogs, program, progress, jobs);
  // The names that the finder adds come back through logic_, so logic_ has to exist before the
  // callback can run.
  link_finder_ = std::make_unique<LinkFinder>(
      *this, dialogs,
      [this](const std::string& dir, const std::vector<std::string>& names) {
        logic_->AddLinkedFiles(dir, names);
      },
      jobs);

  // The signal handlers of the chooser page use dir2_ and drive2_, which BuildMergePage creates,
  // so no path may be set until both pages are built. The separator lines are children of the
  // chooser page and need it to exist.
  BuildChooserPage();
  BuildMergePage();
  BuildRecentPage();
  BuildTabs();
  BuildSeparatorLines();

  // Load: the merge page at the top left (over the chooser page only when its tab is chosen),
  // the yEnc merge hidden in this edition, the shortcuts, the window centred.
  merge_page_->move(Px(10), Px(470));
  merge_page_->hide();
  chooser_page_->move(Px(10), Px(470));
  // The lookup by object name finds the button only after BuildMergePage has run.
  if (state_.Edition == 2) findChild<QPushButton*>("Command10")->hide();
  state_.UserName = ReadUserName();
  LoadShortcuts(false);
  // Without a primary screen the window stays where Qt puts it. The origin of the area is added
  // because a task bar or panel can shift it: on an area starting at x 60 and 1800 wide, a window
  // 500 wide goes to 60 + 650 = 710.
  if (const QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect area = s->availableGeometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
  }
}

FileChooserWindow::~FileChooserWindow() = default;

// Creates the first page, its two side panels and their handlers. Widgets that later code needs
// are kept in members; the others are reached through their object names or the local pointers
// captured by the connections.
void FileChooserWindow::BuildChooserPage() {
  chooser_page_ = new QWidget(this);
  chooser_page_->setObjectName("Picture1");
  chooser_page_->setGeometry(TwipsRect(10, 470, 7305, 5280));
  chooser_page_->setAutoFillBackground(true);

  dir1_ = new DirectoryList(chooser_page_);
  dir1_->setObjectName("Dir1");
  // At this height the list ends at 60 + 1935 = 1995, just above the chosen-files label at 2040.
  // Open stretches it over that area when the set-up asks for extra height.
  dir1_->setGeometry(TwipsRect(120, 60, 2415, kDirListHeight));
  drive1_ = new DriveList(chooser_page_);
  drive1_->setObjectName("Drive1");
  drive1_->setGeometry(TwipsRect(120, 4020, 2415, 315));
  chosen_label_ = Label(chooser_page_, "Label2", t::kFilesChosen, TwipsRect(120, 2040, 2415, 240));
  chosen_ = List(chooser_page_, "List2", TwipsRect(120, 2280, 2415, 1620), false);
  // Open decides for each caller whether the label and its list appear.
  chosen_label_->hide();
  chosen_->hide();

  file1_ = List(chooser_page_, "File1", TwipsRect(2640, 60, 2295, kFileListHeight), true);
  // Mouse presses on a list widget are delivered to its viewport, so a filter on file1_ itself
  // would not see them.
  file1_->viewport()->installEventFilter(this);
  auto* select = Button(chooser_page_, "Select", t::kSelect, TwipsRect(2640, 4020, 2295, 375));

  // The link-finder panel lies behind the shortcut panel.
  link_panel_ = new QWidget(chooser_page_);
  link_panel_->setObjectName("Picture3");
  link_panel_->setGeometry(TwipsRect(5040, 60, 2175, 3855));
  auto* html_only = new QRadioButton(t::kShowHtmlOnly, link_panel_);
  html_only->setObjectName("Option1");
  html_only->setGeometry(TwipsRect(0, 0, 2175, 255));
  html_only->setChecked(true);
  auto* all_files = new QRadioButton(t::kShowAllFiles, link_panel_);
  all_files->setObjectName("Option2");
  all_files->setGeometry(TwipsRect(0, 255, 2175, 255));
  Label(link_panel_, "Label3", t::kValidImages, TwipsRect(0, 525, 2175, 225));
  List(link_panel_, "List3", TwipsRect(0, 750, 2175, 630), false);
  auto* add_images = Button(link_panel_, "Command3", t::kAddValidImages, TwipsRect(0, 1395, 2175, 300));
  Label(link_panel_, "Label4", t::kValidPages, TwipsRect(0, 1725, 2175, 225));
  List(link_panel_, "List4", TwipsRect(0, 1950, 2175, 630), false);
  auto* add_pages = Button(link_panel_, "Command4", t::kAddValidPages, TwipsRect(0, 2595, 2175, 300));
  auto* hunt = Button(link_panel_, "Command5", t::kSpiderHunt, TwipsRect(0, 2910, 2175, 300));
  auto* definitions = new WrappingButton(QString::fromUtf8(htx_texts::kDefinitions), link_panel_);
  definitions->setObjectName("Command6");
  definitions->setGeometry(TwipsRect(0, 3225, 2175, 330));
  // The 8 and 2 pixels taken off below are the margins of WrappingButton::paintEvent, 4 + 4 across
  // and 1 + 1 down. Change them together, or the caption is fitted to a different box from the one
  // it is drawn in.
  QFont small_font = definitions->font();
  small_font.setPointSizeF(small_font.pointSizeF() * 0.85);
  definitions->setFont(small_font);
  // Its caption wraps inside the button's frame (4 and 1 pixels each side).
  FitFontWrapped(definitions, small_font.pointSizeF(), 6, definitions->width() - 8,
                 definitions->height() - 2);
  // The panel's one-line captions show whole, in a smaller font where they must.
  const int indicator = html_only->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) + 8;
  // The caption stands beside the round indicator, so only the width left after the indicator and
  // its gap counts for the fit.
  for (QRadioButton* r : {html_only, all_files})
    FitFont(r, r->font().pointSizeF(), 6, r->width() - indicator);
  // These names must match the labels created above, because the result of the lookup is used at
  // once.
  for (const char* name : {"Label3", "Label4"}) {
    auto* l = link_panel_->findChild<QLabel*>(name);
    FitFont(l, l->font().pointSizeF(), 6, l->width());
  }
  // What the two lists leave out, so that a missing picture is known before packing.
  auto* left_out = Label(link_panel_, "Label12", "", TwipsRect(0, 3570, 2175, 285));
  left_out->setFont(small_font);
  left_out->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  for (QPushButton* b : {add_images, add_pages, hunt}) b->setEnabled(false);
  connect(add_images, &QPushButton::clicked, this, [this] { link_finder_->AddValidImages(); });
  connect(add_pages, &QPushButton::clicked, this, [this] { link_finder_->AddValidPages(); });
  connect(hunt, &QPushButton::clicked, this, [this] { SpyderHunt(); });
  connect(definitions, &QPushButton::clicked, this, [this] { link_finder_->ShowDefinitions(); });
  // setChecked does not emit clicked, so checking html_only above leaves pattern_ alone; the
  // pattern changes here only when a button is clicked.
  connect(html_only, &QRadioButton::clicked, this, [this] { SetPattern("*.htm;*.html"); });
  connect(all_files, &QRadioButton::clicked, this, [this] { SetPattern("*.*"); });

  // Same rectangle as the link-finder panel. Being created later it lies on top, and its filled
  // background keeps the panel behind from showing through. Hiding it, as Open may do, uncovers
  // the link finder.
  shortcut_panel_ = new QWidget(chooser_page_);
  shortcut_panel_->setObjectName("Picture2");
  shortcut_panel_->setGeometry(TwipsRect(5040, 60, 2175, 3855));
  shortcut_panel_->setAutoFillBackground(true);
  Label(shortcut_panel_, "Label1", t::kShortcutsHeading, TwipsRect(0, 0, 2175, 720));
  shortcut_names_ = List(shortcut_panel_, "List1", TwipsRect(0, 750, 2175, 2580), true);
  add_shortcut_ = Label(shortcut_panel_, "Label6", t::kAddShortcut, TwipsRect(0, 3390, 2175, 465));
  QFont link = add_shortcut_->font();
  link.setUnderline(true);
  add_shortcut_->setFont(link);
  add_shortcut_->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal; eventFilter turns the press and release on it into a call of
  // AddShortcut.
  add_shortcut_->installEventFilter(this);
  auto* cancel = Button(chooser_page_, "Cancel", t::kCancel, TwipsRect(5040, 4020, 2175, 375));

  // A new drive moves dir1_ to its root. The file list and the merge page's directory list follow
  // from the pathChanged handler of dir1_, not from here.
  connect(drive1_, &DriveList::driveChanged, this, [this](const QString& root) {
    dir1_->setPath(root);
    drive2_->setPath(root);
  });
  connect(dir1_, &DirectoryList::pathChanged, this, [this](const QString& path) {
    RefreshFiles();
    drive1_->setPath(path);
    dir2_->setPath(path);
  });
  connect(file1_, &QListWidget::itemDoubleClicked, this, [this] { logic_->ChooserSelect(); });
  connect(select, &QPushButton::clicked, this, [this] { logic_->ChooserSelect(); });
  connect(cancel, &QPushButton::clicked, this, [this] { logic_->Cancel(); });
  // The row is the index into shortcut_dirs_, which LoadShortcuts fills in the same order as the
  // visible names.
  connect(shortcut_names_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const int row = shortcut_names_->row(item);
    if (row >= 0 && row < static_cast<int>(shortcut_dirs_.size())) GoTo(shortcut_dirs_[row]);
  });
}

// Creates the merge page at the chooser page's place. Its background is filled because
// ShowMergePage lays it over the chooser page, which stays visible underneath.
void FileChooserWindow::BuildMergePage() {
  merge_page_ = new QWidget(this);
  merge_page_->setObjectName("Picture4");
  merge_page_->setGeometry(TwipsRect(10, 470, 7305, 5280));
  merge_page_->setAutoFillBackground(true);
  Label(merge_page_, "Label7", "Directories:", TwipsRect(120, 0, 2415, 240));
  dir2_ = new DirectoryList(merge_page_);
  dir2_->setObjectName("Dir2");
  dir2_->setGeometry(TwipsRect(120, 240, 2415, 2160));
  Label(merge_page_, "Label8", "Drives:", TwipsRect(120, 2460, 2415, 240));
  drive2_ = new DriveList(merge_page_);
  drive2_->setObjectName("Drive2");
  drive2_->setGeometry(TwipsRect(120, 2700, 2415, 315));
  Label(merge_page_, "Label9", "Files:", TwipsRect(120, 3060, 2415, 240));
  file2_ = List(merge_page_, "File2", TwipsRect(120, 3300, 2415, 1860), true);
  Label(merge_page_, "Label10", "Chosen files:", TwipsRect(2760, 0, 2295, 240));
  list7_ = List(merge_page_, "List7", TwipsRect(2760, 240, 2295, 4920), false);
  struct B {
    const char* name;
    const char* caption;
    int top;
  } buttons[] = {
      {"Command7", "<- Add file to the above list", 240},
      {"Command9", "Merge and decode chosen files (UUE / MIME)", 1020},
      {"Command10", "Merge and decode chosen files (yEnc encoded)", 1800},
      {"Command8", "Clear list of chosen files     (no file deleting)", 2580},
      {"Command12", "Help and explanations for these merge options", 3360},
      {"Command13", "Cancel", 4470},
  };
  // Each button is 690 high. The last one ends at 4470 + 690 = 5160, level with the bottom of both
  // file lists, 3300 + 1860 and 240 + 4920.
  for (const B& b : buttons) {
    auto* button = new WrappingButton(b.caption, merge_page_);
    button->setObjectName(b.name);
    button->setGeometry(TwipsRect(5160, b.top, 2055, 690));
  }
  // Connects by object name, so the loop above must have created the buttons first and the names
  // here must match its table.
  auto on = [this](const char* name, auto&& action) {
    connect(findChild<QPushButton*>(name), &QPushButton::clicked, this, action);
  };
  on("Command7", [this] { merge_->AddFiles(); });
  on("Command8", [this] { merge_->ClearList(); });
  on("Command9", [this] { merge_->MergeUueMimeParts(); });
  on("Command10", [this] { merge_->MergeYencParts(); });
  on("Command12", [this] { merge_->ShowHelp(); });
  on("Command13", [this] { merge_->Cancel(); });
  connect(drive2_, &DriveList::driveChanged, this, [this](const QString& root) {
    // Both directory lists move to that drive (its current directory: here, its root).
    dir2_->setPath(root);
    dir1_->setPath(root);
    drive1_->setPath(root);
  });
  // A choice made in dir2_ stays on this page, whereas a change of drive2_ is passed to the
  // chooser page. This list shows the files without applying pattern_.
  connect(dir2_, &DirectoryList::pathChanged, this, [this](const QString& path) {
    file2_->clear();
    const QDir d(path);
    for (const QString& f : d.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
      file2_->addItem(f);
    }
    // Chosen files are kept as bare names and MergeDirectory supplies the one directory they
    // belong to, so names from the former directory must not remain. As the chooser page also
    // moves dir2_, browsing there can empty this list too.
    list7_->clear();
  });
}

// Unlike the merge page, this page gets no filled background, so ShowRecentPage hides the other
// two pages instead of covering them.
void FileChooserWindow::BuildRecentPage() {
  recent_page_ = new QWidget(this);
  recent_page_->setObjectName("Picture5");
  recent_page_->setGeometry(TwipsRect(10, 470, 7305, 5280));
  Label(recent_page_, "Label11", t::kRecentHint, TwipsRect(120, 60, 7000, 255));
  recent_ = List(recent_page_, "List8", TwipsRect(120, 360, 7000, 3960), false);
  clear_recent_ = new QRadioButton(t::kClearRecent, recent_page_);
  clear_recent_->setObjectName("Option3");
  clear_recent_->setGeometry(TwipsRect(120, 4440, 3600, 315));
  clear_recent_->setEnabled(false);
  auto* cancel = Button(recent_page_, "Command14", t::kCancel, TwipsRect(5040, 4440, 2175, 375));
  recent_page_->hide();
  // The text is copied before the item can go away, and the move is queued so that the list
  // finishes handling its click before its page is hidden. With this as context, the queued call
  // is dropped if the window is destroyed first.
  connect(recent_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const std::string dir = item->text().toStdString();
    QMetaObject::invokeMethod(
        this,
        [this, dir] {
          GoTo(dir);
          ShowChooserPage();
        },
        Qt::QueuedConnection);
  });
  connect(clear_recent_, &QRadioButton::clicked, this, [this] { ClearRecent(); });
  // This button closes the window directly, while the Cancel buttons of the other two pages go
  // through their logic objects.
  connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

// One label carries the pictures of two tabs, which eventFilter tells apart by the x of the press.
// Both labels must exist before DrawTabs, which paints them together. They stay hidden until Open
// gets a set-up with show_images.
void FileChooserWindow::BuildTabs() {
  wide_tab_ = new QLabel(this);
  wide_tab_->setObjectName("Image1");
  wide_tab_->setGeometry(TwipsRect(0, 0, kWideTabWidth, kTabHeight));
  recent_tab_ = new QLabel(this);
  recent_tab_->setObjectName("Image2");
  recent_tab_->setGeometry(TwipsRect(kMergeTabEnd, 0, 1725, kTabHeight));
  DrawTabs(Page::kChooser);
  for (QLabel* tab : {wide_tab_, recent_tab_}) {
    tab->installEventFilter(this);
    tab->setCursor(Qt::PointingHandCursor);
    tab->hide();
  }
}

// Applies one caller's set-up to the same widgets each time, so whatever differs between callers
// has to be set here in both directions, shown as well as hidden.
void FileChooserWindow::Open(const ChooserSetup& setup) {
  setWindowTitle(QString::fromStdString(setup.caption));
  // This runs before the pattern and the directory are applied, so Pattern and DirectoryPath still
  // give the former values at this point.
  logic_->Opened(setup);
  rereads_on_press_ = setup.rereads_on_press;
  const bool copy = setup.mode == ChooserMode::kCopy;
  chosen_label_->setVisible(copy || setup.show_chosen_list);
  chosen_->setVisible(copy || setup.show_chosen_list);
  // An extra height of 0 or less gives the short list of 1935; an extra of 300 gives 3855 + 300 =
  // 4155, which reaches down over the place of the chosen-files list.
  dir1_->resize(
      dir1_->width(),
      Px(setup.dir_height_extra > 0 ? kFileListHeight + setup.dir_height_extra : kDirListHeight));
  wide_tab_->setVisible(setup.show_images);
  recent_tab_->setVisible(setup.show_images);
  // Labels and list widgets are QFrames too, so the name pattern is what keeps them out of this
  // loop. Lines that the set-up does not name are hidden again, so none is left over from an
  // earlier caller.
  for (QFrame* line : chooser_page_->findChildren<QFrame*>(QRegularExpression("^Line[0-9]+$"))) {
    const std::string name = line->objectName().toStdString();
    line->setVisible(std::find(setup.lines_shown.begin(), setup.lines_shown.end(), name) !=
                     setup.lines_shown.end());
  }
  // Without a colour in the set-up both panels keep the palette they have.
  if (setup.panel_background) {
    for (QWidget* panel : {chooser_page_, shortcut_panel_}) {
      QPalette p = panel->palette();
      p.setColor(QPalette::Window, QColor(setup.panel_background->r, setup.panel_background->g,
                                          setup.panel_background->b));
      panel->setPalette(p);
    }
  }
  shortcut_panel_->setVisible(!setup.hide_shortcuts);
  // Set before the path, so that a refill triggered by the path change already uses the new
  // pattern.
  pattern_ = setup.pattern;
  // A given directory wins; otherwise the one from the last use stays, and the current directory
  // fills in if there is none. The cut to the root comes last because it works on that result:
  // with a volume mounted at /media/disk, /media/disk/a becomes /media/disk.
  if (!setup.dir.empty()) dir1_->setPath(QString::fromStdString(setup.dir));
  if (dir1_->path().isEmpty()) dir1_->setPath(QDir::currentPath());
  if (setup.dir_to_drive_root) dir1_->setPath(QStorageInfo(dir1_->path()).rootPath());
  drive1_->setPath(dir1_->path());
  // Called outright because the pattern may have changed while the path stayed the same.
  RefreshFiles();
  ShowChooserPage();
  show();
  raise();
  activateWindow();
}

std::string FileChooserWindow::DirectoryPath() const { return dir1_->path().toStdString(); }

// Walking the rows returns the names in list order, whatever order the user selected them in.
std::vector<std::string> FileChooserWindow::SelectedNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < file1_->count(); ++i) {
    if (file1_->item(i)->isSelected()) names.push_back(file1_->item(i)->text().toStdString());
  }
  return names;
}

// The current item can outlive its selection, for example after DeselectAllFiles, so an item that
// is no longer selected counts as none.
std::optional<std::string> FileChooserWindow::CursorName() const {
  const QListWidgetItem* item = file1_->currentItem();
  if (!item || !item->isSelected()) return std::nullopt;
  return item->text().toStdString();
}

void FileChooserWindow::DeselectAllFiles() { file1_->clearSelection(); }

void FileChooserWindow::ClearLinkFinderResults() { link_finder_->Clear(); }

void FileChooserWindow::SpyderHunt() {
  // A second start during a hunt would add another box and another override cursor.
  if (link_finder_->Hunting()) return;
  // A long hunt shows its progress and can be stopped. The box is not modal: a modal one runs
  // the event loop from inside each of its steps.
  auto* progress =
      new QProgressDialog(QString::fromUtf8(htx_texts::kHuntingProgress), t::kCancel, 0, 0, this);
  progress->setAttribute(Qt::WA_DeleteOnClose);
  progress->setMinimumDuration(500);
  // The box deletes itself when closed, possibly before the hunt ends. The guarded pointer then
  // becomes null, which the two callbacks below test before each use.
  QPointer<QProgressDialog> shown = progress;
  // QProgressDialog emits canceled when it is closed as well, so the close at the end of a hunt
  // also leads to CancelHunt.
  connect(progress, &QProgressDialog::canceled, this, [this] { link_finder_->CancelHunt(); });
  // Override cursors form a stack; the finishing callback below takes this one off again and so
  // has to run exactly once for each hunt.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The first callback returns false to stop the hunt, when the box is gone or was cancelled. It
  // sets the maximum at each step because the known total can change, say from 3 of 10 to 4 of 14.
  // Neither callback uses the window itself.
  link_finder_->SpyderHunt(
      [shown](int done, int known) {
        if (!shown) return false;
        shown->setMaximum(known);
        shown->setValue(done);
        return !shown->wasCanceled();
      },
      [shown] {
        QApplication::restoreOverrideCursor();
        if (shown) shown->close();
      });
}

std::string FileChooserWindow::MergeDirectory() const { return dir2_->path().toStdString(); }

std::vector<std::string> FileChooserWindow::SelectedPartFiles() const {
  std::vector<std::string> names;
  for (int i = 0; i < file2_->count(); ++i) {
    if (file2_->item(i)->isSelected()) names.push_back(file2_->item(i)->text().toStdString());
  }
  return names;
}

// Needs a current row and some selected row, but not that they are the same one, which CursorName
// does demand.
bool FileChooserWindow::HasCurrentPartFile() const {
  return file2_->currentItem() != nullptr && !file2_->selectedItems().isEmpty();
}

// Returns the whole list in the order of adding, selected or not. AddChosenFile does not look for
// duplicates, so a name added twice comes back twice.
std::vector<std::string> FileChooserWindow::ChosenFiles() const {
  std::vector<std::string> names;
  for (int i = 0; i < list7_->count(); ++i) names.push_back(list7_->item(i)->text().toStdString());
  return names;
}

void FileChooserWindow::AddChosenFile(const std::string& name) {
  list7_->addItem(QString::fromStdString(name));
}

void FileChooserWindow::ClearChosenFiles() { list7_->clear(); }

// Each call with true needs one with false, since Qt stacks override cursors and a missing restore
// leaves the wait cursor on.
void FileChooserWindow::SetWaitCursor(bool wait) {
  if (wait) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void FileChooserWindow::SetPattern(const std::string& pattern) {
  pattern_ = pattern;
  RefreshFiles();
}

// Refilling drops the selection and the current row; a caller that wants to keep them must save
// them first, as eventFilter does. Without QDir::Hidden, dot files are left out on Unix.
void FileChooserWindow::RefreshFiles() {
  file1_->clear();
  const QDir d(dir1_->path());
  for (const QString& f : d.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
    if (MatchesPattern(f.toStdString(), pattern_)) file1_->addItem(f);
  }
}

// A directory that no longer exists is ignored without a message and both lists stay where they
// are. A click on such a recent entry therefore just returns to the chooser page.
void FileChooserWindow::GoTo(const std::string& dir) {
  const QString d = QString::fromStdString(dir);
  if (!QDir(d).exists()) return;
  drive1_->setPath(d);
  dir1_->setPath(d);
}

// The names and shortcut_dirs_ are cleared and filled together, because a click uses the row of
// one as the index into the other.
void FileChooserWindow::LoadShortcuts(bool hyp_only) {
  shortcut_names_->clear();
  shortcut_dirs_.clear();
  for (const auto& s : LoadDirectoryShortcuts(state_.AppDir, HomeDir(), hyp_only)) {
    shortcut_names_->addItem(QString::fromStdString(s.name));
    shortcut_dirs_.push_back(s.dir);
  }
}

// Repaints both labels, as a tab in one goes to the back when a tab in the other comes forward.
// For the recent page the wide picture gets -1, so both its tabs are grey, and the other picture
// gets 0.
void FileChooserWindow::DrawTabs(Page current) {
  wide_tab_->setPixmap(TabPicture(wide_tab_->size(), {"Choose a file", "Merge split postings"},
                                  {kChooserTabEnd},
                                  current == Page::kChooser ? 0
                                  : current == Page::kMerge ? 1
                                                            : -1,
                                  font()));
  recent_tab_->setPixmap(TabPicture(recent_tab_->size(), {"Recent directories"}, {},
                                    current == Page::kRecent ? 0 : -1, font()));
}

// The names must be of the form Line plus digits for Open to find them, and equal to those a
// set-up lists in lines_shown. Line6 fills 4965 to 4995, between the file list ending at 4935 and
// the panels starting at 5040.
void FileChooserWindow::BuildSeparatorLines() {
  // Shown as the caller's set-up asks: under the tabs, between the lists and the shortcuts,
  // and under the buttons.
  const struct {
    const char* name;
    QRect place;
    QFrame::Shape shape;
  } lines[] = {
      {"Line1", TwipsRect(0, 15, 7305, 30), QFrame::HLine},
      {"Line6", TwipsRect(4965, 60, 30, 3855), QFrame::VLine},
      {"Line2", TwipsRect(120, 4500, 7095, 30), QFrame::HLine},
  };
  for (const auto& l : lines) {
    auto* line = new QFrame(chooser_page_);
    line->setObjectName(l.name);
    line->setFrameShape(l.shape);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(l.place);
    line->hide();
  }
}

void FileChooserWindow::ShowChooserPage() {
  recent_page_->hide();
  merge_page_->hide();
  chooser_page_->show();
  DrawTabs(Page::kChooser);
}

// The chooser page stays shown below, so raise is what brings this page to the front. The pages
// start at 470, beneath the tabs that end at 465, so the tabs stay uncovered.
void FileChooserWindow::ShowMergePage() {
  recent_page_->hide();
  chooser_page_->show();
  merge_page_->show();
  merge_page_->raise();
  DrawTabs(Page::kMerge);
}

// The stored directories are read at each visit, so ones added since the last visit appear.
void FileChooserWindow::ShowRecentPage() {
  DrawTabs(Page::kRecent);
  chooser_page_->hide();
  merge_page_->hide();
  recent_->clear();
  for (const auto& dir : ReadRecentDirectories(state_.AppDir)) {
    recent_->addItem(QString::fromStdString(dir));
  }
  clear_recent_->setEnabled(recent_->count() > 0);
  recent_page_->show();
}

void FileChooserWindow::ClearRecent() {
  // An auto-exclusive radio button cannot be unchecked while it is the checked one. Switching that
  // off for a moment lets this one spring back and act like a push button.
  clear_recent_->setAutoExclusive(false);
  clear_recent_->setChecked(false);
  clear_recent_->setAutoExclusive(true);
  if (recent_->count() == 0) return;
  ClearRecentDirectories(state_.AppDir);
  recent_->clear();
  clear_recent_->setEnabled(false);
}

void FileChooserWindow::AddShortcut() {
  // The starting directory is taken now, so later moves in the chooser do not reach the link
  // window. Its callback reloads the shortcuts with hyp_only set, unlike the load in the
  // constructor.
  auto* window = new DirectoryLinkWindow(
      dialogs_, state_.AppDir, DirectoryPath(), [this] { LoadShortcuts(true); }, this);
  window->show();
}

// Serves the watched labels and the file list's viewport. Returning true ends the event here; the
// other events go on to the base class and the widget.
bool FileChooserWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == add_shortcut_) {
    QPalette p = add_shortcut_->palette();
    if (e->type() == QEvent::MouseButtonPress) {
      p.setColor(QPalette::WindowText, Qt::white);
      add_shortcut_->setPalette(p);
      return true;
    }
    if (e->type() == QEvent::MouseButtonRelease) {
      p.setColor(QPalette::WindowText, Qt::black);
      add_shortcut_->setPalette(p);
      AddShortcut();
      return true;
    }
  }
  if (e->type() == QEvent::MouseButtonPress && (watched == wide_tab_ || watched == recent_tab_)) {
    if (watched == recent_tab_) {
      ShowRecentPage();
    } else {
      // The tab stops are in twips, so the pixel position is converted first: 2000 is the chooser
      // tab, 3000 the merge tab, and 5580 or more is neither.
      const int x = Twips(static_cast<QMouseEvent*>(e)->position().toPoint().x());
      if (x < kChooserTabEnd) {
        ShowChooserPage();
      } else if (x < kMergeTabEnd) {
        ShowMergePage();
      }
    }
    return true;
  }
  if (watched == file1_->viewport() && e->type() == QEvent::MouseButtonPress && rereads_on_press_) {
    // These modes read the directory again on a press and keep the entry chosen before.
    const int row = file1_->currentRow();
    RefreshFiles();
    if (row >= 0 && row < file1_->count()) file1_->setCurrentRow(row);
  }
  // The press on the file list is passed on, so the list still does its own selecting, now on the
  // refilled rows.
  return QDialog::eventFilter(watched, e);
}

}  // namespace mimkelv
