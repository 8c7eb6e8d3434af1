// The names decoded files are saved under: declared names reduced to a plain file name,
// and made names for attachments that declare none.
#pragma once

#include <string>
#include <string_view>

#include "base/file_ops.h"

namespace mimkelv::decenc {

// The longest name written, in bytes.
inline constexpr std::size_t kMaxNameBytes = kMaxFileNameBytes;

// What a cut-off or checksum-failed output is kept under: its name and this, fitted.
inline constexpr char kDamagedSuffix[] = ".damaged";
std::string DamagedFileName(std::string_view name);

// A plain name from a declared one: directory parts, "..", control characters, leading and
// trailing blanks and dots go; ";" (the name list separator) becomes "_"; a name longer than
// kMaxNameBytes is shortened before its extension, on a character boundary. May be empty.
std::string PlainName(std::string_view declared);

// "attachment<number><extension for the content type>".
std::string MadeName(int number, std::string_view content_type);

}  // namespace mimkelv::decenc
