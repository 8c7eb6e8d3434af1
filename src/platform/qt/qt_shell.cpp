#include "platform/qt/qt_shell.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace mimkelv {

bool QtShell::OpenDocument(const std::string& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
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
