// MIME headers: the header block of an entity read line by line with one set of bounds, and
// header values, a main value with parameters (RFC 2045, RFC 2231 extended and continued
// parameters) and RFC 2047 encoded words, all given as UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/byte_source.h"

namespace mimkelv::decenc {

struct HeaderValue {
  std::string value;                          // lower-cased, e.g. "multipart/mixed"
  std::map<std::string, std::string> params;  // lower-cased name -> UTF-8 value
  // Charsets named in the parameters that could not be used (their bytes were guessed at).
  std::map<std::string, std::string> unknown_charsets;  // lower-cased name -> the charset
  std::string Param(const std::string& name) const {
    const auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
  }
};

// Bounds that keep a hostile header block from growing memory: a field or folded line that
// would pass them is dropped (a single line longer than kMaxHeaderBytes among them).
inline constexpr std::size_t kMaxHeaderFields = 1000;
inline constexpr std::size_t kMaxHeaderBytes = 1 << 18;

// "Name: value" with a name of printable characters other than blanks and ":".
bool IsHeaderFieldLine(std::string_view line);

// The fields of one header block, fed one line (without its line break) at a time.
class HeaderBlock {
 public:
  void Clear();
  bool empty() const { return fields_.empty(); }
  // A line that begins with a blank continues the last field: true when it was taken as such
  // (also when the bounds drop it), false when it is no continuation or there is no field.
  bool Fold(std::string_view line);
  // Adds a line that IsHeaderFieldLine accepts.
  void Add(std::string_view line);
  // The text after the colon of the first field of this lower-case name that is not empty (after
  // trim, when given), as written; empty when there is none.
  using Trimmer = std::string_view (*)(std::string_view);
  std::string_view Value(std::string_view name, Trimmer trim = nullptr) const;
  bool Has(std::string_view name) const;

 private:
  std::vector<std::pair<std::string, std::string>> fields_;  // lower-cased name, raw value
  std::size_t bytes_ = 0;
};

HeaderValue ParseHeaderValue(std::string_view raw);

// A part of a message sent in parts (RFC 2046 5.2.2): Content-Type "message/partial" with its
// "id", "number" (from 1) and, at least in the last part, "total".
struct MessagePartial {
  std::string id;
  std::uint64_t number = 0;
  std::optional<std::uint64_t> total;
  std::uint64_t body = 0;  // where the part's body starts (ReadMessagePartial)
};
inline constexpr std::uint64_t kMaxPartialNumber = 1 << 20;

// From a parsed Content-Type value; nullopt unless it is a usable message/partial one.
std::optional<MessagePartial> ParseMessagePartial(const HeaderValue& content_type);
// From the header block at the start of message.
std::optional<MessagePartial> ReadMessagePartial(ByteSource& message);

// Decodes RFC 2047 encoded words (B and Q, adjacent words joined); other bytes are read as
// GuessToUtf8 reads them.
// *unknown_charset, when given, receives a charset named there that could not be used.
std::string DecodeEncodedWords(std::string_view text, std::string* unknown_charset = nullptr);

}  // namespace mimkelv::decenc
