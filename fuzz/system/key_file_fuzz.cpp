// Reads the input as a desktop entry and as a mimeapps.list, as the association reads files
// that other programs wrote, and checks that a default set into it reads back first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "system/key_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto groups = mimkelv::ParseKeyFile(text);
  if (const auto exec = mimkelv::FindValue(groups, "Desktop Entry", "Exec")) {
    (void)mimkelv::SplitExec(mimkelv::UnescapeValue(*exec));
  }
  const std::string updated = mimkelv::WithDefaultApplication(text, "text/plain", "new.desktop");
  const auto ids = mimkelv::DefaultApplications(updated, "text/plain");
  if (ids.empty() || ids.front() != "new.desktop") std::abort();
  return 0;
}
