/*
 * Keeps one yes-or-no setting as a file's content, where the mark in the first field means on and
 * an empty file means off.
 */
#include "app/settings_files.h"

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text_files.h"

namespace mimkelv {

bool ReadXpSwitch(const std::string& app_dir) {
  const std::string path = DirPrefix(app_dir) + kXpSwitchFile;
  CreateIfMissing(path);
  const auto field = ReadFirstField(path);
  // A file without a first field, such as one just created, counts as unchecked.
  return field && *field == kXpCheckedMark;
}

bool WriteXpSwitch(const std::string& app_dir, bool checked) {
  const std::string path = DirPrefix(app_dir) + kXpSwitchFile;
  CreateIfMissing(path);
  if (checked) return WriteLinesCrLf(path, {kXpCheckedMark});
  return WriteFileAtomic(path, "");
}

void EnsureConfigDc(const std::string& app_dir) {
  CreateIfMissing(DirPrefix(app_dir) + kConfigDcFile);
}

}  // namespace mimkelv
