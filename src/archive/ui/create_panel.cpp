/*
 * Builds the name, password and file list controls of the create-archive wizard on the widget it
 * is given, and joins them to the CreateWizard it owns. The controls start at kOutOfViewLeft, so
 * this code settles just their tops and sizes. User input goes from the Qt signals to the wizard,
 * and the wizard answers through the WizardPanel methods below, which fill the list and choose the
 * default button.
 */
#include "archive/ui/create_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "archive/archive_texts.h"
#include "archive/create_panel_controls.h"
#include "widgets/twips.h"

namespace mimkelv {
namespace {

namespace t = archive_texts;

QLabel* AwayLabel(QWidget* parent, const char* name, const char* text, int top, int width) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(TwipsRect(kOutOfViewLeft, top, width, 240));
  return l;
}

}  // namespace

CreatePanel::CreatePanel(QWidget* picture4, AppState& state, MainWindowParts& main,
                         Dialogs& dialogs, ArchiveChooser& chooser, HtxBooks& books,
                         EncodingChoices& encoding, ArchiveHost& host, JobRunner& jobs)
    : QObject(picture4), QtFormView(picture4), picture4_(picture4), main_(main) {
  // The wizard receives this object while list_ and add_ are still null, so its constructor must
  // not call back into the WizardPanel methods.
  wizard_ = std::make_unique<CreateWizard>(state, main, *this, dialogs, chooser, books, encoding,
                                           host, jobs);
  QLabel* name_label =
      AwayLabel(picture4, create_panel_controls::kNameLabel, t::kNameLabel, 760, 1150);
  auto* name = new QLineEdit(picture4);
  name->setObjectName(create_panel_controls::kNameBox);
  name->setGeometry(TwipsRect(kOutOfViewLeft, 720, 1935, 285));
  QLabel* password_label =
      AwayLabel(picture4, create_panel_controls::kPasswordLabel, t::kPasswordLabel, 1100, 1000);
  auto* password = new QLineEdit(picture4);
  password->setObjectName(create_panel_controls::kPasswordBox);
  password->setEchoMode(QLineEdit::Password);
  password->setGeometry(TwipsRect(kOutOfViewLeft, 1050, 1935, 285));
  QFont small = picture4->font();
  small.setPointSizeF(7);
  QLabel* hint1 = AwayLabel(picture4, create_panel_controls::kHint1, t::kPasswordHint1, 1320, 3300);
  hint1->setFont(small);
  QLabel* hint2 = AwayLabel(picture4, create_panel_controls::kHint2, t::kPasswordHint2, 1480, 3400);
  hint2->setFont(small);
  hint2->setWordWrap(true);
  // Wrapped text needs more than the 240 twips of height that AwayLabel gives, so the height grows
  // to 360 and the width stays.
  hint2->resize(hint2->width(), Px(360));

  list_ = new QListWidget(picture4);
  list_->setObjectName(create_panel_controls::kFileNames);
  list_->setGeometry(TwipsRect(kOutOfViewLeft, 720, 3195, 660));
  // Below the list: how many files were picked so far ("3 files"), set by the file chooser.
  QLabel* count = AwayLabel(picture4, create_panel_controls::kFileCount, "", 1410, 3195);
  // Kept in add_ as well, because SetDefaultButton compares against it.
  auto* add = add_ = new QPushButton(t::kAddToList, picture4);
  add->setObjectName(create_panel_controls::kAddToList);
  add->setGeometry(TwipsRect(kOutOfViewLeft, 1680, 1560, 375));

  // Out of view but not hidden, also when the panel is attached to a window already shown.
  for (QWidget* made : std::initializer_list<QWidget*>{name_label, name, password_label, password,
                                                       hint1, hint2, list_, count, add})
    made->show();

  // The main window's own controls on the panel reach the wizard through CreatePanelActions.
  CreateWizard* w = wizard_.get();
  connect(add, &QPushButton::clicked, this, [w] { w->AddToList(); });
  // textEdited fires for the user's typing but not for setText, so filling the box from code does
  // not count as typing.
  connect(name, &QLineEdit::textEdited, this, [w] { w->NameTyped(); });
  // The row number is an index into the names last passed to SetWizardFileNames, which adds them
  // in order.
  connect(list_, &QListWidget::itemDoubleClicked, this,
          [this, w](QListWidgetItem* item) { w->FileNameDoubleClicked(list_->row(item)); });
}

CreatePanel::~CreatePanel() = default;

void CreatePanel::SetWizardFileNames(const std::vector<std::string>& names) {
  list_->clear();
  for (const std::string& n : names) list_->addItem(QString::fromStdString(n));
}

void CreatePanel::SetDefaultButton(WizardButton button) {
  if (button == WizardButton::kNext) {
    main_.CreatePanel().MakeNextDefault();
    return;
  }
  // Runs over the push buttons below picture4 at any depth, so that a default left on another
  // button is cleared in the same pass that sets it on add_.
  for (auto* b : picture4_->findChildren<QPushButton*>()) b->setDefault(b == add_);
}

}  // namespace mimkelv
