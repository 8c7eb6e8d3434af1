// The picture loader's 100 x 75 copy of a 4000 x 3000 photo (the PICS thumbnail), by the image
// reader alone and with the DC preview's 1/8 picture. The photo is $MIMKELV_BENCH_JPEG (default:
// the first of the strip benchmark's photos, made by bench/strip/peers.sh).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <string>

#include "pictures/jpeg_dc_preview.h"
#include "platform/qt/qt_picture_loader.h"

namespace mimkelv {
namespace {

std::string Photo() {
  const char* path = std::getenv("MIMKELV_BENCH_JPEG");
  return path ? path : "/tmp/mimkelv-strip-photos/src/s1.jpg";
}

void Copy(benchmark::State& state, QtPictureLoader& loader) {
  const std::string path = Photo();
  for (auto _ : state) {
    const auto copy = loader.ScaledCopy(path, 100, 75);
    if (!copy) {
      state.SkipWithError("no picture");
      return;
    }
    benchmark::DoNotOptimize(copy->pixels.data());
  }
}

void BM_ScaledCopyReader(benchmark::State& state) {
  QtPictureLoader loader;
  Copy(state, loader);
}
BENCHMARK(BM_ScaledCopyReader)->Unit(benchmark::kMillisecond);

void BM_ScaledCopyDcPreview(benchmark::State& state) {
  QtPictureLoader loader(ReadJpegEighth);
  Copy(state, loader);
}
BENCHMARK(BM_ScaledCopyDcPreview)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mimkelv

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
