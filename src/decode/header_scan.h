// The inspection's look at every Content-Transfer-Encoding line of a file: a line longer than
// 70 characters may hide harmful content, and parts whose data lines have 60 characters are
// counted. It sees the file's bytes as another reader passes them (the decode's one read), or
// reads them itself, and looks more closely only at the few lines that begin a header.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "base/byte_source.h"
#include "decenc/one_pass.h"

namespace mimkelv {

class HeaderScan {
 public:
  // suspicious is called with each line longer than 70 characters; true stops the scan.
  using Suspicious = std::function<bool(const std::string& line)>;
  HeaderScan(ByteSource& source, Suspicious suspicious)
      : source_(source), suspicious_(std::move(suspicious)) {}

  // Bytes [offset, offset + n) of the source, passed in order from the start. Lines in coded
  // stretches are passed over: they hold no header unless their attachment fails, and then
  // ScanRange looks at them. False when the scan was stopped.
  bool See(std::uint64_t offset, const char* data, std::size_t n,
           std::span<const decenc::CodedSpan> coded = {});
  // The whole source at once; false when stopped.
  bool ScanAll();
  // The lines of [from, to) (from a line start), read from the source.
  bool ScanRange(std::uint64_t from, std::uint64_t to);

  // Parts whose fourth field after the Content-Transfer-Encoding line has 60 characters.
  int SixtyCharParts() const { return sixty_; }

 private:
  bool Examine(std::uint64_t line_start);
  bool Candidate(std::uint64_t offset, const char* data, std::size_t n, std::size_t i);
  ByteSource& source_;
  Suspicious suspicious_;
  int sixty_ = 0;
  bool at_line_start_ = true;  // the byte before the next one seen ends a line
  std::uint64_t resume_ = 0;   // lines before this were read as the fields of a header
  bool stopped_ = false;
};

}  // namespace mimkelv
