// mimkelv: the desktop program.
#include <QApplication>
#include <QDir>

#include "app/command_line.h"
#include "app/ui/application.h"

// Creates QApplication before the program object, since Qt widgets need it, and leaves quitting to
// the main window's close handler, because closing the last window does not end the event loop.
int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  QApplication::setApplicationName("mimkelv");
  QApplication::setQuitOnLastWindowClosed(false);
  mimkelv::Application program;
  mimkelv::StartupInput input;
  input.command_tail = mimkelv::CommandTailFromArguments(argc, argv);
  input.launch_dir = QDir::currentPath().toStdString();
  program.Start(input);
  return QApplication::exec();
}
