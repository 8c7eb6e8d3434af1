/*
 * Builds the book viewer's window in code and serves as the form that HtxViewerLogic works
 * through. Buttons, menus and list clicks go to the logic, which calls back Navigate,
 * SetWindowRect, SetBrowserSize and the like; page changes return to it through the browser's
 * sourceChanged signal. Places and sizes cross that border in twips and are turned into pixels
 * here. Slow work runs as jobs, and its results wait until the contents panel has been painted
 * once. The controls are built before the logic's Load runs.
 */
#include "htx/ui/htx_viewer_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>

#include "htx/htx_controls.h"
#include "htx/htx_texts.h"
#include "widgets/twips.h"

namespace mimkelv {
namespace {
namespace t = htx_texts;

// These measures are twips, 1440 to the inch; the page begins 7 below the row of buttons.
constexpr int kTopRowHeight = 255;
constexpr int kPageTop = 262;
constexpr int kTopRowWidth = 7500;  // the buttons, then the page counter
constexpr int kSmallestPageHeight = 1440;

QString Q(const std::string& s) { return QString::fromStdString(s); }

QPushButton* Button(QWidget* parent, const char* name, const char* text, QRect r) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setObjectName(name);
  b->setGeometry(r);
  // A click on a button leaves the keyboard with the page, so the arrow keys go on scrolling it.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

// A full file address goes through the book_file hook first, so the book can say which file is
// meant. A relative name, or any name while no hook is set, goes to QTextBrowser as it is. An
// address of another scheme, such as http, yields an empty resource.
QVariant BookPageView::loadResource(int type, const QUrl& name) {
  // Pictures and style sheets come from the book's own folder, never from the network.
  const QString scheme = name.scheme();
  if (!scheme.isEmpty() && scheme != "file" && scheme != "qrc") return {};
  if (book_file && name.isLocalFile())
    return QTextBrowser::loadResource(type, QUrl::fromLocalFile(book_file(name.toLocalFile())));
  return QTextBrowser::loadResource(type, name);
}

HtxViewerWindow::HtxViewerWindow(AppState& state, ViewerHost& host, Dialogs& dialogs, Shell& shell,
                                 JobRunner& jobs, QWidget* parent)
    : QMainWindow(parent), QtFormView(this), jobs_(jobs) {
  setObjectName(htx_controls::kWindow);
  logic_ = std::make_unique<HtxViewerLogic>(state, *this, host, dialogs, shell);
  auto* central = new QWidget(this);
  central->setObjectName("Form7Face");
  setCentralWidget(central);

  browser_ = new BookPageView(central);
  browser_->setObjectName(htx_controls::kBrowser);
  // With its own link handling off, the browser only reports a click through anchorClicked, and
  // LinkClicked decides what happens.
  browser_->setOpenLinks(false);
  browser_->setOpenExternalLinks(false);
  browser_->move(0, Px(kPageTop));
  // The same lookup that LinkClicked uses, so pictures and links find their files by one rule.
  browser_->book_file = [this](const QString& path) {
    return Q(logic_->BookFile(path.toStdString()));
  };
  connect(browser_, &QTextBrowser::anchorClicked, this, &HtxViewerWindow::LinkClicked);
  // Comes for each change of page, whether by Navigate, a link or going back. The title is passed
  // on before the logic hears that the page is there, and a page without a title sends none.
  connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
    const QString title = browser_->documentTitle();
    if (!title.isEmpty()) logic_->TitleChanged(title.toStdString());
    logic_->NavigationCompleted(url.toLocalFile().toStdString());
  });

  BuildTopRow(central);
  BuildContentsPanel(central);
  // However small a book asks the window to be, its row of buttons and a strip of the page stay.
  central->setMinimumSize(Px(kTopRowWidth), Px(kPageTop + kSmallestPageHeight));

  find_bar_ = new QWidget(central);
  find_bar_->setObjectName("FindBar");
  auto* find_layout = new QHBoxLayout(find_bar_);
  find_layout->setContentsMargins(4, 2, 4, 2);
  find_text_ = new QLineEdit(find_bar_);
  find_text_->setObjectName("FindText");
  auto* find_next = new QPushButton(QString::fromUtf8(t::kFindNext), find_bar_);
  find_next->setObjectName("FindNext");
  auto* find_close = new QPushButton(QString::fromUtf8(t::kClose), find_bar_);
  find_close->setObjectName("FindClose");
  find_layout->addWidget(find_text_, 1);
  find_layout->addWidget(find_next);
  find_layout->addWidget(find_close);
  find_bar_->hide();
  connect(find_text_, &QLineEdit::returnPressed, this, [this] { FindNext(find_text_->text()); });
  connect(find_next, &QPushButton::clicked, this, [this] { FindNext(find_text_->text()); });
  connect(find_close, &QPushButton::clicked, this, [this] {
    find_bar_->hide();
    browser_->setFocus();
    // Hiding the bar does not resize the window, so the layout is run by hand to give the page the
    // room back.
    resizeEvent(nullptr);
  });

  BuildMenus();
  // Comes last, when the controls and menus the logic works with exist.
  logic_->Load();
}

// The jobs' closing functions use this window and its members, so the jobs are let go while all of
// these still exist.
HtxViewerWindow::~HtxViewerWindow() { background_.clear(); }

// Lays the row out without gaps: each button begins where the one before ends, as 855 + 975 =
// 1830, and the last ends at 4635, where the contents button starts.
void HtxViewerWindow::BuildTopRow(QWidget* central) {
  // The number i serves twice, for the control's name and as the ViewerButton value to press, so
  // the table has to agree with that enum.
  const struct {
    int i;
    const char* text;
    int left, width;
  } buttons[] = {{0, t::kBack, 0, 855},        {1, t::kFirstPage, 855, 975},
                 {2, t::kPrevious, 1830, 975}, {3, t::kNext, 2805, 855},
                 {4, t::kLastPage, 3660, 975}};
  for (const auto& b : buttons) {
    const std::string name = htx_controls::ButtonName(b.i);
    auto* button = Button(central, name.c_str(), b.text, TwipsRect(b.left, 0, b.width, kTopRowHeight));
    // The number is copied into the lambda because b is gone once the loop is over.
    connect(button, &QPushButton::clicked, this,
            [this, i = b.i] { logic_->Press(static_cast<ViewerButton>(i)); });
  }
  auto* contents = Button(central, htx_controls::kContents, t::kContents,
                          TwipsRect(4635, 0, 975, kTopRowHeight));
  connect(contents, &QPushButton::clicked, this, [this] { logic_->BuildContents(); });
  auto* counter = new QLabel(central);
  counter->setObjectName(htx_controls::kCounter);
  counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // A first place only; resizeEvent moves the counter to the right edge of the window.
  counter->setGeometry(TwipsRect(5700, 0, kTopRowWidth - 5700, kTopRowHeight));
  // The sizing pass's two buttons lie over the row; each closes the window.
  auto* close = Button(central, htx_controls::kClose, t::kClose,
                       TwipsRect(8400, 0, kCommand2Width, kTopRowHeight));
  // Ends at 8280, which leaves 120 twips before the close button.
  auto* size = Button(central, htx_controls::kSizeButton, t::kSizeThisWindow,
                      TwipsRect(0, 0, 8400 - 120, kTopRowHeight));
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  connect(size, &QPushButton::clicked, this, &QWidget::close);
}

void HtxViewerWindow::BuildContentsPanel(QWidget* central) {
  contents_panel_ = new QWidget(central);
  contents_panel_->setObjectName(htx_controls::kContentsPanel);
  // A child widget is see-through by default, and the page would show behind the lists.
  contents_panel_->setAutoFillBackground(true);
  auto* frame = new QGroupBox(QString::fromUtf8(t::kContents), contents_panel_);
  frame->setObjectName(htx_controls::kContentsFrame);
  frame->resize(Px(kContentsFrameWidth), Px(kContentsFrameHeight));
  contents_frame_ = frame;
  auto* wait = new QLabel(QString::fromUtf8(t::kGettingListings), frame);
  wait->setObjectName(htx_controls::kPleaseWait);
  wait->setAlignment(Qt::AlignCenter);
  wait->setGeometry(TwipsRect(2160, 1800, 4920, 400));
  auto* names = new QListWidget(frame);
  names->setObjectName(htx_controls::kFileNames);
  names->setGeometry(TwipsRect(120, 300, 2000, 3900));
  auto* titles = new QListWidget(frame);
  titles->setObjectName(htx_controls::kTitles);
  titles->setGeometry(TwipsRect(2160, 300, 4920, 3900));
  auto* hint = new QLabel(QString::fromUtf8(t::kClickOnAPage), frame);
  hint->setObjectName(htx_controls::kClickOnAPage);
  hint->setAlignment(Qt::AlignCenter);
  hint->setWordWrap(true);
  hint->setGeometry(TwipsRect(120, 4230, 6960, 420));
  auto* close =
      Button(frame, htx_controls::kContentsClose, t::kClose, TwipsRect(3000, 4680, 1200, 330));
  // Both columns scroll together: row i is page i in each.
  connect(names->verticalScrollBar(), &QScrollBar::valueChanged, titles->verticalScrollBar(),
          &QScrollBar::setValue);
  // The two connections do not chase each other: a scroll bar given the value it already has sends
  // no signal.
  connect(titles->verticalScrollBar(), &QScrollBar::valueChanged, names->verticalScrollBar(),
          &QScrollBar::setValue);
  // A click in either column counts, and the row number alone tells the logic the page.
  for (QListWidget* list : {names, titles}) {
    connect(list, &QListWidget::itemClicked, this,
            [this, list](QListWidgetItem* item) { logic_->ContentsRowClicked(list->row(item)); });
  }
  connect(close, &QPushButton::clicked, this, [this] { logic_->CloseContents(); });
  contents_panel_->hide();
  // Lets eventFilter notice the panel's paint, which RunInBackground waits for.
  contents_panel_->installEventFilter(this);
}

void HtxViewerWindow::BuildMenus() {
  // Adds one menu item with its object name and action. An empty key leaves the item without a
  // shortcut, and f is a template parameter so that each item can bring its own lambda.
  const auto add = [this](QMenu* menu, const char* name, const char* text, QKeySequence key,
                          auto f) {
    QAction* a = menu->addAction(QString::fromUtf8(text));
    a->setObjectName(name);
    if (!key.isEmpty()) a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, f);
    return a;
  };
  QMenu* file = menuBar()->addMenu(QString::fromUtf8(t::kMenuFile));
  file->setObjectName("mnuFile");
  add(file, "mnuOpen", t::kMenuOpen, {}, [this] { logic_->OpenMenu(); });
  add(file, "mnuPrint", t::kMenuPrint, QKeySequence(Qt::CTRL | Qt::Key_P), [this] { Print(); });
  add(file, "mnuExit", t::kMenuExit, QKeySequence(Qt::Key_Delete), [this] { close(); });
  QMenu* edit = menuBar()->addMenu(QString::fromUtf8(t::kMenuEdit));
  edit->setObjectName("mnuEdit");
  add(edit, "mnuCopy", t::kMenuCopy, {}, [this] { browser_->copy(); });
  add(edit, "mnuSelectAll", t::kMenuSelectAll, {}, [this] { browser_->selectAll(); });
  QMenu* page = menuBar()->addMenu(QString::fromUtf8(t::kMenuPage));
  page->setObjectName("mnuPage");
  add(page, "mnuFirstPage", t::kMenuFirstPage, QKeySequence(Qt::Key_F2),
      [this] { logic_->Press(ViewerButton::kFirst); });
  add(page, "mnuPreviousPage", t::kMenuPreviousPage, QKeySequence(Qt::Key_F3),
      [this] { logic_->Press(ViewerButton::kPrevious); });
  add(page, "mnuNextPage", t::kMenuNextPage, QKeySequence(Qt::Key_F4),
      [this] { logic_->Press(ViewerButton::kNext); });
  add(page, "mnuLastPage", t::kMenuLastPage, QKeySequence(Qt::Key_F5),
      [this] { logic_->Press(ViewerButton::kLast); });
  add(page, "mnuGotoPage", t::kMenuGotoPage, QKeySequence(Qt::Key_F6),
      [this] { logic_->BuildContents(); });
  QMenu* search = menuBar()->addMenu(QString::fromUtf8(t::kMenuSearch));
  search->setObjectName("mnuSearch");
  add(search, "mnuFindOnPage", t::kMenuFindOnPage, QKeySequence(Qt::CTRL | Qt::Key_F),
      [this] { ShowFindBar(); });
  add(search, htx_controls::kFindInBook, t::kMenuFindInBook, QKeySequence(Qt::CTRL | Qt::Key_B),
      [this] { ShowFindBar(); });
  QMenu* help = menuBar()->addMenu(QString::fromUtf8(t::kMenuHelp));
  help->setObjectName("mnuHelp");
  add(help, htx_controls::kHelpItem, "", QKeySequence(Qt::Key_F1), [this] { logic_->OpenHelp(); });
  add(help, htx_controls::kAboutItem, "", {}, [this] { logic_->ShowAbout(); });
}

// The logic hears of the new page through sourceChanged, not from this call's return.
void HtxViewerWindow::Navigate(const std::string& path) {
  browser_->setSource(QUrl::fromLocalFile(Q(path)));
}

void HtxViewerWindow::GoBack() {
  // Uses the browser's own history, so a page reached by a link inside the book counts as a step
  // too.
  if (browser_->isBackwardAvailable()) browser_->backward();
}

// Sorts a click three ways: an address with a scheme other than file goes to the logic as an
// outside link, a place on the present page is only scrolled to, and anything else is opened here.
void HtxViewerWindow::LinkClicked(const QUrl& url) {
  const QString scheme = url.scheme();
  if (!scheme.isEmpty() && scheme != "file") {
    logic_->OpenOutsideLink(url.toString().toStdString());
    return;
  }
  // A relative link is read from the present page: on book/0002.htm, "0003.htm#a" becomes
  // book/0003.htm#a.
  QUrl target = browser_->source().resolved(url);
  if (target.isLocalFile()) {
    QUrl file = QUrl::fromLocalFile(Q(logic_->BookFile(target.toLocalFile().toStdString())));
    // BookFile takes and returns a plain path, so the part after "#" has to be put back
    // afterwards.
    file.setFragment(target.fragment());
    target = file;
  }
  // Without the fragments, equal addresses mean the same page. It is not loaded again, so the
  // logic sees no navigation.
  if (target.adjusted(QUrl::RemoveFragment) == browser_->source().adjusted(QUrl::RemoveFragment)) {
    if (target.hasFragment()) browser_->scrollToAnchor(target.fragment());
    return;
  }
  browser_->setSource(target);
}

// Measures the frame with its caption, the same rectangle SetWindowRect takes, so a place read
// here can be set again later.
WindowPlace HtxViewerWindow::WindowRect() const {
  const QRect f = frameGeometry();
  return {static_cast<double>(Twips(f.x())), static_cast<double>(Twips(f.y())),
          static_cast<double>(Twips(f.width())), static_cast<double>(Twips(f.height()))};
}

void HtxViewerWindow::SetWindowRect(const WindowPlace& r) {
  // Kept for showEvent, which sets the place again once the frame's size is known.
  placed_ = r;
  // resize sets the inside of the window while r means the outside, so the frame is taken off,
  // down to one pixel at the least. move already counts from the frame's corner.
  const QSize frame = frameGeometry().size() - size();
  resize(std::max(1, Px(static_cast<int>(r.width)) - frame.width()),
         std::max(1, Px(static_cast<int>(r.height)) - frame.height()));
  move(Px(static_cast<int>(r.left)), Px(static_cast<int>(r.top)));
}

double HtxViewerWindow::ScreenWidth() const {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  // If there is no screen at all, 1024 by 768 pixels are assumed, here and in ScreenHeight.
  return s ? Twips(s->geometry().width()) : Twips(1024);
}

double HtxViewerWindow::ScreenHeight() const {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  return s ? Twips(s->geometry().height()) : Twips(768);
}

void HtxViewerWindow::SetBrowserSize(int width, int height) {
  // The rules' sizes count a frame and caption of a fixed size; here the page simply fills the
  // face below the top row, however large the window's frame is.
  (void)width;
  (void)height;
  QWidget* face = centralWidget();
  // A hidden bar takes no height. With a face 600 pixels high, the page starting at 18 and a bar
  // of 30, the page gets 552 and the bar begins at 570.
  const int bar = find_bar_->isVisible() ? find_bar_->sizeHint().height() : 0;
  const int w = face->width();
  const int h = std::max(0, face->height() - Px(kPageTop) - bar);
  browser_->setGeometry(0, Px(kPageTop), w, h);
  find_bar_->setGeometry(0, Px(kPageTop) + h, w, bar);
}

// Covers the whole face, the button row included, and centres the frame. In a face smaller than
// the frame it starts at the top left corner, so the lists' beginning stays in sight.
void HtxViewerWindow::PlaceContentsPanel() {
  QWidget* face = centralWidget();
  contents_panel_->setGeometry(face->rect());
  contents_frame_->move(std::max(0, (face->width() - contents_frame_->width()) / 2),
                        std::max(0, (face->height() - contents_frame_->height()) / 2));
  // The find bar was created after the panel and would otherwise lie above it.
  contents_panel_->raise();
}

void HtxViewerWindow::ShowWindow() {
  show();
  raise();
  activateWindow();
  browser_->setFocus();
}

// Runs work as a job; what it returns is a second function that shows the result. show calls that
// function at once or leaves it in after_paint_, from where eventFilter has it called after the
// panel's next paint.
void HtxViewerWindow::RunInBackground(std::function<std::function<void()>()> work) {
  // What the logic has just shown (the waiting text) is painted before a result replaces it.
  shown_painted_ = false;
  // Asks for a paint even if nothing on the panel has changed; without one a waiting result might
  // never be shown.
  contents_panel_->update();
  using Done = std::function<void()>;
  // Shared because the job fills it and show reads it, both after this method has returned.
  auto done = std::make_shared<Done>();
  const auto show = [this, done] {
    // Work that gave back an empty function has nothing to show.
    if (!*done) return;
    // A window off the screen paints nothing: there is nothing to wait for.
    const bool on_screen =
        windowHandle() && windowHandle()->isExposed() && contents_panel_->isVisible();
    // The paint may have come while the job was still running; then the result need not wait.
    if (shown_painted_ || !on_screen) {
      (*done)();
    } else {
      after_paint_.push_back(std::move(*done));
    }
  };
  // Jobs that are over are dropped at the next start, so the list does not grow with each listing.
  std::erase_if(background_, [](const auto& job) { return !job->Running(); });
  background_.push_back(
      jobs_.Start([done, work = std::move(work)](JobContext&) { *done = work(); }, show));
}

bool HtxViewerWindow::eventFilter(QObject* watched, QEvent* e) {
  // Only the first paint after RunInBackground has cleared the flag counts; later ones pass
  // straight through.
  if (watched == contents_panel_ && e->type() == QEvent::Paint && !shown_painted_) {
    shown_painted_ = true;
    if (!after_paint_.empty()) {
      // After this paint has been drawn, not inside it.
      QTimer::singleShot(0, this, [this] {
        // The list is moved out first, because a result may itself call RunInBackground and add to
        // after_paint_ during the loop.
        auto waiting = std::move(after_paint_);
        after_paint_.clear();
        for (auto& done : waiting) done();
      });
    }
  }
  // The event is passed on, so the panel still paints itself.
  return QMainWindow::eventFilter(watched, e);
}

void HtxViewerWindow::ShowFindBar() {
  find_bar_->show();
  // The window keeps its size when the bar appears, so the page is made shorter by running the
  // layout by hand.
  resizeEvent(nullptr);
  find_text_->setFocus();
  find_text_->selectAll();
}

// Searches on from the cursor and, at the end of the page, once more from its start. A text that
// occurs once is therefore found again each time, and false means that it is empty or nowhere on
// this page.
bool HtxViewerWindow::FindNext(const QString& text) {
  if (text.isEmpty()) return false;
  if (browser_->find(text)) return true;
  // From the top once more.
  QTextCursor top = browser_->textCursor();
  top.movePosition(QTextCursor::Start);
  browser_->setTextCursor(top);
  return browser_->find(text);
}

// Prints the page in the browser, not the whole book; leaving the dialog prints nothing.
void HtxViewerWindow::Print() {
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted) browser_->print(&printer);
}

// Also called by hand with a null event when only the layout has to be redone, and then the base
// class, which expects a real event, is passed over.
void HtxViewerWindow::resizeEvent(QResizeEvent* e) {
  if (e) QMainWindow::resizeEvent(e);
  QWidget* face = centralWidget();
  if (auto* counter = findChild<QLabel*>(htx_controls::kCounter)) {
    const bool close_shown = findChild<QPushButton*>(htx_controls::kClose)->isVisible();
    // The counter ends 60 twips before the edge, or left of the close button with a gap of 120
    // when that button is shown.
    const int right = face->width() - (close_shown ? Px(kCommand2Width + 120) : Px(60));
    counter->setGeometry(right - Px(1800), 0, Px(1800), Px(kTopRowHeight));
  }
  if (contents_panel_->isVisible()) PlaceContentsPanel();
  logic_->Resized();
}

void HtxViewerWindow::moveEvent(QMoveEvent* e) {
  QMainWindow::moveEvent(e);
  logic_->Resized();
}

// Before the window is shown Qt knows no frame, so SetWindowRect had nothing to take off: 640
// pixels asked for became 640 inside and, with 16 of frame, 656 outside. Set again here, the
// inside becomes 624 and the whole 640.
void HtxViewerWindow::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // The frame is known only now: the place asked for is the frame's.
  if (placed_ && frameGeometry().size() != size()) {
    // A copy, because SetWindowRect writes placed_ while it still reads its argument.
    const WindowPlace r = *placed_;
    SetWindowRect(r);
  }
  // Child widgets count as visible only once the window is, so the counter, find bar and panel are
  // laid out again now.
  resizeEvent(nullptr);
}

// The menu's Exit and both buttons of the sizing pass end here too, since they call close(), so
// the logic hears of each way out.
void HtxViewerWindow::closeEvent(QCloseEvent* e) {
  logic_->Closed();
  e->accept();
}

}  // namespace mimkelv
