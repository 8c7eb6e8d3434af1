// A recovery set as its PAR2 files describe it: gathered from the named file and the volume files
// beside it (every "STEM*.par2" of the folder), the packets of one set ID, checked for sense
// (slice counts against lengths and packet sizes, the limits of the field) before anything is
// made to their measure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "par2/packet_format.h"

namespace mimkelv::par2 {

class WorkerPool;

struct SetFile {
  FileDescription desc;
  std::string path;  // where the file belongs: its plain name in the set's folder
  std::vector<SliceChecksum> slices;
  std::uint32_t first_slice = 0;  // its first slice's number in the set
};

struct RecoverySlice {
  std::uint32_t exponent = 0;
  std::string path;  // the volume file that holds it
  std::uint64_t data_offset = 0;
};

struct RecoverySet {
  Hash set_id{};
  std::uint64_t slice_size = 0;
  std::vector<SetFile> files;  // in the main packet's order
  std::uint32_t total_slices = 0;
  std::vector<RecoverySlice> recovery;  // by exponent, each once
  std::vector<std::string> par2_files;  // the files read
  std::size_t refused_packets = 0;      // damaged or impossible packets passed over
};

// A larger slice is refused: each is hashed whole, zeros and all, and searched for in a window
// of its size.
inline constexpr std::uint64_t kMaxSliceSize = 256u << 20;

// Exponents of recovery slices are below this: 65535 gives the constants of exponent 0 again.
inline constexpr std::uint32_t kMaxExponent = 65535;

struct LoadedSet {
  std::optional<RecoverySet> set;
  std::string error;  // why there is none: one line
};

LoadedSet LoadRecoverySet(const std::string& par2_path, WorkerPool& pool);

// The stem the volume files of path share: "a/holiday.vol03+04.par2" gives "holiday".
std::string SetStem(const std::string& file_name);

}  // namespace mimkelv::par2
