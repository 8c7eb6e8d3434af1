#include "decenc/quoted_printable.h"

#include <array>
#include <cstring>

#include "base/cpu_features.h"
#include "base/squeeze_patterns.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MIMKELV_X86 1
#endif

namespace mimkelv::decenc {
namespace {

// Decoded bytes are written in batches of this size: each write has costs of its own in the file
// system, and batches of 64 KiB made a whole decode markedly slower.
constexpr std::size_t kOutSize = 1 << 18;
// Blanks held back longer than this are passed through: a pathological run must not grow memory.
constexpr std::size_t kMaxHeldBlanks = 1 << 16;

constexpr std::array<bool, 256> MakeSpecial() {
  std::array<bool, 256> t{};
  t['='] = t[' '] = t['\t'] = t['\r'] = t['\n'] = true;
  return t;
}
constexpr auto kSpecial = MakeSpecial();

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

constexpr std::array<std::int8_t, 256> MakeHex() {
  std::array<std::int8_t, 256> t{};
  for (auto& v : t) v = -1;
  for (int i = 0; i < 10; ++i) t['0' + i] = static_cast<std::int8_t>(i);
  for (int i = 0; i < 6; ++i) t['A' + i] = t['a' + i] = static_cast<std::int8_t>(10 + i);
  return t;
}
constexpr auto kHex = MakeHex();

#ifdef MIMKELV_X86
// Bit k set: in[k] is one of the characters the state machine must look at.
__attribute__((target("avx2"), always_inline)) inline unsigned SpecialMask32(const char* in) {
  const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
  const __m256i special =
      _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(s, _mm256_set1_epi8('=')),
                                      _mm256_cmpeq_epi8(s, _mm256_set1_epi8(' '))),
                      _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(s, _mm256_set1_epi8('\t')),
                                                      _mm256_cmpeq_epi8(s, _mm256_set1_epi8('\r'))),
                                      _mm256_cmpeq_epi8(s, _mm256_set1_epi8('\n'))));
  return static_cast<unsigned>(_mm256_movemask_epi8(special));
}

__attribute__((target("avx2"), always_inline)) inline void Copy32(const char* in,
                                                                  std::uint8_t* out) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)));
}
#else
inline unsigned SpecialMask32(const char*) { return 0; }
inline void Copy32(const char*, std::uint8_t*) {}
#endif

#ifdef MIMKELV_X86
#define MIMKELV_QP_AVX2 __attribute__((target("avx2,bmi,bmi2,popcnt"), always_inline)) inline

// Per byte of x: its value as a hex digit (either case), 0 where it is none; *valid marks the
// digits.
MIMKELV_QP_AVX2 __m256i HexDigits(__m256i x, __m256i* valid) {
  const __m256i d = _mm256_sub_epi8(x, _mm256_set1_epi8('0'));
  const __m256i is_digit = _mm256_cmpeq_epi8(_mm256_min_epu8(d, _mm256_set1_epi8(9)), d);
  const __m256i l =
      _mm256_sub_epi8(_mm256_or_si256(x, _mm256_set1_epi8(0x20)), _mm256_set1_epi8('a'));
  const __m256i is_letter = _mm256_cmpeq_epi8(_mm256_min_epu8(l, _mm256_set1_epi8(5)), l);
  *valid = _mm256_or_si256(is_digit, is_letter);
  return _mm256_or_si256(_mm256_and_si256(d, is_digit),
                         _mm256_and_si256(_mm256_add_epi8(l, _mm256_set1_epi8(10)), is_letter));
}

MIMKELV_QP_AVX2 std::uint32_t Bits(__m256i v) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
}

MIMKELV_QP_AVX2 std::uint8_t* PutKept16(const SqueezePattern* table, __m128i v, unsigned keep,
                                        std::uint8_t* out) {
  const __m128i pattern = _mm_load_si128(reinterpret_cast<const __m128i*>(table[keep]));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(v, pattern));
  return out + __builtin_popcount(keep);
}

// 32 bytes a step while they hold only text, "=XX", soft line breaks ("=" CR LF or "=" LF), line
// ends and single blanks inside a line; anything else (blanks that may trail, a stray "=") stops
// it for the state machine. Needs two bytes after each step; writes at most what it reads.
// Returns where it stopped.
__attribute__((target("avx2,bmi,bmi2,popcnt"))) std::size_t VectorRunAvx2(
    const char* data, std::size_t i, std::size_t stop, std::size_t size, std::uint8_t*& out) {
  const SqueezePattern* const table = SqueezePatterns();
  const __m256i eq = _mm256_set1_epi8('=');
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i blank = _mm256_set1_epi8(' ');
  const __m256i tab = _mm256_set1_epi8('\t');
  std::uint8_t* o = out;
  std::uint64_t carry = 0;  // bytes at the start of this step that the last step's "=" used
  while (i + 32 <= stop && i + 34 <= size) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
    const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + 1));
    const __m256i v2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + 2));
    const __m256i eqs = _mm256_cmpeq_epi8(v, eq);
    __m256i valid1, valid2;
    const __m256i high = HexDigits(v1, &valid1);
    const __m256i low = HexDigits(v2, &valid2);
    const __m256i escapes = _mm256_and_si256(eqs, _mm256_and_si256(valid1, valid2));
    const std::uint32_t e = Bits(eqs);
    const std::uint32_t x = Bits(escapes);
    const __m256i lf1 = _mm256_cmpeq_epi8(v1, lf);
    const std::uint32_t soft_crlf =
        e & Bits(_mm256_and_si256(_mm256_cmpeq_epi8(v1, cr), _mm256_cmpeq_epi8(v2, lf)));
    const std::uint32_t soft_lf = e & Bits(lf1);
    const __m256i blanks = _mm256_or_si256(_mm256_cmpeq_epi8(v, blank), _mm256_cmpeq_epi8(v, tab));
    // A blank before a blank or a line end may be trailing: the state machine decides.
    const __m256i blank_end =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v1, blank), _mm256_cmpeq_epi8(v1, tab)),
                        _mm256_or_si256(_mm256_cmpeq_epi8(v1, cr), lf1));
    const std::uint32_t stray = e & ~(x | soft_crlf | soft_lf);
    if ((stray | Bits(_mm256_and_si256(blanks, blank_end))) != 0) break;
    const std::uint64_t drop = carry | (std::uint64_t{x} << 1) | (std::uint64_t{x} << 2) |
                               soft_crlf | (std::uint64_t{soft_crlf} << 1) |
                               (std::uint64_t{soft_crlf} << 2) | soft_lf |
                               (std::uint64_t{soft_lf} << 1);
    const std::uint32_t keep = ~static_cast<std::uint32_t>(drop);
    const __m256i decoded = _mm256_or_si256(
        _mm256_and_si256(_mm256_slli_epi16(high, 4), _mm256_set1_epi8(static_cast<char>(0xF0))),
        low);
    const __m256i value = _mm256_blendv_epi8(v, decoded, escapes);
    std::uint8_t* const next = o + __builtin_popcount(keep);
    std::uint8_t* const mid = PutKept16(table, _mm256_castsi256_si128(value), keep & 0xFFFF, o);
    PutKept16(table, _mm256_extracti128_si256(value, 1), keep >> 16, mid);
    o = next;
    carry = drop >> 32;
    i += 32;
  }
  out = o;
  return i + static_cast<std::size_t>(__builtin_popcountll(carry));
}
#undef MIMKELV_QP_AVX2
#else
std::size_t VectorRunAvx2(const char*, std::size_t i, std::size_t, std::size_t, std::uint8_t*&) {
  return i;
}
#endif

// The common case in one tight loop: text, blanks inside a line, "=XX", CR LF. Returns where it
// stopped: at stop, or at a character the state machine must take. WIDE copies plain runs
// 32 bytes at a time.
#define MIMKELV_QP_TIGHT_RUN(WIDE)                                                          \
  std::size_t window = 0, window_end = 0; /* the input bytes window_mask describes */       \
  unsigned window_mask = 0;                                                                 \
  while (i < stop) {                                                                        \
    if (WIDE && stop - i >= 32) {                                                           \
      if (i >= window_end) {                                                                \
        window = i;                                                                         \
        window_end = i + 32;                                                                \
        window_mask = SpecialMask32(data + i);                                              \
      }                                                                                     \
      /* Copy ahead; only the plain bytes before the next special one count. */             \
      Copy32(data + i, o);                                                                  \
      const unsigned ahead = window_mask >> (i - window);                                   \
      const std::size_t n = ahead == 0 ? window_end - i : __builtin_ctz(ahead);             \
      o += n;                                                                               \
      i += n;                                                                               \
      if (ahead == 0) continue;                                                             \
    }                                                                                       \
    const auto ch = static_cast<unsigned char>(data[i]);                                    \
    if (!kSpecial[ch]) {                                                                    \
      *o++ = ch;                                                                            \
      ++i;                                                                                  \
    } else if (ch == ' ' || ch == '\t') {                                                   \
      /* Blanks followed by more of the line are kept; blanks that may trail wait. */       \
      std::size_t j = i + 1;                                                                \
      while (j < stop && (data[j] == ' ' || data[j] == '\t')) ++j;                          \
      if (j >= stop || data[j] == '\r' || data[j] == '\n') break;                           \
      std::memcpy(o, data + i, j - i);                                                      \
      o += j - i;                                                                           \
      i = j;                                                                                \
    } else if (ch == '=' && i + 2 < size &&                                                 \
               (kHex[static_cast<unsigned char>(data[i + 1])] |                             \
                kHex[static_cast<unsigned char>(data[i + 2])]) >= 0) {                      \
      *o++ = static_cast<std::uint8_t>(kHex[static_cast<unsigned char>(data[i + 1])] * 16 + \
                                       kHex[static_cast<unsigned char>(data[i + 2])]);      \
      i += 3;                                                                               \
    } else if (ch == '\r' && i + 1 < size && data[i + 1] == '\n') {                         \
      *o++ = '\r';                                                                          \
      *o++ = '\n';                                                                          \
      i += 2;                                                                               \
    } else {                                                                                \
      break;                                                                                \
    }                                                                                       \
  }                                                                                         \
  return i;

std::size_t TightRun(const char* data, std::size_t i, std::size_t stop, std::size_t size,
                     std::uint8_t*& o) {
  MIMKELV_QP_TIGHT_RUN(false)
}

#ifdef MIMKELV_X86
__attribute__((target("avx2"))) std::size_t TightRunAvx2(const char* data, std::size_t i,
                                                         std::size_t stop, std::size_t size,
                                                         std::uint8_t*& o){
    MIMKELV_QP_TIGHT_RUN(true)}
#else
std::size_t TightRunAvx2(const char* data, std::size_t i, std::size_t stop, std::size_t size,
                         std::uint8_t*& o) {
  MIMKELV_QP_TIGHT_RUN(false)
}
#endif
#undef MIMKELV_QP_TIGHT_RUN

}  // namespace

QuotedPrintableDecoder::QuotedPrintableDecoder() : out_(kOutSize) {}

void QuotedPrintableDecoder::Put(char c) { out_[used_++] = static_cast<std::uint8_t>(c); }

bool QuotedPrintableDecoder::Flush(ByteSink& sink) {
  if (used_ > 0 && !sink.Write(out_.data(), used_)) {
    status_ = DecodeStatus::kWriteError;
    return false;
  }
  used_ = 0;
  return true;
}

void QuotedPrintableDecoder::PutBlanks() {
  // Callers flush before this when the blanks might not fit.
  for (char b : blanks_) Put(b);
  blanks_.clear();
}

bool QuotedPrintableDecoder::Feed(const char* data, std::size_t size, ByteSink& sink) {
  if (status_ != DecodeStatus::kOk) return false;
  const bool avx2 = KernelMayRun(KernelLevel::kAvx2);
  std::size_t i = 0;
  while (i < size) {
    // Room for the longest single step: held blanks plus a few bytes.
    if (used_ + blanks_.size() + eq_blanks_.size() + 48 > out_.size()) {
      if (!Flush(sink)) return false;
      if (blanks_.size() + eq_blanks_.size() + 48 > out_.size())
        out_.resize(blanks_.size() + eq_blanks_.size() + 64);
    }
    switch (state_) {
      case State::kText: {
        if (blanks_.empty()) {
          // The common case in one tight loop: text, blanks inside a line, "=XX".
          // 40 bytes of room stay free for the 32-byte copies.
          const std::size_t stop = std::min(size, i + (out_.size() - used_ - 40));
          std::uint8_t* o = out_.data() + used_;
          if (avx2) {
            i = VectorRunAvx2(data, i, stop, size, o);
            i = TightRunAvx2(data, i, stop, size, o);
          } else {
            i = TightRun(data, i, stop, size, o);
          }
          used_ = static_cast<std::size_t>(o - out_.data());
          if (i >= size) break;
          if (i >= stop) continue;  // flush first
        }
        const char c = data[i];
        if (!kSpecial[static_cast<unsigned char>(c)]) {
          PutBlanks();
          // Copy the plain run at once.
          std::size_t j = i;
          const std::size_t room = out_.size() - used_;
          while (j < size && j - i < room && !kSpecial[static_cast<unsigned char>(data[j])]) ++j;
          std::memcpy(out_.data() + used_, data + i, j - i);
          used_ += j - i;
          i = j;
          continue;
        }
        if (IsBlank(c)) {
          // Blanks followed by text on the same line are kept at once; only blanks that
          // may be trailing wait.
          std::size_t j = i;
          while (j < size && IsBlank(data[j]) && j - i < 64) ++j;
          if (blanks_.empty() && j < size && j - i < 64 && data[j] != '\r' && data[j] != '\n' &&
              data[j] != '=') {
            std::memcpy(out_.data() + used_, data + i, j - i);
            used_ += j - i;
            i = j;
            continue;
          }
          if (blanks_.size() >= kMaxHeldBlanks) PutBlanks();
          blanks_.push_back(c);
        } else if (c == '\r') {
          state_ = State::kCr;
        } else if (c == '\n') {
          blanks_.clear();
          Put('\n');
        } else {  // '='
          PutBlanks();
          if (i + 2 < size && HexValue(data[i + 1]) >= 0 && HexValue(data[i + 2]) >= 0) {
            Put(static_cast<char>(HexValue(data[i + 1]) * 16 + HexValue(data[i + 2])));
            i += 3;
            continue;
          }
          state_ = State::kEq;
        }
        ++i;
        break;
      }
      case State::kCr: {
        const char c = data[i];
        if (c == '\n') {
          blanks_.clear();
          Put('\r');
          Put('\n');
          ++i;
        } else {
          PutBlanks();
          Put('\r');
        }
        state_ = State::kText;
        break;
      }
      case State::kEq: {
        const char c = data[i];
        if (HexValue(c) >= 0) {
          hex_ = c;
          state_ = State::kEqHex;
          ++i;
        } else if (IsBlank(c)) {
          eq_blanks_.push_back(c);
          state_ = State::kEqBlank;
          ++i;
        } else if (c == '\n') {  // soft line break
          state_ = State::kText;
          ++i;
        } else if (c == '\r') {
          state_ = State::kEqCr;
          ++i;
        } else {  // a stray "=" stays as it is
          Put('=');
          state_ = State::kText;
        }
        break;
      }
      case State::kEqHex: {
        const char c = data[i];
        if (HexValue(c) >= 0) {
          Put(static_cast<char>(HexValue(hex_) * 16 + HexValue(c)));
          ++i;
        } else {
          Put('=');
          Put(hex_);
        }
        state_ = State::kText;
        break;
      }
      case State::kEqBlank: {
        const char c = data[i];
        if (IsBlank(c) && eq_blanks_.size() < kMaxHeldBlanks) {
          eq_blanks_.push_back(c);
          ++i;
        } else if (c == '\n') {
          eq_blanks_.clear();
          state_ = State::kText;
          ++i;
        } else if (c == '\r') {
          state_ = State::kEqCr;
          ++i;
        } else {
          Put('=');
          for (char b : eq_blanks_) Put(b);
          eq_blanks_.clear();
          state_ = State::kText;
        }
        break;
      }
      case State::kEqCr: {
        const char c = data[i];
        if (c == '\n') {
          eq_blanks_.clear();
          ++i;
        } else {
          Put('=');
          for (char b : eq_blanks_) Put(b);
          eq_blanks_.clear();
          Put('\r');
        }
        state_ = State::kText;
        break;
      }
    }
  }
  return Flush(sink);
}

DecodeStatus QuotedPrintableDecoder::Finish(ByteSink& sink) {
  if (status_ != DecodeStatus::kOk) return status_;
  if (used_ + 16 > out_.size() && !Flush(sink)) return status_;
  switch (state_) {
    case State::kCr:
      Put('\r');
      break;
    case State::kEqHex:
      Put('=');
      Put(hex_);
      break;
    default:  // a final "=" is a soft break; blanks at the very end are trailing blanks
      break;
  }
  state_ = State::kText;
  blanks_.clear();
  eq_blanks_.clear();
  Flush(sink);
  return status_;
}

}  // namespace mimkelv::decenc
