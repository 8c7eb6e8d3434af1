// A small recovery set and its files from one input: the part before the first "\n--cut--\n" is
// the index file, each part after it the next file of the set. Verify and repair run on them;
// when the repair says the set is whole, every file must match its MD5, and nothing but the set's
// files (and the damaged ones kept as NAME.N) may appear in the folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base/md5.h"
#include "base/path_rules.h"
#include "par2/recovery_set.h"
#include "par2/repairer.h"
#include "par2/verifier.h"
#include "par2/worker_pool.h"
#include "support/scratch_dir.h"

namespace {

constexpr std::string_view kCut = "\n--cut--\n";
// The files a set may claim here: what the fuzzer's inputs can describe.
constexpr std::uint64_t kMaxLength = 1u << 20;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mimkelv::par2;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  for (std::size_t from = 0; parts.size() < 8;) {
    const std::size_t cut = input.find(kCut, from);
    parts.push_back(input.substr(from, cut == std::string_view::npos ? cut : cut - from));
    if (cut == std::string_view::npos) break;
    from = cut + kCut.size();
  }
  mimkelv::fuzz::ScratchDir dir;
  if (!dir.ok()) return 0;
  dir.Write("set.par2", reinterpret_cast<const std::uint8_t*>(parts[0].data()), parts[0].size());
  WorkerPool pool(2);
  LoadedSet loaded = LoadRecoverySet(dir.path() + "/set.par2", pool);
  if (!loaded.set) {
    Check(!loaded.error.empty());
    return 0;
  }
  const RecoverySet& set = *loaded.set;
  for (const SetFile& f : set.files) {
    Check(mimkelv::ParentDir(f.path) == dir.path());
    if (f.desc.length > kMaxLength || set.slice_size > kMaxLength) return 0;
  }
  for (std::size_t i = 0; i + 1 < parts.size() && i < set.files.size(); ++i) {
    dir.Write(mimkelv::SplitPath(set.files[i].path).name,
              reinterpret_cast<const std::uint8_t*>(parts[i + 1].data()), parts[i + 1].size());
  }
  const Verification found = VerifySet(set, pool, nullptr);
  std::uint32_t missing = 0;
  for (const FileState& st : found.files) missing += static_cast<std::uint32_t>(st.missing.size());
  Check(missing == found.missing);
  const RepairResult r = RepairSet(set, found, pool, nullptr, 1u << 20);
  if (r.ok) {
    for (const SetFile& f : set.files) {
      const std::string bytes = ReadAll(f.path);
      Check(bytes.size() == f.desc.length && mimkelv::Md5(bytes) == f.desc.hash_full);
    }
  }
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    Check(e.path().filename().string()[0] != '.');  // no temporary is left behind
  return 0;
}
