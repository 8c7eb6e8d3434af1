// A small driver for whole-process timing of the yEnc encoder and decoder:
//   yenc_file_bench encode INPUT OUTPUT
//   yenc_file_bench decode POSTING        (writes the posting's target beside it)
//   yenc_file_bench memory FILE ROUNDS    (prints the kernels' in-memory MB/s over FILE)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "yenc/yenc_decode_kernel.h"
#include "yenc/yenc_decoder.h"
#include "yenc/yenc_encode_kernel.h"
#include "yenc/yenc_encoder.h"
#include "yenc/yenc_kernels.h"

namespace {

int Usage() {
  std::fprintf(
      stderr, "usage: yenc_file_bench encode INPUT OUTPUT | decode POSTING | memory FILE ROUNDS\n");
  return 2;
}

std::vector<std::uint8_t> Slurp(const char* path) {
  std::vector<std::uint8_t> data;
  if (std::FILE* f = std::fopen(path, "rb")) {
    std::uint8_t buf[1 << 16];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    std::fclose(f);
  }
  return data;
}

// Best of ROUNDS, in MB/s of the input.
template <typename F>
double BestRate(int rounds, std::size_t bytes, F&& run) {
  double best = 0;
  for (int r = 0; r < rounds; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    run();
    const std::chrono::duration<double> dt = std::chrono::steady_clock::now() - t0;
    best = std::max(best, static_cast<double>(bytes) / 1e6 / dt.count());
  }
  return best;
}

int Memory(const char* path, int rounds) {
  const auto data = Slurp(path);
  std::vector<std::uint8_t> text(mimkelv::YencEncodeBound(data.size()));
  std::size_t text_len = 0;
  const double enc = BestRate(rounds, data.size(), [&] {
    mimkelv::YencEncodeState st;
    text_len = mimkelv::YencEncodeBlock(data.data(), data.size(), text.data(), st);
  });
  std::vector<std::uint8_t> back(text_len);
  std::size_t back_len = 0;
  const double dec = BestRate(rounds, text_len, [&] {
    mimkelv::YencDecodeState st;
    back_len = mimkelv::YencDecodeBlock(text.data(), text_len, true, back.data(), st).written;
  });
  // The fast kernel must agree with the scalar one (a plain round trip may lose blank pairs
  // that end a line).
  std::vector<std::uint8_t> check(text_len);
  mimkelv::YencDecodeState st;
  const auto plain = mimkelv::YencKernelTables()
                         .Own(mimkelv::KernelLevel::kScalar)
                         ->decode(text.data(), text_len, true, check.data(), st);
  if (plain.written != back_len ||
      !std::equal(back.begin(), back.begin() + back_len, check.begin()))
    return 1;
  std::printf("encode %.1f\ndecode %.1f\n", enc, dec);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string mode = argv[1];
  if (mode == "encode" && argc == 4) {
    const auto r = mimkelv::YencEncodeToFile(argv[2], argv[3]);
    return r.status == mimkelv::YencEncodeStatus::kWritten ? 0 : 1;
  }
  if (mode == "decode" && argc == 3) {
    const auto r = mimkelv::DecodeYencFile(argv[2], "");
    return r.status == mimkelv::YencDecodeStatus::kWritten ? 0 : 1;
  }
  if (mode == "memory" && argc == 4) return Memory(argv[2], std::atoi(argv[3]));
  return Usage();
}
