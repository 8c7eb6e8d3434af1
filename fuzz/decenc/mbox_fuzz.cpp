// Mailbox splitting and the unquoting message source: ranges stay inside the input, in order,
// and a message read in pieces, backwards included, gives the bytes of one sequential read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/byte_source.h"
#include "decenc/mbox.h"

namespace {

std::string ReadAll(mimkelv::ByteSource& s, std::size_t step) {
  std::string out;
  char buf[4096];
  for (;;) {
    const long long n = s.ReadAt(out.size(), buf, step);
    if (n <= 0) return out;
    out.append(buf, static_cast<std::size_t>(n));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mimkelv::decenc;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  mimkelv::MemorySource source(text);
  MboxReader reader(source);
  MboxMessage m;
  std::uint64_t last_end = 0;
  std::uint64_t count = 0;
  while (reader.Next(&m)) {
    if (m.begin > m.end || m.end > size || m.begin < last_end) __builtin_trap();
    if (m.index != ++count) __builtin_trap();
    last_end = m.end;
    MboxMessageSource whole(source, m.begin, m.end, m.unquote);
    const std::string once = ReadAll(whole, sizeof(long));
    if (once.size() > m.end - m.begin) __builtin_trap();
    MboxMessageSource pieces(source, m.begin, m.end, m.unquote);
    const std::size_t step = 1 + (size % 13);  // at most sizeof buf
    std::string again;
    char buf[16];
    char back = 0;
    while (again.size() < once.size()) {
      // Each piece after a look back to the start.
      const long long n = pieces.ReadAt(again.size(), buf, step);
      if (n <= 0) __builtin_trap();
      again.append(buf, static_cast<std::size_t>(n));
      if (pieces.ReadAt(0, &back, 1) != 1 || back != once[0]) __builtin_trap();
    }
    if (again != once) __builtin_trap();
  }
  return 0;
}
