#include "pictures/ui/picture_viewer_ui.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImageReader>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <thread>

#include "app/help_actions.h"
#include "base/path_rules.h"
#include "chooser/recent_directories.h"
#include "pictures/pics_texts.h"
#include "pictures/thumbnail.h"
#include "pictures/ui/picture_window.h"
#include "pictures/ui/viewer_windows.h"
#include "platform/qt/twips.h"

namespace mimkelv {

namespace t = pics_texts;

QImage ReadPicture(const std::string& path) {
  QImageReader reader(QString::fromStdString(path));
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(true);
  return reader.read();
}

PictureViewerUi::PictureViewerUi(AppState& state, Dialogs& dialogs, Shell& shell,
                                 ProgressPanel& progress, PictureLoader& loader)
    : state_(state),
      dialogs_(dialogs),
      shell_(shell),
      progress_(progress),
      loader_(loader),
      logic_(state, dialogs, *this) {}

PictureViewerUi::~PictureViewerUi() {
  if (frame_) {
    frame_->on_close = nullptr;
    delete frame_.data();
  }
  logic_.DeleteExtractedFiles();
}

PictureViewerFrame* PictureViewerUi::Frame() const { return frame_.data(); }
OpenPicturesWindow* PictureViewerUi::OpenWindow() const { return open_.data(); }

std::vector<PictureWindow*> PictureViewerUi::PictureWindows() const {
  std::vector<PictureWindow*> windows;
  if (!frame_) return windows;
  for (QMdiSubWindow* sub : frame_->Area()->subWindowList(QMdiArea::CreationOrder)) {
    if (auto* w = qobject_cast<PictureWindow*>(sub->widget())) windows.push_back(w);
  }
  return windows;
}

PictureViewerFrame& PictureViewerUi::EnsureFrame() {
  if (!frame_) {
    frame_ = new PictureViewerFrame();
    frame_->setAttribute(Qt::WA_DeleteOnClose);
    frame_->on_close = [this] { logic_.DeleteExtractedFiles(); };
  }
  frame_->show();
  frame_->raise();
  frame_->activateWindow();
  return *frame_;
}

void PictureViewerUi::OpenPictures() {
  EnterPictureViewer(state_);
  ShowOpenWindow(OpenWindowStartDirectory(state_));
}

void PictureViewerUi::OpenPicsFile(const std::string& path) {
  EnsureFrame();
  logic_.OpenPicsFile(path);
}

void PictureViewerUi::ReadPicsFile(const std::string& path) {
  EnsureFrame();
  logic_.ReadPicsFile(path);
}

void PictureViewerUi::ShowPreviewStrip() { ShowOpenWindow(QDir::currentPath().toStdString()); }

void PictureViewerUi::ClosePreviewStrip() {}

void PictureViewerUi::ShowOpenWindow(const std::string& dir) {
  PictureViewerFrame& frame = EnsureFrame();
  if (open_) {
    open_->ShowDirectory(QString::fromStdString(dir));
    frame.Area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(open_->parentWidget()));
    return;
  }
  open_ = new OpenPicturesWindow(QString::fromStdString(dir));
  open_->on_open = [this] { OpenSelected(); };
  open_->on_cancel = [this] {
    if (open_) open_->parentWidget()->close();
  };
  QMdiSubWindow* sub = frame.Area()->addSubWindow(open_);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->resize(Px(6825), Px(4380));
  sub->show();
}

void PictureViewerUi::OpenSelected() {
  if (!open_) return;
  const std::string name = open_->SelectedName().toStdString();
  const std::string dir = open_->Directory().toStdString();
  QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(open_->parentWidget());
  switch (ChooseOpenAction(name)) {
    case OpenChoice::kPreviewStrip:
      ShowPreviewStrip();
      break;
    case OpenChoice::kPicsFile:
    {
      // Hidden while the file is read, closed afterwards; no directory is recorded.
      QPointer<QMdiSubWindow> old = sub;
      sub->hide();
      open_ = nullptr;
      logic_.OpenPicsFile(JoinPath(dir, name));
      if (old) old->close();
      return;
    }
    case OpenChoice::kPicture:
      if (!OpenPictureWindow(JoinPath(dir, name), name, QDir::currentPath().toStdString(),
                             PictureOrigin::kOpenWindow)) {
        dialogs_.Message(t::kCannotOpenPicture + name);
        return;
      }
      break;
  }
  RecordRecentDirectory(state_.AppDir, QDir::currentPath().toStdString());
}

bool PictureViewerUi::OpenPictureWindow(const std::string& file, const std::string& name,
                                        const std::string& directory, PictureOrigin origin) {
  QImage picture = ReadPicture(file);
  if (picture.isNull() && origin == PictureOrigin::kOpenWindow) return false;
  PictureViewerFrame& frame = EnsureFrame();
  PictureWindow::Hooks hooks;
  hooks.open = [this] {
    ClosePreviewStrip();
    ShowOpenWindow(QDir::currentPath().toStdString());
  };
  hooks.recent = [this](int k, const std::string& caption) {
    ChooseRecentDirectory(k, caption, state_.AppDir, dialogs_, *this);
  };
  hooks.save_as_copy = [this](PictureWindow* w) { SaveAsCopy(w); };
  hooks.favorites = [this] {
    if (favorites_) favorites_();
  };
  hooks.fill_window_menu = [this](QMenu* menu) {
    menu->clear();
    if (!frame_) return;
    QMdiArea* area = frame_->Area();
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
      QAction* a = menu->addAction(sub->windowTitle());
      a->setCheckable(true);
      a->setChecked(sub == area->activeSubWindow());
      connect(a, &QAction::triggered, area, [area, sub] { area->setActiveSubWindow(sub); });
    }
  };
  hooks.help = [this] { OpenHelpFile(shell_, state_.Edition); };
  hooks.why_blocked = [this] { WhyBlocked(); };
  hooks.about = [this] {
    if (about_) about_();
  };
  const int number = logic_.NewPictureWindowNumber();
  auto* window = new PictureWindow(number, std::move(picture), QString::fromStdString(name),
                                   directory, state_.AppDir, std::move(hooks));
  if (origin == PictureOrigin::kPreviewStrip && state_.PreviewSource == 0)
    window->SetSaveAsCopyEnabled(false);
  // Creating a picture window closes the open window.
  if (open_) open_->parentWidget()->close();
  QMdiSubWindow* sub = frame.Area()->addSubWindow(window);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  connect(window, &PictureWindow::closeRequested, sub, &QMdiSubWindow::close);

  const QSize screen = frame.Area()->size();
  const int natural_w = window->view().reference_width();
  const int natural_h = window->view().reference_height();
  const PictureWindowPlace place =
      PlacePictureWindow(natural_w, natural_h, origin, PreviewStripWidth(),
                         {Twips(screen.width()), Twips(screen.height())}, Twips(sub->x()));
  sub->show();
  // The outer size holds the picture area and the frame around it, as this style draws it.
  const QSize decoration = sub->size() - window->size();
  const auto resize_area = [sub, decoration](QSize area) { sub->resize(area + decoration); };
  sub->move(Px(place.left), Px(place.top));
  resize_area(QSize(Px(place.width - kFrameWidthTwips), Px(place.height - kFrameHeightTwips)));
  connect(window, &PictureWindow::areaSizeRequested, sub, resize_area);
  frame.Area()->setActiveSubWindow(sub);
  return true;
}

void PictureViewerUi::SaveAsCopy(PictureWindow* window) {
  auto* copy = new CopyPictureWindow(window->windowTitle(),
                                     QString::fromStdString(window->directory()), frame_);
  copy->on_copy_here = [this, copy] {
    mimkelv::SaveAsCopy(copy->SourceDirectory().toStdString(), copy->FileName().toStdString(),
                        copy->TargetDirectory().toStdString(), dialogs_);
    copy->close();
  };
  copy->show();
}

void PictureViewerUi::WhyBlocked() {
  for (const char* text : {t::kWhyBlocked1, t::kWhyBlocked2, t::kWhyBlocked3})
    dialogs_.Message(text);
}

namespace {

// Hands the writer's events to the interface thread.
class QueuedObserver : public PicsWriteObserver {
 public:
  QueuedObserver(QObject* receiver, ProgressPanel& panel, QWidget* scratch)
      : receiver_(receiver), panel_(panel), scratch_(scratch) {}
  void ThumbnailStarted(std::size_t j, std::size_t n) override {
    const QString caption = QString::fromUtf8(t::kCreatingThumbview) + QString::number(j + 1) +
                            QString::fromUtf8(t::kOf) + QString::number(n);
    Post([this, caption] {
      if (scratch_) scratch_->setWindowTitle(caption);
    });
  }
  void ThumbnailsDone() override {
    Post([this] {
      if (scratch_) scratch_->close();
      panel_.Show(true);
    });
  }
  void OverallProgress(int percent) override {
    Post([this, percent] { panel_.SetBar(0, percent); });
  }
  void FileProgress(int percent) override {
    Post([this, percent] { panel_.SetBar(1, percent); });
  }

 private:
  template <typename F>
  void Post(F f) {
    QMetaObject::invokeMethod(receiver_, std::move(f), Qt::QueuedConnection);
  }
  QObject* receiver_;
  ProgressPanel& panel_;
  QPointer<QWidget> scratch_;
};

}  // namespace

PicsWriteResult PictureViewerUi::WritePicsFileWithProgress(
    const std::vector<PicsWriteInput>& pictures, const std::string& output, bool thumbnails) {
  QPointer<ThumbnailScratchWindow> scratch;
  if (thumbnails) {
    dialogs_.Message(t::kThumbnailWarning);
    scratch = new ThumbnailScratchWindow();
    scratch->show();
  } else {
    progress_.Show(true);
  }
  QueuedObserver observer(this, progress_, scratch);
  ThumbnailFields fields;
  if (thumbnails) {
    fields = [this, &observer](const std::vector<std::string>& paths) {
      return MakeThumbnailFields(loader_, paths, &observer);
    };
  }
  PicsWriteResult result;
  QEventLoop loop;
  std::thread worker([&] {
    result = WritePicsFile(pictures, output, fields, &observer);
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  // The last progress events are still queued: show them, then close.
  QCoreApplication::sendPostedEvents(this);
  if (scratch) scratch->close();
  progress_.Hide();
  if (result.ok) {
    dialogs_.Message(t::kDone);
    if (frame_) frame_->close();
  } else {
    dialogs_.Message(result.error);
  }
  return result;
}

}  // namespace mimkelv
