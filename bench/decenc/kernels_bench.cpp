// The hot kernels in MB/s of decoded bytes, with memcpy over the same bytes as the yardstick.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/cpu_features.h"
#include "decenc/base64.h"
#include "decenc/binhex.h"
#include "decenc/byte_sink.h"
#include "decenc/kernels.h"
#include "decenc/quoted_printable.h"
#include "decenc/uu.h"

namespace mimkelv::decenc {
namespace {

// Encoders and decoders are timed over one shared block of 8,388,608 pseudo-random bytes, except
// quoted-printable, which makes its own text. The decoding benchmarks prepare their encoded input
// before the timed loop. The streaming ones then create a new coder and NullSink in each
// iteration, calling Feed and then Finish. Done turns the iteration count into a byte rate after
// the loop.
constexpr std::size_t kBytes = 8 << 20;

// The fixed seed gives the same bytes in every run. The lambda runs once, on the first call, and
// later calls return the same string.
const std::string& Random() {
  static const std::string data = [] {
    std::mt19937 rng(1);
    std::string s(kBytes, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
  }();
  return data;
}

const std::uint8_t* Bytes() { return reinterpret_cast<const std::uint8_t*>(Random().data()); }

// Takes any encoder with Feed and Finish. The encoder is finished on return, so callers pass a
// newly made one and keep only the text.
template <typename Encoder>
std::string Encoded(Encoder& e) {
  StringSink sink;
  e.Feed(Bytes(), kBytes, sink);
  e.Finish(sink);
  return sink.bytes;
}

// The caller passes the bytes one iteration stands for, so this must run after the loop, when the
// iteration count is final.
void Done(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes));
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<char> out(kBytes);
  for (auto _ : state) {
    std::memcpy(out.data(), Random().data(), kBytes);
    benchmark::DoNotOptimize(out.data());
    // Makes the compiler treat the copied memory as read, so it cannot drop the memcpy.
    benchmark::ClobberMemory();
  }
  Done(state, kBytes);
}
BENCHMARK(BM_Memcpy);

const std::string& Base64Bare() {
  static const std::string text = [] {
    // The input is cut to a multiple of three, 8,388,606 bytes, so no padding is needed. That
    // takes 11,184,808 characters, four fewer than reserved here, and the resize trims to the
    // returned length.
    std::string t(kBytes / 3 * 4 + 4, '\0');
    t.resize(Base64EncodeBlock(Bytes(), kBytes / 3 * 3, t.data()));
    return t;
  }();
  return text;
}

template <KernelLevel kLevel>
void BM_Base64Kernel(benchmark::State& state) {
  const DecencKernels* own = DecencKernelTables().Own(kLevel);
  // A level the machine may not run and a level without a table are both skipped with a reason.
  // Returning here also keeps the null table from being dereferenced below.
  if (!KernelMayRun(kLevel) || own == nullptr) {
    const std::string why = KernelMayRun(kLevel) ? "not in this build" : KernelSkipReason(kLevel);
    state.SkipWithError((std::string(KernelLevelName(kLevel)) + ": " + why).c_str());
    return;
  }
  const auto kernel = own->base64_decode_quads;
  const std::string& text = Base64Bare();
  // Four characters decode to three bytes, so 11,184,808 characters need 8,388,606 bytes; 64 spare
  // bytes follow them.
  std::vector<std::uint8_t> out(text.size() / 4 * 3 + 64);
  std::size_t produced = 0;
  for (auto _ : state) {
    std::size_t used = 0;
    // The input never changes, so the count from the last iteration serves as the byte count for
    // the rate.
    produced = kernel(text.data(), text.size(), out.data(), &used);
    benchmark::DoNotOptimize(out.data());
  }
  Done(state, produced);
}
BENCHMARK(BM_Base64Kernel<KernelLevel::kScalar>)->Name("BM_Base64DecodeKernel/scalar");
BENCHMARK(BM_Base64Kernel<KernelLevel::kAvx2>)->Name("BM_Base64DecodeKernel/avx2");

// The streaming decoder over MIME text: 76-character lines with CR LF.
void BM_Base64DecodeMimeLines(benchmark::State& state) {
  Base64Encoder e(76, "\r\n");
  const std::string text = Encoded(e);
  for (auto _ : state) {
    Base64Decoder d;
    NullSink sink;
    // Pieces of 1 MiB do not line up with the lines. With 78 characters per line including CR LF,
    // the second piece starts 22 characters into a line and in the middle of a group of four, so
    // the decoder must carry state between calls. The minimum shortens the last piece.
    for (std::size_t i = 0; i < text.size(); i += 1 << 20)
      d.Feed(text.data() + i, std::min<std::size_t>(1 << 20, text.size() - i), sink);
    d.Finish(sink);
    benchmark::DoNotOptimize(sink.count);
  }
  Done(state, kBytes);
}
BENCHMARK(BM_Base64DecodeMimeLines);

void BM_Base64Encode(benchmark::State& state) {
  for (auto _ : state) {
    Base64Encoder e(76, "\r\n");
    NullSink sink;
    e.Feed(Bytes(), kBytes, sink);
    e.Finish(sink);
    benchmark::DoNotOptimize(sink.count);
  }
  // Counts the raw bytes fed in, not the longer text produced.
  Done(state, kBytes);
}
BENCHMARK(BM_Base64Encode);

// Encoder and decoder must get the same alphabet; the two benchmarks below differ only in that
// argument.
void UuDecode(benchmark::State& state, UuAlphabet alphabet) {
  UuEncoder e(alphabet, "\n");
  const std::string text = Encoded(e);
  for (auto _ : state) {
    UuDecoder d(alphabet);
    NullSink sink;
    d.Feed(text.data(), text.size(), sink);
    d.Finish(sink, true);
    benchmark::DoNotOptimize(sink.count);
  }
  Done(state, kBytes);
}
void BM_UueDecode(benchmark::State& state) { UuDecode(state, UuAlphabet::kUue); }
void BM_XxeDecode(benchmark::State& state) { UuDecode(state, UuAlphabet::kXxe); }
BENCHMARK(BM_UueDecode);
BENCHMARK(BM_XxeDecode);

void BM_UueEncode(benchmark::State& state) {
  for (auto _ : state) {
    UuEncoder e(UuAlphabet::kUue, "\n");
    NullSink sink;
    e.Feed(Bytes(), kBytes, sink);
    e.Finish(sink);
    benchmark::DoNotOptimize(sink.count);
  }
  Done(state, kBytes);
}
BENCHMARK(BM_UueEncode);

// Quoted-printable of text with a sprinkling of encoded bytes, as mail text has.
void BM_QuotedPrintableDecode(benchmark::State& state) {
  std::string text;
  std::mt19937 rng(2);
  while (text.size() < kBytes) {
    std::string line;
    // The length is tested before each piece is added, so a six-character escape can take a line
    // from 71 to 77 characters.
    while (line.size() < 72) {
      // Of 100 values, 0 to 4 give an escaped two-byte character, 5 to 19 a space and the rest a
      // letter; 20 gives 'u' and 26 gives 'a'.
      const unsigned r = rng() % 100;
      if (r < 5)
        line += "=C3=A9";
      else if (r < 20)
        line += ' ';
      else
        line += static_cast<char>('a' + r % 26);
    }
    // About one line in three ends in a soft break, which the decoder must remove to join it to
    // the next line.
    text += line + (rng() % 3 == 0 ? "=\r\n" : "\r\n");
  }
  for (auto _ : state) {
    QuotedPrintableDecoder d;
    NullSink sink;
    d.Feed(text.data(), text.size(), sink);
    d.Finish(sink);
    benchmark::DoNotOptimize(sink.count);
  }
  // The rate counts characters of encoded text here, unlike the other decoders.
  Done(state, text.size());
}
BENCHMARK(BM_QuotedPrintableDecode);

void BM_BinHexDecode(benchmark::State& state) {
  BinHexEncoder e("\r\n");
  StringSink enc;
  // Begin states the data length before any data arrives, so it must equal what Feed is given
  // next.
  e.Begin("bench.bin", static_cast<std::uint32_t>(kBytes), enc);
  e.Feed(Bytes(), kBytes, enc);
  e.Finish(enc);
  for (auto _ : state) {
    BinHexDecoder d;
    NullSink sink;
    d.Feed(enc.bytes.data(), enc.bytes.size(), sink);
    d.Finish(sink);
    benchmark::DoNotOptimize(sink.count);
  }
  Done(state, kBytes);
}
BENCHMARK(BM_BinHexDecode);

}  // namespace
}  // namespace mimkelv::decenc

BENCHMARK_MAIN();
