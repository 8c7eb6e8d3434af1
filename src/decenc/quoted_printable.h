// Quoted-printable (RFC 2045) decoding with exact bytes: soft line breaks vanish, hard line
// breaks stay as the message has them, trailing blanks before a line break are dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "decenc/byte_sink.h"
#include "decenc/status.h"

namespace mimkelv::decenc {

struct DecencKernels;

class QuotedPrintableDecoder {
 public:
  QuotedPrintableDecoder();
  bool Feed(const char* data, std::size_t size, ByteSink& sink);
  DecodeStatus Finish(ByteSink& sink);

 private:
  enum class State { kText, kCr, kEq, kEqHex, kEqBlank, kEqCr };
  void Put(char c);
  void PutBlanks();
  bool Flush(ByteSink& sink);
  const DecencKernels* kernels_;  // the kernel level's, when the decoder was made
  State state_ = State::kText;
  char hex_ = 0;
  std::string blanks_;     // blanks that may still turn out to be trailing
  std::string eq_blanks_;  // blanks after "=" that may still end in a soft break
  std::vector<std::uint8_t> out_;
  std::size_t used_ = 0;
  DecodeStatus status_ = DecodeStatus::kOk;
};

}  // namespace mimkelv::decenc
