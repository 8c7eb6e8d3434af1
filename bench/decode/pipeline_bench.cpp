// What the decode pipeline costs over the library's decode alone, on one well-formed MIME
// message of 64 MiB: the library's one read (scan and decode, files put in place), the five
// library calls as the program's design makes them, and the whole command-line decode (the
// inspection, the header look, the decode, the naming). Each writes into an empty folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "decenc/decenc.h"
#include "decenc/one_pass.h"
#include "decode/cli_decode.h"

namespace {

namespace fs = std::filesystem;

// Compares three ways of decoding one large base64 MIME message from disk into files. The shared
// fixture writes the message once in a temporary directory of its own, and the benchmarks put
// their results in its "out" folder. After each iteration that folder is emptied with the clock
// stopped, so earlier results neither take the names nor add to the time. Done() bases all three
// rates on the size of the message file, which makes them comparable with each other.
constexpr std::size_t kMiB = 64;

// The message and an output folder, made once.
struct Fixture {
  Fixture() {
    // mkdtemp writes the final name over the X characters, so it needs a buffer that may be
    // changed.
    std::string tmpl = (fs::temp_directory_path() / "mimkelv-pipeline-XXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
    message = dir + "/message.mim";
    out = dir + "/out";
    fs::create_directory(out);
    work = dir + "/work";
    std::mt19937 rng(7);
    // 4,096 lines of 57 bytes, 233,472 in all. As a multiple of three it encodes without padding,
    // so the same text can be repeated to make one long valid body.
    std::string raw(57 * 4096, '\0');
    for (auto& c : raw) c = static_cast<char>(rng());
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string lines;
    for (std::size_t i = 0; i < raw.size(); i += 3) {
      // Joins three bytes into 24 bits and cuts them into four 6-bit indexes: 4D 61 6E gives 19,
      // 22, 5 and 46, or "TWFu". Without the unsigned casts a negative char would spread its sign
      // bits and push the first index past the table.
      const unsigned v = (static_cast<unsigned char>(raw[i]) << 16) |
                         (static_cast<unsigned char>(raw[i + 1]) << 8) |
                         static_cast<unsigned char>(raw[i + 2]);
      lines += {t[v >> 18], t[(v >> 12) & 63], t[(v >> 6) & 63], t[v & 63]};
      // 57 bytes are 19 groups, or 76 characters, so the first break comes at i = 54.
      if ((i + 3) % 57 == 0) lines += "\r\n";
    }
    std::ofstream f(message, std::ios::binary);
    f << "From: someone\r\nMIME-Version: 1.0\r\nContent-Type: application/octet-stream; "
         "name=\"data.bin\"\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    // Counts decoded bytes and stops at the first whole block past 64 MiB: 288 blocks, or
    // 67,239,936 bytes.
    for (std::size_t done = 0; done < (kMiB << 20); done += raw.size()) f << lines;
  }
  ~Fixture() {
    // The error_code form reports a failed removal without throwing, which a destructor must not
    // do.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Empties the folder but keeps the folder itself, which BM_LibraryCalls uses as its current
  // directory.
  void Clear() const {
    for (const auto& e : fs::directory_iterator(out)) fs::remove_all(e.path());
  }
  std::string dir, message, out, work;
};

const Fixture& Files() {
  static const Fixture f;
  return f;
}

void Done(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(fs::file_size(Files().message)));
}

void BM_LibraryOnePass(benchmark::State& state) {
  const Fixture& f = Files();
  for (auto _ : state) {
    fs::create_directory(f.work);
    mimkelv::FileSource source(f.message);
    const auto pass = mimkelv::decenc::DecodeInOnePass(source, f.work);
    for (const auto& p : pass->parts) {
      // Both folders lie in the same temporary directory, so the move is a rename and copies no
      // data.
      mimkelv::RenameNoReplace(p.work_path, mimkelv::JoinPath(f.out, p.attachment.name));
    }
    // Inside the timed part, as is the creation of the folder: both belong to the cost of this way
    // of decoding.
    fs::remove_all(f.work);
    state.PauseTiming();
    f.Clear();
    state.ResumeTiming();
  }
  Done(state);
}
// Wall-clock time, so that waiting for the disk counts too.
BENCHMARK(BM_LibraryOnePass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LibraryCalls(benchmark::State& state) {
  const Fixture& f = Files();
  const fs::path saved = fs::current_path();
  // None of the calls below is told the output folder, so the current directory is set to it. That
  // setting holds for the whole process and is therefore put back after the loop.
  fs::current_path(f.out);
  for (auto _ : state) {
    // Must come before GetEncodedFile, which is given an index but no message.
    const int n = mimkelv::GetNumFilesToDecode(f.message);
    std::string names;
    for (int i = 0; i < n; ++i) {
      std::string buffer;
      mimkelv::GetEncodedFile(buffer, i);
      mimkelv::GetUniqueFileName(buffer);
      // Puts ";" before each name but the first, so two names become "a;b".
      names += (i ? ";" : "") + buffer;
    }
    benchmark::DoNotOptimize(mimkelv::DecodeFile(f.message, names, 1));
    state.PauseTiming();
    f.Clear();
    state.ResumeTiming();
  }
  fs::current_path(saved);
  Done(state);
}
BENCHMARK(BM_LibraryCalls)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Pipeline(benchmark::State& state) {
  const Fixture& f = Files();
  for (auto _ : state) {
    const auto r = mimkelv::DecodeFileForCli(f.message, f.out);
    benchmark::DoNotOptimize(r.written.size());
    state.PauseTiming();
    f.Clear();
    state.ResumeTiming();
  }
  Done(state);
}
BENCHMARK(BM_Pipeline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
