#include "decenc/uu.h"

#include <algorithm>
#include <cstring>

#include "decenc/kernel_levels.h"
#include "decenc/kernels.h"
#include "decenc/uu_alphabets.h"

namespace mimkelv::decenc {
namespace {

// Decoded bytes are written in batches of this size: each write has costs of its own in the file
// system, and batches of 64 KiB made a whole decode markedly slower.
constexpr std::size_t kOutSize = 1 << 18;
// The batch grows to that size from this one as a block's data comes: a mail of many small
// blocks does not clear a whole batch for each.
constexpr std::size_t kFirstOutSize = 1 << 12;
constexpr std::size_t kMaxLine = 4096;
constexpr std::size_t kLineBytes = 45;

// A full line's 60 characters to its 45 bytes, one group at a time.
template <const std::array<std::uint8_t, 256>& kTable>
bool FullLineScalar(const char* chars, std::uint8_t* out) {
  const auto* s = reinterpret_cast<const unsigned char*>(chars);
  std::uint8_t* o = out;
  std::uint8_t bad = 0;
  for (int i = 0; i < 60; i += 4) {
    const std::uint8_t a = kTable[s[i]], b = kTable[s[i + 1]], c = kTable[s[i + 2]],
                       d = kTable[s[i + 3]];
    bad |= static_cast<std::uint8_t>(a | b | c | d);
    o[0] = static_cast<std::uint8_t>((a << 2) | (b >> 4));
    o[1] = static_cast<std::uint8_t>((b << 4) | (c >> 2));
    o[2] = static_cast<std::uint8_t>((c << 6) | d);
    o += 3;
  }
  return (bad & 0x80) == 0;
}

}  // namespace

bool UueFullLineScalar(const char* chars, std::uint8_t* out) {
  return FullLineScalar<kUueTable>(chars, out);
}

bool XxeFullLineScalar(const char* chars, std::uint8_t* out) {
  return FullLineScalar<kXxeTable>(chars, out);
}

const std::array<std::uint8_t, 256>& UuDecodeTable(UuAlphabet alphabet) {
  return alphabet == UuAlphabet::kUue ? kUueTable : kXxeTable;
}

const char* UuEncodeChars(UuAlphabet alphabet) {
  return alphabet == UuAlphabet::kUue ? kUueChars : kXxeChars;
}

UuDecoder::UuDecoder(UuAlphabet alphabet)
    : alphabet_(alphabet),
      table_(UuDecodeTable(alphabet)),
      full_line_(alphabet == UuAlphabet::kUue ? DecencKernelTables().Active().uue_full_line
                                              : DecencKernelTables().Active().xxe_full_line),
      out_(kFirstOutSize) {}

bool UuDecoder::Line(std::string_view line) {
  while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.empty()) {
    // Web mail turns a blank zero-length line into an empty one; an empty line followed by more
    // data was only a gap (split postings put them around their part separators).
    ended_ = true;
    ended_by_empty_line_ = true;
    return true;
  }
  const std::uint8_t count = table_[static_cast<unsigned char>(line[0])];
  // As the classic decoders do, a line is data only when its length character fits its length:
  // news headers and part separators between the parts of a posting are passed over.
  if (count == kUuInvalid) return Skip();
  const std::size_t needed = (count + 2u) / 3u * 4u;
  std::string_view body = line.substr(1);
  auto in_alphabet = [this](std::string_view chars) {
    for (const char c : chars) {
      if (table_[static_cast<unsigned char>(c)] == kUuInvalid) return false;
    }
    return true;
  };
  if (count != 0 && body.size() < needed) {
    // Stripped trailing blanks encode zero bits (UUE only: XXE has no blank in its alphabet);
    // a short line that still ends in a blank lost none and is too short for its length
    // character (the "-- " above a signature), and any other short line is no data line.
    if (alphabet_ != UuAlphabet::kUue || count > kLineBytes || !in_alphabet(body) ||
        (!body.empty() && body.back() == ' '))
      return Skip();
  } else if (count != 0 && body.size() > needed + 2) {
    // Text after the data (blanks, a "<BR>") is dropped; a long line that does not start with
    // its data is text.
    if (!in_alphabet(body.substr(0, needed))) return Skip();
    body = body.substr(0, needed);
  }
  if (ended_) {
    if (ended_by_empty_line_ && count != 0) {
      ended_ = false;
      ended_by_empty_line_ = false;
    } else if (count == 0) {
      return true;
    } else {
      // Data after the zero-length line: lines were lost or mixed up.
      status_ = DecodeStatus::kDamaged;
      return false;
    }
  }
  if (count == 0) {
    ended_ = true;
    ended_by_empty_line_ = false;
    return true;
  }
  char padded[96];
  if (body.size() < needed) {
    std::memcpy(padded, body.data(), body.size());
    std::memset(padded + body.size(), ' ', needed - body.size());
    body = std::string_view(padded, needed);
  }
  const unsigned char* s = reinterpret_cast<const unsigned char*>(body.data());
  std::uint8_t tmp[66];
  std::size_t o = 0;
  std::uint8_t bad = 0;
  for (std::size_t i = 0; i < needed; i += 4) {
    const std::uint8_t a = table_[s[i]], b = table_[s[i + 1]], c = table_[s[i + 2]],
                       d = table_[s[i + 3]];
    bad |= static_cast<std::uint8_t>(a | b | c | d);
    tmp[o++] = static_cast<std::uint8_t>((a << 2) | (b >> 4));
    tmp[o++] = static_cast<std::uint8_t>((b << 4) | (c >> 2));
    tmp[o++] = static_cast<std::uint8_t>((c << 6) | d);
  }
  if (bad & 0x80) {
    status_ = DecodeStatus::kDamaged;
    return false;
  }
  std::memcpy(out_.data() + used_, tmp, count);
  used_ += count;
  decoded_ += count;
  return true;
}

bool UuDecoder::Skip() {
  ++skipped_;
  return true;
}

// A full line of 45 bytes, decoded straight into the output; false (nothing written) when a
// character is foreign, so that Line() reports it.
bool UuDecoder::FullLine(const char* chars) {
  // The output keeps 64 bytes of room (Feed flushes before), enough for the wide stores.
  if (!full_line_(chars, out_.data() + used_)) return false;
  used_ += 45;
  decoded_ += 45;
  return true;
}

bool UuDecoder::MakeRoom(ByteSink& sink) {
  if (out_.size() < kOutSize) {
    out_.resize(std::min(kOutSize, out_.size() * 2));
    return true;
  }
  return Flush(sink);
}

bool UuDecoder::Flush(ByteSink& sink) {
  if (used_ > 0 && !sink.Write(out_.data(), used_)) {
    status_ = DecodeStatus::kWriteError;
    return false;
  }
  used_ = 0;
  return true;
}

bool UuDecoder::Feed(const char* data, std::size_t size, ByteSink& sink) {
  if (status_ != DecodeStatus::kOk) return false;
  const char* p = data;
  const char* end = data + size;
  while (p < end) {
    // A full line found by its length alone: a line break inside would fail the alphabet check.
    if (carry_.empty() && !ended_ && end - p >= 63 &&
        table_[static_cast<unsigned char>(p[0])] == 45 &&
        (p[61] == '\n' || (p[61] == '\r' && p[62] == '\n'))) {
      if (used_ + 64 > out_.size() && !MakeRoom(sink)) return false;
      if (FullLine(p + 1)) {
        p += p[61] == '\n' ? 62 : 63;
        continue;
      }
    }
    const char* nl =
        static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (!nl) {
      carry_.append(p, static_cast<std::size_t>(end - p));
      if (carry_.size() > kMaxLine) {
        status_ = DecodeStatus::kDamaged;
        return false;
      }
      break;
    }
    if (used_ + 64 > out_.size() && !MakeRoom(sink)) return false;
    bool ok;
    if (carry_.empty() && !ended_ && nl - p >= 61 &&
        table_[static_cast<unsigned char>(p[0])] == 45 &&
        (nl - p == 61 || (nl - p == 62 && p[61] == '\r')) && FullLine(p + 1)) {
      p = nl + 1;
      continue;
    }
    if (!carry_.empty()) {
      carry_.append(p, static_cast<std::size_t>(nl - p));
      ok = carry_.size() <= kMaxLine && Line(carry_);
      if (carry_.size() > kMaxLine) status_ = DecodeStatus::kDamaged;
      carry_.clear();
    } else {
      const auto len = static_cast<std::size_t>(nl - p);
      ok = len <= kMaxLine && Line(std::string_view(p, len));
      if (len > kMaxLine) status_ = DecodeStatus::kDamaged;
    }
    if (!ok) return false;
    p = nl + 1;
  }
  return Flush(sink);
}

DecodeStatus UuDecoder::Finish(ByteSink& sink, bool terminated) {
  if (status_ != DecodeStatus::kOk) return status_;
  if (!Flush(sink)) return status_;
  if (!carry_.empty()) {
    const bool ok = Line(carry_);
    carry_.clear();
    if (!ok) return status_;
  }
  if (!Flush(sink)) return status_;
  // Without the "end" line, only a block that reached its zero-length line is complete.
  if (!terminated && !ended_) status_ = DecodeStatus::kTruncated;
  // Lines that were all passed over and no data: this was no block of this alphabet.
  if (status_ == DecodeStatus::kOk && decoded_ == 0 && skipped_ > 0)
    status_ = DecodeStatus::kDamaged;
  return status_;
}

UuEncoder::UuEncoder(UuAlphabet alphabet, std::string eol)
    : chars_(UuEncodeChars(alphabet)),
      wide_lines_(alphabet == UuAlphabet::kUue ? DecencKernelTables().Active().uue_encode_lines45
                                               : nullptr),
      eol_(std::move(eol)),
      out_(1 << 16) {}

void UuEncoder::EncodeLine(const std::uint8_t* data, std::size_t n) {
  char* o = out_.data() + used_;
  *o++ = chars_[n];
  std::uint8_t last[3];
  for (std::size_t i = 0; i < n; i += 3) {
    const std::uint8_t* g = data + i;
    if (n - i < 3) {
      last[0] = data[i];
      last[1] = i + 1 < n ? data[i + 1] : 0;
      last[2] = 0;
      g = last;
    }
    *o++ = chars_[g[0] >> 2];
    *o++ = chars_[((g[0] << 4) | (g[1] >> 4)) & 63];
    *o++ = chars_[((g[1] << 2) | (g[2] >> 6)) & 63];
    *o++ = chars_[g[2] & 63];
  }
  std::memcpy(o, eol_.data(), eol_.size());
  o += eol_.size();
  used_ = static_cast<std::size_t>(o - out_.data());
}

bool UuEncoder::Flush(ByteSink& sink) {
  const bool ok =
      used_ == 0 || sink.Write(reinterpret_cast<const std::uint8_t*>(out_.data()), used_);
  used_ = 0;
  return ok;
}

bool UuEncoder::Feed(const std::uint8_t* data, std::size_t size, ByteSink& sink) {
  const std::size_t line_room = 1 + 60 + eol_.size();
  const auto wide_lines = wide_lines_;
  if (!carry_.empty()) {
    const std::size_t take = std::min(size, kLineBytes - carry_.size());
    carry_.insert(carry_.end(), data, data + take);
    data += take;
    size -= take;
    if (carry_.size() < kLineBytes) return true;
    EncodeLine(carry_.data(), kLineBytes);
    carry_.clear();
  }
  while (size >= kLineBytes) {
    if (used_ + line_room + 32 > out_.size() && !Flush(sink)) return false;
    if (wide_lines != nullptr && size >= kLineBytes + 4) {
      // The lines that the output holds before a flush; each reads 4 bytes past its own.
      const std::size_t lines =
          std::min((out_.size() - 32 - used_) / line_room, (size - 4) / kLineBytes);
      char* const o = out_.data() + used_;
      used_ += static_cast<std::size_t>(
          wide_lines(data, lines, chars_[kLineBytes], eol_.data(), eol_.size(), o) - o);
      data += lines * kLineBytes;
      size -= lines * kLineBytes;
      continue;
    }
    EncodeLine(data, kLineBytes);
    data += kLineBytes;
    size -= kLineBytes;
  }
  carry_.assign(data, data + size);
  return Flush(sink);
}

bool UuEncoder::Finish(ByteSink& sink) {
  if (!carry_.empty()) EncodeLine(carry_.data(), carry_.size());
  carry_.clear();
  EncodeLine(nullptr, 0);
  return Flush(sink);
}

}  // namespace mimkelv::decenc
