/*
 * Finds yEnc keyword lines in a posting and checks a decoded file against the size and CRC that
 * its closing line states. CheckYencTrailer drives the main path: FindYencTrailer streams the
 * posting from the data start, ParseYencTrailer turns the line found into optional fields, and the
 * decoded file is then measured and hashed. FindYencKeywordLine is a separate search over a
 * ByteSource that reports only an offset. Both searches use FindEqualsY on bounded blocks, so each
 * has to deal with keywords and line starts at block edges.
 */
#include "yenc/yenc_trailer.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <fstream>
#include <memory>
#include <vector>

#include "base/file_ops.h"
#include "yenc/crc32.h"

namespace mimkelv {
namespace {

constexpr std::size_t kBlock = 1 << 20;
constexpr std::size_t kMaxTrailer = 1024;

// The space test keeps a short key from matching inside a longer one: in "=yend size=5 pcrc32=ab",
// the key "crc32=" is found one character into "pcrc32=", has 'p' before it and is passed over. A
// key followed at once by a space or the line's end yields an empty value, which Number rejects.
std::optional<std::string_view> Value(std::string_view line, std::string_view key) {
  std::size_t pos = 0;
  while ((pos = line.find(key, pos)) != std::string_view::npos) {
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

// The first "=y" in p[0, n): in valid yEnc data only keyword lines have it (no standard encoder
// escapes a byte as "y"), so this skips the data fast.
std::size_t FindEqualsY(const char* p, std::size_t n) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i eq = _mm_set1_epi8('=');
  const __m128i y = _mm_set1_epi8('y');
  // Compares 16 neighbouring pairs at once; the second load ends at p[i + 16], hence 17 readable
  // bytes. With n = 40 this runs at i = 0 and 16, and the loop below finishes from 32.
  for (; i + 17 <= n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
    const int mask = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, eq), _mm_cmpeq_epi8(b, y)));
    // Bit k of the mask stands for the pair at i + k, so the lowest set bit is the earliest match.
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  for (; i + 1 < n; ++i) {
    if (p[i] == '=' && p[i + 1] == 'y') return i;
  }
  return std::string_view::npos;
}

template <typename T>
std::optional<T> Number(std::optional<std::string_view> text, int base) {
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
    value = static_cast<T>(value * static_cast<T>(base) + static_cast<T>(d));
  }
  return value;
}

}  // namespace

YencTrailer ParseYencTrailer(std::string_view line) {
  YencTrailer t;
  t.size = Number<std::uint64_t>(Value(line, "size="), 10);
  const bool part = Value(line, "part=").has_value();
  auto crc = Value(line, part ? "pcrc32=" : "crc32=");
  // More than eight hex digits do not fit 32 bits, so such a value is left unset. A part's line
  // without "pcrc32=" also leaves crc unset: its "crc32=" goes to file_crc alone.
  if (crc && crc->size() <= 8) t.crc = Number<std::uint32_t>(crc, 16);
  auto file_crc = Value(line, "crc32=");
  if (file_crc && file_crc->size() <= 8) t.file_crc = Number<std::uint32_t>(file_crc, 16);
  return t;
}

std::optional<YencTrailer> FindYencTrailer(const std::string& posting, std::uint64_t data_start) {
  std::ifstream in(posting, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(static_cast<std::streamoff>(data_start));
  std::vector<char> buf(kBlock + kMaxTrailer);
  std::size_t have = 0;
  bool line_start = true;  // the data start follows a line end
  while (true) {
    // Fewer than kMaxTrailer bytes are carried over from the last round, so a full block still
    // fits behind them.
    in.read(buf.data() + have, static_cast<std::streamsize>(kBlock));
    have += static_cast<std::size_t>(in.gcount());
    const bool eof = !in;
    std::string_view view(buf.data(), have);
    // The last five bytes stay for the next round, since a "=yend" may be cut by the block's edge.
    std::size_t keep_from = have > 5 ? have - 5 : 0;
    for (std::size_t pos = 0; pos < have; ++pos) {
      const std::size_t hit = FindEqualsY(buf.data() + pos, have - pos);
      if (hit == std::string_view::npos) break;
      pos += hit;
      if (have - pos < 5 && !eof) {
        keep_from = pos;
        break;
      }
      if (view.substr(pos, 5) != "=yend") continue;
      const bool at_line_start =
          pos == 0 ? line_start : (buf[pos - 1] == '\n' || buf[pos - 1] == '\r');
      if (!at_line_start) continue;
      std::size_t end = view.find_first_of("\r\n", pos);
      if (end == std::string_view::npos) {
        // A line still open at the edge is moved to the front and completed by the next read,
        // unless it already has kMaxTrailer bytes.
        if (!eof && have - pos < kMaxTrailer) {
          keep_from = pos;
          break;
        }
        end = std::min(have, pos + kMaxTrailer);
      }
      return ParseYencTrailer(view.substr(pos, std::min(end - pos, kMaxTrailer)));
    }
    if (eof) return std::nullopt;
    // Taken before the move overwrites that byte; when nothing is dropped, the earlier answer
    // still holds.
    if (keep_from > 0) line_start = buf[keep_from - 1] == '\n' || buf[keep_from - 1] == '\r';
    std::memmove(buf.data(), buf.data() + keep_from, have - keep_from);
    have -= keep_from;
  }
}

std::optional<std::uint64_t> FindYencKeywordLine(ByteSource& source, std::uint64_t from,
                                                 std::uint64_t to) {
  if (from >= to) return std::nullopt;
  // Each block is read with the byte before it (is the first a line start?) and the one after
  // it (a "=y" across the edge). A short span, a small buffer: a file of many small parts.
  // Blocks grow from a small one: the line looked for is often near.
  const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, to - from)) + 2;
  const auto buf = std::make_unique_for_overwrite<char[]>(room);
  std::size_t block = 4096;
  for (std::uint64_t at = from; at < to; block = std::min(kBlock, 2 * block)) {
    const std::uint64_t start = at == 0 ? 0 : at - 1;
    // With at = 4096 and a block of 8192 well inside the range, this asks for 8194 bytes from
    // 4095.
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(block, to - at) + 1 + (at - start));
    const long long got = source.ReadAt(start, buf.get(), want);
    if (got <= 0) return std::nullopt;
    const std::size_t have = static_cast<std::size_t>(got);
    const std::size_t lead = static_cast<std::size_t>(at - start);  // 0 or 1
    if (have <= lead) return std::nullopt;                          // the source ended
    const std::size_t span =
        std::min({static_cast<std::size_t>(std::min<std::uint64_t>(block, to - at)), have - lead});
    for (std::size_t pos = lead; pos < lead + span && pos + 1 < have;) {
      const std::size_t hit = FindEqualsY(buf.get() + pos, have - pos);
      if (hit == std::string_view::npos) break;
      pos += hit;
      if (pos >= lead + span) break;
      // pos is 0 only at the source's first byte, as later blocks begin their search at lead = 1.
      if (pos == 0 || buf[pos - 1] == '\n' || buf[pos - 1] == '\r') return start + pos;
      ++pos;
    }
    at += span;
  }
  return std::nullopt;
}

YencCheck CheckYencTrailer(const std::string& posting, std::uint64_t data_start,
                           const std::string& decoded) {
  const auto trailer = FindYencTrailer(posting, data_start);
  // A line that gives only file_crc counts as not given, because that value is not compared here.
  if (!trailer || (!trailer->size && !trailer->crc)) return YencCheck::kNotGiven;
  if (trailer->size) {
    const std::int64_t size = FileSize(decoded);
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
      // The running value carries each block into the next; gcount covers the short last one.
      crc = Crc32(crc, buf.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (crc != *trailer->crc) return YencCheck::kCrcMismatch;
  }
  return YencCheck::kOk;
}

}  // namespace mimkelv
