#include "decenc/quoted_printable.h"

#include <algorithm>
#include <cstring>

#include "decenc/kernel_levels.h"
#include "decenc/kernels.h"
#include "decenc/quoted_printable_run.h"

namespace mimkelv::decenc {
namespace {

// Decoded bytes are written in batches of this size: each write has costs of its own in the file
// system, and batches of 64 KiB made a whole decode markedly slower.
constexpr std::size_t kOutSize = 1 << 18;
// Blanks held back longer than this are passed through: a pathological run must not grow memory.
constexpr std::size_t kMaxHeldBlanks = 1 << 16;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The scalar kernel copies one byte at a time.
struct OneByOne {
  static constexpr bool kCopies32 = false;
};

}  // namespace

std::size_t QpTextRunScalar(const char* data, std::size_t i, std::size_t stop, std::size_t size,
                            std::uint8_t*& out) {
  return QpTightRun<OneByOne>(data, i, stop, size, out);
}

QuotedPrintableDecoder::QuotedPrintableDecoder()
    : kernels_(&DecencKernelTables().Active()), out_(kOutSize) {}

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
  const auto text_run = kernels_->qp_text_run;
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
          i = text_run(data, i, stop, size, o);
          used_ = static_cast<std::size_t>(o - out_.data());
          if (i >= size) break;
          if (i >= stop) continue;  // flush first
        }
        const char c = data[i];
        if (!kQpChars.special[static_cast<unsigned char>(c)]) {
          PutBlanks();
          // Copy the plain run at once.
          std::size_t j = i;
          const std::size_t room = out_.size() - used_;
          while (j < size && j - i < room && !kQpChars.special[static_cast<unsigned char>(data[j])])
            ++j;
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
