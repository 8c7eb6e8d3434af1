/*
 * Shows help pages held in the program's resources in a text browser with contents, back and
 * forward buttons. Opening a help file picks its contents page, loads it and takes the book title
 * from it; later page changes use that title to build the window caption.
 */
#include "app/ui/help_window.h"

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QToolBar>

namespace mimkelv {

HelpWindow::HelpWindow(QWidget* parent) : QMainWindow(parent), browser_(new QTextBrowser(this)) {
  setObjectName("HelpWindow");
  setWindowFlag(Qt::Window);
  resize(640, 560);
  browser_->setObjectName("HelpPages");
  browser_->setOpenExternalLinks(false);
  browser_->setOpenLinks(true);
  setCentralWidget(browser_);
  QToolBar* bar = addToolBar("Help");
  bar->setMovable(false);
  QAction* contents = bar->addAction("Contents");
  QAction* back = bar->addAction("Back");
  QAction* forward = bar->addAction("Forward");
  back->setEnabled(false);
  forward->setEnabled(false);
  connect(contents, &QAction::triggered, browser_, &QTextBrowser::home);
  connect(back, &QAction::triggered, browser_, &QTextBrowser::backward);
  connect(forward, &QAction::triggered, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
  // While the book title is empty, as when a contents page is loading, the caption is the page's
  // own title. Later a page titled "Printing" in the book "Kelvora Help" shows "Kelvora Help:
  // Printing".
  connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
    const QString title = browser_->documentTitle();
    if (book_title_.isEmpty() || title.startsWith(book_title_)) {
      setWindowTitle(title.isEmpty() ? QStringLiteral("Help") : title);
    } else {
      setWindowTitle(book_title_ + ": " + title);
    }
  });
}

// Just the file name without its last suffix counts: "docs/guide.hlp" looks for
// ":/help/guide/index.html" in the resources.
QString HelpWindow::ContentsPage(const QString& help_file) {
  const QString stem = QFileInfo(help_file).completeBaseName();
  const QString page = QStringLiteral(":/help/%1/index.html").arg(stem);
  if (QFile::exists(page)) return page;
  return QStringLiteral(":/help/mimkelv/index.html");
}

void HelpWindow::OpenHelpFile(const QString& help_file) {
  // Cleared before loading because setSource runs the caption handler, which would otherwise put
  // the previous book's name in front.
  book_title_.clear();
  browser_->setSource(QUrl("qrc" + ContentsPage(help_file)));
  book_title_ = browser_->documentTitle().section(':', 0, 0).trimmed();
  show();
  raise();
  activateWindow();
}

}  // namespace mimkelv
