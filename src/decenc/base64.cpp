/*
 * Base64 in both directions, as streams that take input in pieces of any size and write results to
 * a ByteSink. The decoder sends whole 76-character lines straight to a kernel when it stands at
 * the start of a line with no group open; other text is gathered in a stage without its line
 * breaks, where a kernel and a character loop take turns. What crosses from one Feed to the next
 * is the open group of up to three values, the padding flag and the line lengths. The encoder
 * keeps back the bytes that do not fill a line until more come or Finish pads them. Both need
 * Finish after the last Feed.
 */
#include "decenc/base64.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "decenc/kernel_levels.h"
#include "decenc/kernels.h"

namespace mimkelv::decenc {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;

// Values stay below 64, so the 0x80 bit is set in kInvalid alone and one test on several values
// ORed together finds a bad character.
constexpr std::array<std::uint8_t, 256> MakeDecodeTable() {
  std::array<std::uint8_t, 256> t{};
  for (auto& v : t) v = kInvalid;
  for (int i = 0; i < 64; ++i)
    t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  return t;
}
constexpr auto kDecode = MakeDecodeTable();

// Two output characters per 12 input bits.
struct PairTable {
  std::array<std::uint16_t, 4096> pairs{};
  PairTable() {
    for (int i = 0; i < 4096; ++i) {
      const char hi = kAlphabet[i >> 6];
      const char lo = kAlphabet[i & 63];
      // Copied byte by byte so that the first character comes first in memory whatever the
      // machine's byte order: entry 19 is "AT".
      std::memcpy(&pairs[i], &hi, 1);
      std::memcpy(reinterpret_cast<char*>(&pairs[i]) + 1, &lo, 1);
    }
  }
};
const PairTable& Pairs() {
  static const PairTable table;
  return table;
}

constexpr std::size_t kStageSize = 1 << 16;
// Whole lines decode in batches of this much output, each batch one write: a write has costs of
// its own in the file system, and batches of 64 KiB made the whole decode a fifth slower.
constexpr std::size_t kOutSize = (1 << 18) + 64;
// Process does not check the room in its output: a full stage of 65536 characters decodes to 49152
// bytes.
static_assert(kOutSize >= kStageSize / 4 * 3 + 64, "the stage decodes into the output buffer");

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// Stops before the first group of four that holds anything outside the alphabet, "=" and blanks
// included, and leaves that group to the caller; consumed is thus a multiple of 4. "TWFu" gives
// 19, 22, 5, 46, joined to 0x4D616E, "Man".
std::size_t Base64DecodeQuadsScalar(const char* in, std::size_t n, std::uint8_t* out,
                                    std::size_t* consumed) {
  std::size_t i = 0;
  std::uint8_t* o = out;
  while (i + 4 <= n) {
    const std::uint32_t a = kDecode[static_cast<unsigned char>(in[i])];
    const std::uint32_t b = kDecode[static_cast<unsigned char>(in[i + 1])];
    const std::uint32_t c = kDecode[static_cast<unsigned char>(in[i + 2])];
    const std::uint32_t d = kDecode[static_cast<unsigned char>(in[i + 3])];
    if ((a | b | c | d) & 0x80) break;
    const std::uint32_t v = (a << 18) | (b << 12) | (c << 6) | d;
    o[0] = static_cast<std::uint8_t>(v >> 16);
    o[1] = static_cast<std::uint8_t>(v >> 8);
    o[2] = static_cast<std::uint8_t>(v);
    o += 3;
    i += 4;
  }
  *consumed = i;
  return static_cast<std::size_t>(o - out);
}

std::size_t Base64EncodeBlockScalar(const std::uint8_t* in, std::size_t n, char* out) {
  const auto& pairs = Pairs().pairs;
  char* o = out;
  std::size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    const std::uint32_t v =
        (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
    // Each half of the 24 bits picks two characters: 0x4D616E splits into 0x4D6, "TW", and 0x16E,
    // "Fu".
    std::memcpy(o, &pairs[v >> 12], 2);
    std::memcpy(o + 2, &pairs[v & 0xFFF], 2);
    o += 4;
  }
  // One byte left makes two characters and "==", two bytes make three and "=": "M" becomes "TQ==".
  if (n - i == 1) {
    const std::uint32_t v = std::uint32_t{in[i]} << 16;
    *o++ = kAlphabet[v >> 18];
    *o++ = kAlphabet[(v >> 12) & 63];
    *o++ = '=';
    *o++ = '=';
  } else if (n - i == 2) {
    const std::uint32_t v = (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8);
    *o++ = kAlphabet[v >> 18];
    *o++ = kAlphabet[(v >> 12) & 63];
    *o++ = kAlphabet[(v >> 6) & 63];
    *o++ = '=';
  }
  return static_cast<std::size_t>(o - out);
}

std::size_t Base64EncodeBlock(const std::uint8_t* in, std::size_t n, char* out) {
  return DecencKernelTables().Active().base64_encode_block(in, n, out);
}

Base64Decoder::Base64Decoder()
    : kernels_(&DecencKernelTables().Active()), stage_(kStageSize), out_(kOutSize) {}

// Whole 76-character lines ended by CR LF or LF decode in place; anything else (other line
// lengths, blanks, padding, damage) goes through the stage and the character loop.
bool Base64Decoder::FastLines(const char*& p, const char* end, ByteSink& sink) {
  const auto lines76 = kernels_->base64_decode_lines76;
  std::size_t produced = 0;
  for (;;) {
    // The lines that the output holds (57 bytes each, 64 of slack after them) before a write.
    const std::size_t room = (out_.size() - 57 - 64 - produced) / 57 + 1;
    const std::size_t lines = lines76(p, end, room, out_.data() + produced, &p);
    produced += 57 * lines;
    // Fewer lines than asked for means that the run of whole lines is over; what they produced is
    // written below.
    if (lines < room) break;
    if (!sink.Write(out_.data(), produced)) {
      status_ = DecodeStatus::kWriteError;
      return false;
    }
    produced = 0;
  }
  if (produced > 0 && !sink.Write(out_.data(), produced)) {
    status_ = DecodeStatus::kWriteError;
    return false;
  }
  return true;
}

bool Base64Decoder::Feed(const char* data, std::size_t size, ByteSink& sink) {
  if (status_ != DecodeStatus::kOk) return false;
  const char* p = data;
  const char* end = data + size;
  const bool fast = kernels_->base64_decode_lines76 != nullptr;
  while (p < end) {
    // 78 characters must be left because p[77] may be read. In the middle of a line, p[76] would
    // say nothing about the line's length.
    if (fast && line_start_ && end - p >= 78 &&
        (p[76] == '\n' || (p[76] == '\r' && p[77] == '\n'))) {
      // Staged text comes before this line, so it must be decoded first: that keeps the output in
      // order and brings quad_size_ and padded_ up to date for the next test.
      if (staged_ > 0 && !Process(sink)) return false;
      const char* before = p;
      if (quad_size_ == 0 && !padded_ && !FastLines(p, end, sink)) return false;
      // These lines bypass EndLine, so their length is recorded here. If p has not moved, the line
      // goes through the stage below, which makes sure the loop advances.
      if (p != before) {
        last_line_ = 76;
        last_line_ended_ = true;
        longest_line_ = std::max<std::size_t>(longest_line_, 76);
      }
      if (p >= end) break;
    }
    // One line (without its line break) into the stage.
    const char* nl =
        static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const char* line_end = nl ? nl : end;
    line_chars_ += static_cast<std::size_t>(line_end - p);
    while (p < line_end) {
      std::size_t take = static_cast<std::size_t>(line_end - p);
      if (take > stage_.size() - staged_) take = stage_.size() - staged_;
      std::memcpy(stage_.data() + staged_, p, take);
      staged_ += take;
      p += take;
      if (staged_ == stage_.size() && !Process(sink)) return false;
    }
    // When the input stops inside a line, the next Feed must not take its first characters for a
    // line start.
    line_start_ = nl != nullptr;
    if (nl) {
      // A CR before the LF is white space; drop it here so runs stay clean.
      if (staged_ > 0 && stage_[staged_ - 1] == '\r') {
        --staged_;
        if (line_chars_ > 0) --line_chars_;
      }
      p = nl + 1;
      EndLine(true);
    }
  }
  return Process(sink);
}

bool Base64Decoder::Process(ByteSink& sink) {
  const char* s = stage_.data();
  std::size_t pos = 0;
  std::size_t produced = 0;
  std::uint8_t* out = out_.data();
  while (pos < staged_) {
    // The kernel may start only between groups. In "TW Fu" the loop below collects the four values
    // around the blank, and the kernel takes over again after them.
    if (quad_size_ == 0 && !padded_) {
      std::size_t used = 0;
      produced += kernels_->base64_decode_quads(s + pos, staged_ - pos, out + produced, &used);
      pos += used;
      if (pos == staged_) break;
    }
    const char c = s[pos++];
    if (IsBlank(c)) continue;
    const std::uint8_t v = kDecode[static_cast<unsigned char>(c)];
    // After padding, just blanks and further "=" may follow.
    if (padded_) {
      if (c == '=') continue;
      status_ = DecodeStatus::kDamaged;
      break;
    }
    if (v != kInvalid) {
      quad_[quad_size_++] = v;
      if (quad_size_ == 4) {
        out[produced++] = static_cast<std::uint8_t>((quad_[0] << 2) | (quad_[1] >> 4));
        out[produced++] = static_cast<std::uint8_t>((quad_[1] << 4) | (quad_[2] >> 2));
        out[produced++] = static_cast<std::uint8_t>((quad_[2] << 6) | quad_[3]);
        quad_size_ = 0;
      }
      continue;
    }
    // Two values hold one whole byte and three hold two; "=" after fewer is damage. In "TQ==" the
    // first "=" writes "M" and the second is passed over above.
    if (c == '=' && quad_size_ >= 2) {
      out[produced++] = static_cast<std::uint8_t>((quad_[0] << 2) | (quad_[1] >> 4));
      if (quad_size_ == 3)
        out[produced++] = static_cast<std::uint8_t>((quad_[1] << 4) | (quad_[2] >> 2));
      quad_size_ = 0;
      padded_ = true;
      continue;
    }
    status_ = DecodeStatus::kDamaged;
    break;
  }
  // Bytes decoded ahead of damage are still written, and a failed write replaces the damage as the
  // status.
  staged_ = 0;
  if (produced > 0 && !sink.Write(out, produced)) status_ = DecodeStatus::kWriteError;
  return status_ == DecodeStatus::kOk;
}

// Empty lines leave the record alone: after lines of 76, 76 and 20 characters, a trailing empty
// line still leaves 20 as the last length.
void Base64Decoder::EndLine(bool ended) {
  if (line_chars_ > 0) {
    last_line_ = line_chars_;
    last_line_ended_ = ended;
    longest_line_ = std::max(longest_line_, line_chars_);
  }
  line_chars_ = 0;
}

DecodeStatus Base64Decoder::Finish(ByteSink& sink) {
  if (status_ != DecodeStatus::kOk) return status_;
  if (staged_ > 0 && !Process(sink)) return status_;
  EndLine(false);
  // Noted before quad_size_ is cleared, since EndsLikeWhole asks for it later.
  ended_in_group_ = quad_size_ != 0;
  // A lone character carries 6 bits, too few for a byte. Two or three give one or two bytes
  // without an error: "TWE" ends as "Ma".
  if (quad_size_ == 1) {
    status_ = DecodeStatus::kTruncated;
  } else if (quad_size_ > 1) {
    std::uint8_t tail[2];
    std::size_t n = 0;
    tail[n++] = static_cast<std::uint8_t>((quad_[0] << 2) | (quad_[1] >> 4));
    if (quad_size_ == 3) tail[n++] = static_cast<std::uint8_t>((quad_[1] << 4) | (quad_[2] >> 2));
    quad_size_ = 0;
    if (!sink.Write(tail, n)) status_ = DecodeStatus::kWriteError;
  }
  return status_;
}

// The line length is rounded down to a multiple of 4, with 4 as the least: 76 and 78 both give 57
// bytes a line.
Base64Encoder::Base64Encoder(std::size_t line_length, std::string eol)
    : kernels_(&DecencKernelTables().Active()),
      group_bytes_((line_length < 4 ? 4 : line_length) / 4 * 3),
      eol_(std::move(eol)) {
  carry_.reserve(group_bytes_);
}

bool Base64Encoder::EmitGroups(const std::uint8_t* data, std::size_t groups, ByteSink& sink) {
  const std::size_t line_chars = group_bytes_ / 3 * 4 + eol_.size();
  constexpr std::size_t kBatch = 2048;
  if (out_.size() < kBatch * line_chars + 32) out_.resize(kBatch * line_chars + 32);
  while (groups > 0) {
    const std::size_t now = groups < kBatch ? groups : kBatch;
    char* o = out_.data();
    const auto lines57 = kernels_->base64_encode_lines57;
    const auto block = kernels_->base64_encode_block;
    // The wide lines read 4 bytes past their groups: not for the last group of the call.
    const std::size_t wide =
        group_bytes_ == 57 && lines57 != nullptr ? (groups > now ? now : now - 1) : 0;
    // With 3000 groups the first batch runs 2048 wide; the second runs 951 wide and its last
    // through the block kernel.
    if (wide > 0) {
      o = lines57(data, wide, eol_.data(), eol_.size(), o);
      data += wide * group_bytes_;
    }
    // group_bytes_ is a multiple of 3, so no padding appears inside the text.
    for (std::size_t g = wide; g < now; ++g) {
      o += block(data, group_bytes_, o);
      std::memcpy(o, eol_.data(), eol_.size());
      o += eol_.size();
      data += group_bytes_;
    }
    if (!sink.Write(reinterpret_cast<const std::uint8_t*>(out_.data()),
                    static_cast<std::size_t>(o - out_.data())))
      return false;
    groups -= now;
  }
  return true;
}

// Completes the carried line first, to keep the bytes in order. Two calls of 100 bytes at 57 a
// line: the first carries 43, the second adds 14 to them, emits one more line and carries 29.
bool Base64Encoder::Feed(const std::uint8_t* data, std::size_t size, ByteSink& sink) {
  if (!carry_.empty()) {
    const std::size_t take = std::min(size, group_bytes_ - carry_.size());
    carry_.insert(carry_.end(), data, data + take);
    data += take;
    size -= take;
    if (carry_.size() < group_bytes_) return true;
    if (!EmitGroups(carry_.data(), 1, sink)) return false;
    carry_.clear();
  }
  const std::size_t groups = size / group_bytes_;
  if (!EmitGroups(data, groups, sink)) return false;
  carry_.assign(data + groups * group_bytes_, data + size);
  return true;
}

bool Base64Encoder::Finish(ByteSink& sink) {
  if (carry_.empty()) return true;
  // Room for the padded last group; resize then cuts to the length written. 27 bytes reserve 40
  // characters and use 36.
  std::string out(carry_.size() / 3 * 4 + 4, '\0');
  out.resize(kernels_->base64_encode_block(carry_.data(), carry_.size(), out.data()));
  out += eol_;
  carry_.clear();
  return sink.Write(reinterpret_cast<const std::uint8_t*>(out.data()), out.size());
}

}  // namespace mimkelv::decenc
