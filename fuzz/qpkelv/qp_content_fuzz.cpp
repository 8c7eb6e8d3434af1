// Looks for quoted-printable content in the input, as qpkelv does before it decodes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/byte_source.h"
#include "qpkelv/qp_content.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mimkelv::MemorySource source(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto found = mimkelv::qpkelv::FindQuotedPrintable(source);
  (void)found;
  return 0;
}
