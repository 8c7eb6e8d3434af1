/*
 * Turns one named PAR2 file and the volumes beside it into a single checked RecoverySet. The named
 * file is scanned first, because the first main packet that parses fixes the set ID and slice size
 * by which later steps filter and measure. Packets from all scans are then gathered into maps, and
 * only after that joined file by file. The set is stored at the very end, so an early return
 * leaves it empty with a reason in the error.
 */
#include "par2/recovery_set.h"

#include <dirent.h>

#include <algorithm>
#include <map>
#include <memory>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "par2/gf16.h"
#include "par2/packet_reader.h"
#include "par2/worker_pool.h"

namespace mimkelv::par2 {
namespace {

// The named file comes first and the rest are sorted, since readdir promises no order. A folder
// that cannot be listed yields the named file alone.
std::vector<std::string> VolumeFiles(const std::string& par2_path) {
  const SplitResult split = SplitPath(par2_path);
  const std::string dir = split.dir.empty() ? "." : split.dir;
  const std::string stem = ToLowerAscii(SetStem(split.name));
  std::vector<std::string> found{par2_path};
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
  if (!d) return found;
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(d.get())) {
    const std::string name = e->d_name;
    if (name == split.name) continue;
    const std::string lower = ToLowerAscii(name);
    // Case is ignored and a dot must follow the stem: for "holiday", "Holiday.VOL03+04.PAR2" is
    // taken and "holiday2.par2" is not.
    if (StartsWith(lower, stem + ".") && EndsWith(lower, ".par2")) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) found.push_back(JoinPath(split.dir, n));
  return found;
}

}  // namespace

std::string SetStem(const std::string& file_name) {
  std::string stem = SplitPath(file_name).name;
  if (EndsWithNoCase(stem, ".par2")) stem.resize(stem.size() - 5);
  // ".vol03+04" or ".vol3-5" after the stem
  const std::size_t vol = ToLowerAscii(stem).rfind(".vol");
  // In "holiday.vol03+04" the mark is at 7 and only digits and a plus follow from 11 on, so the
  // stem is cut to 7. "trip.volcano" fails at the "c" and stays whole, as does a name ending in
  // ".vol".
  if (vol != std::string::npos && vol + 4 < stem.size()) {
    bool digits = true;
    for (std::size_t i = vol + 4; i < stem.size(); ++i) {
      const char c = stem[i];
      digits = digits && ((c >= '0' && c <= '9') || c == '+' || c == '-');
    }
    if (digits) stem.resize(vol);
  }
  return stem;
}

LoadedSet LoadRecoverySet(const std::string& par2_path, WorkerPool& pool) {
  LoadedSet out;
  {
    FileReader first(par2_path);
    if (!first.ok()) {
      out.error = par2_path + ": cannot be read";
      return out;
    }
  }
  struct Scanned {
    std::string path;
    PacketScan scan;
  };
  std::vector<Scanned> scans;
  for (const std::string& path : VolumeFiles(par2_path)) {
    FileReader file(path);
    if (!file.ok()) continue;
    scans.push_back({path, ScanPackets(file.reader(), &pool)});
  }
  RecoverySet set;
  // The set is the one whose main packet the named file holds, else the first one found.
  std::optional<MainPacket> main;
  for (const Scanned& s : scans) {
    for (const ScannedPacket& p : s.scan.packets) {
      if (main || p.type != PacketType::kMain) continue;
      // A main packet that does not parse leaves main empty, so the search goes on to the next
      // one.
      main = ParseMain(p.body);
      if (main) set.set_id = p.set_id;
    }
  }
  if (!main) {
    out.error = par2_path + ": no sound main packet; not a recovery set or too damaged";
    return out;
  }
  set.slice_size = main->slice_size;
  if (set.slice_size > kMaxSliceSize) {
    out.error = par2_path + ": slices of " + std::to_string(set.slice_size) +
                " bytes; at most " + std::to_string(kMaxSliceSize) + " are taken";
    return out;
  }
  // emplace keeps the first entry for a key, so a packet repeated across volumes counts once.
  std::map<Hash, FileDescription> descs;
  std::map<Hash, std::vector<SliceChecksum>> checksums;
  std::map<std::uint32_t, RecoverySlice> recovery;
  for (const Scanned& s : scans) {
    set.par2_files.push_back(s.path);
    set.refused_packets += s.scan.refused;
    for (const ScannedPacket& p : s.scan.packets) {
      if (p.set_id != set.set_id) continue;
      if (p.type == PacketType::kFileDescription) {
        if (auto d = ParseFileDescription(p.body)) descs.emplace(d->file_id, std::move(*d));
      } else if (p.type == PacketType::kSliceChecksums) {
        if (auto c = ParseSliceChecksums(p.body)) checksums.emplace(c->file_id, std::move(c->slices));
      }
    }
    for (const ScannedRecoverySlice& r : s.scan.recovery) {
      if (r.set_id != set.set_id) continue;
      if (r.exponent >= kMaxExponent) {
        out.error = s.path + ": recovery slice exponent " + std::to_string(r.exponent) +
                    " is out of range";
        return out;
      }
      // Repair reads a full slice from data_offset, so data of another length is no use. It is
      // counted and passed over, while an exponent out of range ends the load.
      if (r.data_length != set.slice_size) {
        ++set.refused_packets;
        continue;
      }
      recovery.emplace(r.exponent, RecoverySlice{r.exponent, s.path, r.data_offset});
    }
  }
  const std::string dir = SplitPath(par2_path).dir;
  std::uint64_t total = 0;
  for (const Hash& id : main->recovery_files) {
    auto d = descs.find(id);
    auto c = checksums.find(id);
    if (d == descs.end() || c == checksums.end()) {
      out.error = par2_path + ": the description or the slice checksums of a file are missing";
      return out;
    }
    // Rounds up without first adding to the length, which could overflow: 10 bytes in slices of 4
    // give 2 + 1 = 3.
    const std::uint64_t slices = d->second.length / set.slice_size +
                                 (d->second.length % set.slice_size != 0 ? 1 : 0);
    if (slices != c->second.size()) {
      out.error = par2_path + ": " + std::to_string(c->second.size()) +
                  " slice checksums for a file of " + std::to_string(slices) + " slices";
      return out;
    }
    total += slices;
    if (total > kMaxInputSlices) {
      out.error = par2_path + ": the set has more than " + std::to_string(kMaxInputSlices) +
                  " input slices";
      return out;
    }
    const std::string name = SafeFileName(d->second.name);
    if (name.empty()) {
      out.error = par2_path + ": a file of the set has no usable name";
      return out;
    }
    SetFile f;
    f.desc = d->second;
    f.path = JoinPath(dir, name);
    f.slices = std::move(c->second);
    // total already includes this file: with files of 3 and 2 slices, the second starts at 5 - 2 =
    // 3.
    f.first_slice = static_cast<std::uint32_t>(total - slices);
    set.files.push_back(std::move(f));
  }
  set.total_slices = static_cast<std::uint32_t>(total);
  // The map hands the slices over by rising exponent, the order in which ChooseRecoverySlices
  // tries them.
  for (auto& [e, r] : recovery) set.recovery.push_back(std::move(r));
  out.set = std::move(set);
  return out;
}

}  // namespace mimkelv::par2
