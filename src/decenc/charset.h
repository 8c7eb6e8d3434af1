// Text in the character sets that mail uses for names, converted to UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace mimkelv::decenc {

// Converts bytes in the named charset to UTF-8: every charset the C library's converters know
// (koi8-r, windows-1251, shift_jis, iso-2022-jp, gb18030, big5, ...). An unknown or empty
// charset, or bytes that are no text in theirs, are read as GuessToUtf8 reads them.
// *unknown, when given, is set when a charset was named but could not be used.
std::string CharsetToUtf8(std::string_view bytes, std::string_view charset,
                          bool* unknown = nullptr);

// Bytes that carry no charset: UTF-8 when they are valid UTF-8, else Windows-1252.
std::string GuessToUtf8(std::string_view bytes);

}  // namespace mimkelv::decenc
