/*
 * Creates the viewer and wizard windows when they are asked for and passes books, pages and
 * picture lists on to them. Both are held by QPointer, which turns null when a window is
 * destroyed, so Viewer can make a new one.
 */
#include "htx/ui/htx_ui.h"

#include "base/path_rules.h"
#include "htx/book_format.h"
#include "htx/htx_texts.h"
#include "htx/ui/htx_viewer_window.h"
#include "htx/ui/picture_book_wizard_window.h"

namespace mimkelv {

HtxUi::HtxUi(AppState& state, ViewerHost& host, Dialogs& dialogs, Shell& shell, JobRunner& jobs)
    : state_(state), host_(host), dialogs_(dialogs), shell_(shell), jobs_(jobs) {}

// The windows have no parent, so nothing else would delete them; deleting a null pointer does
// nothing.
HtxUi::~HtxUi() {
  delete viewer_.data();
  delete wizard_.data();
}

HtxViewerWindow& HtxUi::Viewer() {
  if (!viewer_) viewer_ = new HtxViewerWindow(state_, host_, dialogs_, shell_, jobs_);
  return *viewer_;
}

void HtxUi::OpenHtxBook(const std::string&, const ExtractedBook& book) {
  Viewer().logic().OpenBook(book);
}

void HtxUi::OpenSizingViewer(const std::string& page_path) {
  Viewer().logic().OpenSizing(page_path);
}

std::string HtxUi::WriteBookGeometry() {
  // The folder is made once and used again by later calls; an empty path afterwards means it could
  // not be made.
  if (work_folder_.path().empty())
    work_folder_.Create(state_.TempDir.empty() ? std::string("/tmp") : state_.TempDir);
  if (work_folder_.path().empty()) return {};
  const ViewerGeometryRecord& g = state_.ViewerGeometry;
  // The namespace is spelled out because this method's own name hides the free function.
  mimkelv::WriteBookGeometry(work_folder_.path(), g.Width, g.Height, g.Top, g.Left);
  return JoinPath(work_folder_.path(), htx_texts::kGeometryFile);
}

void HtxUi::OpenPictureBookWizard(bool pics) {
  // One wizard at a time: a new start replaces the one still open.
  delete wizard_.data();
  wizard_ = new PictureBookWizardWindow(pics ? WizardMode::kPics : WizardMode::kHtx, state_,
                                        dialogs_, pics_writer_, jobs_);
  wizard_->show();
}

PictureBookWizardWindow* HtxUi::wizard() const { return wizard_.data(); }

void HtxUi::OpenPictureBookWizardWithFavorites(bool pics, const std::vector<std::string>& lines) {
  OpenPictureBookWizard(pics);
  wizard_->AddFavoritePictures(lines);
}

}  // namespace mimkelv
