/*
 * Shows one page of thumbnail slots beside two tabs, a scroll bar and a close picture, and reports
 * what the user does through Hooks. Clicks on the labels arrive in eventFilter, menu choices and
 * scrolling through signals. The owner sets the display with SelectTab and ShowPage. ShowPage
 * draws category pictures at once and leaves picture files to the ThumbnailPool, whose images come
 * back slot by slot, some of them later. Both methods raise filling_ while they move the scroll
 * bar, so that their own changes are not reported as the user's scrolling.
 */
#include "pictures/ui/preview_strip_window.h"

#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include "pictures/pics_texts.h"
#include "pictures/pictures_controls.h"
#include "pictures/ui/thumbnail_pool.h"
#include "widgets/fit_font.h"
#include "widgets/twips.h"

namespace mimkelv {

namespace t = pics_texts;

namespace {

constexpr int kTabHeightTwips = 240;
// The same width and height as a slot label, since setPixmap on a slot does not scale: the pool
// has to deliver images that already fit, which it does unless ThumbnailOptions::as_is is set.
const QSize kThumbBox(Px(kStripScrollLeftTwips), Px(kSlotHeightTwips));

// The connection has the menu as its context, so it ends with the menu. The check covers f itself;
// the lambdas from BuildMenus are never empty and call their hook directly, so the owner must set
// those hooks: calling an empty std::function throws.
QAction* Entry(QMenu* menu, const char* text, std::function<void()> f) {
  QAction* a = menu->addAction(QString::fromUtf8(text));
  QObject::connect(a, &QAction::triggered, menu, [f = std::move(f)] {
    if (f) f();
  });
  return a;
}

}  // namespace

QPixmap CategoryPicture(int category, QSize size) {
  static const char* const kThemeNames[12] = {
      "",                      "text-x-generic",     "x-office-document",  "image-x-generic",
      "help-browser",          "",                   "text-html",          "package-x-generic",
      "x-office-spreadsheet",  "x-office-database",  "text-html",          "video-x-generic"};
  // The range check guards the table index. A category outside 1 to 11 gets a null icon here and
  // ends as a page without text below.
  const QIcon theme =
      category >= 1 && category <= 11 ? QIcon::fromTheme(kThemeNames[category]) : QIcon();
  if (!theme.isNull()) return theme.pixmap(size);
  // A page with the category's short name, where the theme has none.
  static const char* const kShort[12] = {"", "TXT", "DOC", "BMX", "HLP", "", "HTM",
                                         "ZIP", "XLS", "MDB", "URL", "VID"};
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  // A centred upright page: for a size of 40 x 40 it starts at (10, 5) and is 20 wide and 30 high.
  const QRect page(size.width() / 4, size.height() / 8, size.width() / 2, size.height() * 3 / 4);
  p.fillRect(page, Qt::white);
  p.setPen(Qt::darkGray);
  p.drawRect(page);
  p.setPen(Qt::black);
  p.drawText(page, Qt::AlignCenter,
             QString::fromLatin1(category >= 1 && category <= 11 ? kShort[category] : ""));
  return pixmap;
}

PreviewStripWindow::PreviewStripWindow(int page_size, Hooks hooks, QWidget* parent)
    : QWidget(parent), page_size_(page_size), hooks_(std::move(hooks)) {
  setObjectName(pictures_controls::kStrip);
  setWindowTitle(QString::fromUtf8(t::kStripCaption));
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  for (int i = 0; i < kPreviewSlots; ++i) {
    auto* slot = new QLabel(this);
    slot->setObjectName(QString::fromLatin1(pictures_controls::kSlotPrefix) +
                        QStringLiteral("(%1)").arg(i));
    slot->setAlignment(Qt::AlignCenter);
    slot->setGeometry(TwipsRect(0, kSlotTopTwips + kSlotHeightTwips * i, kStripScrollLeftTwips,
                                kSlotHeightTwips));
    // A QLabel has no clicked signal, so the slots, the tabs and the close picture all send their
    // mouse events through eventFilter.
    slot->installEventFilter(this);
    slots_[static_cast<std::size_t>(i)] = slot;
  }
  scroll_ = new QScrollBar(Qt::Vertical, this);
  scroll_->setObjectName(pictures_controls::kStripScroll);
  scroll_->setPageStep(page_size_);
  scroll_->setSingleStep(1);
  scroll_->hide();
  // Only the user's scrolling gets past filling_; without that test ShowPage would report its own
  // setValue as a scroll. Focus then returns to the strip.
  connect(scroll_, &QScrollBar::valueChanged, this, [this] {
    if (filling_) return;
    if (hooks_.scrolled) hooks_.scrolled();
    setFocus();
  });
  files_ = new QLabel(QString::fromUtf8(t::kFilesTab), this);
  files_->setObjectName(pictures_controls::kFilesLabel);
  files_->setGeometry(TwipsRect(0, 0, 495, kTabHeightTwips));
  favorites_ = new QLabel(QString::fromUtf8(t::kFavoritesTab), this);
  favorites_->setObjectName(pictures_controls::kFavoritesLabel);
  // Files ends at 495 and Favorites begins at 480, so the labels overlap by 15 twips; ShowTabLook
  // raises the selected one to put its frame on top.
  favorites_->setGeometry(TwipsRect(480, 0, 735, kTabHeightTwips));
  // The tabs are narrow: "Favorites" sets the size both use, so that it shows whole.
  FitFont(favorites_, favorites_->font().pointSizeF(), 6, favorites_->width() - 2);
  files_->setFont(favorites_->font());
  for (QLabel* tab : {files_, favorites_}) {
    tab->setAlignment(Qt::AlignCenter);
    tab->installEventFilter(this);
  }
  close_ = new QLabel(this);
  close_->setObjectName(pictures_controls::kStripClose);
  close_->setGeometry(TwipsRect(1280, 0, 165, 165));
  close_->setPixmap(style()->standardIcon(QStyle::SP_TitleBarCloseButton).pixmap(Px(165)));
  close_->setScaledContents(true);
  close_->installEventFilter(this);
  pool_ = new ThumbnailPool(kThumbBox, this);
  // The pool also reports pictures it could not read, as null images; their slots stay blank, as
  // ShowPage left them.
  connect(pool_, &ThumbnailPool::thumbnailReady, this, [this](int slot, const QImage& image) {
    if (slot >= 0 && slot < kPreviewSlots && !image.isNull())
      slots_[static_cast<std::size_t>(slot)]->setPixmap(QPixmap::fromImage(image));
  });
  // Single shot, so one activation gives one timeout. What happens then is up to whoever connects
  // to behind_timer().
  behind_.setSingleShot(true);
  behind_.setInterval(1000);
  BuildMenus();
  // Has to follow BuildMenus, because it sets the ticks of the two Show entries made there.
  ShowTabLook();
}

// The base class deletes the children, the pool among them. The pool's destructor drops queued
// work and waits for decodes under way, so destroying the strip can take as long as these need.
PreviewStripWindow::~PreviewStripWindow() = default;

void PreviewStripWindow::BuildMenus() {
  right_ = new QMenu(this);
  right_->setObjectName(pictures_controls::kStripRightMenu);
  remove_ = Entry(right_, t::kRemoveFromList, [this] { hooks_.remove(); });
  remove_->setObjectName(pictures_controls::kStripRemove);
  delete_ = Entry(right_, t::kDeleteFromDirectory, [this] { hooks_.remove_file(); });
  delete_->setObjectName(pictures_controls::kStripDelete);

  auto* file = new QMenu(QString::fromUtf8(t::kStripFileMenu), this);
  Entry(file, t::kChangeDirectory, [this] { hooks_.change_directory(); });
  file->addSeparator();
  recent_ = file->addMenu(QString::fromUtf8(t::kRecentDirs));
  recent_->setObjectName(pictures_controls::kStripRecentMenu);
  // The fifteen entries are made once and only their texts change later, so the number k stays
  // tied to its position. The caption is read at the click, not when the connection is made.
  for (int k = 0; k < 15; ++k) {
    QAction* a = recent_->addAction(QString());
    connect(a, &QAction::triggered, this,
            [this, k, a] { hooks_.recent(k, a->text().toStdString()); });
    recent_entries_.push_back(a);
  }
  recent_->addSeparator();
  // 16 lies outside the entry numbers 0 to 14 and tells the same hook to clear the list.
  Entry(recent_, t::kClearRecentDirs, [this] { hooks_.recent(16, {}); });
  // Filled when the File menu opens, one step before the submenu can be reached, so its captions
  // are up to date by then.
  connect(file, &QMenu::aboutToShow, this, [this] {
    if (hooks_.fill_recent) hooks_.fill_recent();
  });
  file->addSeparator();
  show_files_ = Entry(file, t::kShowFilesEntry, [this] { hooks_.tab(false); });
  show_files_->setObjectName(pictures_controls::kStripShowFiles);
  show_favorites_ = Entry(file, t::kShowFavoritesEntry, [this] { hooks_.tab(true); });
  show_favorites_->setObjectName(pictures_controls::kStripShowFavorites);
  // A click flips the tick of the clicked entry by itself, even if its tab is already shown.
  // ShowTabLook sets both ticks from favorites_tab_ again.
  for (QAction* a : {show_files_, show_favorites_}) a->setCheckable(true);
  file->addSeparator();
  Entry(file, t::kExit, [this] { hooks_.exit(); });

  auto* view = new QMenu(QString::fromUtf8(t::kStripViewMenu), this);
  QAction* shown = view->addAction(QString::fromUtf8(t::kShowStripEntry));
  shown->setCheckable(true);
  shown->setChecked(true);
  // Ticked and disabled: the entry only shows a state and runs nothing.
  shown->setEnabled(false);

  auto* favorites = new QMenu(QString::fromUtf8(t::kStripFavoritesMenu), this);
  Entry(favorites, t::kEditFavorites, [this] { hooks_.favorites_menu(1); });
  favorites->addSeparator();
  Entry(favorites, t::kFavoritesToHtx, [this] { hooks_.favorites_menu(2); });
  Entry(favorites, t::kFavoritesToDir, [this] { hooks_.favorites_menu(3); });
  Entry(favorites, t::kFavoritesToPics, [this] { hooks_.favorites_menu(4); });
  favorites->addSeparator();
  Entry(favorites, t::kWhatFavorites, [this] { hooks_.favorites_menu(5); });

  auto* help = new QMenu(QString::fromUtf8(t::kHelpMenu), this);
  Entry(help, t::kStripHelpFor, [this] { hooks_.help(); });
  help->addSeparator();
  Entry(help, t::kWhyBlocked, [this] { hooks_.why_blocked(); });
  help->addSeparator();
  Entry(help, t::kAbout, [this] { hooks_.about(); });
  // The order of this list is the order in which the frame receives the menus.
  bar_actions_ = {file->menuAction(), view->menuAction(), favorites->menuAction(),
                  help->menuAction()};
}

void PreviewStripWindow::ShowTabLook() {
  // A frame and a palette rather than a style sheet: the strip paints often while it fills.
  for (QLabel* tab : {files_, favorites_}) {
    // True when label and state agree: with favorites_tab_ false, files_ gives false == false and
    // is selected, while favorites_ gives true == false and is not.
    const bool selected = (tab == favorites_) == favorites_tab_;
    QPalette pal = tab->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Window, QColor(0x00, 0xFF, 0xFF));
    tab->setPalette(pal);
    tab->setAutoFillBackground(selected);
    tab->setFrameShape(selected ? QFrame::Box : QFrame::NoFrame);
  }
  (favorites_tab_ ? favorites_ : files_)->raise();
  // setChecked does not emit triggered, so updating the ticks does not call the tab hook again.
  show_files_->setChecked(!favorites_tab_);
  show_favorites_->setChecked(favorites_tab_);
}

// Changes only the tab's look and the scroll bar and calls no hook. The old thumbnails stay until
// the next ShowPage.
void PreviewStripWindow::SelectTab(bool favorites) {
  filling_ = true;
  scroll_->setValue(0);
  filling_ = false;
  scroll_->hide();
  favorites_tab_ = favorites;
  ShowTabLook();
}

// A hidden bar counts as position 0, whatever value it still holds. isVisible is also false while
// the strip itself is hidden.
int PreviewStripWindow::Value() const { return scroll_->isVisible() ? scroll_->value() : 0; }

void PreviewStripWindow::ShowPage(const PreviewPage& page, const std::vector<SlotContent>& contents,
                                  const std::vector<QString>& ahead,
                                  const ThumbnailOptions& options) {
  // Cleared before the pool is asked, because Request emits pictures from its memory cache during
  // the call; clearing afterwards would wipe them.
  for (QLabel* slot : slots_) slot->clear();
  filling_ = true;
  // The maximum goes first because setValue clamps to the range: with an old maximum of 0, a
  // page.first of 14 would become 0. Lowering the maximum can itself change the value, so filling_
  // covers both calls.
  scroll_->setMaximum(std::max(page.scroll_max, 0));
  scroll_->setValue(page.first);
  filling_ = false;
  scroll_->setVisible(page.scroll_bar);
  if (page.scroll_bar) scroll_->raise();
  std::vector<ThumbnailPool::Wanted> wanted;
  // Stops at the shorter of the two, so surplus contents are ignored and slots without an item
  // stay blank.
  for (std::size_t s = 0; s < contents.size() && s < slots_.size(); ++s) {
    const SlotContent& item = contents[s];
    switch (item.kind.kind) {
      case PreviewKind::kPicture:
      case PreviewKind::kIconFile:
        wanted.push_back({static_cast<int>(s), item.path});
        break;
      case PreviewKind::kCategory:
        slots_[s]->setPixmap(CategoryPicture(item.kind.category, QSize(Px(600), Px(600))));
        break;
      case PreviewKind::kNone:
        break;
    }
  }
  // Called even when nothing is wanted: Request also drops the previous page's waiting work and
  // forgets its slots, so a late picture of that page does not land in this one.
  pool_->Request(wanted, ahead, options);
}

// Removing from the list belongs to the favorites view, deleting from the directory to the files
// view. popup returns at once; the choice arrives later through the remove or remove_file hook.
void PreviewStripWindow::ShowRightMenu(bool favorites_view, QPoint global) {
  remove_->setEnabled(favorites_view);
  delete_->setEnabled(!favorites_view);
  right_->popup(global);
}

void PreviewStripWindow::SetRecentCaptions(const std::array<std::string, 15>& captions) {
  for (int k = 0; k < 15; ++k) recent_entries_[k]->setText(QString::fromStdString(captions[k]));
}

// Starting a running timer begins its second afresh, so repeated activations put the timeout off.
void PreviewStripWindow::Activated() { behind_.start(); }

// Only the scroll bar follows the window's height; the slots keep the places the constructor gave
// them. A strip that ends above the first slot gives the bar height 0, not a negative one.
void PreviewStripWindow::resizeEvent(QResizeEvent*) {
  scroll_->setGeometry(Px(kStripScrollLeftTwips), Px(kSlotTopTwips), Px(kStripScrollWidthTwips),
                       std::max(0, height() - Px(kSlotTopTwips)));
}

// Returning true ends the event here; whatever is not handled goes to the base class.
bool PreviewStripWindow::eventFilter(QObject* watched, QEvent* event) {
  // The right button on Favorites acts on the press, unlike the other clicks, which act on the
  // release.
  if (event->type() == QEvent::MouseButtonPress && watched == favorites_) {
    if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
      if (hooks_.favorites_right_press) hooks_.favorites_right_press();
      return true;
    }
  }
  if (event->type() != QEvent::MouseButtonRelease) return QWidget::eventFilter(watched, event);
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (watched == files_ && mouse->button() == Qt::LeftButton) {
    hooks_.tab(false);
    return true;
  }
  if (watched == favorites_ && mouse->button() == Qt::LeftButton) {
    hooks_.tab(true);
    return true;
  }
  // The button is not tested here, so any of them closes.
  if (watched == close_) {
    hooks_.close();
    return true;
  }
  for (int i = 0; i < kPreviewSlots; ++i) {
    if (watched == slots_[static_cast<std::size_t>(i)]) {
      // i is the place in the strip, not the item: on a page whose first is 14, slot 3 shows item
      // 17. The button goes along so that the owner can tell left from right.
      hooks_.slot_released(i, mouse->button());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace mimkelv
