#include "decenc/names.h"

#include "base/file_ops.h"
#include "decenc/content_types.h"

namespace mimkelv::decenc {
namespace {

// Cuts s to at most n bytes without splitting a UTF-8 sequence.
std::string_view CutUtf8(std::string_view s, std::size_t n) {
  if (s.size() <= n) return s;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

}  // namespace

std::string PlainName(std::string_view declared) {
  std::string name = SafeFileName(declared);
  for (char& c : name)
    if (c == ';') c = '_';
  if (name.size() > kMaxNameBytes) {
    const auto dot = name.rfind('.');
    std::string ext = (dot != std::string::npos && name.size() - dot <= 16) ? name.substr(dot) : "";
    const std::string_view stem = CutUtf8(
        std::string_view(name).substr(0, name.size() - ext.size()), kMaxNameBytes - ext.size());
    name = std::string(stem) + ext;
    name = SafeFileName(name);  // the cut may leave a trailing blank or dot
  }
  return name;
}

std::string MadeName(int number, std::string_view content_type) {
  return "attachment" + std::to_string(number) + ExtensionForContentType(content_type);
}

}  // namespace mimkelv::decenc
