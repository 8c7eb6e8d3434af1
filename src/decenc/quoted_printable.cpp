#include "decenc/quoted_printable.h"

#include <array>
#include <cstring>

namespace mimkelv::decenc {
namespace {

constexpr std::size_t kOutSize = 1 << 16;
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
  std::size_t i = 0;
  while (i < size) {
    // Room for the longest single step: held blanks plus a few bytes.
    if (used_ + blanks_.size() + eq_blanks_.size() + 8 > out_.size()) {
      if (!Flush(sink)) return false;
      if (blanks_.size() + eq_blanks_.size() + 8 > out_.size()) out_.resize(blanks_.size() + eq_blanks_.size() + 8);
    }
    const char c = data[i];
    switch (state_) {
      case State::kText: {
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
          if (blanks_.size() >= kMaxHeldBlanks) PutBlanks();
          blanks_.push_back(c);
        } else if (c == '\r') {
          state_ = State::kCr;
        } else if (c == '\n') {
          blanks_.clear();
          Put('\n');
        } else {  // '='
          PutBlanks();
          state_ = State::kEq;
        }
        ++i;
        break;
      }
      case State::kCr:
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
      case State::kEq:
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
      case State::kEqHex:
        if (HexValue(c) >= 0) {
          Put(static_cast<char>(HexValue(hex_) * 16 + HexValue(c)));
          ++i;
        } else {
          Put('=');
          Put(hex_);
        }
        state_ = State::kText;
        break;
      case State::kEqBlank:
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
      case State::kEqCr:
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
