// The fields of ZipItemInfo worked out from a record, the same for the library's listing and
// the streamed one.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace mimkelv {

// "MM/DD/YY HH:MM" in local time; "00/00/00 00:00" when t is -1 or cannot be converted.
std::string ZipDateTimeText(std::time_t t);

// A stored name that ends in "/" names a directory.
bool IsZipDirectoryName(const std::string& name);

// The attribute flags from the external attributes (DOS bits; a directory mode when unix_made),
// the name and the encryption.
std::uint32_t ZipItemAttributes(std::uint32_t external, bool unix_made, const std::string& name,
                                bool encrypted);

}  // namespace mimkelv
