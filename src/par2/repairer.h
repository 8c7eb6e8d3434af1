// Repairing a recovery set: the missing input slices solved from as many recovery slices
// (the recovery matrix inverted over GF(2^16)), each damaged or missing file rebuilt under a
// hidden temporary from the slices found and those solved, and renamed into place only when its
// MD5 holds; a damaged file is kept as NAME.1 (or the first free NAME.N).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "par2/recovery_set.h"
#include "par2/verifier.h"

namespace mimkelv::par2 {

class WorkerPool;

struct RepairedFile {
  std::size_t file = 0;  // in set.files
  bool repaired = false;
  std::string kept_as;  // where the damaged file went; empty when there was none
  std::string error;
};

struct RepairResult {
  bool ok = false;  // every file of the set is whole now
  std::string error;
  std::uint32_t solved = 0;  // input slices solved from recovery slices
  std::uint32_t needed = 0;  // recovery slices still lacking, when it could not be done
  std::vector<RepairedFile> files;
};

using RepairProgress =
    std::function<void(const char* stage, std::uint64_t done, std::uint64_t total)>;

RepairResult RepairSet(const RecoverySet& set, const Verification& found, WorkerPool& pool,
                       const RepairProgress& progress, std::size_t memory_budget = 160u << 20);

// Which of the recovery slices to use for the missing input slices (their numbers in the set):
// the first ones, in exponent order, that keep the matrix invertible; empty when too few do.
std::vector<std::size_t> ChooseRecoverySlices(const RecoverySet& set,
                                              const std::vector<std::uint32_t>& missing);

}  // namespace mimkelv::par2
