/*
 * Compares, cuts, checks and escapes text held as bytes. Case folding touches ASCII letters only.
 * LastChars and FirstChars find character borders by skipping continuation bytes and do not check
 * the text, while Utf8SequenceLength decodes strictly and IsValidUtf8 steps through a string with
 * it. Nothing is shared between calls, and the texts returned are copies.
 */
#include "base/text.h"

namespace mimkelv {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Ignores the locale; bytes above 0x7F pass unchanged, so UTF-8 sequences stay whole.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string ToLowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.starts_with(prefix); }

bool EndsWith(std::string_view s, std::string_view suffix) { return s.ends_with(suffix); }

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  // The size test comes first, as the subtraction would wrap for a suffix longer than s.
  return s.size() >= suffix.size() && EqualsNoCase(s.substr(s.size() - suffix.size()), suffix);
}

std::size_t CharCount(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s) {
    if (!IsContinuation(c)) ++n;
  }
  return n;
}

std::string LastChars(std::string_view s, std::size_t n) {
  std::size_t start = s.size();
  std::size_t taken = 0;
  while (start > 0 && taken < n) {
    --start;
    while (start > 0 && IsContinuation(static_cast<unsigned char>(s[start]))) --start;
    ++taken;
  }
  return std::string(s.substr(start));
}

std::string FirstChars(std::string_view s, std::size_t n) {
  std::size_t end = 0;
  std::size_t taken = 0;
  while (end < s.size() && taken < n) {
    ++end;
    while (end < s.size() && IsContinuation(static_cast<unsigned char>(s[end]))) ++end;
    ++taken;
  }
  return std::string(s.substr(0, end));
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    // U+20AC becomes E2 82 AC: the top 4 bits, the middle 6, the low 6.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// i must be below s.size(), as s[i] is read at once.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  std::size_t n;
  std::uint32_t cp;
  if ((c & 0xE0) == 0xC0) {
    n = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4;
    cp = c & 0x07;
  } else {
    // A continuation byte or one from 0xF8 up cannot begin a sequence.
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (d & 0x3F);
  }
  // The smallest value that needs n bytes, indexed by n. C0 80 decodes to 0, below 0x80, and is
  // refused as overlong.
  static constexpr std::uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = Utf8SequenceLength(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// Works byte for byte, so the length stays the same; tabs and line breaks become "?" too, and
// bytes from 0x80 up are kept.
std::string Printable(std::string s) {
  for (char& c : s) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return s;
}

std::string EscapeUriPath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  static constexpr std::string_view kKept = "!$&'()*+,-./:=@_~";
  std::string out;
  out.reserve(path.size());
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       kKept.find(ch) != std::string_view::npos;
    if (plain) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace mimkelv
