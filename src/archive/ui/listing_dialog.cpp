/*
 * Shows an archive's items in a fixed-size dialog, together with their count and the two totals.
 * ListSelectedFile starts the SummaryListing job, which reports back through the SummaryView
 * setters. SetRows takes over the rows and AddSomeRows moves them into the list batch by batch
 * from the event loop, with a filling number that stops batches of an older listing. Both ways of
 * closing the dialog end the program in view-only mode, and a shared flag keeps that to one call.
 */
#include "archive/ui/listing_dialog.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

#include "archive/archive_texts.h"
#include "base/file_ops.h"
#include "base/number_format.h"
#include "widgets/fit_font.h"
#include "widgets/twips.h"

namespace mimkelv {
namespace {

namespace t = archive_texts;

QLabel* Label(QWidget* parent, const char* name, const QString& text, int left, int top,
              int width = 1500) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(TwipsRect(left, top, width, 240));
  l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return l;
}

// Column widths (twips) of the date, the two sizes and the ratio; the ratio has no header.
constexpr int kColumnWidths[] = {1380, 840, 840, 660};

}  // namespace

// listing_ is declared last in the class, so the other members already have their initial values
// when it receives *this, and it is destroyed before them.
ListingDialog::ListingDialog(AppState& state, ProgramControl& program, JobRunner& jobs,
                             QWidget* parent)
    : QDialog(parent), state_(state), program_(program), listing_(state, *this, jobs) {
  setObjectName("Form1");
  QFont face("Nimbus Sans");
  face.setStyleHint(QFont::SansSerif);
  face.setPointSizeF(8);
  setFont(face);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(Px(6525), Px(4560));

  // These labels stand in for the tree's hidden header and must follow the column widths. The list
  // starts at 240 twips, so the name column begins near 240 + 1380 + 840 + 840 + 660 = 3960, where
  // the last label lies.
  Label(this, "lblHeader(0)", t::kHeaderDate, 840, 240);
  Label(this, "lblHeader(1)", t::kHeaderSizeNow, 1680, 240);
  Label(this, "lblHeader(2)", t::kHeaderOriginal, 2520, 240);
  Label(this, "lblHeader(3)", t::kHeaderNames, 3960, 240);

  list_ = new QTreeWidget(this);
  list_->setObjectName("List1");
  list_->setGeometry(TwipsRect(240, 480, 6015, 2985));
  list_->setRootIsDecorated(false);
  list_->setHeaderHidden(true);
  list_->setUniformRowHeights(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Columns 0 to 3 have fixed widths, 4 is the name, and 5 and 6 hold the method and the
  // attributes.
  list_->setColumnCount(7);
  list_->setIndentation(0);
  for (int c = 0; c < 4; ++c) list_->setColumnWidth(c, Px(kColumnWidths[c]));
  // The name takes the rest of the width. The method and attributes do not fit beside it in
  // this fixed-size dialog: they stay in the row's last two fields and show as the name's
  // tooltip, so that nothing is cut off and no horizontal scroll bar is needed.
  QHeaderView* columns = list_->header();
  // A tree header stretches its last section by default, which would compete with the name column
  // for the spare width.
  columns->setStretchLastSection(false);
  columns->setSectionResizeMode(4, QHeaderView::Stretch);
  list_->setColumnHidden(5, true);
  list_->setColumnHidden(6, true);
  list_->setTextElideMode(Qt::ElideMiddle);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  count_ = Label(this, "lblCount", "", 120, 120, 2000);
  // Each caption ends before its value begins; a caption too wide for the gap gets a smaller font.
  constexpr int kGap = 60;
  // The caption may take 1680 - 360 - 60 = 1260 twips, which ends it 60 before the value at 1680.
  QLabel* caption = Label(this, "lblSizeCompressedCaption", t::kSizeCompressedSummary, 360, 3600,
                          1680 - 360 - kGap);
  FitFont(caption, 8, 6, caption->width());
  compressed_ = Label(this, "lblSizeCompressed", "", 1680, 3600);
  caption = Label(this, "lblSizeUncompressedCaption", t::kSizeUncompressedSummary, 3240, 3600,
                  4800 - 3240 - kGap);
  FitFont(caption, 8, 6, caption->width());
  uncompressed_ = Label(this, "lblSizeUncompressed", "", 4800, 3600);

  auto* close = new QPushButton(t::kClose, this);
  close->setObjectName("Command1");
  close->setGeometry(TwipsRect(2400, 3960, 1215, 375));
  connect(close, &QPushButton::clicked, this, &QDialog::close);

  // The chosen file's size shows even before the listing runs.
  const std::int64_t size = FileSize(ArchivePath(state_));
  if (size > 0) compressed_->setText(QString::fromStdString(GroupedNumber(size)));
  if (QScreen* s = QGuiApplication::primaryScreen())
    move(s->availableGeometry().center() - rect().center());
}

// The old invalid-archive text is cleared before the job starts, so a message found afterwards
// belongs to this listing.
void ListingDialog::ListSelectedFile(std::function<void(bool ok)> listed) {
  setWindowTitle(QString::fromStdString(state_.SelectedName));
  invalid_.clear();
  listing_.Start(std::move(listed));
}

// The first batch goes in before this returns and the rest follow on later turns of the event
// loop: 2500 rows arrive as 1000, 1000 and 500. Raising filling_ makes a timer still waiting from
// an earlier call return without touching the new rows.
void ListingDialog::SetRows(std::vector<ArchiveRow> rows) {
  list_->clear();
  pending_ = std::move(rows);
  next_row_ = 0;
  AddSomeRows(++filling_);
}

void ListingDialog::AddSomeRows(int filling) {
  if (filling != filling_) return;
  const std::size_t end = std::min(pending_.size(), next_row_ + kRowsPerTurn);
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<int>(end - next_row_));
  for (; next_row_ < end; ++next_row_) {
    const ArchiveRow& row = pending_[next_row_];
    // The row text must split into five fields, so that the method and attributes appended here
    // land in the hidden columns 5 and 6. Empty fields survive the split, so a blank value still
    // holds its column.
    QStringList fields = QString::fromStdString(row.text).split('\t');
    fields << QString::fromStdString(MethodName(row.method))
           << QString::fromStdString(AttributeString(row.attributes));
    auto* item = new QTreeWidgetItem(fields);
    item->setToolTip(4, fields.value(4) + "\n" + fields.value(5) + "  " + fields.value(6));
    items.push_back(item);
  }
  // Adding the batch in one call spares the view a separate insertion for each row.
  list_->addTopLevelItems(items);
  if (next_row_ < pending_.size()) {
    // With this dialog as its context, the timer does not fire once the dialog is destroyed.
    QTimer::singleShot(0, this, [this, filling] { AddSomeRows(filling); });
  } else {
    // An empty listing comes here at once. Releasing the rows and resetting next_row_ leaves 0 < 0
    // in Listing(), so it then depends on the job alone.
    pending_.clear();
    pending_.shrink_to_fit();
    next_row_ = 0;
  }
}

void ListingDialog::SetTotalText(const std::string& text) {
  uncompressed_->setText(QString::fromStdString(text));
}

void ListingDialog::SetArchiveSizeText(const std::string& text) {
  compressed_->setText(QString::fromStdString(text));
}

void ListingDialog::SetCountText(const std::string& text) {
  count_->setText(QString::fromStdString(text));
}

// Reached from the Close button and the title bar. The base handler is not called, so the end of
// the program is checked here as well as in done().
void ListingDialog::closeEvent(QCloseEvent* e) {
  e->accept();
  if (state_.ViewContentsOnly && !ending_checked_) {
    ending_checked_ = true;
    program_.EndProgramNow();
  }
}

// Escape comes this way, through reject(). ending_checked_ is set before EndProgramNow, so a close
// event arriving during that call does not ask a second time.
void ListingDialog::done(int r) {
  QDialog::done(r);
  if (state_.ViewContentsOnly && !ending_checked_) {
    ending_checked_ = true;
    program_.EndProgramNow();
  }
}

}  // namespace mimkelv
