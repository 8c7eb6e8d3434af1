/*
 * Drives a step-by-step picture wizard as one fixed-size window: all pages are built once as
 * overlapping panels, and the current page decides which of them show. Decisions and data live in
 * the PictureWizard logic; a click or edit handler passes the input on, and Render then copies the
 * logic's screen state back onto the widgets. Text fields that the logic does not follow keystroke
 * by keystroke are gathered by Inputs when a step is taken. Forward and Back let the logic move
 * first, then call Entered to prepare the fields of the new page, then Render. The folder and file
 * lists are one panel shared by the pictures and output pages, so their contents are refilled on
 * each entry to either.
 */
#include "htx/ui/picture_book_wizard_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <functional>

#include "htx/htx_texts.h"
#include "htx/picture_wizard_controls.h"
#include "widgets/directory_list.h"
#include "widgets/drive_list.h"
#include "widgets/twips.h"

namespace mimkelv {
namespace {

namespace t = htx_texts;

// Treats the bytes as UTF-8, matching the toStdString calls that carry text the other way, so
// names outside ASCII survive the round trip.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The parent owns the new widget and deletes it, so the pointers kept from here are plain and are
// never deleted by hand. The geometry is relative to that parent: a child at x 8 in a panel at x
// 236 lies at x 244 in the window.
template <typename W>
W* Make(QWidget* parent, const char* name, QRect place) {
  auto* w = new W(parent);
  w->setObjectName(name);
  w->setGeometry(place);
  return w;
}

// Plain text format keeps Qt from reading angle brackets in a text as markup. Wrapped labels are
// also aligned to the top, since a QLabel otherwise centres its text vertically and a short text
// would float in the middle of a tall box.
QLabel* Label(QWidget* parent, const char* name, const char* text, QRect place, bool wrap = false) {
  auto* l = Make<QLabel>(parent, name, place);
  l->setText(QString::fromUtf8(text));
  l->setWordWrap(wrap);
  l->setTextFormat(Qt::PlainText);
  if (wrap) l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return l;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text, QRect place) {
  auto* b = Make<QPushButton>(parent, name, place);
  b->setText(QString::fromUtf8(text));
  return b;
}

// Takes pixels as they are and does no twips conversion, unlike Px and TwipsRect, so the two kinds
// of number must not be mixed in one call.
QRect Px4(int x, int y, int w, int h) { return QRect(x, y, w, h); }

// The new-order list takes drops from the chosen-order list only.
class DropList : public QListWidget {
 public:
  // The callback does the real work of a drop, because this list never learns which rows were
  // dragged. The source pointer is only compared and not owned; both lists are children of the
  // same panel.
  DropList(QWidget* parent, QListWidget* source, std::function<void()> dropped)
      : QListWidget(parent), source_(source), dropped_(std::move(dropped)) {
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
  }

 protected:
  // Both the enter and the move event must be accepted: Qt sends no drop to a widget that refuses
  // the drag, and the item view's own move handling could turn it down again.
  void dragEnterEvent(QDragEnterEvent* e) override {
    if (e->source() == source_) e->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* e) override {
    if (e->source() == source_) e->acceptProposedAction();
  }
  // The base class is deliberately not called, so Qt inserts no items itself. The callback hands
  // the selected rows to the logic, and the list is refilled from the logic's new order by
  // SetList.
  void dropEvent(QDropEvent* e) override {
    if (e->source() != source_) return;
    e->acceptProposedAction();
    dropped_();
  }

 private:
  QListWidget* source_;
  std::function<void()> dropped_;
};

// Rebuilds only when the texts or their order differ, because Render runs after nearly every click
// and clearing would lose the selection and scroll position. It also keeps the item alive that a
// press handler is still working with. For example, a, b against a, b returns early, while a, b
// against b, a is rebuilt.
void SetList(QListWidget* list, const std::vector<std::string>& items) {
  QStringList now;
  for (int i = 0; i < list->count(); ++i) now << list->item(i)->text();
  QStringList want;
  for (const std::string& s : items) want << Q(s);
  if (now == want) return;
  list->clear();
  list->addItems(want);
}

// QColor::name gives the #rrggbb form that style sheets accept: 0, 0, 128 becomes #000080.
QString Css(Rgb c) { return QColor(c.r, c.g, c.b).name(); }

}  // namespace

// The order matters: Build reads the mode from the logic, so the logic must exist first, and
// Render writes to the widgets, so Build must come before it.
PictureBookWizardWindow::PictureBookWizardWindow(WizardMode mode, AppState& state, Dialogs& dialogs,
                                                 PicsWriter write_pics, JobRunner& jobs,
                                                 QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state), dialogs_(dialogs) {
  setObjectName(picture_wizard_controls::kWindow);
  // An accepted close also deletes the window, so it must be created with new and not used by its
  // owner afterwards. Qt defers that deletion to the event loop, which lets handlers here call
  // close and still return through their own object.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(Q(WizardCaption(mode)));
  logic_ = std::make_unique<PictureWizard>(mode, state, dialogs, std::move(write_pics), jobs);
  // Lets the logic refresh the window when its state changes without a click here, and closes the
  // window once the logic reaches its closed page.
  logic_->SetScreenChanged([this] {
    Render();
    if (logic_->screen().page == WizardPage::kClosed) close();
  });
  // The logic is given the screen size in twips, not pixels. Without a primary screen its own
  // initial values stay in place.
  if (const QScreen* s = QGuiApplication::primaryScreen()) {
    logic_->screen_width = static_cast<float>(Twips(s->size().width()));
    logic_->screen_height = static_cast<float>(Twips(s->size().height()));
  }
  // The panels use fixed coordinates, so the window cannot be resized. At 15 twips to the pixel
  // this is 558 by 408, which matches the 558 wide panels and leaves room for the button row at y
  // 368.
  setFixedSize(Px(8370), Px(6120));
  Build();
  if (const QScreen* s = QGuiApplication::primaryScreen())
    move(s->availableGeometry().center() - rect().center());
  Render();
}

PictureBookWizardWindow::~PictureBookWizardWindow() = default;

// While the logic is working the close is refused, which also stops the window and the logic it
// owns from being deleted under that work. This covers the title bar as well as the calls to close
// made in this class.
void PictureBookWizardWindow::closeEvent(QCloseEvent* e) {
  if (logic_->screen().working) {
    e->ignore();
    return;
  }
  QWidget::closeEvent(e);
}

void PictureBookWizardWindow::Build() {
  const bool pics = logic_->mode() == WizardMode::kPics;
  // Headings: the shadow first, so the front copy is drawn over it.
  QFont heading_font = font();
  heading_font.setPointSize(13);
  heading_font.setBold(true);
  // The shadow sits two pixels right of and below the front copy, and both must always be given
  // the same text, as Render does.
  heading_shadow_ = Label(this, picture_wizard_controls::kHeadingShadow, "", Px4(12, 8, 536, 26));
  heading_ = Label(this, picture_wizard_controls::kHeading, "", Px4(10, 6, 536, 26));
  for (QLabel* l : {heading_shadow_, heading_}) l->setFont(heading_font);
  heading_shadow_->setStyleSheet("color: #9a9a9a;");
  heading_->setStyleSheet("color: #000080;");

  // Welcome.
  welcome_ = Make<QWidget>(this, picture_wizard_controls::kWelcomePanel, Px4(0, 0, 558, 362));
  // The welcome title uses the same shadow method, again with the grey copy created first. Its
  // texts depend only on the mode, so they are set once here and Render merely shows or hides the
  // panel.
  auto* ws = Label(welcome_, picture_wizard_controls::kWelcomeShadow,
                   pics ? t::kWelcomePics : t::kWelcomeHtx, Px4(17, 17, 530, 50), true);
  auto* wf = Label(welcome_, picture_wizard_controls::kWelcome,
                   pics ? t::kWelcomePics : t::kWelcomeHtx, Px4(15, 15, 530, 50), true);
  QFont welcome_font = heading_font;
  welcome_font.setPointSize(15);
  for (QLabel* l : {ws, wf}) l->setFont(welcome_font);
  ws->setStyleSheet("color: #9a9a9a;");
  wf->setStyleSheet("color: #000080;");
  Label(welcome_, picture_wizard_controls::kIntro, pics ? t::kWelcomePicsIntro : t::kWelcomeIntro,
        Px4(20, 80, 518, 110), true);
  auto* htx_text = Label(welcome_, picture_wizard_controls::kHtxText, t::kWelcomeHtxText,
                         Px4(20, 195, 518, 80), true);
  htx_text->setVisible(!pics);
  Label(welcome_, picture_wizard_controls::kJustClick, t::kJustClickNext, Px4(250, 336, 170, 20));

  // The lists of the pictures and output steps.
  lists_ = Make<QWidget>(this, picture_wizard_controls::kListsPanel, Px4(0, 36, 232, 262));
  Label(lists_, picture_wizard_controls::kDirLabel, t::kDirectories, Px4(8, 0, 214, 16));
  dir_list_ = Make<DirectoryList>(lists_, picture_wizard_controls::kDirList, Px4(8, 16, 214, 112));
  drive_list_ = Make<DriveList>(lists_, picture_wizard_controls::kDriveList, Px4(8, 132, 214, 24));
  Label(lists_, picture_wizard_controls::kFilesLabel, t::kFiles, Px4(8, 160, 214, 16));
  file_list_ = Make<QListWidget>(lists_, picture_wizard_controls::kFileList, Px4(8, 176, 214, 84));
  file_list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // A change of drive only moves the folder list to the drive's root; the file list and the output
  // folder follow through the folder list's own pathChanged signal.
  connect(dir_list_, &DirectoryList::pathChanged, this, &PictureBookWizardWindow::ShowDirectory);
  connect(drive_list_, &DriveList::driveChanged, this,
          [this](const QString& root) { dir_list_->setPath(root); });

  // Pictures.
  pictures_ = Make<QWidget>(this, picture_wizard_controls::kPicturesPanel, Px4(236, 36, 316, 326));
  chosen_ = Make<QListWidget>(pictures_, picture_wizard_controls::kChosenList, Px4(0, 0, 316, 200));
  auto* add_sel = Button(pictures_, picture_wizard_controls::kAddSelected, t::kAddSelected,
                         Px4(0, 206, 316, 26));
  auto* add_all =
      Button(pictures_, picture_wizard_controls::kAddAll, t::kAddAll, Px4(0, 236, 316, 26));
  auto* reset = Button(pictures_, picture_wizard_controls::kResetPictures, t::kResetPictures,
                       Px4(0, 266, 316, 26));
  // Both buttons take the same path; the flag only says whether every file is selected first.
  connect(add_sel, &QPushButton::clicked, this, [this] { AddFromFileList(false); });
  connect(add_all, &QPushButton::clicked, this, [this] { AddFromFileList(true); });
  connect(reset, &QPushButton::clicked, this, [this] {
    logic_->ResetPictures();
    Render();
  });

  // Letters.
  letters_ = Make<QWidget>(this, picture_wizard_controls::kLettersPanel, Px4(10, 38, 538, 322));
  // A plain child widget does not paint its palette's window colour unless this is set, so the
  // background that Render puts in the palette would stay invisible.
  letters_->setAutoFillBackground(true);
  // The order of this table is relied on twice: the kept pointers below pick buttons by index, and
  // the actions array pairs with it entry by entry. A new or moved row needs the same change in
  // all three places, and in the loop bounds.
  const char* const letter_buttons[][2] = {
      {picture_wizard_controls::kChangeBackground, t::kChangeBackground},
      {picture_wizard_controls::kChangeFont, t::kChangeFont},
      {picture_wizard_controls::kBold, t::kBold},
      {picture_wizard_controls::kItalic, t::kItalic},
      {picture_wizard_controls::kResetLetters, t::kResetLetters},
      {picture_wizard_controls::kLarger, t::kLarger},
      {picture_wizard_controls::kSmaller, t::kSmaller}};
  QList<QPushButton*> lb;
  // A pitch of 43 with a height of 32 leaves 11 pixels between buttons: they start at y 12, 55, 98
  // and so on, and the seventh at 270 ends at 302, inside the 322 high panel.
  for (int i = 0; i < 7; ++i)
    lb << Button(letters_, letter_buttons[i][0], letter_buttons[i][1],
                 Px4(10, 12 + i * 43, 210, 32));
  bold_ = lb[2];
  italic_ = lb[3];
  larger_ = lb[5];
  smaller_ = lb[6];
  const std::function<void()> actions[] = {
      [this] { logic_->ChooseBackground(); }, [this] { logic_->ChooseTextColour(); },
      [this] { logic_->ToggleBold(); },       [this] { logic_->ToggleItalic(); },
      [this] { logic_->ResetLetters(); },     [this] { logic_->Larger(); },
      [this] { logic_->Smaller(); }};
  for (int i = 0; i < 7; ++i) {
    // The action is copied into the lambda because the array is local to Build and is gone by the
    // time a button is clicked.
    connect(lb[i], &QPushButton::clicked, this, [this, a = actions[i]] {
      a();
      Render();
    });
  }
  sample_ = Label(letters_, picture_wizard_controls::kSample, t::kSampleText,
                  Px4(234, 12, 292, 298), true);

  // Titles and captions.
  titles_ = Make<QWidget>(this, picture_wizard_controls::kTitlesPanel, Px4(0, 36, 558, 326));
  counter_ = Label(titles_, picture_wizard_controls::kCounter, "", Px4(10, 0, 233, 18));
  QFont bold_font = font();
  bold_font.setBold(true);
  counter_->setFont(bold_font);
  preview_ =
      Make<QLabel>(titles_, picture_wizard_controls::kPreview, TwipsRect(150, 300, 3495, 3855));
  // The picture is stretched to fill the box, whatever its own proportions.
  preview_->setScaledContents(true);
  preview_->setFrameShape(QFrame::Box);
  auto* why_resized = Button(titles_, picture_wizard_controls::kWhyNotResized, t::kWhyNotResized,
                             Px4(6, 282, 242, 28));
  QFont small = font();
  small.setPointSizeF(font().pointSizeF() * 0.9);
  why_resized->setFont(small);
  Label(titles_, picture_wizard_controls::kTitleLabel, t::kTitleFor, Px4(256, 0, 292, 18));
  title_ = Make<QLineEdit>(titles_, picture_wizard_controls::kTitleBox, Px4(256, 18, 292, 24));
  Label(titles_, picture_wizard_controls::kCaptionLabel, t::kOptionalCaption,
        Px4(256, 50, 292, 18));
  caption_ =
      Make<QPlainTextEdit>(titles_, picture_wizard_controls::kCaptionBox, Px4(256, 68, 292, 112));
  above_ =
      Make<QRadioButton>(titles_, picture_wizard_controls::kCaptionAbove, Px4(256, 186, 292, 20));
  above_->setText(t::kCaptionAbove);
  // Radio buttons with the same parent exclude each other, so one of this pair stays checked and
  // Inputs needs to read only this one.
  above_->setChecked(true);
  below_ =
      Make<QRadioButton>(titles_, picture_wizard_controls::kCaptionBelow, Px4(256, 206, 292, 20));
  below_->setText(t::kCaptionBelow);
  next_picture_ = Button(titles_, picture_wizard_controls::kNextPicture, t::kNextPicture,
                         Px4(256, 236, 150, 30));
  auto* why_titles =
      Button(titles_, picture_wizard_controls::kWhyTitles, t::kWhyTitles, Px4(256, 282, 292, 28));
  // Each keystroke goes to the logic, and the Render that follows shows any change in the buttons.
  // A clear of a non-empty title from code comes through here too.
  connect(title_, &QLineEdit::textChanged, this, [this](const QString& s) {
    logic_->TitleChanged(s.toStdString());
    Render();
  });
  // The fields are emptied only when the logic took the picture; on a refusal the typed title and
  // caption stay for correction. The inputs are read before the clearing, so the logic sees the
  // full text.
  connect(next_picture_, &QPushButton::clicked, this, [this] {
    if (logic_->NextPicture(Inputs())) {
      title_->clear();
      caption_->clear();
      title_->setFocus();
    }
    Render();
  });
  connect(why_titles, &QPushButton::clicked, this, [this] {
    for (const char* m : t::kWhyTitlesHelp) dialogs_.Message(m);
  });
  connect(why_resized, &QPushButton::clicked, this,
          [this] { dialogs_.Message(t::kWhyNotResizedHelp); });

  // Order.
  order_ = Make<QWidget>(this, picture_wizard_controls::kOrderPanel, Px4(0, 36, 558, 326));
  how_order_ =
      Button(order_, picture_wizard_controls::kHowToOrder, t::kHowToOrder, Px4(10, 0, 170, 28));
  clear_order_ = Button(order_, picture_wizard_controls::kClearNewOrder, t::kClearNewOrder,
                        Px4(186, 0, 150, 28));
  Label(order_, picture_wizard_controls::kOriginalLabel, t::kOriginalOrder, Px4(10, 34, 160, 16));
  original_ =
      Make<QListWidget>(order_, picture_wizard_controls::kOriginalList, Px4(10, 50, 160, 248));
  original_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // This list only gives drags and the other only takes them, so a drag cannot reorder or remove
  // entries here; with several rows selected they are dropped together.
  original_->setDragEnabled(true);
  original_->setDragDropMode(QAbstractItemView::DragOnly);
  Label(order_, picture_wizard_controls::kNewLabel, t::kNewOrderLabel, Px4(176, 34, 160, 16));
  // Created directly because its constructor needs the source list and a callback, which Make
  // cannot pass. The source list must therefore exist already.
  new_order_ = new DropList(order_, original_, [this] { DropSelectedOnNewOrder(); });
  new_order_->setObjectName(picture_wizard_controls::kNewList);
  new_order_->setGeometry(Px4(176, 50, 160, 248));
  order_preview_ =
      Make<QLabel>(order_, picture_wizard_controls::kOrderPreview, Px4(344, 0, 204, 298));
  order_preview_->setScaledContents(true);
  order_preview_->setFrameShape(QFrame::Box);
  only_one_ =
      Label(order_, picture_wizard_controls::kOnlyOne, t::kOnlyOnePicture, Px4(10, 304, 538, 18));
  connect(how_order_, &QPushButton::clicked, this, [this] {
    for (const char* m : t::kHowToOrderHelp) dialogs_.Message(m);
  });
  connect(clear_order_, &QPushButton::clicked, this, [this] {
    logic_->ClearNewOrder();
    Render();
  });
  // Reacts to the press rather than the finished click, so the preview is already up to date when
  // the press turns into a drag.
  connect(original_, &QListWidget::itemPressed, this, [this](QListWidgetItem* item) {
    logic_->ShowChosen(original_->row(item));
    Render();
  });
  connect(new_order_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    logic_->ShowNewOrderEntry(new_order_->row(item));
    Render();
  });

  // Output.
  output_ = Make<QWidget>(this, picture_wizard_controls::kOutputPanel, Px4(0, 36, 558, 326));
  auto* name_label = Label(output_, picture_wizard_controls::kNameLabel,
                           pics ? t::kPicsNameLabel : t::kHtxNameLabel, Px4(236, 0, 312, 16));
  name_ = Make<QLineEdit>(output_, picture_wizard_controls::kNameBox, Px4(236, 16, 312, 24));
  // Widgets that belong to one mode only are collected in two lists. The groups overlap on the
  // panel, for instance the folder box at y 62 and the thumbnails box at y 52, so exactly one
  // group may be visible.
  htx_output_ << Label(output_, picture_wizard_controls::kOutDirLabel, t::kHtxDirLabel,
                       Px4(236, 46, 312, 16));
  dir_box_ = Make<QLineEdit>(output_, picture_wizard_controls::kDirBox, Px4(236, 62, 312, 24));
  htx_output_ << dir_box_
              << Label(output_, picture_wizard_controls::kPasswordLabel, t::kPasswordLabel,
                       Px4(236, 92, 312, 16));
  password_ =
      Make<QLineEdit>(output_, picture_wizard_controls::kPasswordBox, Px4(236, 108, 312, 24));
  password_->setEchoMode(QLineEdit::Password);
  htx_output_ << password_
              << Label(output_, picture_wizard_controls::kPasswordNote, t::kPasswordNote,
                       Px4(236, 136, 312, 44), true);
  keep_only_ =
      Make<QRadioButton>(output_, picture_wizard_controls::kKeepOnly, Px4(10, 266, 538, 20));
  keep_only_->setText(t::kKeepOnlyHtx);
  keep_only_->setChecked(true);
  keep_extra_ =
      Make<QRadioButton>(output_, picture_wizard_controls::kKeepExtra, Px4(10, 288, 538, 20));
  keep_extra_->setText(t::kKeepExtra);
  htx_output_ << keep_only_ << keep_extra_;
  thumbnails_ =
      Make<QCheckBox>(output_, picture_wizard_controls::kThumbnails, Px4(236, 52, 312, 20));
  thumbnails_->setText(t::kSeparateThumbnails);
  auto* about_thumbs = Button(output_, picture_wizard_controls::kAboutThumbnails,
                              t::kAboutThumbnails, Px4(236, 78, 312, 28));
  pics_output_ << thumbnails_ << about_thumbs;
  // Visibility by mode is settled once, since the mode is fixed at construction; Render switches
  // only the panel around them.
  for (QWidget* w : htx_output_) w->setVisible(!pics);
  for (QWidget* w : pics_output_) w->setVisible(pics);
  (void)name_label;
  connect(name_, &QLineEdit::textChanged, this, [this](const QString& s) {
    logic_->NameChanged(s.toStdString());
    Render();
  });
  // Waits for Enter or loss of focus, so half-typed paths are not judged. When the logic returns a
  // text it replaces what was typed; setText does not raise editingFinished, so this cannot loop.
  connect(dir_box_, &QLineEdit::editingFinished, this, [this] {
    if (const auto back = logic_->DirectoryBoxEdited(dir_box_->text().toStdString()))
      dir_box_->setText(Q(*back));
  });
  connect(about_thumbs, &QPushButton::clicked, this,
          [this] { dialogs_.Message(t::kAboutThumbnailsHelp); });

  // The buttons along the bottom.
  cancel_ = Button(this, picture_wizard_controls::kCancel, t::kCancelButton, Px4(10, 368, 100, 30));
  back_ = Button(this, picture_wizard_controls::kBack, t::kBackButton, Px4(318, 368, 110, 30));
  next_ = Button(this, picture_wizard_controls::kNext, t::kNextButton, Px4(438, 368, 110, 30));
  // The logic is told first, because the window and its logic are deleted after the close.
  connect(cancel_, &QPushButton::clicked, this, [this] {
    logic_->Cancel();
    close();
  });
  connect(back_, &QPushButton::clicked, this, &PictureBookWizardWindow::Back);
  connect(next_, &QPushButton::clicked, this, &PictureBookWizardWindow::Forward);
  // The output panel spans the whole width for its choices along the bottom; the folder lists
  // it shares the step with must lie above it to take the clicks.
  lists_->raise();
}

void PictureBookWizardWindow::AddFavoritePictures(const std::vector<std::string>& lines) {
  logic_->AddFavoritePictures(lines);
  Render();
}

// Takes a snapshot of all pages at once, whichever is showing; hidden fields keep their values and
// the logic picks what the step needs. Only one button of each radio pair is read, as the other is
// its opposite.
WizardInputs PictureBookWizardWindow::Inputs() const {
  WizardInputs in;
  in.title = title_->text().toStdString();
  in.caption = caption_->toPlainText().toStdString();
  in.caption_above = above_->isChecked();
  in.name = name_->text().toStdString();
  in.password = password_->text().toStdString();
  in.keep = keep_extra_->isChecked();
  in.thumbnails = thumbnails_->isChecked();
  return in;
}

// Runs for every folder change on either page, so the output folder follows the folder browsed for
// pictures as well. Writing to the folder box here does not raise editingFinished, so the path is
// not sent round through DirectoryBoxEdited.
void PictureBookWizardWindow::ShowDirectory(const QString& dir) {
  dir_box_->setText(dir);
  logic_->SetOutputDir(dir.toStdString());
  file_list_->clear();
  // The filter depends on the page the logic is on now, so on a page change this must run after
  // the logic has moved.
  const bool output = logic_->screen().page == WizardPage::kOutput;
  QStringList patterns;
  if (output) {
    patterns << (logic_->mode() == WizardMode::kPics ? t::kPicsPattern : t::kHtxPattern);
  } else {
    // One text holds several patterns: a value such as *.a;*.b becomes two name filters, and a
    // file matching either is listed.
    patterns = QString(t::kPicturePattern).split(';');
  }
  QDir d(dir);
  d.setNameFilters(patterns);
  d.setFilter(QDir::Files);
  d.setSorting(QDir::Name | QDir::IgnoreCase);
  // The entries are bare file names without a folder, which is why AddFromFileList passes the
  // folder alongside them.
  file_list_->addItems(d.entryList());
}

// Adding all works by really selecting every row, so the selection stays visible afterwards. With
// nothing selected the logic gets an empty list of names.
void PictureBookWizardWindow::AddFromFileList(bool all) {
  if (all) file_list_->selectAll();
  std::vector<std::string> names;
  for (int i = 0; i < file_list_->count(); ++i)
    if (file_list_->item(i)->isSelected())
      names.push_back(file_list_->item(i)->text().toStdString());
  logic_->AddPictures(dir_list_->path().toStdString(), names);
  Render();
  if (!logic_->PicturePaths().empty()) next_->setDefault(true);
}

// Rows are zero-based and gathered from top to bottom, not in the order they were clicked:
// selecting row 4 and then row 1 gives 1, 4.
void PictureBookWizardWindow::DropSelectedOnNewOrder() {
  std::vector<int> rows;
  for (int i = 0; i < original_->count(); ++i)
    if (original_->item(i)->isSelected()) rows.push_back(i);
  logic_->Drop(rows);
  Render();
}

// The last path is remembered as a property on the label, so repeated renders, such as one per
// keystroke in the title, do not load the picture again. A file changed under the same path is
// therefore not reloaded. An empty path after a picture clears the box.
void PictureBookWizardWindow::ShowPreview(QLabel* box, const std::string& path) {
  if (box->property("shown").toString() == Q(path)) return;
  box->setProperty("shown", Q(path));
  box->setPixmap(path.empty() ? QPixmap() : QPixmap(Q(path)));
}

void PictureBookWizardWindow::Forward() {
  // The page must be noted before the logic moves, because afterwards the screen holds the new one
  // and Entered could not tell where the step came from.
  const WizardPage from = logic_->screen().page;
  const bool moved = logic_->Forward(Inputs());
  // A failed step on the output page that also leaves the forward button disabled empties the name
  // and asks for it again. The working flag is separate from forward_enabled, so running work
  // alone does not clear the name.
  if (!moved && from == WizardPage::kOutput && !logic_->screen().forward_enabled) {
    name_->clear();
    name_->setFocus();
  }
  if (moved) Entered(from);
  Render();
  if (logic_->screen().page == WizardPage::kClosed) close();
}

void PictureBookWizardWindow::Back() {
  const WizardPage from = logic_->screen().page;
  logic_->Back();
  Entered(from);
  Render();
}

// Prepares the fields of a page just arrived at, from either direction; staying on the same page
// changes nothing, so typed text is kept.
void PictureBookWizardWindow::Entered(WizardPage from) {
  const WizardPage page = logic_->screen().page;
  if (page == from) return;
  // Only the first step in from the welcome page picks a starting folder: the saved SelectedDir,
  // or the process's current folder if that is empty. Coming back from a later page keeps the
  // folder the lists are on.
  if (page == WizardPage::kPictures && from == WizardPage::kWelcome) {
    const QString start =
        Q(state_.SelectedDir.empty() ? QDir::currentPath().toStdString() : state_.SelectedDir);
    // The drive goes first, because a driveChanged signal sends the folder list to the root, and
    // setting the folder afterwards puts the full path back.
    drive_list_->setPath(start);
    dir_list_->setPath(start);
    ShowDirectory(dir_list_->path());
  }
  // The file list is shared with the output page, which filters by another pattern, so it is
  // refilled with pictures on every arrival.
  if (page == WizardPage::kPictures) ShowDirectory(dir_list_->path());
  if (page == WizardPage::kTitles) {
    title_->clear();
    caption_->clear();
    title_->setFocus();
  }
  if (page == WizardPage::kOutput) {
    name_->clear();
    password_->clear();
    // A local copy, because ShowDirectory writes the output folder back into the logic while this
    // value is still being used.
    const std::string dir = logic_->output_dir();
    drive_list_->setPath(Q(dir));
    dir_list_->setPath(Q(dir));
    ShowDirectory(Q(dir));
    // Clearing an already empty box raises no textChanged, so the logic is told of the empty name
    // explicitly and its forward state matches the box.
    logic_->NameChanged({});
    name_->setFocus();
  }
}

// Can be called at any time after Build and as often as needed. It must not write to the title or
// name boxes: their textChanged handlers call Render, so that would re-enter it and could
// overwrite what is being typed.
void PictureBookWizardWindow::Render() {
  const WizardScreen& s = logic_->screen();
  welcome_->setVisible(s.page == WizardPage::kWelcome);
  lists_->setVisible(s.page == WizardPage::kPictures || s.page == WizardPage::kOutput);
  pictures_->setVisible(s.page == WizardPage::kPictures);
  letters_->setVisible(s.page == WizardPage::kLetters);
  titles_->setVisible(s.page == WizardPage::kTitles);
  order_->setVisible(s.page == WizardPage::kOrder);
  output_->setVisible(s.page == WizardPage::kOutput);
  heading_->setText(Q(s.heading));
  heading_shadow_->setText(Q(s.heading));
  heading_->setVisible(!s.heading.empty());
  heading_shadow_->setVisible(!s.heading.empty());
  cancel_->setVisible(s.page == WizardPage::kPictures);
  back_->setVisible(s.back_visible);
  next_->setText(Q(s.forward_caption));
  // Both step buttons are locked while the logic works, in line with closeEvent refusing to close;
  // forward also needs the page's own consent.
  next_->setEnabled(s.forward_enabled && !s.working);
  back_->setEnabled(!s.working);

  SetList(chosen_, logic_->PictureNames());
  // Letters and the sample.
  const LetterSettings& l = logic_->letters();
  larger_->setEnabled(s.larger_enabled);
  smaller_->setEnabled(s.smaller_enabled);
  bold_->setText(Q(s.bold_caption));
  italic_->setText(Q(s.italic_caption));
  QFont f("Times New Roman");
  f.setPointSizeF(l.size);
  f.setBold(l.bold);
  f.setItalic(l.italic);
  sample_->setFont(f);
  sample_->setStyleSheet("color: " + Css(l.text) + "; background: " + Css(l.background) + ";");
  // The panel is coloured through its palette because a plain style sheet rule on it would be
  // inherited by its buttons. The sample label has no children, so a style sheet does for it.
  QPalette p = letters_->palette();
  p.setColor(QPalette::Window, QColor(l.background.r, l.background.g, l.background.b));
  letters_->setPalette(p);
  // Titles.
  counter_->setText(Q(s.counter));
  next_picture_->setVisible(s.next_picture_visible);
  next_picture_->setEnabled(s.next_picture_enabled);
  // The logic has one preview path for both the titles and the order page, so each box takes it
  // only while its own page is showing.
  if (s.page == WizardPage::kTitles) ShowPreview(preview_, s.preview);
  // Order.
  if (s.page == WizardPage::kOrder) {
    SetList(original_, logic_->OrderNames());
    SetList(new_order_, logic_->NewOrderNames());
    ShowPreview(order_preview_, s.preview);
  }
  // The list type is spelled out because the elements are pointers to different widget classes and
  // no common type would be deduced. When the logic flags a single-picture order these controls
  // are disabled and the explanatory line appears instead.
  for (QWidget* w :
       std::initializer_list<QWidget*>{original_, new_order_, how_order_, clear_order_})
    w->setEnabled(!s.order_single);
  only_one_->setVisible(s.order_single);
}

}  // namespace mimkelv
