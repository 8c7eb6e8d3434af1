// Cuts the input into part files (at each "\n--cut--\n") and merges them both ways: UUE/MIME in
// the order given, yEnc by the part numbers that the "=ybegin"/"=ypart" lines give. The parts
// must stay as they were, the merged file must exist exactly when the merge says so, its size
// must follow from the parts', and nothing else may be left in the folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "encode/merge.h"
#include "support/scratch_dir.h"
#include "yenc/yenc_header.h"

namespace {

constexpr std::string_view kCut = "\n--cut--\n";
constexpr std::size_t kMaxParts = 16;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::size_t FilesIn(const std::string& dir) {
  std::size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    (void)e;
    ++n;
  }
  return n;
}

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  for (std::size_t from = 0; parts.size() < kMaxParts;) {
    const std::size_t cut = input.find(kCut, from);
    parts.emplace_back(input.substr(from, cut == std::string_view::npos ? cut : cut - from));
    if (cut == std::string_view::npos) break;
    from = cut + kCut.size();
  }
  mimkelv::fuzz::ScratchDir dir;
  if (!dir.ok()) return 0;
  std::vector<std::string> paths;
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    paths.push_back(dir.Write("part" + std::to_string(i),
                              reinterpret_cast<const std::uint8_t*>(parts[i].data()),
                              parts[i].size()));
    total += parts[i].size();
  }
  // The header look of each part, as the merge and the decoder use it.
  for (const std::string& p : paths) {
    const mimkelv::YencHeader h = mimkelv::ScanYencHeader(p);
    Check(!h.found || h.data_start <= h.file_size);
    const std::int64_t start = mimkelv::FindYencDataStart(p);
    Check(start >= 0 && static_cast<std::uint64_t>(start) <= h.file_size);
    mimkelv::YencPartNumber(p);
  }
  for (int yenc = 0; yenc < 2; ++yenc) {
    const std::string out = dir.path() + "/merged" + std::to_string(yenc);
    const mimkelv::MergeResult r = yenc ? mimkelv::MergeYencFiles(paths, out, false)
                                        : mimkelv::MergeUueMimeFiles(paths, out, false);
    const bool merged = r.status == mimkelv::MergeStatus::kMerged;
    Check(std::filesystem::exists(out) == merged);
    if (merged) {
      const auto got = static_cast<std::uint64_t>(std::filesystem::file_size(out));
      // yEnc parts are copied byte for byte (less their headers); lines gain at most a CR each.
      Check(yenc ? got <= total : got <= 2 * total + 2 * parts.size());
    }
    // The parts and the merged files, nothing else: no temporary is left.
    std::size_t expected = parts.size();
    for (const char* name : {"/merged0", "/merged1"}) {
      if (std::filesystem::exists(dir.path() + name)) ++expected;
    }
    Check(FilesIn(dir.path()) == expected);
  }
  for (std::size_t i = 0; i < parts.size(); ++i) Check(ReadAll(paths[i]) == parts[i]);
  return 0;
}
