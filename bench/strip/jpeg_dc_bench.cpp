// The DC-only 1/8 preview against libjpeg's own 1/8 scaled decode of the same JPEG in memory (what
// the image reader does for a thumbnail). The photo is $MIMKELV_BENCH_JPEG (default: the first of
// the strip benchmark's photos, made by bench/strip/peers.sh); bench/strip/jpeg_dc_ratio.sh runs
// it over a few kinds of photo and prints the ratios.
#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "base/byte_source.h"
#include "pictures/jpeg_dc_preview.h"

namespace mimkelv {
namespace {

const std::string& Photo() {
  static const std::string bytes = [] {
    const char* path = std::getenv("MIMKELV_BENCH_JPEG");
    std::ifstream in(path ? path : "/tmp/mimkelv-strip-photos/src/s1.jpg", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

struct Failure {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// libjpeg at 1/8, RGB out, as the image reader asks for it.
bool LibjpegEighth(const std::string& bytes, std::vector<unsigned char>& out) {
  jpeg_decompress_struct info;
  Failure failure;
  info.err = jpeg_std_error(&failure.mgr);
  failure.mgr.error_exit = [](j_common_ptr c) {
    std::longjmp(reinterpret_cast<Failure*>(c->err)->jump, 1);
  };
  if (setjmp(failure.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  jpeg_read_header(&info, TRUE);
  info.scale_num = 1;
  info.scale_denom = 8;
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  const std::size_t stride = std::size_t{info.output_width} * info.output_components;
  out.resize(stride * info.output_height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.data() + stride * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

void BM_Libjpeg8(benchmark::State& state) {
  const std::string& bytes = Photo();
  std::vector<unsigned char> out;
  for (auto _ : state) {
    if (!LibjpegEighth(bytes, out)) {
      state.SkipWithError("libjpeg refused the photo");
      return;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Libjpeg8)->Unit(benchmark::kMillisecond);

void BM_JpegDcPreview(benchmark::State& state) {
  const std::string& bytes = Photo();
  for (auto _ : state) {
    MemorySource source(bytes);
    auto preview = DecodeJpegDcPreview(source);
    if (!preview) {
      state.SkipWithError("the DC preview refused the photo");
      return;
    }
    benchmark::DoNotOptimize(preview->picture.pixels.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_JpegDcPreview)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mimkelv

BENCHMARK_MAIN();
