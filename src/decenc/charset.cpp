/*
 * Turns bytes in a named charset into UTF-8. CharsetToUtf8 normalizes the name, handles UTF-8,
 * ASCII and three Western single-byte sets itself, and leaves other names to iconv. Whatever
 * cannot be converted that way falls back to GuessToUtf8, so a caller gets text in each case and
 * learns of the fallback through *unknown.
 */
#include "decenc/charset.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <optional>

#include "base/text.h"

namespace mimkelv::decenc {
namespace {

// Windows-1252 0x80..0x9F; zero marks the five unassigned positions (kept as Latin-1).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Differs from Latin-1 in these eight positions; other bytes are their own code points.
std::uint32_t Latin9(unsigned char c) {
  switch (c) {
    case 0xA4:
      return 0x20AC;
    case 0xA6:
      return 0x0160;
    case 0xA8:
      return 0x0161;
    case 0xB4:
      return 0x017D;
    case 0xB8:
      return 0x017E;
    case 0xBC:
      return 0x0152;
    case 0xBD:
      return 0x0153;
    case 0xBE:
      return 0x0178;
    default:
      return c;
  }
}

// Gives every byte a code point, so reading as Windows-1252 cannot fail: 0x93 becomes U+201C, and
// the unassigned 0x81 stays U+0081.
std::uint32_t Cp1252(unsigned char c) {
  if (c >= 0x80 && c < 0xA0 && kCp1252High[c - 0x80] != 0) return kCp1252High[c - 0x80];
  return c;
}

template <typename Map>
std::string SingleByte(std::string_view bytes, Map map) {
  std::string out;
  // Only an estimate: a character such as U+20AC takes three bytes, and the string then grows.
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) AppendUtf8(out, map(c));
  return out;
}

std::string NormalCharset(std::string_view charset) {
  std::string c = ToLowerAscii(charset);
  // RFC 2231 allows a language after "*" in encoded words.
  const auto star = c.find('*');
  // "ISO-8859-1*EN" becomes "iso-8859-1".
  if (star != std::string::npos) c.resize(star);
  return c;
}

// Any other charset through the C library's converters; nullopt when it knows no such charset
// or the bytes are not text in it.
std::optional<std::string> Iconv(std::string_view bytes, const std::string& charset) {
  if (charset.empty()) return std::nullopt;
  const iconv_t cd = iconv_open("UTF-8", charset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // iconv wants a pointer to non-const characters, hence the copy.
  std::string in(bytes);
  std::string out(bytes.size() * 4 + 16, '\0');
  char* in_p = in.data();
  std::size_t in_left = in.size();
  char* out_p = out.data();
  std::size_t out_left = out.size();
  bool ok = true;
  while (in_left > 0 && ok) {
    if (iconv(cd, &in_p, &in_left, &out_p, &out_left) == static_cast<std::size_t>(-1)) {
      // A full output buffer is no failure: it is doubled and conversion goes on from in_p.
      // Resizing may move the buffer, so out_p is worked out afresh. Other errors, such as an
      // invalid or cut-off sequence, reject the whole text.
      if (errno == E2BIG) {
        const std::size_t used = out.size() - out_left;
        out.resize(out.size() * 2);
        out_p = out.data() + used;
        out_left = out.size() - used;
      } else {
        ok = false;
      }
    }
  }
  // The shift back to the initial state (ISO-2022-JP).
  if (ok && iconv(cd, nullptr, nullptr, &out_p, &out_left) == static_cast<std::size_t>(-1)) {
    ok = false;
  }
  iconv_close(cd);
  if (!ok) return std::nullopt;
  // Cuts off the part of the buffer that was not filled.
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace

std::string GuessToUtf8(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return SingleByte(bytes, Cp1252);
}

std::string CharsetToUtf8(std::string_view bytes, std::string_view charset, bool* unknown) {
  const std::string c = NormalCharset(charset);
  if (unknown) *unknown = false;
  if (c == "utf-8" || c == "utf8" || c == "us-ascii" || c == "ascii") {
    if (IsValidUtf8(bytes)) return std::string(bytes);
    // Mislabelled text: keep valid sequences, read stray bytes as Windows-1252.
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
      const std::size_t n = Utf8SequenceLength(bytes, i);
      // Zero means no valid sequence starts here. A lone 0xE9 before a space becomes U+00E9, and
      // reading resumes at the next byte.
      if (n == 0) {
        AppendUtf8(out, Cp1252(static_cast<unsigned char>(bytes[i])));
        ++i;
      } else {
        out.append(bytes.substr(i, n));
        i += n;
      }
    }
    return out;
  }
  if (c == "iso-8859-1" || c == "iso8859-1" || c == "latin1" || c == "l1" || c == "iso_8859-1")
    return SingleByte(bytes, [](unsigned char b) { return std::uint32_t{b}; });
  if (c == "iso-8859-15" || c == "iso8859-15" || c == "latin-9" || c == "latin9")
    return SingleByte(bytes, Latin9);
  if (c == "windows-1252" || c == "cp1252" || c == "x-cp1252") return SingleByte(bytes, Cp1252);
  if (auto text = Iconv(bytes, c); text && IsValidUtf8(*text)) return *text;
  // Also set when iconv knows the charset but the bytes do not fit it; an empty name is not
  // reported.
  if (unknown && !c.empty()) *unknown = true;
  return GuessToUtf8(bytes);
}

}  // namespace mimkelv::decenc
