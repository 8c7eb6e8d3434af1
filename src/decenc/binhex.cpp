/*
 * Decodes BinHex text into the data fork's bytes and encodes such bytes back into BinHex text. On
 * decoding, characters become bytes six bits at a time, Expand undoes the run-length coding, and a
 * stage machine collects the header, checks three CRCs and gathers data-fork bytes in out_ until
 * Flush hands them to the sink. Encoding runs the other way, through Raw, EndRun, Coded and Char,
 * and needs Begin, Feed and Finish in that order. The decoder keeps its state in members, so input
 * may be cut anywhere, and its first error stays in status_.
 */
#include "decenc/binhex.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "decenc/binhex_alphabet.h"
#include "decenc/binhex_six_bits.h"
#include "decenc/kernel_levels.h"
#include "decenc/kernels.h"

namespace mimkelv::decenc {
namespace {

// Starts a two-byte code: a count after it repeats the byte before, and a zero after it stands for
// a plain 0x90.
constexpr std::uint8_t kRunMarker = 0x90;

// Entry i is what a zero CRC becomes after byte i, high bit first. For i = 1, 0x0100 reaches
// 0x8000 after seven shifts and the eighth gives 0x1021.
constexpr std::array<std::uint16_t, 256> MakeCrcTable() {
  std::array<std::uint16_t, 256> t{};
  for (int i = 0; i < 256; ++i) {
    std::uint16_t c = static_cast<std::uint16_t>(i << 8);
    for (int k = 0; k < 8; ++k)
      c = static_cast<std::uint16_t>((c & 0x8000) ? (c << 1) ^ 0x1021 : c << 1);
    t[i] = c;
  }
  return t;
}
constexpr auto kCrcTable = MakeCrcTable();

// kSlices[k][x]: the CRC of byte x followed by k zero bytes; sixteen bytes per step.
struct CrcSlices {
  std::uint16_t t[16][256];
  constexpr CrcSlices() : t{} {
    for (int x = 0; x < 256; ++x) t[0][x] = kCrcTable[x];
    // Each row appends one more zero byte to the row before, so row 0 has to be filled first.
    for (int k = 1; k < 16; ++k)
      for (int x = 0; x < 256; ++x)
        t[k][x] = static_cast<std::uint16_t>((t[k - 1][x] << 8) ^ kCrcTable[t[k - 1][x] >> 8]);
  }
};
constexpr CrcSlices kSlices;

// Decoded bytes are written in batches of this size: each write has costs of its own in the file
// system, and batches of 64 KiB made a whole decode markedly slower.
constexpr std::size_t kOutSize = 1 << 18;

std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

// The scalar kernel takes one character at a time.
struct OneByOne {
  static constexpr bool kSteps32 = false;
};

}  // namespace

std::size_t BinHexSixBitsScalar(const unsigned char* in, std::size_t n, std::size_t* consumed,
                                std::uint8_t* raw, std::uint32_t& bits, int& bit_count) {
  return BinHexSixBits<OneByOne>(in, n, consumed, raw, bits, bit_count);
}

// Calls can be chained: passing one piece's result in as the next piece's crc gives the CRC of
// both together. The wide steps rest on the CRC being linear: the old crc is folded into the first
// two bytes, and each byte is looked up by how many bytes follow it in the step, 15 for p[0] and
// none for p[15].
std::uint16_t BinHexCrc(std::uint16_t crc, const std::uint8_t* data, std::size_t size) {
  std::size_t i = 0;
  for (; i + 16 <= size; i += 16) {
    const std::uint8_t* p = data + i;
    const auto& t = kSlices.t;
    crc = static_cast<std::uint16_t>(
        t[15][p[0] ^ (crc >> 8)] ^ t[14][p[1] ^ (crc & 0xFF)] ^ t[13][p[2]] ^ t[12][p[3]] ^
        t[11][p[4]] ^ t[10][p[5]] ^ t[9][p[6]] ^ t[8][p[7]] ^ t[7][p[8]] ^ t[6][p[9]] ^
        t[5][p[10]] ^ t[4][p[11]] ^ t[3][p[12]] ^ t[2][p[13]] ^ t[1][p[14]] ^ t[0][p[15]]);
  }
  for (; i + 8 <= size; i += 8) {
    const std::uint8_t* p = data + i;
    crc = static_cast<std::uint16_t>(kSlices.t[7][p[0] ^ (crc >> 8)] ^
                                     kSlices.t[6][p[1] ^ (crc & 0xFF)] ^ kSlices.t[5][p[2]] ^
                                     kSlices.t[4][p[3]] ^ kSlices.t[3][p[4]] ^ kSlices.t[2][p[5]] ^
                                     kSlices.t[1][p[6]] ^ kSlices.t[0][p[7]]);
  }
  for (; i < size; ++i)
    crc = static_cast<std::uint16_t>((crc << 8) ^ kCrcTable[((crc >> 8) ^ data[i]) & 0xFF]);
  return crc;
}

BinHexDecoder::BinHexDecoder() : kernels_(&DecencKernelTables().Active()), out_(kOutSize) {}

// Data-fork bytes enter out_ without touching crc_, so this must run before crc_ is compared and
// before out_ is emptied. Outside the data fork crc_from_ equals used_ and the call changes
// nothing.
void BinHexDecoder::SyncCrc() {
  // Data-fork bytes are all that out_ holds; their CRC is taken in bulk.
  if (crc_from_ < used_) crc_ = BinHexCrc(crc_, out_.data() + crc_from_, used_ - crc_from_);
  crc_from_ = used_;
}

bool BinHexDecoder::Flush(ByteSink& sink) {
  SyncCrc();
  crc_from_ = 0;
  if (used_ > 0 && !sink.Write(out_.data(), used_)) {
    status_ = DecodeStatus::kWriteError;
    return false;
  }
  used_ = 0;
  return true;
}

// Takes one byte of the expanded stream. A CRC's two bytes are held in crc_bytes_ and are not
// themselves added to crc_.
void BinHexDecoder::Byte(std::uint8_t b) {
  switch (stage_) {
    case Stage::kNameLength:
      crc_ = BinHexCrc(0, &b, 1);
      header_bytes_.assign(1, b);
      // name, version, type, creator, flags, data and resource lengths
      header_need_ = std::size_t{1} + b + 1 + 4 + 4 + 2 + 4 + 4;
      stage_ = Stage::kHeader;
      return;
    case Stage::kHeader:
      crc_ = BinHexCrc(crc_, &b, 1);
      header_bytes_.push_back(b);
      // header_need_ counts the length byte too. A 4-byte name needs 24 bytes in all, with the
      // fork lengths at offsets 16 and 20.
      if (header_bytes_.size() == header_need_) {
        const std::size_t n = header_bytes_[0];
        header_.name.assign(reinterpret_cast<const char*>(header_bytes_.data()) + 1, n);
        const std::uint8_t* lengths = header_bytes_.data() + 1 + n + 1 + 4 + 4 + 2;
        header_.data_length = Be32(lengths);
        header_.resource_length = Be32(lengths + 4);
        stage_ = Stage::kHeaderCrc;
        crc_count_ = 0;
      }
      return;
    case Stage::kHeaderCrc:
    case Stage::kDataCrc:
    case Stage::kResourceCrc: {
      crc_bytes_[crc_count_++] = b;
      if (crc_count_ < 2) return;
      crc_count_ = 0;
      const std::uint16_t stored = static_cast<std::uint16_t>((crc_bytes_[0] << 8) | crc_bytes_[1]);
      if (stored != crc_) {
        status_ = DecodeStatus::kBadCrc;
        return;
      }
      // The header and both forks each have a CRC that starts from zero.
      crc_ = 0;
      if (stage_ == Stage::kHeaderCrc) {
        stage_ = Stage::kData;
        remaining_ = header_.data_length;
        // An empty fork goes straight to its CRC; otherwise the first --remaining_ would wrap
        // round below zero.
        if (remaining_ == 0) stage_ = Stage::kDataCrc;
      } else if (stage_ == Stage::kDataCrc) {
        stage_ = Stage::kResource;
        remaining_ = header_.resource_length;
        if (remaining_ == 0) stage_ = Stage::kResourceCrc;
      } else {
        stage_ = Stage::kDone;
      }
      return;
    }
    case Stage::kData:
      // Not bounds-checked here: Expand keeps 256 bytes free before each step.
      out_[used_++] = b;
      if (--remaining_ == 0) {
        SyncCrc();
        stage_ = Stage::kDataCrc;
      }
      return;
    case Stage::kResource:
      // Resource-fork bytes are only checked, not delivered.
      crc_ = static_cast<std::uint16_t>((crc_ << 8) ^ kCrcTable[((crc_ >> 8) ^ b) & 0xFF]);
      if (--remaining_ == 0) stage_ = Stage::kResourceCrc;
      return;
    case Stage::kDone:
      return;  // padding after the last CRC
  }
}

// run_marker_ outlives the call, so a marker and its count may arrive in different pieces. For 41
// 90 05 the 41 is written at once and the count adds four more.
void BinHexDecoder::Expanded(std::uint8_t b) {
  if (run_marker_) {
    run_marker_ = false;
    if (b == 0) {
      // An escaped marker can itself be repeated: 90 00 90 03 gives three bytes of 0x90.
      last_ = kRunMarker;
      Byte(kRunMarker);
      return;
    }
    // The marker's count includes the byte already written.
    for (int i = 1; i < b && status_ == DecodeStatus::kOk; ++i) Byte(last_);
    return;
  }
  if (b == kRunMarker) {
    run_marker_ = true;
    return;
  }
  last_ = b;
  Byte(b);
}

std::size_t BinHexDecoder::SixBits(const unsigned char* in, std::size_t n, std::size_t* consumed,
                                   std::uint8_t* raw) {
  return kernels_->binhex_six_bits(in, n, consumed, raw, bits_, bit_count_);
}

bool BinHexDecoder::Failed(ByteSink& sink) {
  // The data a failed checksum covered is handed on whole, so that a caller keeping damaged
  // bytes gets the same ones however the input was cut into pieces.
  if (status_ == DecodeStatus::kBadCrc && used_ > 0) {
    if (!sink.Write(out_.data(), used_)) status_ = DecodeStatus::kWriteError;
    used_ = 0;
    crc_from_ = 0;
  }
  return false;
}

// Besides the bulk copy for the data fork, bytes go singly through Expanded. A failure is seen at
// the top of the next pass, or by the return when it came with the last byte.
bool BinHexDecoder::Expand(const std::uint8_t* raw, std::size_t n, ByteSink& sink) {
  std::size_t k = 0;
  while (k < n) {
    if (status_ != DecodeStatus::kOk) return Failed(sink);
    // A run expands to at most 254 bytes; keep room for it.
    if (used_ + 256 > out_.size() && !Flush(sink)) return false;
    // With a marker pending the next byte is a count, not data, and must not be copied.
    if (stage_ == Stage::kData && !run_marker_) {
      // Data-fork bytes up to the next run marker are copied as they are.
      const std::uint8_t* start = raw + k;
      std::size_t span = n - k;
      if (const void* m = std::memchr(start, kRunMarker, span)) {
        span = static_cast<std::size_t>(static_cast<const std::uint8_t*>(m) - start);
      }
      // remaining_ stops the copy before the fork's CRC. For 41 42 90 04 with plenty remaining,
      // the span is 2; the marker then makes a span of 0, and it and its count go through
      // Expanded, adding three more 42.
      span = static_cast<std::size_t>(
          std::min<std::uint64_t>({span, remaining_, out_.size() - used_}));
      if (span > 0) {
        std::memcpy(out_.data() + used_, start, span);
        used_ += span;
        remaining_ -= span;
        // A marker after the span repeats its last byte.
        last_ = start[span - 1];
        k += span;
        if (remaining_ == 0) {
          SyncCrc();
          stage_ = Stage::kDataCrc;
        }
        continue;
      }
    }
    Expanded(raw[k++]);
  }
  return status_ == DecodeStatus::kOk || Failed(sink);
}

// Text before the opening ":" and after the closing one is passed over without checks.
bool BinHexDecoder::Feed(const char* data, std::size_t size, ByteSink& sink) {
  if (status_ != DecodeStatus::kOk) return false;
  const auto* in = reinterpret_cast<const unsigned char*>(data);
  constexpr std::size_t kRawChunk = 16 << 10;
  // Four characters make three bytes, so a full chunk fits with room to spare.
  std::uint8_t raw[kRawChunk + 32];
  std::size_t i = 0;
  while (i < size && !closed_) {
    if (in_data_) {
      // Characters to bytes in bulk, then the bytes through the runs and the stages.
      std::size_t consumed = 0;
      const std::size_t n = SixBits(in + i, std::min(size - i, kRawChunk), &consumed, raw);
      i += consumed;
      if (!Expand(raw, n, sink)) return false;
      // A few characters may be taken without completing a byte, so progress is judged by
      // consumed, not by n.
      if (consumed > 0) continue;
    }
    // Characters before the opening ":" come here, and after it the one at which SixBits stopped
    // without taking any.
    const std::uint8_t v = kBinHexTable[in[i++]];
    if (!in_data_) {
      if (v == kBinHexColon) in_data_ = true;
      continue;
    }
    if (v < 64) {
      bits_ = (bits_ << 6) | v;
      bit_count_ += 6;
      if (bit_count_ >= 8) {
        bit_count_ -= 8;
        const std::uint8_t b = static_cast<std::uint8_t>(bits_ >> bit_count_);
        if (!Expand(&b, 1, sink)) return false;
      }
    } else if (v == kBinHexColon) {
      closed_ = true;
    } else if (v != kBinHexSkip) {
      status_ = DecodeStatus::kDamaged;
      return false;
    }
  }
  return Flush(sink);
}

// kTruncated means the resource fork's CRC was not reached; a missing closing ":" alone is no
// error.
DecodeStatus BinHexDecoder::Finish(ByteSink& sink) {
  if (status_ != DecodeStatus::kOk) return status_;
  if (!Flush(sink)) return status_;
  if (stage_ != Stage::kDone) status_ = DecodeStatus::kTruncated;
  return status_;
}

BinHexEncoder::BinHexEncoder(std::string eol) : eol_(std::move(eol)), out_(1 << 16) {}

bool BinHexEncoder::Flush(ByteSink& sink) {
  const bool ok =
      used_ == 0 || sink.Write(reinterpret_cast<const std::uint8_t*>(out_.data()), used_);
  used_ = 0;
  return ok;
}

// Does not check for room in out_; callers must have left it.
void BinHexEncoder::Char(char c) {
  out_[used_++] = c;
  if (++column_ == 64) {
    for (char e : eol_) out_[used_++] = e;
    column_ = 0;
  }
}

// Leaves 0, 2 or 4 bits for the next call. From an empty start 0x41 writes value 16 and keeps the
// bits 01; older bits remain in bits_ but are masked off.
void BinHexEncoder::Coded(std::uint8_t b) {
  bits_ = (bits_ << 8) | b;
  bit_count_ += 8;
  while (bit_count_ >= 6) {
    bit_count_ -= 6;
    Char(kBinHexChars[(bits_ >> bit_count_) & 63]);
  }
}

void BinHexEncoder::EndRun() {
  if (run_byte_ < 0) return;
  const auto b = static_cast<std::uint8_t>(run_byte_);
  // The code takes three bytes, so it pays only beyond a run of three. Five times 41 becomes 41 90
  // 05, the count including the first byte.
  if (run_length_ >= 3) {
    Coded(b);
    Coded(kRunMarker);
    Coded(static_cast<std::uint8_t>(run_length_));
  } else {
    for (int i = 0; i < run_length_; ++i) Coded(b);
  }
  run_byte_ = -1;
  run_length_ = 0;
}

void BinHexEncoder::Raw(std::uint8_t b) {
  if (b == kRunMarker) {
    // The marker itself is written escaped, never as a run.
    EndRun();
    Coded(kRunMarker);
    Coded(0);
    return;
  }
  // The count must fit one byte, so a 256th equal byte starts a new run. With no run pending
  // run_byte_ is -1, which no byte equals.
  if (b == run_byte_ && run_length_ < 255) {
    ++run_length_;
    return;
  }
  EndRun();
  run_byte_ = b;
  run_length_ = 1;
}

// The CRC bytes go through Raw like data, so they may be escaped or join a run; the decoder
// expands them before comparing.
void BinHexEncoder::Crc(ByteSink&) {
  const std::uint16_t crc = crc_;
  Raw(static_cast<std::uint8_t>(crc >> 8));
  Raw(static_cast<std::uint8_t>(crc));
  crc_ = 0;
}

bool BinHexEncoder::Begin(const std::string& name, std::uint32_t data_length, ByteSink& sink) {
  const std::string intro = "(This file must be converted with BinHex 4.0)" + eol_ + eol_ + ":";
  std::memcpy(out_.data(), intro.data(), intro.size());
  used_ = intro.size();
  // The opening ":" counts as a character of the first line, leaving 63 after it.
  column_ = 1;
  // Macintosh names hold at most 63 bytes.
  const std::string mac_name = name.substr(0, 63);
  std::vector<std::uint8_t> h;
  h.push_back(static_cast<std::uint8_t>(mac_name.size()));
  h.insert(h.end(), mac_name.begin(), mac_name.end());
  h.push_back(0);  // version
  for (char c : std::string("????????"))
    h.push_back(static_cast<std::uint8_t>(c));  // type, creator
  h.push_back(0);
  h.push_back(0);  // flags
  for (int shift = 24; shift >= 0; shift -= 8)
    h.push_back(static_cast<std::uint8_t>(data_length >> shift));
  for (int i = 0; i < 4; ++i) h.push_back(0);  // no resource fork
  // Taken over the plain header bytes, as the decoder computes it after expansion.
  crc_ = BinHexCrc(0, h.data(), h.size());
  for (std::uint8_t b : h) Raw(b);
  Crc(sink);
  remaining_ = data_length;
  return Flush(sink);
}

bool BinHexEncoder::Feed(const std::uint8_t* data, std::size_t size, ByteSink& sink) {
  // Bytes beyond the length announced in the header are dropped and stay out of the CRC.
  if (size > remaining_) size = static_cast<std::size_t>(remaining_);
  remaining_ -= size;
  crc_ = BinHexCrc(crc_, data, size);
  for (std::size_t i = 0; i < size; ++i) {
    // Worst case per byte: a run flush of 2 coded bytes, 4 characters and line ends.
    if (used_ + 64 > out_.size() && !Flush(sink)) return false;
    Raw(data[i]);
  }
  return Flush(sink);
}

bool BinHexEncoder::Finish(ByteSink& sink) {
  Crc(sink);  // data fork
  Crc(sink);  // empty resource fork
  // The last CRC bytes are still held as a run and must be coded before the leftover bits are
  // padded.
  EndRun();
  // Fills the last 2 or 4 bits with zeros on the right: 01 becomes 010000, value 16.
  if (bit_count_ > 0) Char(kBinHexChars[(bits_ << (6 - bit_count_)) & 63]);
  out_[used_++] = ':';
  for (char e : eol_) out_[used_++] = e;
  return Flush(sink);
}

}  // namespace mimkelv::decenc
