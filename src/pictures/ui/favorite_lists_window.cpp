#include "pictures/ui/favorite_lists_window.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "pictures/pics_texts.h"
#include "pictures/pictures_controls.h"
#include "platform/qt/twips.h"

namespace mimkelv {

namespace t = pics_texts;
namespace c = pictures_controls;

FavoriteListsWindow::FavoriteListsWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(c::kListsWindow);
  setWindowTitle(QString::fromUtf8(t::kListsCaption));
  setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  setFixedSize(Px(6870 - 120), Px(4515 - 500));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
  setPalette(pal);
  setAutoFillBackground(true);

  auto* panel = new QFrame(this);
  panel->setObjectName(c::kListsPanel);
  panel->setGeometry(rect());
  auto* text = new QLabel(QString::fromUtf8(t::kDoubleClickToOpen), panel);
  text->setObjectName(c::kListsText);
  text->setGeometry(TwipsRect(120, 90, 3600, 270));
  count_ = new QLabel(panel);
  count_->setObjectName(c::kListsCount);
  count_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  count_->setGeometry(TwipsRect(3720, 90, 2880, 270));
  list_ = new QListWidget(panel);
  list_->setObjectName(c::kListsList);
  list_->setGeometry(TwipsRect(120, 420, 6480, 1800));
  // Three columns, filled top to bottom.
  list_->setFlow(QListView::TopToBottom);
  list_->setWrapping(true);
  list_->setResizeMode(QListView::Adjust);
  list_->setGridSize(QSize(Px(6480) / 3 - 2, list_->fontMetrics().height() + 4));
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (on_click) on_click(item->text());
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    if (on_double_click) on_double_click(item->text());
  });
  struct Button {
    const char* name;
    const char* text;
    std::function<void()>* f;
    QRect place;
  } buttons[] = {
      {c::kListsCreate, t::kCreateList, &on_create, TwipsRect(120, 2340, 3180, 420)},
      {c::kListsDelete, t::kDeleteList, &on_delete, TwipsRect(3420, 2340, 3180, 420)},
      {c::kListsEdit, t::kEditList, &on_edit, TwipsRect(120, 2880, 6480, 420)},
      {c::kListsHelp, t::kHelpWithLists, &on_help, TwipsRect(120, 3420, 3180, 420)},
      {c::kListsCancel, t::kCancelAndClose, nullptr, TwipsRect(3420, 3420, 3180, 420)},
  };
  for (const Button& b : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(b.text), panel);
    button->setObjectName(b.name);
    button->setGeometry(b.place);
    std::function<void()>* f = b.f;
    connect(button, &QPushButton::clicked, this, [this, f] {
      if (!f) {
        close();
      } else if (*f) {
        (*f)();
      }
    });
  }
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void FavoriteListsWindow::SetNames(const std::vector<std::string>& names) {
  list_->clear();
  for (const std::string& n : names) list_->addItem(QString::fromStdString(n));
}

void FavoriteListsWindow::SetCountText(const std::string& text) {
  count_->setText(QString::fromStdString(text));
}

QString FavoriteListsWindow::SelectedName() const {
  const QListWidgetItem* item = list_->currentItem();
  return item && item->isSelected() ? item->text() : QString();
}

void FavoriteListsWindow::FocusList() { list_->setFocus(); }

}  // namespace mimkelv
