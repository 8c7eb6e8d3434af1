// The check a yEnc posting's "=yend" line offers: the size and the CRC-32 of the decoded bytes
// ("pcrc32" for a part, "crc32" for a whole file).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/byte_source.h"

namespace mimkelv {

enum class YencCheck { kNotGiven, kOk, kSizeMismatch, kCrcMismatch };

struct YencTrailer {
  std::optional<std::uint64_t> size;
  std::optional<std::uint32_t> crc;  // pcrc32 when the line has "part=", else crc32
  // A part's line may end a posting and give the whole file's crc32 as well.
  std::optional<std::uint32_t> file_crc;
};

// The values of one "=yend" line.
YencTrailer ParseYencTrailer(std::string_view line);

// The first "=yend" line at a line start after data_start, or nullopt.
std::optional<YencTrailer> FindYencTrailer(const std::string& posting, std::uint64_t data_start);

// The first line in [from, to) of source that begins with "=y": in valid yEnc data only keyword
// lines do, so this passes over a posting's data fast to the "=yend" line that ends it (or the
// next "=ybegin" when it has none). from counts as a line start when it is 0 or follows a line
// break. Memory stays bounded whatever the span; nullopt when there is none or a read fails.
std::optional<std::uint64_t> FindYencKeywordLine(ByteSource& source, std::uint64_t from,
                                                 std::uint64_t to);

// Compares the decoded file with its posting's "=yend" line.
YencCheck CheckYencTrailer(const std::string& posting, std::uint64_t data_start,
                           const std::string& decoded);

}  // namespace mimkelv
