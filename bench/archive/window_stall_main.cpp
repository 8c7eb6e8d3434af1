// The program opening an archive of many small items in its archive window (the password step,
// the listing, the extraction of every item, the first page) while a timer ticks every
// millisecond on the interface thread: the longest gap between ticks is the longest time the
// window did not answer. The same timer then runs as long with nothing to do, so that the figure
// stands against the event loop's own jitter on this machine. The listing dialog then lists the
// same archive, measured alike. Usage:
//   archive-window-stall [ITEMS [ROUNDS]]   (default 10000 items, 3 rounds; in a temporary folder)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/application.h"
#include "archive/ui/archive_ui.h"
#include "archive/ui/archive_window.h"
#include "archive/ui/listing_dialog.h"
#include "archive/zip_library.h"
#include "bench/support/event_loop_gap.h"

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  const int items = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  QTemporaryDir tmp;
  const std::string dir = tmp.path().toStdString();
  qputenv("MIMKELV_APPDIR", (tmp.path() + "/app").toUtf8());
  {
    std::filesystem::create_directories(dir + "/src");
    std::vector<std::string> files;
    for (int i = 0; i < items; ++i) {
      const std::string p = dir + "/src/item" + std::to_string(i) + ".txt";
      std::ofstream(p) << "small item number " << i << " with a little text in it\n";
      files.push_back(p);
    }
    if (mimkelv::ZipAdd(dir + "/big.zip", files, {}) != mimkelv::ZipCode::kOk) {
      std::fprintf(stderr, "archive-window-stall: cannot write the archive\n");
      return 1;
    }
    std::filesystem::remove_all(dir + "/src");
  }
  mimkelv::Application program;
  mimkelv::StartupInput input;
  input.launch_dir = QDir::currentPath().toStdString();
  program.Start(input);

  qint64 worst_gap = 0, worst_took = 0, idle_gap = 0;
  for (int round = 0; round < rounds; ++round) {
    const std::string work = dir + "/work";
    // The last round left the working copies current; a removed folder of 10,000 names costs
    // the kernel a while when the process leaves it, which is this loop's doing, not the
    // program's: leave it here.
    std::filesystem::current_path(dir);
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    program.state().SelectedDir = dir;
    program.state().SelectedName = "big.zip";
    program.state().WorkDir = work;
    program.state().NoCommandFile = 1;
    qint64 took = 0;
    const qint64 gap = mimkelv::bench::LongestGap(
        [&](QEventLoop& loop) {
          program.archive().OpenArchiveStep();
          program.archive().WhenOpened([&loop] { loop.quit(); });
        },
        &took);
    if (!program.archive().ArchiveWindowShown()) {
      std::fprintf(stderr, "archive-window-stall: the archive window did not open\n");
      return 1;
    }
    std::printf("round %d: opened %d items in %lld ms; longest stall %lld ms\n", round + 1, items,
                static_cast<long long>(took), static_cast<long long>(gap));
    worst_gap = std::max(worst_gap, gap);
    worst_took = std::max(worst_took, took);
    program.archive().archive_window()->close();
    qint64 idle_took = 0;
    idle_gap = std::max(
        idle_gap, mimkelv::bench::LongestGap(
                      [&](QEventLoop& loop) {
                        QTimer::singleShot(static_cast<int>(took), &loop, &QEventLoop::quit);
                      },
                      &idle_took));
  }
  std::printf("archive window, %d items, %d rounds: longest stall %lld ms, idle loop's %lld ms "
              "(%.2fx); slowest opening %lld ms\n",
              items, rounds, static_cast<long long>(worst_gap), static_cast<long long>(idle_gap),
              idle_gap > 0 ? static_cast<double>(worst_gap) / static_cast<double>(idle_gap) : 0.0,
              static_cast<long long>(worst_took));

  qint64 listing_gap = 0, listing_took = 0;
  for (int round = 0; round < rounds; ++round) {
    qint64 took = 0;
    const qint64 gap = mimkelv::bench::LongestGap(
        [&](QEventLoop& loop) {
          program.archive().ShowArchiveListing();
          // The dialog says when its listing is over; looked at with every tick of the loop.
          auto* over = new QTimer(&loop);
          QObject::connect(over, &QTimer::timeout, &loop, [&program, &loop] {
            const auto* d = program.archive().listing_dialog();
            if (!d || !d->Listing()) loop.quit();
          });
          over->start(1);
        },
        &took);
    auto* dialog = program.archive().listing_dialog();
    const auto* count = dialog ? dialog->findChild<QLabel*>("lblCount") : nullptr;
    if (!count || count->text() != QString::number(items) + " items") {
      std::fprintf(stderr, "archive-window-stall: the listing dialog did not list the archive\n");
      return 1;
    }
    std::printf("round %d: listed %d items in %lld ms; longest stall %lld ms\n", round + 1, items,
                static_cast<long long>(took), static_cast<long long>(gap));
    listing_gap = std::max(listing_gap, gap);
    listing_took = std::max(listing_took, took);
    dialog->close();
  }
  std::printf(
      "listing dialog, %d items, %d rounds: longest stall %lld ms, idle loop's %lld ms "
      "(%.2fx); slowest listing %lld ms\n",
      items, rounds, static_cast<long long>(listing_gap), static_cast<long long>(idle_gap),
      idle_gap > 0 ? static_cast<double>(listing_gap) / static_cast<double>(idle_gap) : 0.0,
      static_cast<long long>(listing_took));
  return 0;
}
