// The scanner and every decoder it hands out, on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/byte_source.h"
#include "decenc/decoder.h"
#include "decenc/scanner.h"

// Scans the input for attachments, checks the range and name of each, then decodes it into a sink
// whose content is not looked at.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mimkelv::decenc;
  mimkelv::MemorySource source(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto found = Scan(source);
  if (!found) return 0;
  for (const Attachment& a : *found) {
    if (a.begin > a.end || a.end > size || a.name.empty()) __builtin_trap();
    if (a.name.find('/') != std::string::npos || a.name == "..") __builtin_trap();
    NullSink sink;
    // The status is ignored, since arbitrary text may well fail to decode.
    DecodeAttachment(source, a, sink);
  }
  return 0;
}
