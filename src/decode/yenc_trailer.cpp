/*
 * Finds the "=yend" line of a posting and checks a decoded file against the size and CRC-32 it
 * gives. FindYencTrailer searches in blocks, carrying a tail over so that a line split between two
 * reads is seen whole, and ParseYencTrailer picks out the fields. CheckYencTrailer then compares
 * the size first and reads the decoded file only if a checksum is given.
 */
#include "decode/yenc_trailer.h"

#include <array>
#include <cstring>
#include <fstream>
#include <vector>

#include "base/file_ops.h"

namespace mimkelv {
namespace {

constexpr std::size_t kBlock = 1 << 20;
constexpr std::size_t kMaxTrailer = 1024;

std::optional<std::string_view> Value(std::string_view line, std::string_view key) {
  std::size_t pos = 0;
  while ((pos = line.find(key, pos)) != std::string_view::npos) {
    // The key must follow a blank, so "crc32=" is not found inside "pcrc32=". The value runs to
    // the next blank or the line's end.
    if (pos > 0 && line[pos - 1] == ' ') {
      const std::size_t start = pos + key.size();
      std::size_t end = line.find(' ', start);
      if (end == std::string_view::npos) end = line.size();
      return line.substr(start, end - start);
    }
    pos += key.size();
  }
  return std::nullopt;
}

template <typename T>
std::optional<T> Number(std::optional<std::string_view> text, int base) {
  // The largest 64-bit number has 20 decimal digits. Empty text and any foreign character give no
  // number either.
  if (!text || text->empty() || text->size() > 20) return std::nullopt;
  T value = 0;
  for (char ch : *text) {
    int d;
    if (ch >= '0' && ch <= '9') {
      d = ch - '0';
    } else if (base == 16 && ch >= 'a' && ch <= 'f') {
      d = ch - 'a' + 10;
    } else if (base == 16 && ch >= 'A' && ch <= 'F') {
      d = ch - 'A' + 10;
    } else {
      return std::nullopt;
    }
    // "1f" in base 16 gives 1, then 1 * 16 + 15 = 31.
    value = static_cast<T>(value * static_cast<T>(base) + static_cast<T>(d));
  }
  return value;
}

using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

// Eight tables: eight bytes a step (slicing by eight).
const CrcTables& Tables() {
  // Built once, on the first call; C++ makes this initialisation thread-safe.
  static const CrcTables tables = [] {
    CrcTables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[0][i] = c;
    }
    for (std::uint32_t i = 0; i < 256; ++i) {
      // t[k][i] is the remainder of byte i followed by k zero bytes. It builds on t[k - 1][i] and
      // on a complete t[0], hence the separate loop before.
      for (std::size_t k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    }
    return t;
  }();
  return tables;
}

}  // namespace

std::uint32_t Crc32(std::uint32_t crc, const unsigned char* data, std::size_t n) {
  const CrcTables& t = Tables();
  // Start with 0 and pass each result back in for the next piece: this inversion undoes the one at
  // the return.
  crc = ~crc;
  for (; n >= 8; n -= 8, data += 8) {
    const std::uint32_t lo =
        crc ^
        (static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
         static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24);
    // The first byte has seven more after it in this step and so uses table 7; the last uses table
    // 0.
    crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
          t[3][data[4]] ^ t[2][data[5]] ^ t[1][data[6]] ^ t[0][data[7]];
  }
  for (; n > 0; --n, ++data) crc = t[0][(crc ^ *data) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

YencTrailer ParseYencTrailer(std::string_view line) {
  YencTrailer t;
  t.size = Number<std::uint64_t>(Value(line, "size="), 10);
  // In a multipart posting "crc32=" covers the whole file and "pcrc32=" this part, so only the
  // latter fits the decoded part.
  const bool part = Value(line, "part=").has_value();
  auto crc = Value(line, part ? "pcrc32=" : "crc32=");
  // More than 8 hex digits do not fit in 32 bits; the checksum then counts as not given.
  if (crc && crc->size() <= 8) t.crc = Number<std::uint32_t>(crc, 16);
  return t;
}

std::optional<YencTrailer> FindYencTrailer(const std::string& posting, std::uint64_t data_start) {
  std::ifstream in(posting, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(static_cast<std::streamoff>(data_start));
  // Fewer than kMaxTrailer bytes are carried over, so a full block always fits behind them.
  std::vector<char> buf(kBlock + kMaxTrailer);
  std::size_t have = 0;
  bool line_start = true;  // the data start follows a line end
  while (true) {
    in.read(buf.data() + have, static_cast<std::streamsize>(kBlock));
    have += static_cast<std::size_t>(in.gcount());
    const bool eof = !in;
    std::string_view view(buf.data(), have);
    // Keeps the last 5 bytes, so a marker split as "=ye" and "nd" is whole in the next pass.
    std::size_t keep_from = have > 5 ? have - 5 : 0;
    for (std::size_t pos = 0; pos < have; ++pos) {
      const void* hit = ::memmem(buf.data() + pos, have - pos, "=yend", 5);
      if (!hit) break;
      pos = static_cast<std::size_t>(static_cast<const char*>(hit) - buf.data());
      const bool at_line_start =
          pos == 0 ? line_start : (buf[pos - 1] == '\n' || buf[pos - 1] == '\r');
      // "=yend" within a line is data; the search goes on one byte further.
      if (!at_line_start) continue;
      std::size_t end = view.find_first_of("\r\n", pos);
      if (end == std::string_view::npos) {
        // The line end may be in the next block: keep everything from the marker and read on. At
        // the end of the file, or after 1024 bytes, the line is taken as it stands.
        if (!eof && have - pos < kMaxTrailer) {
          keep_from = pos;
          break;
        }
        end = std::min(have, pos + kMaxTrailer);
      }
      return ParseYencTrailer(view.substr(pos, std::min(end - pos, kMaxTrailer)));
    }
    if (eof) return std::nullopt;
    // With nothing dropped the first byte is the same, and line_start still holds for it.
    if (keep_from > 0) line_start = buf[keep_from - 1] == '\n' || buf[keep_from - 1] == '\r';
    std::memmove(buf.data(), buf.data() + keep_from, have - keep_from);
    have -= keep_from;
  }
}

YencCheck CheckYencTrailer(const std::string& posting, std::uint64_t data_start,
                           const std::string& decoded) {
  const auto trailer = FindYencTrailer(posting, data_start);
  // One of the two values is enough for a check; with neither there is nothing to compare.
  if (!trailer || (!trailer->size && !trailer->crc)) return YencCheck::kNotGiven;
  if (trailer->size) {
    const std::int64_t size = FileSize(decoded);
    // A negative size means it could not be determined, and counts as a mismatch.
    if (size < 0 || static_cast<std::uint64_t>(size) != *trailer->size) {
      return YencCheck::kSizeMismatch;
    }
  }
  if (trailer->crc) {
    std::ifstream in(decoded, std::ios::binary);
    std::vector<unsigned char> buf(kBlock);
    std::uint32_t crc = 0;
    while (in) {
      in.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(buf.size()));
      // The last read is short and ends the loop, but gcount() still feeds its bytes in.
      crc = Crc32(crc, buf.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (crc != *trailer->crc) return YencCheck::kCrcMismatch;
  }
  return YencCheck::kOk;
}

}  // namespace mimkelv
