/*
 * Checks the files of a recovery set against their stored hashes and records where each input
 * slice can be read. VerifySet runs one Verifier over three stages: whole-file hashes and slices
 * in place, spread over the pool; then a rolling search of the bytes no slice accounts for; then a
 * look for short last slices at the files' ends. Each stage reads the homes the earlier ones
 * filled in, so their order matters. Parallel tasks write to lists of their own, which the calling
 * thread merges between rounds. SliceChecksumOf and SliceChecksumAt compute the padded checksums
 * that the in-place and tail checks compare.
 */
#include "par2/verifier.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "par2/packet_reader.h"
#include "par2/rolling_crc.h"
#include "par2/worker_pool.h"
#include "yenc/crc32.h"

namespace mimkelv::par2 {
namespace {

constexpr std::size_t kReadBlock = 4u << 20;
constexpr std::uint64_t k16k = 16384;
// A scan holds up to a slice plus one read block, so at this limit each thread needs about 20 MiB;
// above it the scans run one after another.
constexpr std::uint64_t kParallelScanSlice = 16u << 20;

// Slice i must begin inside the described length, or the subtraction wraps around. With length
// 2500 and slices of 1000, slice 2 gives min(1000, 500) = 500.
std::uint64_t SliceLength(const SetFile& f, std::uint32_t i, std::uint64_t s) {
  return std::min<std::uint64_t>(s, f.desc.length - static_cast<std::uint64_t>(i) * s);
}

// Pads from one shared block instead of allocating the padding: 10000 zeros go in as 4096, 4096
// and 1808.
void FeedZeros(Md5Stream& md5, std::uint64_t n) {
  static const std::uint8_t zeros[4096] = {};
  while (n > 0) {
    const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(n, sizeof zeros));
    md5.Update(zeros, k);
    n -= k;
  }
}

// One buffer per thread, growing but never shrinking, so that tasks need not allocate each time.
// Every caller on a thread gets the same bytes: a function still using them must not call another
// that asks for the buffer.
std::vector<std::uint8_t>& ThreadBuffer(std::size_t n) {
  thread_local std::vector<std::uint8_t> buffer;
  if (buffer.size() < n) buffer.resize(n);
  return buffer;
}

// A match as a task reports it, with the slice numbered across the whole set, until the calling
// thread enters it in the homes.
struct Found {
  std::uint32_t slice;
  SliceHome home;
};

// Serves a single run: Run moves the result out at the end. The set, pool and progress callback
// are held by reference and must outlive it.
class Verifier {
 public:
  Verifier(const RecoverySet& set, WorkerPool& pool, const VerifyProgress& progress)
      : set_(set), pool_(pool), progress_(progress) {}

  Verification Run() {
    const std::size_t n = set_.files.size();
    result_.files.resize(n);
    result_.homes.assign(set_.total_slices, SliceHome{});
    readers_.resize(n);
    for (std::size_t f = 0; f < n; ++f) {
      readers_[f] = std::make_unique<FileReader>(set_.files[f].path);
      FileState& st = result_.files[f];
      st.exists = readers_[f]->ok();
      st.size = readers_[f]->size;
      // Only the slice checks count towards this total; the whole-file hashes read the same bytes
      // and would count them twice.
      total_ += st.exists ? st.size : 0;
    }
    // The whole-file hashes first, as they are the longest tasks; then every slice at its place.
    struct Task {
      std::size_t file;
      std::int64_t slice;  // -1: the whole file
    };
    std::vector<Task> tasks;
    // A file of another length than described cannot be complete, so it gets no whole-file task
    // and goes by its slices alone.
    for (std::size_t f = 0; f < n; ++f) {
      if (result_.files[f].exists && result_.files[f].size == set_.files[f].desc.length)
        tasks.push_back({f, -1});
    }
    for (std::size_t f = 0; f < n; ++f) {
      if (!result_.files[f].exists) continue;
      for (std::uint32_t i = 0; i < set_.files[f].slices.size(); ++i) {
        // Slices that begin at or past the real end are left out, which also keeps the subtraction
        // in CheckInPlace from wrapping around.
        if (static_cast<std::uint64_t>(i) * set_.slice_size < result_.files[f].size)
          tasks.push_back({f, i});
      }
    }
    // Tasks write neighbouring entries at once, so these are chars: the packed bits of a
    // vector<bool> would share memory between threads.
    std::vector<char> whole(n, 0);
    damaged_ = std::make_unique<std::atomic<bool>[]>(n);
    // One list per task lets the threads report matches without a lock.
    std::vector<std::vector<Found>> found(tasks.size());
    pool_.Run(tasks.size(), [&](std::size_t t) {
      const Task& task = tasks[t];
      if (task.slice < 0) {
        whole[task.file] = WholeFileHolds(task.file);
      } else {
        CheckInPlace(task.file, static_cast<std::uint32_t>(task.slice), found[t]);
      }
    });
    for (const auto& list : found) {
      for (const Found& f : list) result_.homes[f.slice] = f.home;
    }
    for (std::size_t f = 0; f < n; ++f) {
      result_.files[f].complete = whole[f] != 0;
      if (whole[f]) {
        // Every slice is at its place, whether its own check has run or not.
        const SetFile& sf = set_.files[f];
        for (std::uint32_t i = 0; i < sf.slices.size(); ++i) {
          result_.homes[sf.first_slice + i] = {static_cast<int>(f),
                                               static_cast<std::uint64_t>(i) * set_.slice_size};
        }
      }
    }
    // Must follow the merging above, as it searches only for slices without a home, and precede
    // the count of missing ones below.
    SearchDamaged();
    for (std::size_t f = 0; f < n; ++f) {
      const SetFile& sf = set_.files[f];
      for (std::uint32_t i = 0; i < sf.slices.size(); ++i) {
        // A home in any file will do: a file that does not exist can still end up with nothing
        // missing if its slices turned up elsewhere.
        if (result_.homes[sf.first_slice + i].file < 0) result_.files[f].missing.push_back(i);
      }
      result_.missing += static_cast<std::uint32_t>(result_.files[f].missing.size());
    }
    return std::move(result_);
  }

 private:
  void Progress(std::uint64_t bytes) {
    // fetch_add returns the value before the addition, so the bytes are added again to get this
    // thread's own new sum.
    const std::uint64_t now = done_.fetch_add(bytes) + bytes;
    if (progress_) progress_(std::min(now, total_), total_);
  }

  bool Read(std::size_t f, std::uint64_t at, std::uint8_t* p, std::size_t n) const {
    return readers_[f]->reader().read(at, p, n) == n;
  }

  bool WholeFileHolds(std::size_t f) {
    const SetFile& sf = set_.files[f];
    std::vector<std::uint8_t>& buf = ThreadBuffer(kReadBlock);
    Md5Stream whole, first;
    std::uint64_t at = 0;
    while (at < sf.desc.length) {
      const std::size_t n =
          static_cast<std::size_t>(std::min<std::uint64_t>(kReadBlock, sf.desc.length - at));
      // A slice found wrong in its place already tells a damaged file: no need to go on.
      if (damaged_[f].load(std::memory_order_relaxed) || !Read(f, at, buf.data(), n)) return false;
      whole.Update(buf.data(), n);
      // The second hash takes at most the first 16384 bytes: all of them from the first block of a
      // large file, while a file of 5000 bytes has all 5000 in both hashes.
      if (at < k16k) first.Update(buf.data(), static_cast<std::size_t>(std::min<std::uint64_t>(n, k16k - at)));
      at += n;
    }
    return whole.Final() == sf.desc.hash_full && first.Final() == sf.desc.hash_16k;
  }

  // Slice i of file f at its own place.
  void CheckInPlace(std::size_t f, std::uint32_t i, std::vector<Found>& found) {
    const SetFile& sf = set_.files[f];
    const std::uint64_t at = static_cast<std::uint64_t>(i) * set_.slice_size;
    const std::uint64_t len = SliceLength(sf, i, set_.slice_size);
    // Less than len when the file was cut short: slice 2 of 1000-byte slices in a file cut from
    // 2500 to 2300 bytes has 300 of its 500 and fails without being read.
    const std::uint64_t have = result_.files[f].size - at;
    Progress(std::min(len, have));
    SliceChecksum c;
    const SliceChecksum& want = sf.slices[i];
    if (have >= len && SliceChecksumAt(readers_[f]->reader(), at, len, set_.slice_size, c) &&
        c.crc == want.crc && c.md5 == want.md5) {
      found.push_back({sf.first_slice + i, {static_cast<int>(f), at}});
    } else {
      // Relaxed order is enough: a whole-file task that sees the flag late only reads a little
      // longer.
      damaged_[f].store(true, std::memory_order_relaxed);
    }
  }

  // The stretches of each damaged file where no slice matched, searched for the slices that are
  // still missing; the last, short slice of each file is looked for at its file's end.
  void SearchDamaged() {
    std::unordered_multimap<std::uint32_t, std::uint32_t> wanted;  // register -> slice
    // Leads from a set-wide slice number back to its file, whose described length gives the
    // slice's true length.
    std::vector<const SetFile*> owner(set_.total_slices);
    for (const SetFile& sf : set_.files) {
      for (std::uint32_t i = 0; i < sf.slices.size(); ++i) {
        owner[sf.first_slice + i] = &sf;
        if (result_.homes[sf.first_slice + i].file >= 0) continue;
        // The rolling window is always a full slice wide, so shorter last slices are left to
        // FindShortTail.
        if (SliceLength(sf, i, set_.slice_size) == set_.slice_size)
          wanted.emplace(RollingCrc::Register(sf.slices[i].crc), sf.first_slice + i);
      }
    }
    struct Stretch {
      std::size_t file;
      std::uint64_t begin, end;
    };
    std::vector<Stretch> stretches;
    std::vector<std::size_t> damaged;
    for (std::size_t f = 0; f < set_.files.size(); ++f) {
      const FileState& st = result_.files[f];
      if (!st.exists || st.complete) continue;
      damaged.push_back(f);
      // The file's bytes minus the slices found at their places in it.
      std::vector<std::pair<std::uint64_t, std::uint64_t>> taken;
      for (std::uint32_t s = 0; s < set_.total_slices; ++s) {
        const SliceHome& h = result_.homes[s];
        if (h.file == static_cast<int>(f))
          taken.emplace_back(h.offset, h.offset + SliceLength(*owner[s], s - owner[s]->first_slice,
                                                                set_.slice_size));
      }
      std::sort(taken.begin(), taken.end());
      // Walks the sorted taken ranges and keeps the gaps. In a file of 3500 bytes with [1000,
      // 2000) taken, the stretches are [0, 1000) and [2000, 3500).
      std::uint64_t at = 0;
      for (const auto& [b, e] : taken) {
        if (b > at) stretches.push_back({f, at, b});
        at = std::max(at, e);
      }
      if (at < st.size) stretches.push_back({f, at, st.size});
    }
    if (!wanted.empty() && !stretches.empty()) {
      const RollingCrc rolling(set_.slice_size);
      std::vector<std::vector<Found>> found(stretches.size());
      auto scan = [&](std::size_t k) {
        const Stretch& s = stretches[k];
        Scan(rolling, wanted, s.file, s.begin, s.end, found[k]);
      };
      // Each scan holds a slice and a block: large slices are searched one stretch at a time.
      if (set_.slice_size <= kParallelScanSlice) {
        pool_.Run(stretches.size(), scan);
      } else {
        for (std::size_t k = 0; k < stretches.size(); ++k) scan(k);
      }
      // Several stretches may hold the same slice; the first in list order wins, whichever thread
      // finished first. The homes are written only here, after the scans that read them.
      for (const auto& list : found) {
        for (const Found& f : list) {
          if (result_.homes[f.slice].file < 0) result_.homes[f.slice] = f.home;
        }
      }
    }
    for (std::size_t f : damaged) FindShortTail(f);
  }

  // Slides a slice-wide window over [begin, end) one byte at a time, looking its CRC register up
  // among the wanted slices. A match moves the window on by a whole slice, so matches within a
  // stretch never overlap.
  void Scan(const RollingCrc& rolling, const std::unordered_multimap<std::uint32_t, std::uint32_t>& wanted,
            std::size_t f, std::uint64_t begin, std::uint64_t end, std::vector<Found>& found) {
    const std::uint64_t s = set_.slice_size;
    if (end - begin < s) return;
    // The window [p, p + s) and what follows it, read ahead in blocks.
    std::vector<std::uint8_t> buf;
    std::uint64_t buf_at = begin;
    auto fill = [&](std::uint64_t from) -> bool {
      const std::uint64_t n = std::min<std::uint64_t>(end - from, s + kReadBlock);
      buf.resize(static_cast<std::size_t>(n));
      buf_at = from;
      return Read(f, from, buf.data(), buf.size());
    };
    std::uint64_t p = begin;
    if (!fill(p)) return;
    auto fresh = [&]() {
      return RollingCrc::Register(Crc32(0, buf.data() + (p - buf_at), static_cast<std::size_t>(s)));
    };
    std::uint32_t reg = fresh();
    std::uint64_t progress = 0;
    while (true) {
      bool matched = false;
      // An equal register only makes a candidate, and several slices may share one; the MD5
      // decides.
      auto range = wanted.equal_range(reg);
      for (auto it = range.first; it != range.second && !matched; ++it) {
        const std::uint32_t slice = it->second;
        if (result_.homes[slice].file >= 0) continue;  // found at its place already
        bool taken = false;
        // A slice already found in this stretch is passed over, so a second copy of the same bytes
        // can go to another wanted slice with equal content.
        for (const Found& x : found) taken = taken || x.slice == slice;
        if (taken) continue;
        const Hash md5 = Md5(std::string_view(
            reinterpret_cast<const char*>(buf.data() + (p - buf_at)), static_cast<std::size_t>(s)));
        if (md5 == SliceChecksumFor(slice).md5) {
          found.push_back({slice, {static_cast<int>(f), p}});
          matched = true;
        }
      }
      if (matched) {
        // The next window shares no byte with the matched one, so its register is computed afresh
        // rather than slid.
        p += s;
        if (end - p < s) break;
        if (p + s > buf_at + buf.size() && !fill(p)) break;
        reg = fresh();
        continue;
      }
      if (p + s >= end) break;
      // Sliding needs the byte just after the window, so the buffer must reach beyond p + s. The
      // check above ensures the file stretch still has that byte.
      if (p + s >= buf_at + buf.size()) {
        if (!fill(p)) break;
      }
      const std::uint8_t* w = buf.data() + (p - buf_at);
      reg = rolling.Slide(reg, w[0], w[s]);
      ++p;
      if (++progress == kReadBlock) {
        // Adds nothing to the count, but calls the progress callback again during a long search.
        Progress(0);
        progress = 0;
      }
    }
  }

  // Callers pass numbers taken from the set's own slices, so the loop finds the owner; the last
  // return only completes the function.
  const SliceChecksum& SliceChecksumFor(std::uint32_t slice) const {
    for (const SetFile& sf : set_.files) {
      if (slice >= sf.first_slice && slice < sf.first_slice + sf.slices.size())
        return sf.slices[slice - sf.first_slice];
    }
    return set_.files.front().slices.front();
  }

  // Measures from the file's real end, so a tail shifted by inserted or lost bytes is still found.
  // If 100 bytes were added to a file of 2500 with slices of 1000, the 500-byte tail is read at
  // 2100.
  void FindShortTail(std::size_t f) {
    const SetFile& sf = set_.files[f];
    if (sf.slices.empty()) return;
    const std::uint32_t last = static_cast<std::uint32_t>(sf.slices.size() - 1);
    const std::uint64_t len = SliceLength(sf, last, set_.slice_size);
    const std::uint64_t size = result_.files[f].size;
    if (result_.homes[sf.first_slice + last].file >= 0 || len == set_.slice_size || size < len)
      return;
    SliceChecksum c;
    if (!SliceChecksumAt(readers_[f]->reader(), size - len, len, set_.slice_size, c)) return;
    if (c.crc == sf.slices[last].crc && c.md5 == sf.slices[last].md5)
      result_.homes[sf.first_slice + last] = {static_cast<int>(f), size - len};
  }

  const RecoverySet& set_;
  WorkerPool& pool_;
  const VerifyProgress& progress_;
  Verification result_;
  std::vector<std::unique_ptr<FileReader>> readers_;
  std::unique_ptr<std::atomic<bool>[]> damaged_;  // per file: a slice failed in its place
  std::uint64_t total_ = 0;
  std::atomic<std::uint64_t> done_{0};
};

}  // namespace

// n must not exceed slice_size, or the padding length wraps around. Both checksums cover the
// zeros, as if the slice were full.
SliceChecksum SliceChecksumOf(const std::uint8_t* data, std::size_t n, std::uint64_t slice_size) {
  SliceChecksum c;
  Md5Stream md5;
  md5.Update(data, n);
  FeedZeros(md5, slice_size - n);
  c.md5 = md5.Final();
  c.crc = Crc32(0, data, n);
  if (n < slice_size) c.crc = Crc32Zeros(c.crc, slice_size - n);
  return c;
}

// Up to 1 MiB is read at once; a longer slice is fed through in pieces, carrying the MD5 state and
// CRC along, with the zeros added once at the end. On a failed read out is left untouched.
bool SliceChecksumAt(const ByteReader& in, std::uint64_t offset, std::uint64_t n,
                     std::uint64_t slice_size, SliceChecksum& out) {
  constexpr std::size_t kPiece = 1u << 20;
  std::vector<std::uint8_t>& buf = ThreadBuffer(static_cast<std::size_t>(std::min<std::uint64_t>(n, kPiece)));
  if (n <= kPiece) {
    if (in.read(offset, buf.data(), static_cast<std::size_t>(n)) != n) return false;
    out = SliceChecksumOf(buf.data(), static_cast<std::size_t>(n), slice_size);
    return true;
  }
  Md5Stream md5;
  std::uint32_t crc = 0;
  for (std::uint64_t done = 0; done < n;) {
    const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, n - done));
    if (in.read(offset + done, buf.data(), k) != k) return false;
    md5.Update(buf.data(), k);
    crc = Crc32(crc, buf.data(), k);
    done += k;
  }
  FeedZeros(md5, slice_size - n);
  out.md5 = md5.Final();
  out.crc = n < slice_size ? Crc32Zeros(crc, slice_size - n) : crc;
  return true;
}

Verification VerifySet(const RecoverySet& set, WorkerPool& pool, const VerifyProgress& progress) {
  return Verifier(set, pool, progress).Run();
}

}  // namespace mimkelv::par2
