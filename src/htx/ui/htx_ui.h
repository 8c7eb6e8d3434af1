// The HTX books' face towards the application: the viewer Form7 for a book handed over by the
// archive window, its sizing pass for the create-archive wizard, and the wizard's "index.r29".
#pragma once

#include <QPointer>
#include <memory>
#include <string>

#include "archive/archive_hooks.h"
#include "base/owned_folder.h"
#include "core/app_state.h"
#include "htx/book_viewer.h"
#include "htx/picture_wizard.h"
#include "platform/dialogs.h"
#include "platform/job_runner.h"
#include "platform/shell.h"

class QWidget;

namespace mimkelv {

class HtxViewerWindow;
class PictureBookWizardWindow;

class HtxUi : public HtxBooks {
 public:
  // The viewer's contents listing and the wizard's making are jobs of jobs.
  HtxUi(AppState& state, ViewerHost& host, Dialogs& dialogs, Shell& shell, JobRunner& jobs);
  ~HtxUi() override;

  void OpenHtxBook(const std::string& archive_path, const ExtractedBook& book) override;
  int ViewerWidth() const override { return static_cast<int>(state_.ViewerGeometry.Width); }
  void ResetViewerWidth() override { state_.ViewerGeometry.Width = 0; }
  void OpenSizingViewer(const std::string& page_path) override;
  std::string WriteBookGeometry() override;
  // The picture-book wizard HtxWiz, empty, in its HTX or PICS mode.
  void OpenPictureBookWizard(bool pics) override;
  // The same with the pictures of a favorite list (its lines) chosen.
  void OpenPictureBookWizardWithFavorites(bool pics, const std::vector<std::string>& lines);
  // The PICS mode's writer (the picture viewer's, with its progress panel).
  void SetPicsWriter(PicsWriter writer) { pics_writer_ = std::move(writer); }

  HtxViewerWindow* viewer() const { return viewer_.data(); }
  PictureBookWizardWindow* wizard() const;

 private:
  HtxViewerWindow& Viewer();

  AppState& state_;
  ViewerHost& host_;
  Dialogs& dialogs_;
  Shell& shell_;
  JobRunner& jobs_;
  QPointer<HtxViewerWindow> viewer_;
  QPointer<PictureBookWizardWindow> wizard_;
  PicsWriter pics_writer_;
  OwnedFolder work_folder_;  // where "index.r29" is written for packing; removed at the end
};

}  // namespace mimkelv
