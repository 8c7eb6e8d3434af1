/*
 * Builds the archive window out of fixed-position widgets and connects them to an
 * ArchiveWindowLogic, which holds the behaviour. Clicks, menu items and mouse moves go to logic_
 * as calls; the window's setters fill the labels, the row list, the icon cells and the scroll bar.
 * The list holds just the rows handed to it, and a separate scroll bar asks logic_ for others.
 * While the setters change list or bar, filling_ is true, so that the signals this causes are not
 * taken for user actions. The move panel lies over the main face and is shown or hidden as a
 * whole.
 */
#include "archive/ui/archive_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <string_view>

#include "app/help_actions.h"
#include "archive/archive_texts.h"
#include "archive/ui/action_image.h"
#include "archive/ui/archive_artwork.h"
#include "widgets/directory_list.h"
#include "widgets/drive_list.h"
#include "widgets/eliding_label.h"
#include "widgets/fit_font.h"
#include "widgets/twips.h"

namespace mimkelv {
namespace {

namespace t = archive_texts;

// Outer size in twips; taking off frame and caption leaves 6900 - 120 = 6780 by 4860 - 120 - 285 =
// 4455 for the window's own area.
constexpr int kWidthTwips = 6900;
constexpr int kHeightTwips = 4860;
constexpr int kFrameTwips = 120;
constexpr int kCaptionTwips = 285;
constexpr int kRowTwips = 195;

// The default face of the window's texts: a narrow sans-serif at 8 points.
QFont FaceFont() {
  QFont f("Nimbus Sans");
  f.setStyleHint(QFont::SansSerif);
  f.setPointSizeF(8);
  return f;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(geometry);
  return l;
}

void SetColour(QWidget* w, QPalette::ColorRole role, QColor c) {
  QPalette p = w->palette();
  p.setColor(role, c);
  w->setPalette(p);
  // A plain child widget does not paint its Window colour unless autofill is on; text colours need
  // no such switch.
  if (role == QPalette::Window) w->setAutoFillBackground(true);
}

QPixmap BlankIcon() {
  QPixmap pm(Px(kRowTwips), Px(kRowTwips));
  pm.fill(Qt::transparent);
  return pm;
}

}  // namespace

ArchiveWindow::ArchiveWindow(AppState& state, ArchiveHost& host, Dialogs& dialogs, Shell& shell,
                             ProgramControl& program, ArchiveChooser& chooser, HtxBooks& books,
                             JobRunner& jobs, QWidget* parent)
    : QMainWindow(parent), state_(state) {
  setObjectName("tovak");
  setFont(FaceFont());
  // logic_ comes before the Build steps because the handlers they install call it, and BuildFace
  // must precede BuildMovePanel, which uses the central widget and panel_.
  logic_ = std::make_unique<ArchiveWindowLogic>(state, *this, host, dialogs, shell, program,
                                                chooser, books, jobs);
  const ArchiveWindowCaptions captions = CaptionsForEdition(state.Edition);
  setWindowTitle(Q(captions.caption));
  BuildMenus();
  BuildFace();
  BuildMovePanel();
  // A fixed outer size: the frame and the caption are the window manager's.
  setFixedSize(Px(kWidthTwips - kFrameTwips), Px(kHeightTwips - kFrameTwips - kCaptionTwips));
  move(Px(1900), Px(1900));
}

ArchiveWindow::~ArchiveWindow() = default;

void ArchiveWindow::BuildFace() {
  auto* face = new QWidget(this);
  face->setObjectName("face");
  SetColour(face, QPalette::Window, QColor(128, 128, 128));
  setCentralWidget(face);
  panel_ = new QWidget(face);
  panel_->setObjectName("Picture1");
  panel_->setGeometry(0, 0, Px(kWidthTwips - kFrameTwips), Px(4200));
  SetColour(panel_, QPalette::Window, QColor(212, 212, 212));
  panel_->setMouseTracking(true);
  panel_->installEventFilter(this);

  QFont logo("Serif");
  logo.setPointSizeF(18);
  logo.setBold(true);
  auto* zip = MakeLabel(panel_, "lblLogoZip", t::kLogoZip, TwipsRect(240, 30, 735, 420));
  zip->setFont(logo);
  FitFont(zip, 18, 8, Px(735));
  SetColour(zip, QPalette::WindowText, QColor(0, 0, 255));
  logo.setItalic(true);
  auto* shadow =
      MakeLabel(panel_, "lblLogoShadow", t::kLogoDirectory, TwipsRect(990, 30, 1650, 420));
  shadow->setFont(logo);
  FitFont(shadow, 18, 8, Px(1620));
  SetColour(shadow, QPalette::WindowText, QColor(96, 96, 96));
  auto* dir =
      MakeLabel(panel_, "lblLogoDirectory", t::kLogoDirectory, TwipsRect(975, 15, 1650, 420));
  // The yellow copy takes the font already fitted for the shadow, so both have one size, and it
  // sits 15 twips up and to the left. Being created later, it is drawn on top.
  dir->setFont(shadow->font());
  SetColour(dir, QPalette::WindowText, QColor(255, 255, 0));

  count_ = MakeLabel(panel_, "lblCount", "", TwipsRect(2640, 0, 360, 240));
  count_->setAlignment(Qt::AlignRight | Qt::AlignTop);
  MakeLabel(panel_, "lblFiles", t::kFiles, TwipsRect(3045, 0, 435, 240));
  // One line above the column header: a long path loses its middle and shows whole as a tooltip.
  title_ = new ElidingLabel(panel_);
  title_->setObjectName("lblTitle");
  title_->setGeometry(TwipsRect(3480, 0, 2895, 495));
  title_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  const QFont small = FaceFont();
  auto* header = MakeLabel(panel_, "lblColumns", t::kColumnHeader, TwipsRect(480, 360, 5800, 240));
  header->setFont(small);

  rows_ = new QTreeWidget(panel_);
  rows_->setObjectName("VisibleRows");
  rows_->setGeometry(TwipsRect(340, 600, 6015, 2010));
  rows_->setFont(small);
  rows_->setHeaderHidden(true);
  rows_->setRootIsDecorated(false);
  rows_->setIndentation(0);
  rows_->setUniformRowHeights(true);
  rows_->setColumnCount(5);
  rows_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rows_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rows_->setSelectionMode(QAbstractItemView::SingleSelection);
  rows_->setStyleSheet(
      QString("QTreeView::item { height: %1px; padding: 0px; }").arg(Px(kRowTwips)));
  // Each column starts under its word of the header line.
  const QString head = t::kColumnHeader;
  const QFontMetrics fm(small);
  // Words are measured from the header label's left edge at 480 twips, while columns count from
  // the tree's at 340, so each start moves right by the 140 between them.
  const int shift = Px(480) - Px(340);
  int previous = 0;
  int c = 0;
  // These words must occur in kColumnHeader exactly as written: for a missing one indexOf gives
  // -1, left(-1) returns the whole text, and the column would start near the header's end.
  for (const char* word : {"Size comp.", "Uncomp.", "%", "Long file name"}) {
    // The names leave room for the icon column before them.
    const int start = shift + fm.horizontalAdvance(head.left(head.indexOf(word))) - 4 +
                      (std::string_view(word) == "Long file name" ? 8 : 0);
    // Each pass sets the column to the left of its word. With starts at 30, 100, 160 and 200
    // pixels, columns 0 to 3 get widths 30, 70, 60 and 40, and the fifth begins at 200. previous
    // ends as the start of the names, which the icon column is placed by.
    rows_->setColumnWidth(c++, start - previous);
    previous = start;
  }
  rows_->viewport()->installEventFilter(this);
  rows_->viewport()->setMouseTracking(true);
  // Keyboard moves carry the selection along; the view's own first current item does not.
  connect(rows_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item, QTreeWidgetItem* previous) {
            if (!filling_ && item && previous) logic_->PickRow(rows_->indexOfTopLevelItem(item));
          });
  connect(rows_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    logic_->PickRow(rows_->indexOfTopLevelItem(item));
    logic_->OpenSelectedItem();
  });

  // The icon column stands just before the names, wherever this font puts them.
  const int icon_left = rows_->x() + previous - Px(kRowTwips) - 2;
  // The x of 0 is only a start; move() then sets the real one. Tops step by one row height, 640,
  // 835, 1030 twips and so on, the height the style sheet gives the tree's items.
  for (int c = 0; c < kVisibleRowCount; ++c) {
    cells_[c] = MakeLabel(panel_, "", "", TwipsRect(0, 640 + c * kRowTwips, kRowTwips, kRowTwips));
    cells_[c]->move(icon_left, cells_[c]->y());
    cells_[c]->setObjectName(QString("Picture3(%1)").arg(c + 1));
    // Clicks and moves on an icon pass through to the list below it, so they pick the row.
    cells_[c]->setAttribute(Qt::WA_TransparentForMouseEvents);
    cells_[c]->setPixmap(BlankIcon());
  }

  bar_ = new QScrollBar(Qt::Vertical, panel_);
  bar_->setObjectName("VScroll1");
  bar_->setGeometry(TwipsRect(6090, 630, 255, 1955));
  bar_->setPageStep(kVisibleRowCount);
  bar_->hide();
  // A value set by SetScrollBar is not sent back to logic_; only the user's scrolling is passed
  // on. Focus then returns to the list so that the arrow keys go on working there.
  connect(bar_, &QScrollBar::valueChanged, this, [this](int v) {
    if (filling_) return;
    logic_->Scroll(v);
    rows_->setFocus();
  });

  MakeLabel(panel_, "lblSizeCompressedCaption", t::kSizeCompressed,
            TwipsRect(600, 2760, 1500, 240));
  compressed_ = MakeLabel(panel_, "lblSizeCompressed", "", TwipsRect(2160, 2760, 1400, 240));
  MakeLabel(panel_, "lblSizeUncompressedCaption", t::kSizeUncompressed,
            TwipsRect(3720, 2760, 1700, 240));
  uncompressed_ = MakeLabel(panel_, "lblSizeUncompressed", "", TwipsRect(5520, 2760, 1200, 240));

  // pictures, actions and images_ share one index, and the four activated connections below rely
  // on the same order: 0 open, 1 move, 2 repack, 3 exit.
  const ActionPicture pictures[] = {ActionPicture::kOpen, ActionPicture::kMove,
                                    ActionPicture::kRepack, ActionPicture::kExit};
  const ArchiveAction actions[] = {ArchiveAction::kOpen, ArchiveAction::kMove,
                                   ArchiveAction::kRepack, ArchiveAction::kExit};
  for (int i = 0; i < 4; ++i) {
    // Only the repack and exit images have a pressed picture; the first two get a null pixmap, for
    // which ActionImage keeps the normal picture and only turns its frame.
    const bool has_pressed = i >= 2;
    images_[i] =
        new ActionImage(ArchiveActionPicture(pictures[i], false),
                        has_pressed ? ArchiveActionPicture(pictures[i], true) : QPixmap(), panel_);
    images_[i]->setObjectName(QString("Image%1").arg(i + 1));
    images_[i]->setGeometry(TwipsRect(1440 + i * 960, 3120, 735, 615));
    connect(images_[i], &ActionImage::hovered, this, [this, a = actions[i]] { logic_->Hint(a); });
  }
  connect(images_[0], &ActionImage::activated, this, [this] { logic_->OpenSelectedItem(); });
  connect(images_[1], &ActionImage::activated, this, [this] { OpenMovePanel(); });
  connect(images_[2], &ActionImage::activated, this, [this] { logic_->RepackAndExit(); });
  connect(images_[3], &ActionImage::activated, this, [this] { logic_->ExitWithoutRepacking(); });

  big_icon_ = MakeLabel(panel_, "Picture2", "", TwipsRect(600, 3120, 495, 485));
  big_icon_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  big_icon_->installEventFilter(this);
  big_icon_->setMouseTracking(true);
  big_icon_->hide();

  hint_ = MakeLabel(panel_, "lblHint", "", TwipsRect(360, 3760, 5895, 255));
  hint_->setAlignment(Qt::AlignCenter);
}

void ArchiveWindow::BuildMovePanel() {
  // A sibling of panel_ with the same geometry, so that once raised it covers the whole face and
  // takes its clicks.
  move_panel_ = new QWidget(centralWidget());
  move_panel_->setObjectName("MovePanel");
  move_panel_->setGeometry(panel_->geometry());
  SetColour(move_panel_, QPalette::Window, QColor(128, 128, 160));
  QFont hf = font();
  hf.setPointSizeF(13.5);
  hf.setItalic(true);
  hf.setUnderline(true);
  auto* shadow =
      MakeLabel(move_panel_, "lblMoveShadow", t::kMoveHeading, TwipsRect(255, 135, 6400, 360));
  shadow->setFont(hf);
  SetColour(shadow, QPalette::WindowText, QColor(128, 0, 128));
  auto* heading =
      MakeLabel(move_panel_, "lblMoveHeading", t::kMoveHeading, TwipsRect(240, 120, 6400, 360));
  heading->setFont(hf);
  SetColour(heading, QPalette::WindowText, QColor(255, 255, 255));
  move_path_ = MakeLabel(move_panel_, "lblMovePath", "", TwipsRect(240, 540, 6300, 240));
  SetColour(move_path_, QPalette::WindowText, QColor(255, 255, 255));
  move_dir_ = new DirectoryList(move_panel_);
  move_dir_->setObjectName("Dir1");
  move_dir_->setGeometry(TwipsRect(240, 840, 3255, 2730));
  move_drive_ = new DriveList(move_panel_);
  move_drive_->setObjectName("Drive1");
  move_drive_->setGeometry(TwipsRect(240, 3630, 3255, 315));
  connect(move_drive_, &DriveList::driveChanged, move_dir_, &DirectoryList::setPath);
  connect(move_dir_, &DirectoryList::pathChanged, move_path_, &QLabel::setText);
  struct Button {
    const char* name;
    const char* text;
    int top;
  } buttons[] = {{"cmdMove", t::kMoveButton, 840},
                 {"cmdNewFolder", t::kNewFolderButton, 1560},
                 {"cmdMoveCancel", t::kMoveCancel, 2280}};
  QPushButton* made[3];
  for (int i = 0; i < 3; ++i) {
    made[i] = new QPushButton(buttons[i].text, move_panel_);
    made[i]->setObjectName(buttons[i].name);
    made[i]->setGeometry(TwipsRect(3720, buttons[i].top, 2880, 600));
    made[i]->setStyleSheet("text-align: center;");
  }
  made[0]->setText(QString(t::kMoveButton).replace("to this", "to\nthis"));
  made[1]->setText(QString(t::kNewFolderButton).replace("in current", "in\ncurrent"));
  connect(made[0], &QPushButton::clicked, this,
          [this] { logic_->MoveFilesTo(move_dir_->path().toStdString()); });
  connect(made[1], &QPushButton::clicked, this, [this] {
    if (auto made_dir = logic_->CreateFolderIn(move_dir_->path().toStdString())) {
      move_dir_->Refresh();
      move_dir_->setPath(Q(*made_dir));
    }
  });
  connect(made[2], &QPushButton::clicked, move_panel_, &QWidget::hide);
  move_panel_->hide();
}

void ArchiveWindow::OpenMovePanel() {
  // The folder is taken from the drive control after it got WorkDir, and the label is written
  // directly so that it is right even when no pathChanged signal comes.
  move_drive_->setPath(Q(state_.WorkDir));
  move_dir_->setPath(move_drive_->path());
  move_path_->setText(move_dir_->path());
  move_panel_->show();
  move_panel_->raise();
}

void ArchiveWindow::BuildMenus() {
  const ArchiveWindowCaptions captions = CaptionsForEdition(state_.Edition);
  auto item = [this](QMenu* m, const char* name, const QString& text, auto&& f) {
    QAction* a = m->addAction(text);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, f);
    return a;
  };
  QMenu* file = menuBar()->addMenu(t::kMenuFile);
  file->setObjectName("mnuFile");
  item(file, "mnuOpen", t::kMenuOpen, [this] { logic_->OpenSelectedItem(); });
  file->addSeparator();
  item(file, "mnuRepack", t::kMenuRepack, [this] { logic_->RepackAndExit(); });
  item(file, "mnuExitNoRepack", t::kMenuExitNoRepack, [this] { logic_->ExitWithoutRepacking(); });
  QMenu* edit = menuBar()->addMenu(t::kMenuEdit);
  edit->setObjectName("mnuEdit");
  item(edit, "mnuAdd", t::kMenuAdd, [this] { logic_->AddFiles(); });
  item(edit, "mnuRemove", t::kMenuRemove, [this] { logic_->RemoveSelected(); });
  edit->addSeparator();
  item(edit, "mnuSave", t::kMenuSave, [this] { logic_->SaveChanges(); });
  QMenu* help = menuBar()->addMenu(t::kMenuHelp);
  help->setObjectName("mnuHelp");
  QAction* h = help->addAction(Q(captions.help_item));
  h->setObjectName("mnuHelpItem");
  h->setShortcut(QKeySequence(Qt::Key_F1));
  connect(h, &QAction::triggered, this, [this] { logic_->OpenHelp(); });
  help->addSeparator();
  item(help, "mnuAbout", Q(captions.about_item), [this] { logic_->ShowAbout(); });

  popup_ = new QMenu(this);
  popup_->setObjectName("mnuPopup");
  item(popup_, "popOpen", t::kPopupOpen, [this] { logic_->OpenSelectedItem(); });
  popup_->addSeparator();
  QMenu* load = popup_->addMenu(t::kPopupLoadInto);
  load->setObjectName("popLoadInto");
  load->addAction("...")->setEnabled(false);
  popup_->addSeparator();
  item(popup_, "popAdd", t::kPopupAdd, [this] { logic_->AddFiles(); });
  item(popup_, "popRemove", t::kPopupRemove, [this] { logic_->RemoveSelected(); });
}

// The window is reused between archives, so a move panel or big icon left from the last one is
// hidden first. opened goes on to logic_, which decides when to run it.
bool ArchiveWindow::OpenArchive(std::function<void()> opened) {
  move_panel_->hide();
  big_icon_->hide();
  return logic_->Open(std::move(opened));
}

void ArchiveWindow::SetTitle(const std::string& text) { title_->setText(Q(text)); }
void ArchiveWindow::SetItemCount(const std::string& text) { count_->setText(Q(text)); }
void ArchiveWindow::SetCompressedText(const std::string& text) { compressed_->setText(Q(text)); }
void ArchiveWindow::SetUncompressedText(const std::string& text) {
  uncompressed_->setText(Q(text));
}

// Each row is one string whose fields are joined by tabs: five fields fill columns 0 to 4.
// selected counts within these rows, not within the archive, and a negative value leaves no
// current row.
void ArchiveWindow::SetVisibleRows(const std::vector<std::string>& rows, int selected) {
  // clear() and setCurrentItem() can emit currentItemChanged; without the flag, the handler could
  // report that to logic_ as a pick by the user.
  filling_ = true;
  rows_->clear();
  for (const std::string& r : rows) new QTreeWidgetItem(rows_, Q(r).split('\t'));
  if (selected >= 0) rows_->setCurrentItem(rows_->topLevelItem(selected));
  filling_ = false;
}

void ArchiveWindow::SetIconCell(int cell, const std::string& path) {
  // Cells count from 1, matching the object names: cell 1 is cells_[0], and numbers outside 1 to
  // kVisibleRowCount are ignored.
  if (cell < 1 || cell > kVisibleRowCount) return;
  QLabel* l = cells_[cell - 1];
  if (path.empty() || !QFileInfo::exists(Q(path))) {
    l->setPixmap(BlankIcon());
  } else {
    // Made on first use and not at start-up, since icon lookup needs the running QApplication.
    static QFileIconProvider icons;
    l->setPixmap(icons.icon(QFileInfo(Q(path))).pixmap(Px(kRowTwips), Px(kRowTwips)));
  }
  // Keeps the label above the tree, which is its sibling and covers the same area.
  l->raise();
}

void ArchiveWindow::SetScrollBar(bool shown, int maximum, int value) {
  filling_ = true;
  // The range goes first because setValue clips to it: with an old maximum of 0, a value of 5 set
  // first would end as 0. Narrowing the range may itself change the value and emit valueChanged,
  // so filling_ covers this call too.
  bar_->setRange(0, maximum);
  bar_->setValue(value);
  bar_->setVisible(shown);
  filling_ = false;
}

void ArchiveWindow::ShowBigIcon(const std::string& path) {
  static QFileIconProvider icons;
  const QIcon icon = icons.icon(QFileInfo(Q(path)));
  if (icon.isNull()) return;
  big_icon_->setPixmap(icon.pixmap(32, 32));
  big_icon_->show();
  big_icon_->raise();
}

void ArchiveWindow::HideBigIcon() { big_icon_->hide(); }
void ArchiveWindow::SetHint(const std::string& text) { hint_->setText(Q(text)); }

void ArchiveWindow::ShowWindow() {
  show();
  raise();
  activateWindow();
}

void ArchiveWindow::HideWindow() { hide(); }

void ArchiveWindow::closeEvent(QCloseEvent* e) {
  // Accepting only hides the window, as no delete-on-close is set here, so the object can be
  // opened again. HideWindow sends no close event and so does not call Closed.
  e->accept();
  logic_->Closed();
}

// Sees events of the panel, the big icon and the list's viewport before they do; returning true
// stops an event, and what falls through gets its normal handling.
bool ArchiveWindow::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseMove) {
    if (watched == big_icon_) {
      logic_->Hint(ArchiveAction::kOpen);
      return true;  // not on to the panel, which would clear the hint
    } else if (watched == panel_ || watched == rows_->viewport()) {
      logic_->Hint(ArchiveAction::kNone);
    }
  } else if (e->type() == QEvent::MouseButtonPress && watched == rows_->viewport()) {
    auto* me = static_cast<QMouseEvent*>(e);
    QTreeWidgetItem* item = rows_->itemAt(me->position().toPoint());
    if (item) {
      rows_->setCurrentItem(item);
      // PickRow is called directly because clicking the row that is already current emits no
      // currentItemChanged. When the row does change, both paths may call it for one click, so
      // picking the same row twice must be harmless.
      logic_->PickRow(rows_->indexOfTopLevelItem(item));
      if (me->button() == Qt::RightButton) {
        popup_->popup(me->globalPosition().toPoint());
        // The right-button press ends here, after the pick, so the popup acts on the row under the
        // mouse.
        return true;
      }
    }
  } else if (e->type() == QEvent::MouseButtonRelease && watched == big_icon_) {
    logic_->OpenSelectedItem();
  }
  return QMainWindow::eventFilter(watched, e);
}

}  // namespace mimkelv
