// The program decoding a large yEnc posting from its main window while a timer ticks every
// millisecond on the interface thread: the longest gap between ticks is the longest time the
// window did not answer. The same timer runs first for as long with nothing to do, so the figure
// is a ratio against the event loop's own jitter on this machine. Usage:
//   decode-window-stall [MIB]   (default 256; the posting is written to a temporary folder)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "app/ui/application.h"
#include "bench/support/event_loop_gap.h"
#include "decode/ui/decode_ui.h"
#include "yenc/yenc_encoder.h"


int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  const std::size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
  QTemporaryDir tmp;
  const std::string dir = tmp.path().toStdString();
  qputenv("MIMKELV_APPDIR", (tmp.path() + "/app").toUtf8());
  const std::string data = dir + "/large.bin.orig";
  const std::string posting = dir + "/large.ync";
  {
    std::string block(1 << 20, '\0');
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + 7);
    std::ofstream out(data, std::ios::binary);
    for (std::size_t i = 0; i < mib; ++i) out << block;
  }
  if (mimkelv::YencEncodeToFile(data, posting).status != mimkelv::YencEncodeStatus::kWritten) {
    std::fprintf(stderr, "decode-window-stall: cannot write the posting\n");
    return 1;
  }
  mimkelv::Application program;
  mimkelv::StartupInput input;
  input.launch_dir = QDir::currentPath().toStdString();
  program.Start(input);

  qint64 decode_took = 0;
  const qint64 decode_gap = mimkelv::bench::LongestGap(
      [&](QEventLoop& loop) {
        program.decode().StartDecode(posting);
        program.decode().WhenDecodeOver([&loop] { loop.quit(); });
      },
      &decode_took);
  qint64 idle_took = 0;
  const qint64 idle_gap = mimkelv::bench::LongestGap(
      [&](QEventLoop& loop) { QTimer::singleShot(static_cast<int>(decode_took), &loop, &QEventLoop::quit); },
      &idle_took);
  std::printf("decode of %zu MiB in the window: %lld ms; longest stall %lld ms, idle loop's %lld ms "
              "(%.2fx)\n",
              mib, static_cast<long long>(decode_took), static_cast<long long>(decode_gap),
              static_cast<long long>(idle_gap),
              idle_gap > 0 ? static_cast<double>(decode_gap) / static_cast<double>(idle_gap) : 0.0);
  return 0;
}
