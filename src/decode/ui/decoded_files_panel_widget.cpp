/*
 * Builds the controls of the decoded-files panel and then operates them by looking them up under
 * their object names, so the names given while building must match those used later. New entries
 * arrive as sources that are called for one name after another, and they are added in slices so
 * that a long run does not freeze the window. Without a panel the list operations do nothing or
 * return empty results.
 */
#include "decode/ui/decoded_files_panel_widget.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>

#include "decode/decode_texts.h"
#include "widgets/twips.h"

namespace mimkelv {
namespace {

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, QRect place,
                        const std::function<void()>& action) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(name);
  b->setGeometry(place);
  // The action is copied into the connection, so the caller's struct need not outlive the
  // building. An empty action leaves a button that does nothing.
  if (action) QObject::connect(b, &QPushButton::clicked, b, [action] { action(); });
  return b;
}

}  // namespace

void BuildDecodedFilesPanel(QWidget* picture2, const DecodedFilesPanelButtons& actions) {
  picture2->setAutoFillBackground(true);
  auto* list = new QListWidget(picture2);
  list->setObjectName("List3");
  list->setGeometry(TwipsRect(180, 120, 2895, 645));
  // Every row is one line of text: the list lays out a long run's names without measuring each.
  list->setUniformItemSizes(true);
  if (actions.open) {
    QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                     [open = actions.open](QListWidgetItem*) { open(); });
  }
  auto* hint = new QLabel(QString::fromUtf8(decode_texts::kPanelHint), picture2);
  hint->setObjectName("Label16");
  hint->setGeometry(TwipsRect(180, 840, 2775, 375));
  hint->setAlignment(Qt::AlignCenter);
  hint->setWordWrap(true);
  // Two lines in its 375 twips, as the panel was laid out for a small dialog font.
  QFont small = hint->font();
  small.setPixelSize(10);
  hint->setFont(small);
  MakeButton(picture2, "Command6", decode_texts::kHelpCaption, TwipsRect(120, 1320, 855, 255),
             actions.help);
  MakeButton(picture2, "Command5", decode_texts::kRenameCaption, TwipsRect(960, 1320, 1335, 255),
             actions.rename);
  MakeButton(picture2, "Command4", decode_texts::kExitCaption, TwipsRect(2280, 1320, 855, 255),
             actions.exit);
  MakeButton(picture2, "Command7", decode_texts::kEraseCaption, TwipsRect(120, 1560, 1215, 255),
             actions.erase);
  MakeButton(picture2, "Command8", decode_texts::kVirusCheckCaption,
             TwipsRect(1320, 1560, 1815, 255), actions.virus_check);
}

DecodedFilesWidgets::~DecodedFilesWidgets() {
  // Override cursors form a stack in Qt, so one still set here would stay on the whole
  // application.
  if (busy_) QApplication::restoreOverrideCursor();
}

QWidget* DecodedFilesWidgets::Child(const char* name) const {
  return panel_ ? panel_->findChild<QWidget*>(name) : nullptr;
}

QListWidget* DecodedFilesWidgets::List() const {
  return panel_ ? panel_->findChild<QListWidget*>("List3") : nullptr;
}

// Gives only the rows already in the list; names still waiting in a source are not included.
std::vector<std::string> DecodedFilesWidgets::Entries() const {
  std::vector<std::string> entries;
  if (auto* list = List()) {
    for (int i = 0; i < list->count(); ++i) entries.push_back(list->item(i)->text().toStdString());
  }
  return entries;
}

int DecodedFilesWidgets::SelectedEntry() const {
  auto* list = List();
  // A row can be current without being selected, and that counts as no selection.
  if (!list || !list->currentItem() || !list->currentItem()->isSelected()) return -1;
  return list->currentRow();
}

void DecodedFilesWidgets::AddEntries(EntrySource next) {
  waiting_.push_back(std::move(next));
  // When a slice is already queued, it will reach this source in its turn, so the sources keep
  // their order and only one call is pending at a time.
  if (!slice_asked_) AddSlice();
}

void DecodedFilesWidgets::AddSlice() {
  slice_asked_ = false;
  QListWidget* list = List();
  if (!list) {
    waiting_.clear();
    return;
  }
  QStringList slice;
  // The limit is shared by the sources, so several short ones may fit in one turn. A source of
  // exactly kEntriesPerTurn names needs a second turn: the slice is full before the source reports
  // its end, and the next turn adds nothing and removes it.
  while (!waiting_.empty() && static_cast<std::size_t>(slice.size()) < kEntriesPerTurn) {
    if (auto name = waiting_.front()()) {
      slice.append(QString::fromStdString(*name));
    } else {
      waiting_.pop_front();
    }
  }
  if (!slice.isEmpty()) list->addItems(slice);
  if (waiting_.empty()) return;
  // The rest after whatever else waits in the event loop: a click, a repaint, a timer.
  slice_asked_ = true;
  // slices_ is the context object, so a queued call is dropped when it is destroyed.
  QMetaObject::invokeMethod(
      &slices_, [this] { AddSlice(); }, Qt::QueuedConnection);
}

void DecodedFilesWidgets::ReplaceEntry(int index, const std::string& name) {
  auto* list = List();
  if (list && index >= 0 && index < list->count()) {
    list->item(index)->setText(QString::fromStdString(name));
  }
}

void DecodedFilesWidgets::RemoveEntry(int index) {
  auto* list = List();
  // takeItem hands ownership to the caller, so the row has to be deleted here.
  if (list && index >= 0 && index < list->count()) delete list->takeItem(index);
}

void DecodedFilesWidgets::ShowPanelOnTop() {
  if (!panel_) return;
  panel_->hide();
  panel_->show();
  panel_->raise();
}

void DecodedFilesWidgets::HidePanel() {
  if (panel_) panel_->hide();
}

void DecodedFilesWidgets::SetEntryButtonsEnabled(bool enabled) {
  // Rename, erase and virus check, which act on an entry; help and exit stay usable.
  for (const char* name : {"Command5", "Command7", "Command8"}) {
    if (auto* b = Child(name)) b->setEnabled(enabled);
  }
}

void DecodedFilesWidgets::ShowProgressStrip(bool shown) { main_.ShowProgressStrip(shown); }

void DecodedFilesWidgets::SetProgressLeft(int twips) { main_.SetProgressLeft(twips); }

void DecodedFilesWidgets::SetBusyPointer(bool busy) {
  // Repeated calls with the same value are ignored, which keeps one restore for each override.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void DecodedFilesWidgets::ShowAndRepaint() {
  if (!window_) return;
  window_->show();
  // Paints at once instead of waiting for the event loop.
  window_->repaint();
}

}  // namespace mimkelv
