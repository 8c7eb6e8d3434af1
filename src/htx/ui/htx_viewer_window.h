// The HTX viewer Form7: the top row of book buttons and the page counter, the page view, the
// contents listing over the page, the find bar, the menus; over HtxViewerLogic. The same
// window serves the create-archive wizard as its sizing window.
#pragma once

#include <QMainWindow>
#include <QTextBrowser>
#include <memory>
#include <functional>
#include <optional>
#include <vector>

#include "htx/book_viewer.h"
#include "platform/job_runner.h"
#include "widgets/qt_form_view.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace mimkelv {

// The page view: local files only; nothing is ever fetched from the network.
class BookPageView : public QTextBrowser {
  Q_OBJECT

 public:
  explicit BookPageView(QWidget* parent) : QTextBrowser(parent) {}
  QVariant loadResource(int type, const QUrl& name) override;
  // Maps a local file the page asks for onto the book's own file of that name.
  std::function<QString(const QString&)> book_file;
};

class HtxViewerWindow : public QMainWindow, public HtxViewerView, public QtFormView {
  Q_OBJECT

 public:
  // The contents listing is read by a job of jobs.
  HtxViewerWindow(AppState& state, ViewerHost& host, Dialogs& dialogs, Shell& shell,
                  JobRunner& jobs, QWidget* parent = nullptr);
  ~HtxViewerWindow() override;

  HtxViewerLogic& logic() { return *logic_; }
  BookPageView* page() const { return browser_; }

  // HtxViewerView
  void Navigate(const std::string& path) override;
  void GoBack() override;
  WindowPlace WindowRect() const override;
  void SetWindowRect(const WindowPlace& rect) override;
  double ScreenWidth() const override;
  double ScreenHeight() const override;
  void SetBrowserSize(int width, int height) override;
  void PlaceContentsPanel() override;
  void ShowWindow() override;
  void HideWindow() override { hide(); }
  void RunInBackground(std::function<std::function<void()>()> work) override;

  // Find on the page: the find bar over the page's foot.
  void ShowFindBar();
  bool FindNext(const QString& text);
  void Print();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void BuildTopRow(QWidget* central);
  void BuildContentsPanel(QWidget* central);
  void BuildMenus();
  void LinkClicked(const QUrl& url);

  std::unique_ptr<HtxViewerLogic> logic_;
  BookPageView* browser_ = nullptr;
  QWidget* contents_panel_ = nullptr;
  QWidget* contents_frame_ = nullptr;
  QWidget* find_bar_ = nullptr;
  QLineEdit* find_text_ = nullptr;
  std::optional<WindowPlace> placed_;
  // Results of background work wait for the first paint of what was shown before them.
  bool shown_painted_ = true;
  std::vector<std::function<void()>> after_paint_;
  JobRunner& jobs_;
  // Last: let go before the rest. An older listing still being read runs on; the logic drops
  // its result.
  std::vector<std::unique_ptr<RunningJob>> background_;
};

}  // namespace mimkelv
