/*
 * Passes bytes on to an AtomicFileWriter that is held only from a successful Open until the next
 * Commit or Abort. While file_ is null, Write returns false and Commit an empty path.
 */
#include "decenc/output_file.h"

#include "base/file_ops.h"
#include "base/path_rules.h"

namespace mimkelv::decenc {
namespace {

constexpr int kNameAttempts = 1000;

}  // namespace

OutputFile::~OutputFile() { Abort(); }

bool OutputFile::Open(const std::string& dir, const std::string& name, mode_t mode,
                      Place intent) {
  Abort();
  dir_ = dir.empty() ? "." : dir;
  name_ = name;
  // kFreeName and kExact both open with kNever; Commit goes by its own place argument and does not
  // compare it with intent.
  file_ = std::make_unique<AtomicFileWriter>(
      DirPrefix(dir_) + name_, mode,
      intent == Place::kReplace ? Overwrite::kReplace : Overwrite::kNever);
  if (file_->ok()) return true;
  file_.reset();
  return false;
}

bool OutputFile::Write(const std::uint8_t* data, std::size_t size) {
  return file_ && file_->Write(data, size);
}

std::string OutputFile::Commit(Place place) {
  if (!file_) return {};
  std::string final_path;
  if (place == Place::kReplace || place == Place::kExact) {
    final_path = DirPrefix(dir_) + name_;
    const Overwrite overwrite = place == Place::kReplace ? Overwrite::kReplace : Overwrite::kNever;
    if (file_->CommitAs(final_path, overwrite) != CommitResult::kDone) final_path.clear();
  } else {
    // Another writer may take a name between the check and the rename; try the next one.
    for (int attempt = 0; attempt < kNameAttempts && final_path.empty(); ++attempt) {
      // The free name is looked up anew each round, since the last candidate may be taken by now.
      const std::string candidate = DirPrefix(dir_) + FreeFileName(dir_, name_);
      const CommitResult r = file_->CommitAs(candidate, Overwrite::kNever);
      if (r == CommitResult::kDone) final_path = candidate;
      if (r == CommitResult::kFailed) break;
    }
  }
  // Runs after a failure too, so a failed Commit cannot be retried without a new Open and fresh
  // writes.
  Abort();
  return final_path;
}

void OutputFile::Abort() { file_.reset(); }

}  // namespace mimkelv::decenc
