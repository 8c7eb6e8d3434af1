/*
 * Builds the names under which decoded files are stored, keeping declared and damaged ones within
 * kMaxNameBytes.
 */
#include "decenc/names.h"

#include "base/file_ops.h"
#include "decenc/content_types.h"

namespace mimkelv::decenc {
std::string PlainName(std::string_view declared) {
  std::string name = SafeFileName(declared);
  // SafeFileName() has already run, so this replaces any ";" that is left in its result.
  for (char& c : name)
    if (c == ';') c = '_';
  if (name.size() > kMaxNameBytes) {
    name = SafeFileName(FitFileName(name, kMaxNameBytes));  // the cut may leave a trailing dot
  }
  return name;
}

std::string DamagedFileName(std::string_view name) {
  return FitFileName(std::string(name) + kDamagedSuffix, kMaxNameBytes);
}

std::string MadeName(int number, std::string_view content_type) {
  return "attachment" + std::to_string(number) + ExtensionForContentType(content_type);
}

}  // namespace mimkelv::decenc
