// Header values: parameters, RFC 2231 sections, RFC 2047 words; names stay plain and valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "decenc/charset.h"
#include "decenc/mime_headers.h"
#include "decenc/names.h"

// Parses the input as one header value and traps if a parameter value or the decoded words are not
// valid UTF-8, or if a plain name is too long or holds a slash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mimkelv::decenc;
  using mimkelv::IsValidUtf8;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const HeaderValue v = ParseHeaderValue(text);
  for (const auto& [name, value] : v.params) {
    if (!IsValidUtf8(value)) __builtin_trap();
    const std::string plain = PlainName(value);
    // The limit counts bytes, not characters, so multi-byte UTF-8 letters use it up faster.
    if (plain.size() > kMaxNameBytes || plain.find('/') != std::string::npos) __builtin_trap();
  }
  if (!IsValidUtf8(DecodeEncodedWords(text))) __builtin_trap();
  return 0;
}
