// The program decoding a mailbox of N messages, one small attachment each, from its main window
// while a timer ticks every millisecond on the interface thread, until the decoded-files panel
// lists all N files: the longest gap between ticks is the longest time the window did not
// answer. The same timer runs first for as long with nothing to do, so the figure is a ratio
// against the event loop's own jitter on this machine. Usage:
//   decode-panel-fill [N...]   (default 10000 100000; the mailboxes go to a temporary folder)
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/ui/application.h"
#include "bench/support/event_loop_gap.h"
#include "decode/ui/decode_ui.h"

namespace {

// n messages, message i carrying "file<i>.bin" of a few bytes in Base64.
void WriteMailbox(const std::string& path, std::size_t n) {
  std::ofstream out(path, std::ios::binary);
  for (std::size_t i = 0; i < n; ++i) {
    out << "From someone@example.com Sat Jan  3 01:05:34 2026\n"
        << "From: someone@example.com\nSubject: file " << i << "\nMIME-Version: 1.0\n"
        << "Content-Type: application/octet-stream; name=\"file" << i << ".bin\"\n"
        << "Content-Transfer-Encoding: base64\n\nYWJjZGVmZ2g=\n\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  std::vector<std::size_t> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::strtoul(argv[i], nullptr, 10));
  if (counts.empty()) counts = {10000, 100000};
  QTemporaryDir tmp;
  qputenv("MIMKELV_APPDIR", (tmp.path() + "/app").toUtf8());
  mimkelv::Application program;
  mimkelv::StartupInput input;
  input.launch_dir = QDir::currentPath().toStdString();
  program.Start(input);
  QListWidget* list = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!list) list = w->findChild<QListWidget*>("List3");
  }
  if (!list) {
    std::fprintf(stderr, "decode-panel-fill: no decoded-files list\n");
    return 1;
  }
  for (const std::size_t n : counts) {
    const std::string dir = (tmp.path() + "/run" + QString::number(n)).toStdString();
    QDir().mkpath(QString::fromStdString(dir));
    const std::string mbox = dir + "/Inbox";
    WriteMailbox(mbox, n);
    list->clear();
    qint64 took = 0;
    const qint64 gap = mimkelv::bench::LongestGap(
        [&](QEventLoop& loop) {
          // Done when the run is over and the panel holds every file.
          auto* poll = new QTimer(&loop);
          QObject::connect(poll, &QTimer::timeout, [&, n] {
            if (!program.decode().DecodeRunning() && static_cast<std::size_t>(list->count()) == n)
              loop.quit();
          });
          poll->start(5);
          program.decode().StartDecode(mbox);
        },
        &took);
    qint64 idle_took = 0;
    const qint64 idle_gap = mimkelv::bench::LongestGap(
        [&](QEventLoop& loop) {
          QTimer::singleShot(static_cast<int>(took), &loop, &QEventLoop::quit);
        },
        &idle_took);
    std::printf(
        "mailbox of %zu messages decoded and listed in the window: %lld ms; longest stall "
        "%lld ms, idle loop's %lld ms (%.2fx); %d entries\n",
        n, static_cast<long long>(took), static_cast<long long>(gap),
        static_cast<long long>(idle_gap),
        idle_gap > 0 ? static_cast<double>(gap) / static_cast<double>(idle_gap) : 0.0,
        list->count());
    std::fflush(stdout);
  }
  return 0;
}
