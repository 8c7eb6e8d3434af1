#include "archive/ui/create_panel.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "archive/archive_texts.h"
#include "chooser/ui/directory_list.h"
#include "platform/qt/twips.h"

namespace mimkelv {
namespace {

namespace t = archive_texts;
namespace c = main_controls;

QLabel* AwayLabel(QWidget* parent, const char* name, const char* text, int top, int width) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(TwipsRect(kOutOfViewLeft, top, width, 240));
  return l;
}

}  // namespace

CreatePanel::CreatePanel(QWidget* picture4, AppState& state, MainView& view, Dialogs& dialogs,
                         ArchiveChooser& chooser, HtxBooks& books, EncodingChoices& encoding,
                         ArchiveHost& host)
    : QObject(picture4), picture4_(picture4) {
  wizard_ =
      std::make_unique<CreateWizard>(state, view, *this, dialogs, chooser, books, encoding, host);
  AwayLabel(picture4, c::kNameLabel, t::kNameLabel, 760, 1150);
  auto* name = new QLineEdit(picture4);
  name->setObjectName(c::kNameBox);
  name->setGeometry(TwipsRect(kOutOfViewLeft, 720, 1935, 285));
  AwayLabel(picture4, c::kPasswordLabel, t::kPasswordLabel, 1100, 1000);
  auto* password = new QLineEdit(picture4);
  password->setObjectName(c::kPasswordBox);
  password->setEchoMode(QLineEdit::Password);
  password->setGeometry(TwipsRect(kOutOfViewLeft, 1050, 1935, 285));
  QFont small = picture4->font();
  small.setPointSizeF(7);
  AwayLabel(picture4, c::kHint1, t::kPasswordHint1, 1320, 3300)->setFont(small);
  auto* hint2 = AwayLabel(picture4, c::kHint2, t::kPasswordHint2, 1480, 3400);
  hint2->setFont(small);
  hint2->setWordWrap(true);
  hint2->resize(hint2->width(), Px(360));

  list_ = new QListWidget(picture4);
  list_->setObjectName(c::kFileNames);
  list_->setGeometry(TwipsRect(kOutOfViewLeft, 720, 3195, 900));
  auto* add = new QPushButton(t::kAddToList, picture4);
  add->setObjectName(c::kAddToList);
  add->setGeometry(TwipsRect(kOutOfViewLeft, 1680, 1560, 375));

  // Out of view but not hidden, also when the panel is attached to a window already shown.
  for (QWidget* made : {static_cast<QWidget*>(name), static_cast<QWidget*>(password),
                        static_cast<QWidget*>(list_), static_cast<QWidget*>(add)})
    made->show();
  for (const char* n : {c::kNameLabel, c::kPasswordLabel, c::kHint1, c::kHint2})
    picture4->findChild<QWidget*>(n)->show();

  CreateWizard* w = wizard_.get();
  for (int i = 1; i <= 5; ++i) {
    if (auto* b = picture4->findChild<QAbstractButton*>(QString("Opti(%1)").arg(i)))
      connect(b, &QAbstractButton::clicked, this, [w, i] { w->ChooseOption(i); });
  }
  if (auto* b = picture4->findChild<QAbstractButton*>("Command1"))
    connect(b, &QAbstractButton::clicked, this, [w] { w->Next(); });
  if (auto* b = picture4->findChild<QAbstractButton*>("Command2"))
    connect(b, &QAbstractButton::clicked, this, [w] { w->Cancel(); });
  if (auto* dir = picture4->findChild<DirectoryList*>("Dir1")) {
    connect(dir, &DirectoryList::pathChanged, this,
            [w](const QString& path) { w->DirectoryChanged(path.toStdString()); });
    if (!dir->path().isEmpty()) w->DirectoryChanged(dir->path().toStdString());
  }
  connect(add, &QPushButton::clicked, this, [w] { w->AddToList(); });
  connect(name, &QLineEdit::textEdited, this, [w] { w->NameTyped(); });
  connect(list_, &QListWidget::itemDoubleClicked, this,
          [this, w](QListWidgetItem* item) { w->FileNameDoubleClicked(list_->row(item)); });
  // In a main window Enter does not reach a default button by itself.
  auto press_default = [picture4] {
    for (auto* b : picture4->findChildren<QPushButton*>()) {
      if (b->isDefault()) {
        b->click();
        return;
      }
    }
  };
  connect(name, &QLineEdit::returnPressed, this, press_default);
  connect(password, &QLineEdit::returnPressed, this, press_default);
}

CreatePanel::~CreatePanel() = default;

void CreatePanel::SetWizardFileNames(const std::vector<std::string>& names) {
  list_->clear();
  for (const std::string& n : names) list_->addItem(QString::fromStdString(n));
}

void CreatePanel::SetDefaultButton(std::string_view name) {
  const QString n = QString::fromUtf8(name.data(), static_cast<int>(name.size()));
  for (auto* b : picture4_->findChildren<QPushButton*>()) b->setDefault(b->objectName() == n);
}

}  // namespace mimkelv
