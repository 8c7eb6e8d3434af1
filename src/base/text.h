// Small text helpers: ASCII case folding, prefix and suffix tests, character counts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mimkelv {

std::string ToLowerAscii(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
bool EndsWithNoCase(std::string_view s, std::string_view suffix);

// The last n characters of s (all of s when it is shorter), counted in UTF-8 code points.
std::string LastChars(std::string_view s, std::size_t n);

// The first n characters of s, counted in UTF-8 code points.
std::string FirstChars(std::string_view s, std::size_t n);

// The number of UTF-8 code points in s (a stray byte counts as one).
std::size_t CharCount(std::string_view s);

// The length of the UTF-8 sequence at s[i], or 0 when none starts there (a stray or cut byte, an
// overlong form, a surrogate, a value past U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i);
bool IsValidUtf8(std::string_view s);

// A name or title from a file, made safe for a terminal: control characters (C0 and DEL) are
// shown as "?", so that no escape sequence in a file reaches the screen.
std::string Printable(std::string s);

// A path as a URI carries it (RFC 2396): every byte but the unreserved ones and
// "!$&'()*+,-./:=@_~" as %XX, upper-case, as the desktop's libraries escape it.
std::string EscapeUriPath(std::string_view path);

// Appends code point cp (below U+10000) to out in UTF-8.
void AppendUtf8(std::string& out, std::uint32_t cp);

}  // namespace mimkelv
