// What the finishing of every kind of split posting shares: where it goes, its progress, its
// problem lines, and taking a free name for the file it wrote.
#include "decode/posting_kind.h"

#include <filesystem>
#include <optional>
#include <string>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "decode/decode_texts.h"

namespace mimkelv {
namespace part_collector_internal {
namespace {

constexpr int kNameAttempts = 1000;

}  // namespace

std::string FinishContext::OutDir(const Place& first) const {
  if (!out_dir_.empty()) return out_dir_;
  std::error_code ec;
  const auto abs = std::filesystem::absolute(first.path, ec);
  const std::string dir = SplitPath(ec ? first.path : abs.lexically_normal().string()).dir;
  return dir.empty() ? std::string(".") : dir;
}

void FinishContext::Advance(const Place& at) {
  done_ += at.end - at.begin;
  if (progress_) progress_(done_, total_);
}

std::string Missing(const std::string& name, std::uint64_t n, std::optional<std::uint64_t> m) {
  std::string t = name + decode_texts::kPartWord + std::to_string(n);
  if (m) t += decode_texts::kPartOf + std::to_string(*m);
  return t + decode_texts::kPartMissing;
}

std::string PartProblem(const std::string& name, std::uint64_t n, const char* what) {
  return name + decode_texts::kPartWord + std::to_string(n) + what;
}

std::string CommitFree(AtomicFileWriter& out, const std::string& dir, const std::string& name) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string target = JoinPath(dir, FreeFileName(dir, name));
    const CommitResult r = out.CommitAs(target, Overwrite::kNever);
    if (r == CommitResult::kDone) return target;
    if (r == CommitResult::kFailed) return {};
  }
  out.Abandon();
  return {};
}

}  // namespace part_collector_internal
}  // namespace mimkelv
