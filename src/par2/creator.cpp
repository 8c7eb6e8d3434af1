/*
 * Builds a PAR2 recovery set in one pass of ordered steps, run by SetCreator and stopped at the
 * first that fails. The files are hashed twice over, slice by slice on the pool and whole on
 * separate threads, while the recovery data is computed and written straight into the volumes'
 * temporaries. That works because every packet's offset is planned from lengths alone, before its
 * contents are known. The headers and the copied index packets are filled in around the data once
 * all hashes exist, and only then does any file take its final name.
 */
#include "par2/creator.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "base/atomic_file.h"
#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/unique_fd.h"
#include "par2/gf16.h"
#include "par2/packet_format.h"
#include "par2/packet_reader.h"
#include "par2/recovery_set.h"
#include "par2/slice_products.h"
#include "par2/verifier.h"
#include "par2/worker_pool.h"

namespace mimkelv::par2 {
namespace {

constexpr std::size_t kReadBlock = 4u << 20;

// Divides by ten until one digit is left, so 0 gives 1, 9 gives 1 and 10 gives 2.
int Digits(std::uint32_t v) {
  int d = 1;
  for (; v >= 10; v /= 10) ++d;
  return d;
}

struct InputFile {
  std::string path;
  std::string name;
  std::uint64_t length = 0;
  // Filled in stages: the 16 KiB hash by HashSlices, length, name and ID by DescribeFiles, the
  // full hash by FinishWholeHashes.
  FileDescription desc;
  std::vector<SliceChecksum> slices;
  std::uint32_t first_slice = 0;
};

// One volume file: its recovery packets' places and the copies of the index's packets after
// them.
struct Volume {
  std::unique_ptr<AtomicFileWriter> writer;
  // The exponents this volume holds are first to first + count - 1, and packet k of the volume has
  // exponent first + k.
  std::uint32_t first = 0, count = 0;
  std::vector<std::uint64_t> packet_at;  // each recovery packet's header
  std::vector<Hash> md5;                 // each recovery packet's MD5, once known
};

}  // namespace

// For 10 recovery slices the pairs are (0,1), (1,2), (3,4), (7,3): each volume starts where the
// one before ended, and the last takes what is left. Zero gives an empty plan, so only an index is
// made.
std::vector<std::pair<std::uint32_t, std::uint32_t>> VolumePlan(std::uint32_t count) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> plan;
  std::uint32_t first = 0, size = 1;
  while (first < count) {
    const std::uint32_t n = std::min(size, count - first);
    plan.emplace_back(first, n);
    first += n;
    // Doubling stops at 2^31, since one more would wrap to 0 and the loop would then never
    // advance.
    size = size <= (1u << 30) ? size * 2 : size;
  }
  return plan;
}

std::string VolumeName(const std::string& stem, std::uint32_t first, std::uint32_t count,
                       int first_digits, int count_digits) {
  // Two 32-bit numbers have at most 10 digits each, so with widths from Digits the text fits well
  // within the buffer.
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, ".vol%0*u+%0*u.par2", first_digits, first, count_digits,
                count);
  return stem + numbers;
}

namespace {

// Names a slice by its file's index in inputs_ and its number in that file, valid only until
// DescribeFiles sorts inputs_.
struct SliceTask {
  std::size_t file;
  std::uint32_t slice;
};

// One run of CreateRecoverySet: the steps in the order they run, the members what they share.
class SetCreator {
 public:
  SetCreator(const CreateOptions& options, WorkerPool& pool, const CreateProgress& progress)
      : options_(options), pool_(pool), progress_(progress) {}
  // The whole-file hashers read members: they end before anything else does.
  ~SetCreator() {
    // A failed run comes here with the hashers still going and waits for them, as nothing tells
    // them to stop early. After FinishWholeHashes they are already joined and joinable() is false.
    for (std::thread& t : whole_threads_)
      if (t.joinable()) t.join();
  }
  // The hasher threads hold this object's address, so it must not be copied.
  SetCreator(const SetCreator&) = delete;
  SetCreator& operator=(const SetCreator&) = delete;

  CreateResult Run() {
    // StartWholeHashes needs the lengths from CheckInputs. DescribeFiles needs the slice checksums
    // and 16 KiB hashes, and PlanVolumes needs the set's ID, so the order of these calls is fixed.
    if (CheckInputs() && ChooseSliceSize()) {
      StartWholeHashes();
      if (HashSlices()) {
        DescribeFiles();
        if (PlanVolumes() && ComputeRecovery() && FinishWholeHashes() && HashPiecedRecovery() &&
            WriteVolumePackets() && Commit())
          result_.ok = true;
      }
    }
    return std::move(result_);
  }

 private:
  // Returns false so that a step can record its error and stop the chain in one statement.
  bool Fail(std::string error) {
    result_.error = std::move(error);
    return false;
  }

  bool CheckInputs();
  bool ChooseSliceSize();
  void StartWholeHashes();
  void HashWholeFiles();
  bool HashSlices();
  void DescribeFiles();
  bool PlanVolumes();
  bool OpenVolumes();
  bool ComputeRecovery();
  bool FinishWholeHashes();
  bool HashPiecedRecovery();
  bool WriteVolumePackets();
  bool Commit();

  // Held by reference, as are the pool and the progress callback, so the caller's objects must
  // outlive the run.
  const CreateOptions& options_;
  WorkerPool& pool_;
  const CreateProgress& progress_;
  CreateResult result_;

  // In the order given until DescribeFiles sorts them by file ID. An index taken before that names
  // another file afterwards.
  std::vector<InputFile> inputs_;
  std::uint64_t total_bytes_ = 0;
  std::uint64_t s_ = 0;  // the slice size
  std::uint32_t recovery_ = 0;

  // Whole-file MD5s, in the order of the files given.
  std::vector<std::pair<std::string, std::uint64_t>> whole_files_;
  // The next file no hasher has claimed yet, shared by all of them.
  std::atomic<std::size_t> next_whole_{0};
  std::vector<Hash> whole_;
  // One char per file, not vector<bool>: several threads write different elements at once, and
  // packed bits would make them share bytes.
  std::vector<char> whole_ok_;
  std::vector<std::thread> whole_threads_;

  std::string main_body_;
  Hash set_id_{};
  // Every input slice of the set in the files' ID order. constants_ runs parallel to it, entry i
  // belonging to the same slice.
  std::vector<SliceSource> sources_;
  std::vector<std::uint16_t> constants_;

  std::vector<std::pair<std::uint32_t, std::uint32_t>> plan_;
  std::vector<std::string> targets_;  // the index, then the volumes
  // The lengths of the packets later put in critical_, in the same order. The two must match entry
  // by entry, since the recovery data is placed by these lengths.
  std::vector<std::uint64_t> critical_lengths_;
  std::string creator_;
  std::vector<Volume> volumes_;
  // For each volume, the order of its packets: recovery k >= 0, or ~critical index.
  std::vector<std::vector<std::int64_t>> order_;
  // For each exponent, the volume that holds it and its position there, to find the place of an
  // output of ComputeProducts.
  std::vector<std::int64_t> exponent_volume_, exponent_index_;
  // True when each recovery slice arrived in one piece and so already has its MD5.
  bool whole_slices_ = false;
  std::vector<std::string> critical_;
};

bool SetCreator::CheckInputs() {
  if (options_.files.empty()) return Fail("no files to protect");
  std::map<std::string, std::string> names;
  // The set names its files without folders: they are looked for beside the index.
  const std::string home = ParentDir(AbsolutePath(options_.par2_path));
  for (const std::string& path : options_.files) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
      return Fail(path + ": cannot be read");
    if (ParentDir(AbsolutePath(path)) != home)
      return Fail(path + ": not in the folder of " + options_.par2_path);
    InputFile f;
    f.path = path;
    f.name = SplitPath(path).name;
    // The length seen here fixes the slice count and every offset after it. HashWholeFiles
    // compares it again, so a file that has grown or shrunk by then fails the run.
    f.length = static_cast<std::uint64_t>(st.st_size);
    // As all files share one folder, this also refuses the same file given twice, which keeps the
    // paths usable as keys in FinishWholeHashes.
    if (!names.emplace(f.name, path).second)
      return Fail(path + ": another file of the set has the same name");
    total_bytes_ += f.length;
    inputs_.push_back(std::move(f));
  }
  return true;
}

bool SetCreator::ChooseSliceSize() {
  std::uint64_t s = options_.slice_size;
  if (s == 0) {
    // Rounds up twice: 10,000,001 bytes over 2000 slices give 5001, then 5004 as the next multiple
    // of 4. When all files are empty the result is 0, and the minimum of 4 keeps the divisions
    // below valid.
    s = (total_bytes_ + kDefaultSliceCount - 1) / kDefaultSliceCount;
    s = std::max<std::uint64_t>(4, (s + 3) / 4 * 4);
  }
  if (s % 4 != 0 || s > kMaxSliceSize)
    return Fail("the slice size must be a multiple of 4 and at most " +
                std::to_string(kMaxSliceSize));
  std::uint64_t slices = 0;
  // Each file starts a slice of its own and its last one may be short: 10 bytes in slices of 4
  // make 3. An empty file makes none.
  for (const InputFile& f : inputs_) slices += (f.length + s - 1) / s;
  if (slices > kMaxInputSlices)
    return Fail("the files make " + std::to_string(slices) + " slices, more than " +
                std::to_string(kMaxInputSlices) + "; choose a larger slice size");
  // Rounds to the nearest whole slice: 5 percent of 150 is 7.5 and gives 8, while 5 percent of 9
  // gives 0 and so no volumes.
  const std::uint32_t recovery = static_cast<std::uint32_t>((slices * options_.percent + 50) / 100);
  if (recovery >= kMaxExponent) return Fail("too many recovery slices; choose a smaller share");
  s_ = s;
  recovery_ = recovery;
  result_.slice_size = s;
  result_.input_slices = static_cast<std::uint32_t>(slices);
  result_.recovery_slices = recovery;
  return true;
}

// The whole-file MD5s cannot be split: they run on threads of their own while the pool does the
// rest, to be ready by the time the recovery data is.
void SetCreator::StartWholeHashes() {
  // The hashers get copies of the paths and lengths, because DescribeFiles sorts inputs_ while
  // they are still running. The result vectors are sized before the first thread starts, so they
  // never move under it.
  for (const InputFile& f : inputs_) whole_files_.emplace_back(f.path, f.length);
  whole_.resize(inputs_.size());
  whole_ok_.assign(inputs_.size(), 0);
  // A quarter of the pool's size, but at least one thread and no more than there are files: a pool
  // of 8 with 5 files gets 2.
  const unsigned whole_count =
      static_cast<unsigned>(std::min<std::size_t>(inputs_.size(), std::max(1u, pool_.size() / 4)));
  for (unsigned t = 0; t < whole_count; ++t)
    whole_threads_.emplace_back([this] { HashWholeFiles(); });
}

void SetCreator::HashWholeFiles() {
  std::vector<std::uint8_t> buf(kReadBlock);
  // fetch_add hands each index to one thread only, so no lock is needed for whole_ and whole_ok_.
  // FinishWholeHashes reads them after joining.
  for (std::size_t f; (f = next_whole_.fetch_add(1)) < whole_files_.size();) {
    const auto& [path, length] = whole_files_[f];
    FileReader file(path);
    Md5Stream md5;
    std::uint64_t at = 0;
    bool ok = file.ok() && file.size == length;
    while (ok && at < length) {
      const std::size_t n =
          static_cast<std::size_t>(std::min<std::uint64_t>(kReadBlock, length - at));
      // After a short read the digest is meaningless, but the loop ends and whole_ok_ stays false,
      // so it is never used.
      ok = file.reader().read(at, buf.data(), n) == n;
      md5.Update(buf.data(), n);
      at += n;
    }
    whole_[f] = md5.Final();
    whole_ok_[f] = ok;
  }
}

// Slice checksums and the 16 KiB hashes, on the pool.
bool SetCreator::HashSlices() {
  const std::uint64_t s = s_;
  std::vector<SliceTask> tasks;
  for (std::size_t f = 0; f < inputs_.size(); ++f) {
    const std::uint32_t n = static_cast<std::uint32_t>((inputs_[f].length + s - 1) / s);
    // Sized before the pool runs, so that each task writes to its own element and none is
    // reallocated meanwhile.
    inputs_[f].slices.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) tasks.push_back({f, i});
  }
  std::vector<std::unique_ptr<FileReader>> readers;
  for (const InputFile& f : inputs_) readers.push_back(std::make_unique<FileReader>(f.path));
  std::vector<Hash> first16k(inputs_.size());
  std::atomic<bool> unreadable{false};
  std::atomic<std::uint64_t> hashed{0};
  // The slice tasks come first, then one task per file for the hash of its start. With 10 slices
  // and 2 files, tasks 10 and 11 are the latter.
  pool_.Run(tasks.size() + inputs_.size(), [&](std::size_t t) {
    if (t >= tasks.size()) {
      const std::size_t f = t - tasks.size();
      const std::size_t n =
          static_cast<std::size_t>(std::min<std::uint64_t>(16384, inputs_[f].length));
      std::vector<std::uint8_t> buf(n);
      // A file shorter than 16 KiB is hashed as far as it goes, an empty one as an empty string
      // without a read. A failure only sets the flag, since the other tasks still run and it is
      // checked after them.
      if (n > 0 && readers[f]->reader().read(0, buf.data(), n) != n) unreadable = true;
      first16k[f] = Md5(std::string_view(reinterpret_cast<const char*>(buf.data()), n));
      return;
    }
    const SliceTask& task = tasks[t];
    const std::uint64_t at = static_cast<std::uint64_t>(task.slice) * s;
    // The last slice may hold fewer than s bytes, so both its real length and the full slice size
    // are handed on.
    const std::uint64_t n = std::min<std::uint64_t>(s, inputs_[task.file].length - at);
    if (!SliceChecksumAt(readers[task.file]->reader(), at, n, s,
                         inputs_[task.file].slices[task.slice])) {
      unreadable = true;
      return;
    }
    // Adding n to the value before gives this task its own running total. The tasks call progress_
    // themselves, so calls can overlap or arrive out of order.
    const std::uint64_t now = hashed.fetch_add(n) + n;
    if (progress_) progress_("hashing", now, total_bytes_);
  });
  if (unreadable) return Fail("a file changed or could not be read while it was hashed");
  for (std::size_t f = 0; f < inputs_.size(); ++f) inputs_[f].desc.hash_16k = first16k[f];
  return true;
}

// The files' IDs, their order by ID, and the set's ID from the main packet.
void SetCreator::DescribeFiles() {
  for (InputFile& in : inputs_) {
    in.desc.length = in.length;
    in.desc.name = in.name;
    // The ID depends on the 16 KiB hash, length and name but not on the full hash, so the set can
    // be planned before the whole files are hashed.
    in.desc.file_id = FileId(in.desc.hash_16k, in.length, in.name);
  }
  // This order fixes the numbering of the input slices and with it each slice's constant. The main
  // packet lists the files in the same order, so a reader arrives at the same numbering.
  std::sort(inputs_.begin(), inputs_.end(), [](const InputFile& a, const InputFile& b) {
    return HashLess(a.desc.file_id, b.desc.file_id);
  });
  MainPacket main;
  main.slice_size = s_;
  for (InputFile& in : inputs_) {
    main.recovery_files.push_back(in.desc.file_id);
    in.first_slice = static_cast<std::uint32_t>(sources_.size());
    for (std::uint32_t i = 0; i < in.slices.size(); ++i) {
      const std::uint64_t at = static_cast<std::uint64_t>(i) * s_;
      sources_.push_back({in.path, at, std::min<std::uint64_t>(s_, in.length - at)});
      // The constant's number is the count so far, which equals the index of the source just
      // added. Pushing one without the other would pair slices with wrong constants.
      constants_.push_back(InputConstant(static_cast<std::uint32_t>(constants_.size())));
    }
  }
  main_body_ = MainBody(main);
  set_id_ = SetId(main_body_);
}

// The files' names, and the packets' places in each volume.
bool SetCreator::PlanVolumes() {
  const SplitResult where = SplitPath(options_.par2_path);
  const std::string stem = SetStem(where.name);
  plan_ = VolumePlan(recovery_);
  // The first numbers as wide as the slice count, the counts as the largest count.
  std::uint32_t max_count = 0;
  for (const auto& [first, count] : plan_) max_count = std::max(max_count, count);
  targets_.push_back(options_.par2_path);
  for (const auto& [first, count] : plan_)
    targets_.push_back(
        JoinPath(where.dir, VolumeName(stem, first, count, Digits(recovery_), Digits(max_count))));
  // Checked before the long computation, so that a name already taken is found early. Commit still
  // refuses to overwrite, in case a file appears in between.
  for (const std::string& t : targets_) {
    if (FileExists(t)) return Fail(t + ": exists and is not replaced");
  }
  // The packets between the recovery packets are made at the end, when the whole-file hashes
  // are known; their lengths are known now.
  std::vector<std::uint64_t> desc_length, ifsc_length;
  for (const InputFile& in : inputs_) {
    // The full hash is not known yet, but it has a fixed size, so the body's length is already
    // final.
    desc_length.push_back(kHeaderSize + FileDescriptionBody(in.desc).size());
    // The body is the 16-byte file ID, then 20 bytes per slice: an MD5 of 16 and a CRC32 of 4.
    ifsc_length.push_back(kHeaderSize + 16 + 20 * in.slices.size());
  }
  critical_lengths_.push_back(kHeaderSize + main_body_.size());
  for (std::uint64_t l : desc_length) critical_lengths_.push_back(l);
  for (std::uint64_t l : ifsc_length) critical_lengths_.push_back(l);
  // Kept out of critical_lengths_: it is written once at the end of each file and is not among the
  // repeated copies.
  creator_ = MakePacket(set_id_, PacketType::kCreator, CreatorBody(options_.creator));
  return OpenVolumes();
}

// The volumes, under hidden temporaries until all is written; the copies of the index's packets
// spread evenly between the recovery packets.
bool SetCreator::OpenVolumes() {
  volumes_.resize(plan_.size());
  order_.resize(plan_.size());
  exponent_volume_.resize(recovery_);
  exponent_index_.resize(recovery_);
  for (std::size_t v = 0; v < plan_.size(); ++v) {
    Volume& vol = volumes_[v];
    vol.first = plan_[v].first;
    vol.count = plan_[v].second;
    // targets_[0] is the index, so volume v has the name at v + 1.
    vol.writer = std::make_unique<AtomicFileWriter>(targets_[v + 1]);
    if (!vol.writer->ok() || !vol.writer->Flush())
      return Fail(targets_[v + 1] + ": cannot be written");
    // One copy, and one more for each halving of the count down to 1: a volume of 1 gets 1 copy,
    // of 2 gets 2, of 4 to 7 gets 3.
    int copies = 1;
    for (std::uint32_t c = vol.count; c >= 2; c /= 2) ++copies;
    const std::size_t crit = critical_lengths_.size();
    const std::uint64_t all_crit = static_cast<std::uint64_t>(copies) * crit;
    std::uint64_t emitted = 0, at = 0;
    for (std::uint32_t k = 0; k < vol.count; ++k) {
      order_[v].push_back(k);
      vol.packet_at.push_back(at);
      exponent_volume_[vol.first + k] = static_cast<std::int64_t>(v);
      exponent_index_[vol.first + k] = k;
      // A recovery packet is its header, the 4-byte exponent and one slice of data.
      // WriteVolumePackets must advance by the same amount.
      at += kHeaderSize + 4 + s_;
      // The share of copies that should stand before the next recovery packet. With 4 recovery
      // packets, 3 copies and 3 index packets there are 9 to place, and due is 2, 4, 6, 9. The
      // last value is always the full number, so none is left over.
      const std::uint64_t due = (static_cast<std::uint64_t>(k) + 1) * all_crit / vol.count;
      for (; emitted < due; ++emitted) {
        // The complement is negative even for index 0, which becomes -1, so it can't be mistaken
        // for recovery packet 0. The remainder starts a new copy after the last index packet.
        order_[v].push_back(~static_cast<std::int64_t>(emitted % crit));
        at += critical_lengths_[emitted % crit];
      }
    }
    vol.md5.resize(vol.count);
  }
  return true;
}

// The recovery data into its places; a slice made in one piece gets its packet's MD5 at once.
bool SetCreator::ComputeRecovery() {
  SliceProducts job;
  job.slice_size = s_;
  // The list is given away here, and nothing after this step may rely on sources_. constants_
  // stays, as the factor below reads it during the computation.
  job.inputs = std::move(sources_);
  job.outputs = recovery_;
  job.memory_budget = options_.memory_budget;
  // The output's number is its exponent: each recovery slice is the sum of the input slices, each
  // times its constant to that power. For output 0 all factors are 1.
  job.factor = [&](std::size_t out, std::size_t in) {
    return GfPow(constants_[in], static_cast<std::uint32_t>(out));
  };
  const TypeTag recv_tag = TagOf(PacketType::kRecoverySlice);
  const ProductsResult made = ComputeProducts(
      job, pool_,
      [&](std::size_t out, std::uint64_t begin, const std::uint8_t* data, std::size_t n) {
        Volume& vol = volumes_[exponent_volume_[out]];
        const std::size_t k = static_cast<std::size_t>(exponent_index_[out]);
        // Only the data goes in now, at its planned offset. The header and exponent before it stay
        // unwritten until the packet's MD5 is known.
        if (!WriteAllAt(vol.writer->fd(), data, n, vol.packet_at[k] + kHeaderSize + 4 + begin))
          return false;
        // A packet's MD5 covers what follows it in the packet: set ID, type, exponent and data, in
        // that order. It needs the slice from start to end, so a partial piece is left to
        // HashPiecedRecovery.
        if (begin == 0 && n == s_) {
          Md5Stream md5;
          md5.Update(set_id_.data(), set_id_.size());
          md5.Update(recv_tag.data(), recv_tag.size());
          std::string e;
          Append32(e, static_cast<std::uint32_t>(out));
          md5.Update(e.data(), e.size());
          md5.Update(data, n);
          vol.md5[k] = md5.Final();
        }
        return true;
      },
      [&](std::uint64_t done, std::uint64_t total) {
        if (progress_) progress_("computing", done, total);
      });
  if (!made.ok) return Fail(made.error);
  whole_slices_ = made.whole_slices;
  return true;
}

// The packets that wait for the whole-file hashes.
bool SetCreator::FinishWholeHashes() {
  for (std::thread& t : whole_threads_) t.join();
  for (std::size_t f = 0; f < inputs_.size(); ++f) {
    if (!whole_ok_[f])
      return Fail(whole_files_[f].first + ": changed or could not be read while it was hashed");
  }
  // whole_[] is in the order of the files given; inputs_ are sorted by ID now.
  std::map<std::string, Hash> whole_of;
  // Going by path puts each hash back with its file after the sort. whole_ has the order of
  // options_.files, because it was filled from inputs_ before sorting.
  for (std::size_t f = 0; f < options_.files.size(); ++f) whole_of[options_.files[f]] = whole_[f];
  // Main packet first, then all descriptions, then all checksum packets: the order in which
  // PlanVolumes listed the lengths. Another order would put packets of the wrong size into the
  // gaps.
  critical_.push_back(MakePacket(set_id_, PacketType::kMain, main_body_));
  for (InputFile& in : inputs_) {
    in.desc.hash_full = whole_of[in.path];
    critical_.push_back(
        MakePacket(set_id_, PacketType::kFileDescription, FileDescriptionBody(in.desc)));
  }
  for (const InputFile& in : inputs_) {
    critical_.push_back(MakePacket(set_id_, PacketType::kSliceChecksums,
                                   SliceChecksumsBody({in.desc.file_id, in.slices})));
  }
  return true;
}

// Recovery packets made in pieces: their MD5 from the bytes written.
bool SetCreator::HashPiecedRecovery() {
  if (whole_slices_) return true;
  const TypeTag recv_tag = TagOf(PacketType::kRecoverySlice);
  for (Volume& vol : volumes_) {
    // Reads the temporary, as the volume has no file under its final name yet.
    FileReader back(vol.writer->temp_path());
    std::vector<std::uint8_t> buf(kReadBlock);
    for (std::uint32_t k = 0; k < vol.count; ++k) {
      Md5Stream md5;
      md5.Update(set_id_.data(), set_id_.size());
      md5.Update(recv_tag.data(), recv_tag.size());
      std::string e;
      // The same fields in the same order as in ComputeRecovery, so both ways give the same MD5
      // for the same slice.
      Append32(e, vol.first + k);
      md5.Update(e.data(), e.size());
      std::uint64_t at = vol.packet_at[k] + kHeaderSize + 4, left = s_;
      while (left > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, buf.size()));
        if (!back.ok() || back.reader().read(at, buf.data(), n) != n)
          return Fail(vol.writer->target() + ": cannot be read back");
        md5.Update(buf.data(), n);
        at += n;
        left -= n;
      }
      vol.md5[k] = md5.Final();
    }
  }
  return true;
}

// The recovery packets' headers and the index's packets around the data already in place.
bool SetCreator::WriteVolumePackets() {
  for (std::size_t v = 0; v < volumes_.size(); ++v) {
    Volume& vol = volumes_[v];
    std::uint64_t at = 0;
    bool ok = true;
    // Walks the planned order and adds up the lengths again, which must lead to the offsets in
    // packet_at. If a packet differed from its planned length, every later header would miss its
    // data.
    for (std::int64_t item : order_[v]) {
      if (item >= 0) {
        const std::uint32_t k = static_cast<std::uint32_t>(item);
        // The body length counts the 4-byte exponent and the slice. The exponent is appended to
        // the header so both go out in one write.
        std::string head = MakeHeader(set_id_, PacketType::kRecoverySlice, 4 + s_, vol.md5[k]);
        Append32(head, vol.first + k);
        ok = ok && WriteAllAt(vol.writer->fd(), head.data(), head.size(), at);
        // Skips over the slice data, which ComputeRecovery has already put there.
        at += head.size() + s_;
      } else {
        const std::string& p = critical_[static_cast<std::size_t>(~item)];
        ok = ok && WriteAllAt(vol.writer->fd(), p.data(), p.size(), at);
        at += p.size();
      }
    }
    ok = ok && WriteAllAt(vol.writer->fd(), creator_.data(), creator_.size(), at);
    if (!ok) return Fail(vol.writer->target() + ": cannot be written");
  }
  return true;
}

// The index first, then the volumes, each under its name.
bool SetCreator::Commit() {
  AtomicFileWriter index(options_.par2_path);
  for (const std::string& p : critical_) index.Write(p);
  index.Write(creator_);
  // Checked once after all the writes, before the index can take its name.
  if (!index.ok()) return Fail(options_.par2_path + ": cannot be written");
  if (index.Commit(Overwrite::kNever) != CommitResult::kDone)
    return Fail(options_.par2_path + ": cannot be written");
  // Each name is added only after its own commit, so if a later volume fails the list still tells
  // which files are in place.
  result_.written.push_back(options_.par2_path);
  for (Volume& vol : volumes_) {
    if (vol.writer->Commit(Overwrite::kNever) != CommitResult::kDone)
      return Fail(vol.writer->target() + ": cannot be written");
    result_.written.push_back(vol.writer->target());
  }
  return true;
}

}  // namespace

CreateResult CreateRecoverySet(const CreateOptions& options, WorkerPool& pool,
                               const CreateProgress& progress) {
  // The temporary is destroyed after its result has been moved out, and its destructor joins any
  // hashers left, so no thread outlives this call.
  return SetCreator(options, pool, progress).Run();
}

}  // namespace mimkelv::par2
