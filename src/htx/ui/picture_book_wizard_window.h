// HtxWiz: the picture-book wizard in its HTX and PICS modes. The steps, lists and rules are the
// logic's (htx/picture_wizard.h); this window shows its screen and hands in what is typed.
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "core/app_state.h"
#include "htx/picture_wizard.h"
#include "platform/dialogs.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QCheckBox;

namespace mimkelv {

class DirectoryList;
class DriveList;

class PictureBookWizardWindow : public QWidget {
  Q_OBJECT

 public:
  // mode: an HTX picture book, or a PICS file for a PICS starter.
  PictureBookWizardWindow(WizardMode mode, AppState& state, Dialogs& dialogs, PicsWriter write_pics,
                          JobRunner& jobs, QWidget* parent = nullptr);
  ~PictureBookWizardWindow() override;

  // The favorite-list starters: the list's pictures (its lines) are chosen at once.
  void AddFavoritePictures(const std::vector<std::string>& lines);
  // The drop of the chosen-order list's selection on the new-order list.
  void DropSelectedOnNewOrder();
  PictureWizard& logic() { return *logic_; }

 protected:
  // Not while the book or PICS file is being made.
  void closeEvent(QCloseEvent* e) override;

 private:
  void Build();
  void Render();
  void Forward();
  void Back();
  void Entered(WizardPage from);
  void ShowDirectory(const QString& dir);
  void AddFromFileList(bool all);
  void ShowPreview(QLabel* box, const std::string& path);
  WizardInputs Inputs() const;

  AppState& state_;
  Dialogs& dialogs_;
  std::unique_ptr<PictureWizard> logic_;
  QLabel *heading_ = nullptr, *heading_shadow_ = nullptr, *sample_ = nullptr, *counter_ = nullptr,
         *preview_ = nullptr, *order_preview_ = nullptr, *only_one_ = nullptr;
  QWidget *welcome_ = nullptr, *lists_ = nullptr, *pictures_ = nullptr, *letters_ = nullptr,
          *titles_ = nullptr, *order_ = nullptr, *output_ = nullptr;
  QPushButton *back_ = nullptr, *next_ = nullptr, *cancel_ = nullptr, *larger_ = nullptr,
              *smaller_ = nullptr, *bold_ = nullptr, *italic_ = nullptr, *next_picture_ = nullptr,
              *how_order_ = nullptr, *clear_order_ = nullptr;
  DirectoryList* dir_list_ = nullptr;
  DriveList* drive_list_ = nullptr;
  QListWidget *file_list_ = nullptr, *chosen_ = nullptr, *original_ = nullptr,
              *new_order_ = nullptr;
  QLineEdit *title_ = nullptr, *name_ = nullptr, *dir_box_ = nullptr, *password_ = nullptr;
  QPlainTextEdit* caption_ = nullptr;
  QRadioButton *above_ = nullptr, *below_ = nullptr, *keep_only_ = nullptr, *keep_extra_ = nullptr;
  QCheckBox* thumbnails_ = nullptr;
  QList<QWidget*> htx_output_, pics_output_;
};

}  // namespace mimkelv
