#include "platform/qt/qt_shell.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace mimkelv {

bool QtShell::OpenDocument(const std::string& path) {
  // The desktop starts its opener even when no program handles the type, and the opener then
  // fails unseen: ask the desktop's database first where it can be asked.
  const QString query = QStandardPaths::findExecutable("xdg-mime");
  if (!query.isEmpty()) {
    const QString type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(path)).name();
    QProcess process;
    process.start(query, {"query", "default", type});
    if (process.waitForFinished(2000) && process.exitCode() == 0 &&
        process.readAllStandardOutput().trimmed().isEmpty()) {
      return false;
    }
  }
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

bool QtShell::OpenAddress(const std::string& address) {
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  if (!url.isValid() || url.isLocalFile() || url.scheme().isEmpty()) return false;
  return QDesktopServices::openUrl(url);
}

bool QtShell::StartProgram(const std::string& program, const std::vector<std::string>& args) {
  QStringList list;
  for (const auto& a : args) list << QString::fromStdString(a);
  return QProcess::startDetached(QString::fromStdString(program), list);
}

void QtShell::OpenTextEditor(const std::string& path) {
  if (editor_) {
    editor_(path);
  } else {
    OpenDocument(path);
  }
}

void QtShell::OpenHelp(const std::string& help_file) {
  if (help_) help_(help_file);
}

}  // namespace mimkelv
