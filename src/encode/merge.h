// Joining the parts of split postings into "merged.txt" in the parts' directory: UUE and MIME
// parts line by line in the order chosen, yEnc parts by the part numbers in their headers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "yenc/yenc_header.h"

namespace mimkelv {

enum class MergeStatus {
  kMerged,
  kNotEnoughFiles,  // fewer than two chosen
  kOutputChosen,    // "merged.txt" itself is on the list
  kNotMultipart,    // a yEnc part without a "=ypart" line (its name in MergeResult::file)
  kNoPartKept,      // no chosen yEnc part is numbered 1 to n
  kWriteFailed,
};

struct MergeResult {
  MergeStatus status = MergeStatus::kMerged;
  std::string output;  // the merged file's path
  std::string file;    // the part that stopped the merge
  std::int64_t size = 0;
};

// Called with (i, n) before part i of n is copied.
using MergeProgress = std::function<void(std::size_t i, std::size_t n)>;

std::string MergedPath(const std::string& dir);

// The part files (full paths) joined into output (the parts of one message/partial message in
// the order of their numbers, each with its body only); an existing output is replaced only when
// replace is set (else the merge fails with kWriteFailed and nothing changes).
MergeResult MergeUueMimeFiles(const std::vector<std::string>& paths, const std::string& output,
                              bool replace, const MergeProgress& progress = {});
MergeResult MergeYencFiles(const std::vector<std::string>& paths, const std::string& output,
                           bool replace, const MergeProgress& progress = {});

// The merge page's merges: the chosen names in dir joined into dir's "merged.txt", which is
// created or replaced.
MergeResult MergeUueMime(const std::string& dir, const std::vector<std::string>& names,
                         const MergeProgress& progress = {});

// The chosen files ordered by part number 1 to n; files outside 1..n are left out.
std::vector<std::string> OrderYencParts(const std::vector<std::string>& names,
                                        const std::vector<std::string>& part_numbers);

MergeResult MergeYenc(const std::string& dir, const std::vector<std::string>& names,
                      const MergeProgress& progress = {});

}  // namespace mimkelv
