// Text in the character sets that mail uses for names, converted to UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace mimkelv::decenc {

// Converts bytes in the named charset to UTF-8. UTF-8, US-ASCII, ISO-8859-1, ISO-8859-15 and
// Windows-1252 are known; an unknown or empty charset is read as GuessToUtf8 reads it.
std::string CharsetToUtf8(std::string_view bytes, std::string_view charset);

// Bytes that carry no charset: UTF-8 when they are valid UTF-8, else Windows-1252.
std::string GuessToUtf8(std::string_view bytes);

}  // namespace mimkelv::decenc
