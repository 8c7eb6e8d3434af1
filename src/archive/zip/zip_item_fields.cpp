/*
 * Turns raw record values into the fields a listing shows: a local date text and one flag word
 * merged from DOS bits, Unix mode, name and encryption.
 */
#include "archive/zip/zip_item_fields.h"

#include <sys/stat.h>

#include <cstdio>

#include "archive/zip/zip_item_info.h"

namespace mimkelv {

std::string ZipDateTimeText(std::time_t t) {
  std::tm tm{};
  if (t == static_cast<std::time_t>(-1) || !localtime_r(&t, &tm)) return "00/00/00 00:00";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d %02d:%02d", (tm.tm_mon + 1) % 100,
                tm.tm_mday % 100, tm.tm_year % 100, tm.tm_hour % 100, tm.tm_min % 100);
  return buf;
}

bool IsZipDirectoryName(const std::string& name) { return !name.empty() && name.back() == '/'; }

std::uint32_t ZipItemAttributes(std::uint32_t external, bool unix_made, const std::string& name,
                                bool encrypted) {
  // 0x3F keeps the six DOS bits; external 0x41ED0010 gives 0x10 here, and its upper half 0x41ED is
  // a Unix directory mode that sets the same flag.
  std::uint32_t attributes = external & 0x3F;
  if (unix_made && S_ISDIR(external >> 16)) attributes |= kZipAttrDirectory;
  if (IsZipDirectoryName(name)) attributes |= kZipAttrDirectory;
  if (encrypted) attributes |= kZipAttrEncrypted;
  return attributes;
}

}  // namespace mimkelv
