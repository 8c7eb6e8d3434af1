#include "pictures/jpeg_dc_preview.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace mimkelv {

namespace {

// Bits looked up at once: a code and its magnitude bits together, for most AC coefficients.
constexpr int kLookBits = 11;
// The input is read through a window: a table segment (at most 65535 bytes) fits in it whole.
constexpr std::size_t kWindow = 128 * 1024;
constexpr int kMaxDimension = 65500;  // as libjpeg
constexpr int kMaxBlocksInMcu = 10;

// Zig-zag position -> natural (row-major) position; the tail catches runs that overshoot.
constexpr std::array<std::uint8_t, 128> kNatural = [] {
  constexpr std::uint8_t zz[64] = {
      0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
      41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
      30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
  std::array<std::uint8_t, 128> t{};
  for (int i = 0; i < 128; ++i) t[i] = i < 64 ? zz[i] : 64;
  return t;
}();

// The 2x2 inverse DCT reads 25 coefficients: rows and columns 0, 1, 3, 5 and 7. Zig-zag position ->
// their slot (row index * 5 + column index); the others, and runs past the end, go to slot 31.
constexpr int kUnused = 31;
constexpr std::array<std::uint8_t, 128> kSlot = [] {
  constexpr int kIndex[8] = {0, 1, -1, 2, -1, 3, -1, 4};
  std::array<std::uint8_t, 128> t{};
  for (int i = 0; i < 128; ++i) {
    t[i] = kUnused;
    if (i >= 64) continue;
    const int natural = kNatural[i], r = kIndex[natural / 8], c = kIndex[natural % 8];
    if (r >= 0 && c >= 0) t[i] = static_cast<std::uint8_t>(r * 5 + c);
  }
  return t;
}();

// The first pass of the 2x2 inverse DCT is linear up to its rounding: each coefficient is added
// into its column's even sum (row 0) or odd sum (rows 1, 3, 5, 7) as it is decoded. Slot ->
// sum: column c's even sum is c, its odd sum 5 + c; 10 takes what is not read.
constexpr std::array<std::uint8_t, 32> kSum = [] {
  std::array<std::uint8_t, 32> t{};
  for (int slot = 0; slot < 32; ++slot)
    t[slot] = static_cast<std::uint8_t>(slot >= 25 ? 10 : slot < 5 ? slot : 5 + slot % 5);
  return t;
}();

// The input: a window over the source, refilled as the reading goes.
class Input {
 public:
  explicit Input(ByteSource& source) : source_(source), buffer_(new std::uint8_t[kWindow]) {
    p_ = end_ = buffer_.get();
  }

  // At least n (<= kWindow) bytes from p(); false when the source ends before.
  bool Ensure(std::size_t n) {
    return static_cast<std::size_t>(end_ - p_) >= n || Load(n);
  }
  const std::uint8_t* p() const { return p_; }
  // Back to a position inside the window (where the bit reader got to).
  void Seek(const std::uint8_t* p) { p_ = const_cast<std::uint8_t*>(p); }
  std::uint64_t SizeHint() const { return source_.SizeHint(); }
  const std::uint8_t* end() const { return end_; }
  void Advance(std::size_t n) { p_ += n; }
  void Skip(std::size_t n) {
    const auto here = static_cast<std::size_t>(end_ - p_);
    if (n <= here) {
      p_ += n;
    } else {
      offset_ += n - here;
      p_ = end_;
    }
  }
  std::uint8_t Byte() { return *p_++; }  // after Ensure
  int Word() {
    const int w = (p_[0] << 8) | p_[1];
    p_ += 2;
    return w;
  }

 private:
  bool Load(std::size_t n) {
    if (eof_) return false;
    const auto left = static_cast<std::size_t>(end_ - p_);
    std::memmove(buffer_.get(), p_, left);
    p_ = buffer_.get();
    end_ = p_ + left;
    while (static_cast<std::size_t>(end_ - p_) < n) {
      const long long got = source_.ReadAt(offset_, reinterpret_cast<char*>(end_),
                                           kWindow - static_cast<std::size_t>(end_ - p_));
      if (got <= 0) {
        eof_ = true;
        return false;
      }
      offset_ += static_cast<std::uint64_t>(got);
      end_ += got;
    }
    return true;
  }

  ByteSource& source_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::uint8_t* p_;
  std::uint8_t* end_;
  std::uint64_t offset_ = 0;
  bool eof_ = false;
};

int Extend(int bits, int size) {
  return size == 0 ? 0 : bits < (1 << (size - 1)) ? bits - (1 << size) + 1 : bits;
}

// A Huffman table. fast[] is indexed by the next kLookBits bits: bits 0-7 hold the bits taken by
// the code and its magnitude together (0: not in the window, decode slowly), bits 8-15 how far
// the zig-zag index moves (run + 1; 16 for ZRL; 64 for end of block), bits 16-31 the signed
// coefficient.
struct HuffTable {
  bool defined = false;
  std::array<std::uint32_t, 1 << kLookBits> fast{};
  // For passing over AC coefficients: as many whole symbols as the window holds (up to an end
  // of block). Bits 0-7 the bits of them all, 8-15 their advance, 16-23 the advance before the
  // last one: when that reaches the block's end, the block ended inside the group and the
  // symbols are taken one by one. 0: decode slowly.
  std::array<std::uint32_t, 1 << kLookBits> pair{};
  std::array<std::int32_t, 17> maxcode{};   // largest code of each length, -1 when none
  std::array<std::int32_t, 17> valoffset{};
  std::array<std::uint8_t, 256> values{};
};

std::uint32_t Entry(int length, int advance, int value) {
  return static_cast<std::uint32_t>(length) | static_cast<std::uint32_t>(advance) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint16_t>(value)) << 16;
}

// False when the counts do not make a prefix code (as libjpeg refuses them) or a DC size is over
// 15.
bool BuildTable(const std::uint8_t counts[16], const std::uint8_t* values, int n, bool dc,
                HuffTable& t) {
  t = HuffTable{};
  std::copy(values, values + n, t.values.begin());
  if (dc) {
    for (int i = 0; i < n; ++i)
      if (values[i] > 15) return false;
  }
  int code = 0, k = 0;
  for (int length = 1; length <= 16; ++length) {
    const int count = counts[length - 1];
    // libjpeg's test: the codes of each length fit it and none is all ones.
    if (code + count >= (1 << length)) return false;
    t.valoffset[length] = k - code;
    for (int i = 0; i < count; ++i, ++k, ++code) {
      const int symbol = values[k];
      if (length > kLookBits) continue;
      int run = 0, size = symbol, advance = 0;
      if (!dc) {
        run = symbol >> 4;
        size = symbol & 15;
        advance = size ? run + 1 : run == 15 ? 16 : 64;
      }
      const int spare = kLookBits - length;
      const int base = code << spare;
      for (int rest = 0; rest < (1 << spare); ++rest) {
        if (length + size > kLookBits) break;
        const int magnitude = size ? (rest >> (spare - size)) & ((1 << size) - 1) : 0;
        t.fast[base + rest] = Entry(length + size, advance, Extend(magnitude, size));
      }
    }
    t.maxcode[length] = count ? code - 1 : -1;
    code <<= 1;
  }
  if (!dc) {
    constexpr unsigned kMask = (1u << kLookBits) - 1;
    for (unsigned i = 0; i <= kMask; ++i) {
      unsigned len = 0, adv = 0, before = 0;
      for (;;) {
        // A symbol must lie wholly in the bits known here.
        const std::uint32_t e = t.fast[(i << len) & kMask];
        const unsigned l = e & 0xFF, a = (e >> 8) & 0xFF;
        if (l == 0 || len + l > kLookBits) break;
        before = adv;
        len += l;
        adv = std::min(adv + a, 127u);
        if (a == 64) break;  // end of block
      }
      if (len) t.pair[i] = len | adv << 8 | before << 16;
    }
  }
  t.defined = true;
  return true;
}

struct Component {
  int id = 0;
  int h = 1, v = 1;
  int tq = 0;
  int td = 0, ta = 0;
  // Output of the component: 1 sample per block (1x1 inverse DCT), or 2x2 (the 2x2 inverse DCT
  // libjpeg uses for chroma that is half the size both ways).
  int scale = 1;
  int blocks_w = 0, blocks_h = 0;  // blocks of the component in the scan (MCU-padded)
  int plane_w = 0, plane_h = 0;
  std::vector<std::uint8_t> plane;
  std::int32_t quant0 = 0;                   // the DC's, latched at the scan
  // For the 2x2 inverse DCT: each slot's quantiser times its row's factor.
  std::array<std::int64_t, 32> slot_factor{};
  int pred = 0;
};

// libjpeg's post-IDCT range limit: index (value & 1023) -> sample, value centred on 0.
constexpr std::array<std::uint8_t, 1024> kRangeLimit = [] {
  std::array<std::uint8_t, 1024> t{};
  for (int i = 0; i < 1024; ++i) {
    const int x = i < 512 ? i : i - 1024;
    t[i] = static_cast<std::uint8_t>(std::clamp(x + 128, 0, 255));
  }
  return t;
}();

// libjpeg's YCbCr -> RGB tables (16 fraction bits).
struct ColorTables {
  std::array<int, 256> cr_r, cb_b, cr_g, cb_g;
  ColorTables() {
    constexpr int kScale = 16;
    const auto fix = [](double x) { return static_cast<int>(x * (1 << kScale) + 0.5); };
    constexpr int kHalf = 1 << (kScale - 1);
    for (int i = 0; i < 256; ++i) {
      const int x = i - 128;
      cr_r[i] = (fix(1.40200) * x + kHalf) >> kScale;
      cb_b[i] = (fix(1.77200) * x + kHalf) >> kScale;
      cr_g[i] = -fix(0.71414) * x;
      cb_g[i] = -fix(0.34414) * x + kHalf;
    }
  }
};

std::uint8_t Clamp255(int x) { return static_cast<std::uint8_t>(x < 0 ? 0 : x > 255 ? 255 : x); }

// The 2x2 inverse DCT's multipliers of slot's row (libjpeg's jpeg_idct_2x2, 13 fraction bits):
// row 0 enters the even sum shifted by 15, rows 1, 3, 5 and 7 the odd sum.
constexpr std::int64_t kRowFactor[5] = {std::int64_t{1} << 15, 29692, -10426, 6967, -5906};

// jpeg_idct_2x2 of libjpeg (jidctred.c) from the first pass's sums: the first pass's rounding,
// then the second pass. libjpeg's short cuts for zero terms give the same values as the full sums.
void Idct2x2(const std::int64_t* sums, std::uint8_t out[4]) {
  constexpr int kConstBits = 13, kPass1 = 2;
  const auto descale = [](std::int64_t x, int n) {
    return (x + (std::int64_t{1} << (n - 1))) >> n;
  };
  std::int64_t ws[2][5];
  for (int col = 0; col < 5; ++col) {
    ws[0][col] = static_cast<int>(descale(sums[col] + sums[5 + col], kConstBits - kPass1 + 2));
    ws[1][col] = static_cast<int>(descale(sums[col] - sums[5 + col], kConstBits - kPass1 + 2));
  }
  for (int row = 0; row < 2; ++row) {
    const std::int64_t* w = ws[row];
    const std::int64_t even = w[0] * kRowFactor[0];
    const std::int64_t odd = w[1] * kRowFactor[1] + w[2] * kRowFactor[2] + w[3] * kRowFactor[3] +
                             w[4] * kRowFactor[4];
    constexpr int kShift = kConstBits + kPass1 + 3 + 2;
    out[2 * row] = kRangeLimit[static_cast<std::size_t>(descale(even + odd, kShift) & 1023)];
    out[2 * row + 1] = kRangeLimit[static_cast<std::size_t>(descale(even - odd, kShift) & 1023)];
  }
}

// The entropy-coded data: a 64-bit buffer with the next bits at the top, kept by the decoding loop
// in registers (Bits) and refilled here. Eight bytes are taken at once when none of them is 0xFF;
// otherwise byte by byte, undoing the 0xFF 0x00 stuffing. At a marker or the end of the input,
// zero bits are fed and counted: a scan that reads any of them is damaged.
struct Bits {
  std::uint64_t acc = 0;
  int count = 0;
  // The input's position and window end, kept here between the slow paths (which give them back
  // to the Input) so that a refill does not wait on memory.
  const std::uint8_t* p = nullptr;
  const std::uint8_t* end = nullptr;
  void Take(int n) {
    acc <<= n;
    count -= n;
  }
  int Get(int n) {  // n in 1..16
    const int v = static_cast<int>(acc >> (64 - n));
    Take(n);
    return v;
  }
};

class BitReader {
 public:
  explicit BitReader(Input& in) : in_(in) {}

  // The scan's data starts here.
  void Start(Bits& b) {
    b = Bits{};
    b.p = in_.p();
    b.end = in_.end();
  }

  // At least 57 bits in b.
  void Fill(Bits& b) {
    if (b.end - b.p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, b.p, 8);
      const std::uint64_t x = ~w;
      if (((x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL) == 0) {
        const int n = (64 - b.count) >> 3;
        b.acc |= __builtin_bswap64(w) >> b.count;
        b.count += 8 * n;
        b.p += n;
        return;
      }
    }
    b = FillSlowly(b);
  }

  // No bit of the padding was read.
  bool Sound(const Bits& b) const { return b.count >= padding_; }

  // A restart: the bits left are dropped; the marker RSTn must come next.
  bool Restart(Bits& b, int n) {
    in_.Seek(b.p);
    const bool ok = ReadRestart(n);
    Start(b);
    return ok;
  }

 private:
  bool ReadRestart(int n) {
    padding_ = 0;
    at_marker_ = false;
    if (!in_.Ensure(2)) return false;
    if (in_.p()[0] != 0xFF) return false;
    in_.Advance(1);
    while (in_.Ensure(1) && in_.p()[0] == 0xFF) in_.Advance(1);
    if (!in_.Ensure(1) || in_.p()[0] != 0xD0 + n) return false;
    in_.Advance(1);
    return true;
  }

  [[gnu::noinline]] Bits FillSlowly(Bits b) {
    in_.Seek(b.p);
    b.acc &= b.count ? ~0ULL << (64 - b.count) : 0;  // the fast path leaves a part-byte below
    while (b.count <= 56) {
      unsigned byte = 0;
      if (at_marker_ || !in_.Ensure(1)) {
        at_marker_ = true;
        padding_ += 8;
      } else if (in_.p()[0] != 0xFF) {
        byte = in_.Byte();
      } else {
        // 0xFF 0x00 is a data byte; 0xFF, any more 0xFF fill bytes and a code are a marker, left
        // for the restart or the end.
        std::size_t fill = 1;
        while (in_.Ensure(fill + 1) && in_.p()[fill] == 0xFF) ++fill;
        if (in_.Ensure(fill + 1) && in_.p()[fill] == 0x00) {
          in_.Advance(fill + 1);
          byte = 0xFF;
        } else {
          at_marker_ = true;
          padding_ += 8;
        }
      }
      b.acc |= static_cast<std::uint64_t>(byte) << (56 - b.count);
      b.count += 8;
    }
    b.p = in_.p();
    b.end = in_.end();
    return b;
  }

  Input& in_;
  int padding_ = 0;
  bool at_marker_ = false;
};

// A symbol the look-up window could not take: the code bit by bit (b holds at least 32 bits).
// The symbol is -1 when no code matches. By value, so that the caller's bits stay in registers.
struct Slow {
  Bits bits;
  int symbol;
};
[[gnu::noinline]] Slow SlowSymbol(Bits b, const HuffTable& t) {
  const std::uint64_t top = b.acc;
  int length = 1;
  while (static_cast<std::int32_t>(top >> (64 - length)) > t.maxcode[length]) {
    if (++length > 16) return {b, -1};
  }
  const int index = static_cast<int>(top >> (64 - length)) + t.valoffset[length];
  if (index < 0 || index > 255) return {b, -1};
  b.Take(length);
  return {b, t.values[index]};
}
inline int DecodeSlowly(Bits& b, const HuffTable& t) {
  const Slow s = SlowSymbol(b, t);
  b = s.bits;
  return s.symbol;
}

class Decoder {
 public:
  explicit Decoder(ByteSource& source) : in_(source), br_(in_) {}
  std::optional<JpegDcPreview> Run();

 private:
  bool ReadHeaders();
  bool ReadFrame(int length);
  bool ReadTables(int marker, int length);
  bool ReadScan(int length);
  bool DecodeScan();
  bool SkipBlock(Bits& b, const HuffTable& ac);
  bool DecodeBlock(Bits& b, const HuffTable& ac, const std::int64_t* factor, std::int64_t* sums);
  bool DecodeDc(Bits& b, const HuffTable& t, Component& c, int* dc);
  JpegDcPreview Convert() const;

  Input in_;
  BitReader br_;
  int width_ = 0, height_ = 0;
  int max_h_ = 1, max_v_ = 1;
  std::vector<Component> comps_;
  std::vector<int> scan_;  // frame index of each component, in scan order
  std::array<std::array<std::int32_t, 64>, 4> quant_{};  // zig-zag order
  std::array<bool, 4> quant_defined_{};
  std::array<HuffTable, 4> dc_tables_, ac_tables_;
  int restart_interval_ = 0;
  bool jfif_ = false, adobe_ = false;
  int adobe_transform_ = -1;
};

bool Decoder::ReadHeaders() {
  if (!in_.Ensure(2) || in_.Byte() != 0xFF || in_.Byte() != 0xD8) return false;
  for (;;) {
    // Segments follow each other directly; 0xFF fill bytes may stand before a marker code.
    if (!in_.Ensure(2) || in_.Byte() != 0xFF) return false;
    int marker = in_.Byte();
    while (marker == 0xFF) {
      if (!in_.Ensure(1)) return false;
      marker = in_.Byte();
    }
    if (!in_.Ensure(2)) return false;
    const int length = in_.Word() - 2;
    if (length < 0) return false;
    const auto n = static_cast<std::size_t>(length);
    if (marker == 0xC0 || marker == 0xC1) {
      if (!comps_.empty() || !in_.Ensure(n) || !ReadFrame(length)) return false;
    } else if (marker == 0xDA) {
      return !comps_.empty() && in_.Ensure(n) && ReadScan(length);
    } else if (marker == 0xC4 || marker == 0xDB || marker == 0xDD) {
      if (!in_.Ensure(n) || !ReadTables(marker, length)) return false;
    } else if (marker == 0xE0 || marker == 0xEE) {
      // JFIF says YCbCr; otherwise Adobe's transform says RGB or YCbCr.
      if (!in_.Ensure(n)) return false;
      const std::uint8_t* d = in_.p();
      if (marker == 0xE0 && n >= 14 && std::memcmp(d, "JFIF\0", 5) == 0) jfif_ = true;
      if (marker == 0xEE && n >= 12 && std::memcmp(d, "Adobe", 5) == 0) {
        adobe_ = true;
        adobe_transform_ = d[11];
      }
      in_.Skip(n);
    } else if ((marker >= 0xE1 && marker <= 0xEF) || marker == 0xFE) {
      in_.Skip(n);  // other application data, comments
    } else {
      return false;  // progressive, lossless, arithmetic, hierarchical, DNL, unknown
    }
  }
}

bool Decoder::ReadFrame(int length) {
  if (length < 6) return false;
  const int precision = in_.Byte();
  height_ = in_.Word();
  width_ = in_.Word();
  const int n = in_.Byte();
  if (precision != 8 || height_ == 0 || width_ == 0 || height_ > kMaxDimension ||
      width_ > kMaxDimension)
    return false;
  if (static_cast<std::uint64_t>(width_) * static_cast<std::uint64_t>(height_) >
      kJpegDcMaxPixels)
    return false;
  if ((n != 1 && n != 3) || length != 6 + 3 * n) return false;
  comps_.resize(static_cast<std::size_t>(n));
  for (Component& c : comps_) {
    c.id = in_.Byte();
    const int hv = in_.Byte();
    c.h = hv >> 4;
    c.v = hv & 15;
    c.tq = in_.Byte();
    if (c.h < 1 || c.h > 2 || c.v < 1 || c.v > 2 || c.tq > 3) return false;
    max_h_ = std::max(max_h_, c.h);
    max_v_ = std::max(max_v_, c.v);
  }
  for (std::size_t i = 0; i < comps_.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (comps_[i].id == comps_[j].id) return false;
  return true;
}

bool Decoder::ReadTables(int marker, int length) {
  const std::uint8_t* d = in_.p();
  const std::uint8_t* const end = d + length;
  in_.Skip(static_cast<std::size_t>(length));
  if (marker == 0xDD) {  // restart interval
    if (length != 2) return false;
    restart_interval_ = (d[0] << 8) | d[1];
    return true;
  }
  while (d < end) {
    const int kind = *d >> 4, id = *d & 15;
    ++d;
    if (marker == 0xDB) {  // quantisation tables, 8 or 16 bits
      if (kind > 1 || id > 3 || end - d < 64 * (kind + 1)) return false;
      for (int k = 0; k < 64; ++k, d += kind + 1)
        quant_[id][k] = kind ? (d[0] << 8) | d[1] : d[0];
      quant_defined_[id] = true;
    } else {  // Huffman tables
      if (kind > 1 || id > 3 || end - d < 16) return false;
      const std::uint8_t* counts = d;
      d += 16;
      int total = 0;
      for (int i = 0; i < 16; ++i) total += counts[i];
      if (total > 256 || end - d < total) return false;
      if (!BuildTable(counts, d, total, kind == 0, kind ? ac_tables_[id] : dc_tables_[id]))
        return false;
      d += total;
    }
  }
  return true;
}

bool Decoder::ReadScan(int length) {
  const std::uint8_t* d = in_.p();
  in_.Skip(static_cast<std::size_t>(length));
  if (length < 1) return false;
  const int n = d[0];
  // One scan with every component; a sequential scan reads all 64 coefficients at full precision.
  if (n != static_cast<int>(comps_.size()) || length != 4 + 2 * n) return false;
  for (int i = 0; i < n; ++i) {
    const int id = d[1 + 2 * i], tables = d[2 + 2 * i];
    int index = -1;
    for (int c = 0; c < n; ++c)
      if (comps_[static_cast<std::size_t>(c)].id == id) index = c;
    if (index < 0 || std::find(scan_.begin(), scan_.end(), index) != scan_.end()) return false;
    Component& c = comps_[static_cast<std::size_t>(index)];
    c.td = tables >> 4;
    c.ta = tables & 15;
    if (c.td > 3 || c.ta > 3 || !dc_tables_[c.td].defined || !ac_tables_[c.ta].defined ||
        !quant_defined_[c.tq])
      return false;
    // 16-bit multipliers, as libjpeg keeps them.
    c.quant0 = static_cast<std::int16_t>(quant_[c.tq][0]);
    for (int k = 0; k < 64; ++k) {
      const int slot = kSlot[k];
      if (slot != kUnused)
        c.slot_factor[slot] = static_cast<std::int16_t>(quant_[c.tq][k]) * kRowFactor[slot / 5];
    }
    scan_.push_back(index);
  }
  const std::uint8_t* tail = d + 1 + 2 * n;
  return tail[0] == 0 && tail[1] == 63 && tail[2] == 0;
}

bool Decoder::DecodeDc(Bits& b, const HuffTable& t, Component& c, int* dc) {
  if (b.count < 32) br_.Fill(b);
  const std::uint32_t e = t.fast[b.acc >> (64 - kLookBits)];
  int diff;
  if (e & 0xFF) {
    b.Take(static_cast<int>(e & 0xFF));
    diff = static_cast<std::int16_t>(e >> 16);
  } else {
    const int size = DecodeSlowly(b, t);
    if (size < 0) return false;
    diff = size ? Extend(b.Get(size), size) : 0;
  }
  // Wraps as libjpeg's sum does on damaged data; the coefficient is 16 bits.
  c.pred = static_cast<int>(static_cast<unsigned>(c.pred) + static_cast<unsigned>(diff));
  *dc = static_cast<std::int16_t>(c.pred);
  return true;
}

// The hot loop: AC codes and their magnitude bits passed over, mostly two or three symbols a
// look-up.
bool Decoder::SkipBlock(Bits& b, const HuffTable& ac) {
  int k = 1;
  do {
    if (b.count < 32) br_.Fill(b);
    const std::uint32_t e = ac.pair[b.acc >> (64 - kLookBits)];
    if (e != 0 && k + static_cast<int>(e >> 16) < 64) [[likely]] {
      b.Take(static_cast<int>(e & 0xFF));
      k += static_cast<int>((e >> 8) & 0xFF);
      continue;
    }
    // One symbol: near the block's end, or a long code.
    const std::uint32_t one = ac.fast[b.acc >> (64 - kLookBits)];
    if (one != 0) {
      b.Take(static_cast<int>(one & 0xFF));
      k += static_cast<int>((one >> 8) & 0xFF);
      continue;
    }
    const int symbol = DecodeSlowly(b, ac);
    if (symbol < 0) return false;
    const int run = symbol >> 4, size = symbol & 15;
    if (size) {
      b.Take(size);
      k += run + 1;
    } else if (run == 15) {
      k += 16;
    } else {
      break;
    }
  } while (k < 64);
  return true;
}

// The same, adding the coefficients the 2x2 inverse DCT reads into its sums.
bool Decoder::DecodeBlock(Bits& b, const HuffTable& ac, const std::int64_t* factor,
                          std::int64_t* sums) {
  int k = 1;
  do {
    if (b.count < 32) br_.Fill(b);
    const std::uint32_t e = ac.fast[b.acc >> (64 - kLookBits)];
    if (e & 0xFF) [[likely]] {
      b.Take(static_cast<int>(e & 0xFF));
      const int advance = static_cast<int>((e >> 8) & 0xFF);
      const int slot = kSlot[static_cast<std::size_t>(k + advance - 1)];
      sums[kSum[slot]] += static_cast<std::int16_t>(e >> 16) * factor[slot];
      k += advance;
      continue;
    }
    const int symbol = DecodeSlowly(b, ac);
    if (symbol < 0) return false;
    const int run = symbol >> 4, size = symbol & 15;
    if (size) {
      k += run;
      const int slot = kSlot[static_cast<std::size_t>(std::min(k, 127))];
      sums[kSum[slot]] += static_cast<std::int16_t>(Extend(b.Get(size), size)) * factor[slot];
      ++k;
    } else if (run == 15) {
      k += 16;
    } else {
      break;
    }
  } while (k < 64);
  return true;
}

bool Decoder::DecodeScan() {
  const bool single = comps_.size() == 1;
  const int mcu_w = single ? 8 : 8 * max_h_, mcu_h = single ? 8 : 8 * max_v_;
  const int mcus_x = (width_ + mcu_w - 1) / mcu_w, mcus_y = (height_ + mcu_h - 1) / mcu_h;
  int blocks_in_mcu = 0;
  for (Component& c : comps_) {
    if (single) c.h = c.v = 1;
    blocks_in_mcu += c.h * c.v;
    c.scale = (max_h_ == 2 * c.h && max_v_ == 2 * c.v && !single) ? 2 : 1;
    c.blocks_w = mcus_x * c.h;
    c.blocks_h = mcus_y * c.v;
    c.plane_w = c.blocks_w * c.scale;
    c.plane_h = c.blocks_h * c.scale;
    c.plane.assign(static_cast<std::size_t>(c.plane_w) * static_cast<std::size_t>(c.plane_h), 0);
  }
  if (blocks_in_mcu > kMaxBlocksInMcu) return false;
  // Each block takes at least two bits: a header with a size its file cannot hold is refused
  // before the planes are made.
  const std::uint64_t blocks = static_cast<std::uint64_t>(mcus_x) * mcus_y *
                               static_cast<std::uint64_t>(single ? 1 : blocks_in_mcu);
  if (blocks / 4 > in_.SizeHint()) return false;

  // The blocks of an MCU in order, each with its tables and where its samples go.
  struct Job {
    Component* c;
    const HuffTable* dc;
    const HuffTable* ac;
    std::size_t offset;  // in the component's plane, from the MCU's corner
    std::uint8_t* at;
  };
  std::array<Job, kMaxBlocksInMcu> jobs{};
  int count = 0;
  for (const int index : scan_) {
    Component& c = comps_[static_cast<std::size_t>(index)];
    for (int by = 0; by < c.v; ++by)
      for (int bx = 0; bx < c.h; ++bx)
        jobs[static_cast<std::size_t>(count++)] = {
            &c, &dc_tables_[c.td], &ac_tables_[c.ta],
            static_cast<std::size_t>(by * c.scale) * c.plane_w + bx * c.scale, nullptr};
  }

  Bits b;
  br_.Start(b);
  int restarts_left = restart_interval_;
  int next_restart = 0;
  std::int64_t sums[11];
  for (int my = 0; my < mcus_y; ++my) {
    for (int j = 0; j < count; ++j) {
      Component& c = *jobs[j].c;
      jobs[j].at = c.plane.data() +
                   static_cast<std::size_t>(my * c.v * c.scale) * c.plane_w + jobs[j].offset;
    }
    for (int mx = 0; mx < mcus_x; ++mx) {
      if (restart_interval_) {
        if (restarts_left == 0) {
          if (!br_.Sound(b) || !br_.Restart(b, next_restart)) return false;
          next_restart = (next_restart + 1) & 7;
          restarts_left = restart_interval_;
          for (Component& c : comps_) c.pred = 0;
        }
        --restarts_left;
      }
      for (int j = 0; j < count; ++j) {
        Job& job = jobs[j];
        Component& c = *job.c;
        int dc;
        if (!DecodeDc(b, *job.dc, c, &dc)) return false;
        if (c.scale == 1) {
          if (!SkipBlock(b, *job.ac)) return false;
          // The 1x1 inverse DCT: (DC * q + 4) >> 3 about the centre.
          *job.at = kRangeLimit[((dc * c.quant0 + 4) >> 3) & 1023];
          job.at += c.h;
        } else {
          std::fill(sums, sums + 11, 0);
          sums[0] = dc * c.slot_factor[0];
          if (!DecodeBlock(b, *job.ac, c.slot_factor.data(), sums)) return false;
          std::uint8_t out[4];
          Idct2x2(sums, out);
          job.at[0] = out[0];
          job.at[1] = out[1];
          job.at[c.plane_w] = out[2];
          job.at[c.plane_w + 1] = out[3];
          job.at += 2 * c.h;
        }
      }
    }
    if (!br_.Sound(b)) return false;  // the data ended or a marker came early
  }
  return br_.Sound(b);
}

JpegDcPreview Decoder::Convert() const {
  static const ColorTables kColor;
  JpegDcPreview out;
  out.natural_width = width_;
  out.natural_height = height_;
  out.components = static_cast<int>(comps_.size());
  Picture& p = out.picture;
  p.width = (width_ + 7) / 8;
  p.height = (height_ + 7) / 8;
  p.pixels.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
  // libjpeg's choice: JFIF means YCbCr, else Adobe's transform, else the ids 'R', 'G', 'B'.
  bool rgb = false;
  if (comps_.size() == 3 && !jfif_) {
    if (adobe_)
      rgb = adobe_transform_ == 0;
    else
      rgb = comps_[0].id == 'R' && comps_[1].id == 'G' && comps_[2].id == 'B';
  }
  // Plane coordinate = output coordinate / expansion (1 or 2).
  const auto sample = [](const Component& c, int ex, int ey, int x, int y) {
    return c.plane[static_cast<std::size_t>(y / ey) * c.plane_w + x / ex];
  };
  std::array<int, 3> ex{1, 1, 1}, ey{1, 1, 1};
  for (std::size_t i = 0; i < comps_.size(); ++i) {
    const Component& c = comps_[i];
    const bool single = comps_.size() == 1;
    ex[i] = single ? 1 : max_h_ / (c.h * c.scale);
    ey[i] = single ? 1 : max_v_ / (c.v * c.scale);
  }
  for (int y = 0; y < p.height; ++y) {
    std::uint32_t* line = p.pixels.data() + static_cast<std::size_t>(y) * p.width;
    if (comps_.size() == 1) {
      const std::uint8_t* g = comps_[0].plane.data() + static_cast<std::size_t>(y) * comps_[0].plane_w;
      for (int x = 0; x < p.width; ++x) line[x] = 0xFF000000u | g[x] * 0x010101u;
      continue;
    }
    for (int x = 0; x < p.width; ++x) {
      const int a = sample(comps_[0], ex[0], ey[0], x, y);
      const int b = sample(comps_[1], ex[1], ey[1], x, y);
      const int c = sample(comps_[2], ex[2], ey[2], x, y);
      int r, g, bl;
      if (rgb) {
        r = a;
        g = b;
        bl = c;
      } else {
        r = Clamp255(a + kColor.cr_r[c]);
        g = Clamp255(a + ((kColor.cb_g[b] + kColor.cr_g[c]) >> 16));
        bl = Clamp255(a + kColor.cb_b[b]);
      }
      line[x] = 0xFF000000u | static_cast<std::uint32_t>(r) << 16 |
                static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(bl);
    }
  }
  return out;
}

std::optional<JpegDcPreview> Decoder::Run() {
  if (!ReadHeaders() || !DecodeScan()) return std::nullopt;
  return Convert();
}

}  // namespace

std::optional<JpegDcPreview> DecodeJpegDcPreview(ByteSource& source) {
  return Decoder(source).Run();
}

std::optional<Picture> ReadJpegEighth(const std::string& path, PictureSize natural, bool* grey) {
  FileSource file(path);
  if (!file.ok()) return std::nullopt;
  std::optional<JpegDcPreview> preview = DecodeJpegDcPreview(file);
  if (!preview || preview->natural_width != natural.width ||
      preview->natural_height != natural.height)
    return std::nullopt;
  *grey = preview->components == 1;
  return std::move(preview->picture);
}

}  // namespace mimkelv
