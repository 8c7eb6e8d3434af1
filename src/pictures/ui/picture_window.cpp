/*
 * Shows one picture in a window with its own menus, popup, scroll bars and keys. PictureView holds
 * the zoom, offset, stretch and mirror state; a command changes that state first, and
 * LayoutPictureWindow then turns it into widget geometry and scroll bar values before the area
 * repaints. The drawing area reads the same picture and view by reference, so it has no state to
 * be kept in step. Work beyond this window, such as opening, saving a copy, favorites and paging,
 * goes out through the hooks, while closing and resizing are asked for by signals.
 */
#include "pictures/ui/picture_window.h"

#include <QAction>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <cstdlib>
#include <utility>

#include "pictures/picture_viewer.h"
#include "pictures/pics_texts.h"
#include "pictures/pictures_controls.h"
#include "widgets/twips.h"

namespace mimkelv {

namespace t = pics_texts;

// The picture area Picture1: draws the picture at the display size, at the offset, mirrored as
// the view says. A double-click closes the window; the right button shows the popup.
class PictureArea : public QWidget {
 public:
  // Keeps references, not copies: the picture and view must outlive this widget, and they have to
  // be replaced by assignment in place for the next paint to show the new ones.
  PictureArea(const QImage& picture, const PictureView& view, QWidget* parent)
      : QWidget(parent), picture_(picture), view_(view) {
    setObjectName(pictures_controls::kPictureArea);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  std::function<void()> on_double_click;
  std::function<void(QPoint)> on_right_release;
  std::function<void()> on_first_paint;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Filled even when there is no picture, and wherever the picture leaves the area uncovered;
    // otherwise old pixels would stay there.
    p.fillRect(rect(), palette().window());
    if (picture_.isNull()) return;
    const int w = view_.display_width(), h = view_.display_height();
    // Smoothing is asked for only when the picture is scaled; at its own width the pixels are
    // drawn one to one.
    p.setRenderHint(QPainter::SmoothPixmapTransform, w != picture_.width());
    p.translate(view_.offset_left(), view_.offset_top());
    // Scaling by -1 mirrors about the left edge, so the origin is first moved to the right edge.
    // With w = 400, picture x 0 lands at 400 and x 400 at 0, which keeps the picture in the same
    // place.
    if (view_.mirrored_horizontally()) p.translate(w, 0), p.scale(-1, 1);
    if (view_.mirrored_vertically()) p.translate(0, h), p.scale(1, -1);
    p.drawImage(QRectF(0, 0, w, h), picture_);
    // The callback is taken out before it runs, so it fires once per widget even if it causes
    // another paint. A null picture returns earlier and leaves it waiting.
    if (on_first_paint) std::exchange(on_first_paint, nullptr)();
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && on_double_click) on_double_click();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::RightButton && on_right_release) on_right_release(e->globalPosition().toPoint());
  }

 private:
  const QImage& picture_;
  const PictureView& view_;
};

namespace {

// The menu is the context of the connection, so the callback goes when the menu does. A null run
// gives an entry that does nothing when chosen.
QAction* Entry(QMenu* menu, const char* text, std::function<void()> run, bool enabled = true) {
  QAction* a = menu->addAction(QString::fromUtf8(text));
  a->setEnabled(enabled);
  if (run) QObject::connect(a, &QAction::triggered, menu, [run = std::move(run)] { run(); });
  return a;
}

void Disabled(QMenu* menu, std::initializer_list<const char*> texts) {
  for (const char* text : texts) Entry(menu, text, nullptr, false);
}

}  // namespace

// The picture parameter is already moved from when view_ is built, so the size is read from the
// member; picture_ must therefore be declared before view_.
PictureWindow::PictureWindow(int number, QImage picture, const QString& caption,
                             std::string directory, std::string app_dir, Hooks hooks,
                             QWidget* parent)
    : QWidget(parent),
      number_(number),
      directory_(std::move(directory)),
      app_dir_(std::move(app_dir)),
      hooks_(std::move(hooks)),
      picture_(std::move(picture)),
      view_(picture_.width(), picture_.height()) {
  setObjectName(pictures_controls::kPictureWindow);
  setWindowTitle(caption);
  setProperty("tag", number_);
  area_ = new PictureArea(picture_, view_, this);
  area_->setBackgroundRole(QPalette::Window);
  hbar_ = new QScrollBar(Qt::Horizontal, this);
  hbar_->setObjectName(pictures_controls::kHScroll);
  vbar_ = new QScrollBar(Qt::Vertical, this);
  vbar_->setObjectName(pictures_controls::kVScroll);
  hbar_->hide();
  vbar_->hide();
  // The arrow keys page through the directory; a bar never takes them for itself.
  hbar_->setFocusPolicy(Qt::NoFocus);
  vbar_->setFocusPolicy(Qt::NoFocus);
  // Runs when the user moves the bar, since the layout blocks signals while it sets values. Focus
  // goes to the area, which handles no keys, so they pass up to keyPressEvent here.
  connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) {
    area_->setFocus();
    view_.ScrollHorizontally(v);
    area_->update();
  });
  connect(vbar_, &QScrollBar::valueChanged, this, [this](int v) {
    area_->setFocus();
    view_.ScrollVertically(v);
    area_->update();
  });
  BuildMenus();
  area_->on_double_click = [this] { emit closeRequested(); };
  area_->on_right_release = [this](QPoint at) { popup_->popup(at); };
  area_->on_first_paint = [this] { emit firstPainted(); };
}

// Called once, from the constructor. The entries whose tick or enabled state changes later are
// kept in members, and ShowTicks at the end needs all of those to exist.
void PictureWindow::BuildMenus() {
  auto* file = new QMenu(QString::fromUtf8(t::kFileMenu), this);
  Entry(file, t::kMenuOpen, [this] { hooks_.open(); });
  file->addSeparator();
  recent_ = file->addMenu(QString::fromUtf8(t::kRecentDirs));
  recent_->setObjectName(pictures_controls::kRecentMenu);
  // The entries are made empty and get their text each time the File menu opens. The hook receives
  // the text as it stands when clicked, not as it was when connected.
  for (int k = 0; k < kRecentEntries; ++k) {
    QAction* a = recent_->addAction(QString());
    connect(a, &QAction::triggered, this,
            [this, k, a] { hooks_.recent(k, a->text().toStdString()); });
    recent_entries_.append(a);
  }
  recent_->addSeparator();
  Entry(recent_, t::kClearRecentDirs, [this] { hooks_.recent(kClearRecentEntry, {}); });
  // Connected to the File menu rather than the submenu, so the captions are ready before the
  // submenu can be opened.
  connect(file, &QMenu::aboutToShow, this, &PictureWindow::FillRecentDirectoriesMenu);
  file->addSeparator();
  save_as_ = Entry(file, t::kSaveAsCopy, [this] { hooks_.save_as_copy(this); });
  save_as_->setObjectName(pictures_controls::kSaveAsCopy);
  save_as_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  file->addSeparator();
  Disabled(file, {t::kShrink, t::kEnlarge});
  Entry(file, t::kPrint, nullptr, false)->setShortcut(QKeySequence(Qt::Key_F9));
  file->addSeparator();
  scrollbars_ = Entry(file, t::kScrollbarsOnOff, [this] { ToggleScrollBars(); });
  scrollbars_->setObjectName(pictures_controls::kScrollbars);
  scrollbars_->setCheckable(true);
  scrollbars_->setChecked(true);
  Disabled(file, {t::kAutopanOnOff, t::kSlideshowOnOff, t::kToolbarOnOff});
  file->addSeparator();
  file->addMenu(QString::fromUtf8(t::kAutopanProperties))->menuAction()->setEnabled(false);
  file->addMenu(QString::fromUtf8(t::kSlideshowSpeed))->menuAction()->setEnabled(false);
  file->addSeparator();
  Entry(file, t::kClose, [this] { emit closeRequested(); });

  // Menu-bar entries without a submenu.
  auto* zoom_in = new QAction(QString::fromUtf8(t::kZoomInMenu), this);
  auto* zoom_out = new QAction(QString::fromUtf8(t::kZoomOutMenu), this);
  connect(zoom_in, &QAction::triggered, this, &PictureWindow::ZoomIn);
  connect(zoom_out, &QAction::triggered, this, &PictureWindow::ZoomOut);
  auto* levels = new QMenu(QString::fromUtf8(t::kZoomLevelMenu), this);
  // Levels count from 1 while the table counts from 0: level 1 takes its caption from
  // ZoomFactors[0].
  for (int k = 1; k <= static_cast<int>(ZoomFactors.size()); ++k)
    Entry(levels, ZoomFactors[static_cast<std::size_t>(k - 1)].caption, [this, k] { ZoomToLevel(k); });

  auto* favorites = new QMenu(QString::fromUtf8(t::kFavoritesMenu), this);
  // Builds the callback for one entry number. The hook is looked up when the entry is chosen, so a
  // window without a favorites hook simply does nothing.
  const auto favorite = [this](int entry) {
    return [this, entry] {
      if (hooks_.favorites) hooks_.favorites(entry, this);
    };
  };
  add_favorite_ = Entry(favorites, t::kAddToFavorites, favorite(0));
  add_favorite_->setObjectName(pictures_controls::kAddFavorite);
  favorites->addSeparator();
  Entry(favorites, t::kEditFavorites, favorite(1));
  favorites->addSeparator();
  Entry(favorites, t::kFavoritesToHtx, favorite(2));
  Entry(favorites, t::kFavoritesToDir, favorite(3));
  Entry(favorites, t::kFavoritesToPics, favorite(4));
  favorites->addSeparator();
  Entry(favorites, t::kWhatFavorites, favorite(5));

  auto* adjust = new QMenu(QString::fromUtf8(t::kAdjustMenu), this);
  Entry(adjust, t::kFlipHorizontally, [this] { FlipPicture(PictureView::Flip::kHorizontal); });
  Entry(adjust, t::kFlipVertically, [this] { FlipPicture(PictureView::Flip::kVertical); });
  Disabled(adjust, {t::kRotate90, t::kRotateAny});
  adjust->addSeparator();
  stretch_ = Entry(adjust, t::kAlwaysStretch, [this] { ToggleStretchMode(); });
  stretch_->setObjectName(pictures_controls::kStretchEntry);
  normal_ = Entry(adjust, t::kNormalMode, [this] { ToggleStretchMode(); });
  normal_->setObjectName(pictures_controls::kNormalEntry);
  adjust->addSeparator();
  Disabled(adjust, {t::kGammaUp, t::kGammaDown});
  adjust->addSeparator();
  Disabled(adjust, {t::kMoreBrightness, t::kLessBrightness});
  adjust->addSeparator();
  Disabled(adjust, {t::kMoreContrast, t::kLessContrast});

  auto* window = new QMenu(QString::fromUtf8(t::kWindowMenu), this);
  // Filled afresh by the hook at each opening, as the set of windows may have changed since.
  connect(window, &QMenu::aboutToShow, this, [this, window] { hooks_.fill_window_menu(window); });

  auto* help = new QMenu(QString::fromUtf8(t::kHelpMenu), this);
  Entry(help, t::kHelpFor, [this] { hooks_.help(); })->setShortcut(QKeySequence(Qt::Key_F1));
  help->addSeparator();
  Entry(help, t::kWhyBlocked, [this] { hooks_.why_blocked(); });
  help->addSeparator();
  Entry(help, t::kAbout, [this] { hooks_.about(); });

  bar_actions_ = {file->menuAction(),      zoom_in,
                  zoom_out,                levels->menuAction(),
                  favorites->menuAction(), adjust->menuAction(),
                  window->menuAction(),    help->menuAction()};
  // Shortcuts of the menus work while this window has the focus.
  for (QMenu* m : {file, help})
    for (QAction* a : m->actions())
      if (!a->shortcut().isEmpty()) {
        // The action must also belong to this widget, because this context only answers while
        // focus is in a widget that owns the action or in its children. It also keeps several
        // picture windows with the same keys from clashing. Only direct entries of File and Help
        // are covered, not those of submenus.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
      }

  popup_ = new QMenu(this);
  popup_->setObjectName(pictures_controls::kPopupMenu);
  // Tests the directory itself, because Activated disables only the menu bar's entry and not this
  // one.
  popup_add_favorite_ = Entry(popup_, t::kAddToFavorites, [this] {
    if (!directory_.empty() && hooks_.favorites) hooks_.favorites(0, this);
  });
  popup_->addSeparator();
  Entry(popup_, t::kZoomInPopup, [this] { ZoomIn(); });
  Entry(popup_, t::kZoomOutPopup, [this] { ZoomOut(); });
  QMenu* popup_levels = popup_->addMenu(QString::fromUtf8(t::kZoomLevelPopup));
  for (int k = 1; k <= static_cast<int>(ZoomFactors.size()); ++k)
    Entry(popup_levels, ZoomFactors[static_cast<std::size_t>(k - 1)].caption,
          [this, k] { ZoomToLevel(k); });
  popup_->addSeparator();
  popup_stretch_ = Entry(popup_, t::kAlwaysStretchPopup, [this] { ToggleStretchMode(); });
  popup_normal_ = Entry(popup_, t::kNormalMode, [this] { ToggleStretchMode(); });
  popup_->addSeparator();
  Entry(popup_, t::kFlipHorizontally, [this] { FlipPicture(PictureView::Flip::kHorizontal); });
  Entry(popup_, t::kFlipVertically, [this] { FlipPicture(PictureView::Flip::kVertical); });
  // A checkable entry flips its own tick when clicked; ShowTicks then sets all four from the view,
  // so the two pairs always agree.
  for (QAction* a : {stretch_, normal_, popup_stretch_, popup_normal_}) a->setCheckable(true);
  ShowTicks();
}

// setChecked does not emit triggered, so setting the ticks here cannot run the toggles again.
void PictureWindow::ShowTicks() {
  const bool stretch = view_.stretch();
  for (QAction* a : {stretch_, popup_stretch_}) a->setChecked(stretch);
  for (QAction* a : {normal_, popup_normal_}) a->setChecked(!stretch);
  scrollbars_->setChecked(view_.scroll_bars_on());
}

void PictureWindow::SetSaveAsCopyEnabled(bool enabled) { save_as_->setEnabled(enabled); }

// A picture without a directory cannot be added to the favorites, so its entry is greyed.
void PictureWindow::Activated() { add_favorite_->setEnabled(!directory_.empty()); }

void PictureWindow::FillRecentDirectoriesMenu() {
  // The qualified name is needed: the member of the same name would hide the free function. The
  // result must hold at least kRecentEntries captions.
  const auto captions = mimkelv::FillRecentDirectoriesMenu(app_dir_);
  for (int k = 0; k < kRecentEntries; ++k)
    recent_entries_[k]->setText(QString::fromStdString(captions[static_cast<std::size_t>(k)]));
}

void PictureWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Laid out first so that the view knows the new size before any fit is worked out from it.
  LayoutPictureWindow();
  // On the whole screen the picture is fitted to the size the window now has.
  if (full_screen_) FitToWindow();
}

// The view reckons in twips and the widgets in pixels: the window size is converted on the way in,
// and the area size on the way back. Call it after any change to the view that can alter sizes,
// offsets or bars.
void PictureWindow::LayoutPictureWindow() {
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  PictureWindowMetrics m;
  m.area_width = Twips(width());
  m.area_height = Twips(height());
  m.bar_height = m.bar_width = Twips(extent);
  view_.LayoutPictureWindow(m);
  const int aw = Px(view_.area_width()), ah = Px(view_.area_height());
  area_->setGeometry(0, 0, aw, ah);
  const auto place = [](QScrollBar* bar, const ScrollBarState& s, QRect where) {
    // Without the block, setRange or setValue could emit valueChanged halfway, scrolling the view
    // with an outdated value and moving the focus.
    bar->blockSignals(true);
    bar->setRange(s.minimum, s.maximum);
    bar->setValue(s.value);
    bar->setSingleStep(s.small_change);
    bar->setPageStep(s.large_change);
    bar->blockSignals(false);
    bar->setGeometry(where);
    bar->setVisible(s.visible);
  };
  place(hbar_, view_.horizontal_bar(), QRect(0, ah, aw, extent));
  place(vbar_, view_.vertical_bar(), QRect(aw, 0, extent, ah));
  area_->update();
}

void PictureWindow::keyPressEvent(QKeyEvent* e) {
  const auto page = [this](PageStep step) {
    if (hooks_.page) hooks_.page(this, step);
  };
  if (e->modifiers() == Qt::ControlModifier && e->key() == Qt::Key_D) {
    // As "Add this picture to current Favorites list"; nothing for a window without a directory.
    if (!directory_.empty() && hooks_.favorites) hooks_.favorites(0, this);
    return;
  }
  // The keypad flag is ignored so that arrows carrying it still page. Any other modifier sends the
  // key to the base class, so Shift+F does not fit the picture.
  if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
    QWidget::keyPressEvent(e);
    return;
  }
  switch (e->key()) {
    case Qt::Key_F:
      FitToWindow();
      return;
    case Qt::Key_F11:
      ToggleFullScreen();
      return;
    case Qt::Key_Escape:
      if (full_screen_) {
        ToggleFullScreen();
      } else {
        QWidget::keyPressEvent(e);
      }
      return;
    case Qt::Key_Right:
    case Qt::Key_PageDown:
      page(PageStep::kNext);
      return;
    case Qt::Key_Left:
    case Qt::Key_PageUp:
      page(PageStep::kPrevious);
      return;
    default:
      QWidget::keyPressEvent(e);
  }
}

// Carries only the stretch and scroll bar modes over to the new picture; zoom, offset and
// mirroring start afresh. The first layout gives the new view its area size before the modes are
// toggled, and the second applies the result. The size returned by the stretch toggle is ignored,
// so paging does not ask for a resize.
void PictureWindow::ShowPicture(QImage picture, const QString& caption) {
  const bool stretch = view_.stretch(), bars = view_.scroll_bars_on();
  picture_ = std::move(picture);
  view_ = PictureView(picture_.width(), picture_.height());
  LayoutPictureWindow();
  if (stretch) view_.ToggleStretchMode();
  if (!bars) view_.ToggleScrollBars();
  setWindowTitle(caption);
  ShowTicks();
  LayoutPictureWindow();
}

void PictureWindow::ZoomToLevel(int k) {
  view_.ZoomToLevel(k);
  LayoutPictureWindow();
}

void PictureWindow::ZoomIn() {
  view_.ZoomIn();
  LayoutPictureWindow();
}

void PictureWindow::ZoomOut() {
  view_.ZoomOut();
  LayoutPictureWindow();
}

void PictureWindow::FitToWindow() {
  view_.FitToWindow();
  LayoutPictureWindow();
}

void PictureWindow::ToggleFullScreen() {
  // The frame takes the screen and this window the frame, without its title bar; coming back
  // puts both as they were.
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  // window() is the top-level window around the MDI area, while the parent is the subwindow.
  // Outside an MDI subwindow nothing changes, not even the flag.
  QWidget* frame = window();
  if (!sub || !frame) return;
  // Set before the windows change size, because resizeEvent reads it: going in, the resizes fit
  // the picture; coming back, they only lay it out.
  full_screen_ = !full_screen_;
  if (full_screen_) {
    windowed_place_ = sub->geometry();
    frame->showFullScreen();
    sub->showMaximized();
  } else {
    frame->showNormal();
    sub->showNormal();
    // Comes after showNormal, so that the saved place is applied to the restored subwindow and not
    // to the maximized one.
    sub->setGeometry(windowed_place_);
  }
  setFocus();
}

void PictureWindow::wheelEvent(QWheelEvent* e) {
  if (e->modifiers() != Qt::ControlModifier) {
    QWidget::wheelEvent(e);
    return;
  }
  // One level per notch (120 eighths of a degree); a fine wheel's small steps add up.
  wheel_eighths_ += e->angleDelta().y();
  // Division truncates toward zero, so both directions behave alike: three turns of 50 make 150,
  // which is one step with 30 kept, and -150 gives -1 with -30 kept.
  const int steps = wheel_eighths_ / 120;
  wheel_eighths_ -= steps * 120;
  for (int i = 0; i < std::abs(steps); ++i) view_.ZoomStep(steps > 0 ? 1 : -1);
  if (steps) LayoutPictureWindow();
  e->accept();
}

// When the view returns an outer size, the frame's share is taken off and the remaining area is
// requested in pixels. The layout still runs afterwards, as no resize need follow.
void PictureWindow::ToggleStretchMode() {
  const auto outer = view_.ToggleStretchMode();
  ShowTicks();
  if (outer) {
    emit areaSizeRequested(QSize(Px(outer->width - kFrameWidthTwips),
                                 Px(outer->height - kFrameHeightTwips)));
  }
  LayoutPictureWindow();
}

void PictureWindow::ToggleScrollBars() {
  view_.ToggleScrollBars();
  ShowTicks();
  LayoutPictureWindow();
}

// Mirroring affects only how the area paints, so a repaint is enough and no layout is needed.
void PictureWindow::FlipPicture(PictureView::Flip direction) {
  view_.FlipPicture(direction);
  area_->update();
}

}  // namespace mimkelv
