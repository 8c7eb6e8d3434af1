#include "par2/repairer.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <optional>

#include "base/atomic_file.h"
#include "base/file_ops.h"
#include "base/path_rules.h"
#include "par2/gf16.h"
#include "par2/gf16_matrix.h"
#include "par2/packet_reader.h"
#include "par2/slice_products.h"
#include "par2/worker_pool.h"

namespace mimkelv::par2 {
namespace {

constexpr std::size_t kReadBlock = 4u << 20;

bool PwriteAll(int fd, const std::uint8_t* p, std::size_t n, std::uint64_t at) {
  while (n > 0) {
    const ssize_t w = ::pwrite(fd, p, n, static_cast<off_t>(at));
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
    at += static_cast<std::uint64_t>(w);
  }
  return true;
}

std::uint64_t SliceLength(const SetFile& f, std::uint32_t i, std::uint64_t s) {
  return std::min<std::uint64_t>(s, f.desc.length - static_cast<std::uint64_t>(i) * s);
}

// The first free "NAME.N", N from 1.
std::string KeepName(const std::string& path) {
  for (int n = 1;; ++n) {
    const std::string name = path + "." + std::to_string(n);
    if (!FileExists(name)) return name;
  }
}

}  // namespace

std::vector<std::size_t> ChooseRecoverySlices(const RecoverySet& set,
                                              const std::vector<std::uint32_t>& missing) {
  const std::size_t m = missing.size();
  std::vector<std::size_t> chosen;
  if (m == 0) return chosen;
  if (set.recovery.size() < m) return {};
  std::vector<std::uint16_t> constants(m);
  for (std::size_t j = 0; j < m; ++j) constants[j] = InputConstant(missing[j]);
  // Rows kept in echelon form: a candidate is taken when it is not a sum of those before it.
  std::vector<std::vector<std::uint16_t>> basis;
  std::vector<std::size_t> pivots;
  for (std::size_t r = 0; r < set.recovery.size() && chosen.size() < m; ++r) {
    std::vector<std::uint16_t> row(m);
    for (std::size_t j = 0; j < m; ++j) row[j] = GfPow(constants[j], set.recovery[r].exponent);
    for (std::size_t b = 0; b < basis.size(); ++b) {
      const std::uint16_t f = row[pivots[b]];
      if (f == 0) continue;
      for (std::size_t j = 0; j < m; ++j) row[j] ^= GfMul(f, basis[b][j]);
    }
    std::size_t p = 0;
    while (p < m && row[p] == 0) ++p;
    if (p == m) continue;
    const std::uint16_t lead = row[p];
    for (std::uint16_t& v : row) v = GfDiv(v, lead);
    basis.push_back(std::move(row));
    pivots.push_back(p);
    chosen.push_back(r);
  }
  if (chosen.size() < m) return {};
  return chosen;
}

RepairResult RepairSet(const RecoverySet& set, const Verification& found, WorkerPool& pool,
                       const RepairProgress& progress, std::size_t memory_budget) {
  RepairResult result;
  const std::uint64_t s = set.slice_size;
  std::vector<std::uint32_t> missing;
  for (std::uint32_t i = 0; i < set.total_slices; ++i) {
    if (found.homes[i].file < 0) missing.push_back(i);
  }
  const std::size_t m = missing.size();
  std::vector<std::size_t> rows;
  if (m > 0) {
    if (set.recovery.size() < m) {
      result.needed = static_cast<std::uint32_t>(m - set.recovery.size());
      result.error = "not enough recovery slices";
      return result;
    }
    rows = ChooseRecoverySlices(set, missing);
    if (rows.empty()) {
      result.needed = 1;
      result.error = "the recovery slices at hand do not solve the missing slices";
      return result;
    }
  }
  // The files to write: every one not complete.
  std::vector<std::size_t> targets;
  for (std::size_t f = 0; f < set.files.size(); ++f) {
    if (!found.files[f].complete) targets.push_back(f);
  }
  std::vector<std::unique_ptr<AtomicFileWriter>> writers(set.files.size());
  std::vector<std::unique_ptr<FileReader>> readers(set.files.size());
  for (std::size_t f = 0; f < set.files.size(); ++f)
    readers[f] = std::make_unique<FileReader>(set.files[f].path);
  std::uint64_t copy_total = 0;
  for (std::size_t f : targets) copy_total += set.files[f].desc.length;
  // A set may claim files of any length: what is written must fit on the disk.
  if (!targets.empty()) {
    const std::string dir = ParentDir(AbsolutePath(set.files[targets.front()].path));
    struct statvfs fs{};
    if (::statvfs(dir.c_str(), &fs) == 0 &&
        copy_total / std::max<std::uint64_t>(1, fs.f_frsize) >= fs.f_bavail) {
      result.error = "the rebuilt files need " + std::to_string(copy_total) +
                     " bytes, more than the disk has free";
      return result;
    }
  }
  // Solved slices that fit in half the budget are kept in memory, and each file is then written
  // in one pass, its MD5 taken as it goes. Else each file is written with zeros in their places
  // first, the solved slices put there as they come, and the file read back for its MD5.
  const bool in_memory = static_cast<std::uint64_t>(m) * s <= memory_budget / 2;
  std::vector<std::int64_t> solved_index(set.total_slices, -1);
  for (std::size_t j = 0; j < m; ++j) solved_index[missing[j]] = static_cast<std::int64_t>(j);
  std::vector<std::vector<std::uint8_t>> solved(in_memory ? m : 0);
  std::atomic<std::uint64_t> copied{0};
  std::vector<char> holds(set.files.size(), 0);
  std::vector<std::string> unreadable(set.files.size());
  // File f written whole: found slices from where they were found, solved ones from memory (or
  // zeros), hashed on the way when the content is final.
  auto write = [&](std::size_t t) {
    const std::size_t f = targets[t];
    const SetFile& sf = set.files[f];
    auto w = std::make_unique<AtomicFileWriter>(sf.path, 0666, Overwrite::kNever);
    Md5Stream md5;
    std::vector<std::uint8_t> buf;
    for (std::uint32_t i = 0; i < sf.slices.size() && w->ok(); ++i) {
      const std::size_t len = static_cast<std::size_t>(SliceLength(sf, i, s));
      const SliceHome& h = found.homes[sf.first_slice + i];
      const std::int64_t j = solved_index[sf.first_slice + i];
      const std::uint8_t* data = nullptr;
      if (h.file >= 0) {
        buf.resize(len);
        if (readers[static_cast<std::size_t>(h.file)]->reader().read(h.offset, buf.data(), len) != len) {
          unreadable[f] = set.files[static_cast<std::size_t>(h.file)].path;
          return;
        }
        data = buf.data();
      } else if (in_memory) {
        data = solved[static_cast<std::size_t>(j)].data();
      } else {
        buf.assign(len, 0);
        data = buf.data();
      }
      w->Write(data, len);
      if (in_memory) md5.Update(data, len);
      const std::uint64_t now = copied.fetch_add(len) + len;
      if (progress) progress("writing", now, copy_total);
    }
    if (w->ok() && w->Flush()) {
      holds[f] = in_memory && md5.Final() == sf.desc.hash_full;
      writers[f] = std::move(w);
    }
  };
  // Where each solved slice goes.
  std::vector<std::pair<std::size_t, std::uint32_t>> place(m);  // file, its slice
  for (std::size_t j = 0; j < m; ++j) {
    for (std::size_t f = 0; f < set.files.size(); ++f) {
      const SetFile& sf = set.files[f];
      if (missing[j] >= sf.first_slice && missing[j] < sf.first_slice + sf.slices.size())
        place[j] = {f, missing[j] - sf.first_slice};
    }
  }
  auto check_written = [&]() -> bool {
    for (std::size_t f : targets) {
      if (!unreadable[f].empty()) {
        result.error = unreadable[f] + ": cannot be read";
        return false;
      }
      if (!writers[f]) {
        result.error = set.files[f].path + ": cannot be written";
        return false;
      }
    }
    return true;
  };
  if (!in_memory) {
    pool.Run(targets.size(), write);
    if (!check_written()) return result;
  }
  if (m > 0) {
    // D_missing = A^-1 (R - sum of the known slices' shares): each missing slice a sum over the
    // slices found and the chosen recovery slices.
    GfMatrix a{m, std::vector<std::uint16_t>(m * m)};
    for (std::size_t r = 0; r < m; ++r) {
      for (std::size_t j = 0; j < m; ++j)
        a(r, j) = GfPow(InputConstant(missing[j]), set.recovery[rows[r]].exponent);
    }
    const std::optional<GfMatrix> inv = Invert(a);
    if (!inv) {
      result.error = "the recovery matrix is singular";
      return result;
    }
    SliceProducts job;
    job.slice_size = s;
    job.outputs = m;
    job.memory_budget = in_memory ? memory_budget / 2 : memory_budget;
    std::vector<std::uint32_t> known;  // input slice numbers of the job's first inputs
    for (const SetFile& sf : set.files) {
      for (std::uint32_t i = 0; i < sf.slices.size(); ++i) {
        const SliceHome& h = found.homes[sf.first_slice + i];
        if (h.file < 0) continue;
        known.push_back(sf.first_slice + i);
        job.inputs.push_back({set.files[static_cast<std::size_t>(h.file)].path, h.offset,
                              SliceLength(sf, i, s)});
      }
    }
    for (std::size_t r : rows) job.inputs.push_back({set.recovery[r].path, set.recovery[r].data_offset, s});
    // A known slice's factor in missing slice j: sum over r of inv(j, r) * c^e_r. Made once
    // when the table is small enough, else as it is asked for.
    std::vector<std::uint16_t> table;
    const std::size_t kn = known.size();
    if (m * kn * 2 <= memory_budget / 8) {
      table.resize(m * kn);
      pool.Run(kn, [&](std::size_t i) {
        const std::uint16_t c = InputConstant(known[i]);
        std::vector<std::uint16_t> powers(m);
        for (std::size_t r = 0; r < m; ++r) powers[r] = GfPow(c, set.recovery[rows[r]].exponent);
        for (std::size_t j = 0; j < m; ++j) {
          std::uint16_t v = 0;
          for (std::size_t r = 0; r < m; ++r) v ^= GfMul((*inv)(j, r), powers[r]);
          table[j * kn + i] = v;
        }
      });
    }
    job.factor = [&](std::size_t j, std::size_t in) -> std::uint16_t {
      if (in >= kn) return (*inv)(j, in - kn);
      if (!table.empty()) return table[j * kn + in];
      const std::uint16_t c = InputConstant(known[in]);
      std::uint16_t v = 0;
      for (std::size_t r = 0; r < m; ++r)
        v ^= GfMul((*inv)(j, r), GfPow(c, set.recovery[rows[r]].exponent));
      return v;
    };
    const ProductsResult made = ComputeProducts(
        job, pool,
        [&](std::size_t j, std::uint64_t begin, const std::uint8_t* data, std::size_t n) {
          const auto [f, i] = place[j];
          const std::uint64_t len = SliceLength(set.files[f], i, s);
          if (begin >= len) return true;
          const std::size_t keep = static_cast<std::size_t>(std::min<std::uint64_t>(n, len - begin));
          if (in_memory) {
            solved[j].resize(static_cast<std::size_t>(len));
            std::memcpy(solved[j].data() + begin, data, keep);
            return true;
          }
          return PwriteAll(writers[f]->fd(), data, keep, static_cast<std::uint64_t>(i) * s + begin);
        },
        [&](std::uint64_t done, std::uint64_t total) {
          if (progress) progress("solving", done, total);
        });
    if (!made.ok) {
      result.error = made.error;
      return result;
    }
    result.solved = static_cast<std::uint32_t>(m);
  }
  if (in_memory) {
    pool.Run(targets.size(), write);
    if (!check_written()) return result;
  } else {
    // Each rebuilt file checked by its MD5 before it takes its name.
    pool.Run(targets.size(), [&](std::size_t t) {
      const std::size_t f = targets[t];
      FileReader back(writers[f]->temp_path());
      std::vector<std::uint8_t> buf(kReadBlock);
      Md5Stream md5;
      std::uint64_t at = 0;
      const std::uint64_t length = set.files[f].desc.length;
      bool ok = back.ok() && back.size == length;
      while (ok && at < length) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kReadBlock, length - at));
        ok = back.reader().read(at, buf.data(), n) == n;
        md5.Update(buf.data(), n);
        at += n;
      }
      holds[f] = ok && md5.Final() == set.files[f].desc.hash_full;
    });
  }
  result.ok = true;
  for (std::size_t f : targets) {
    RepairedFile r;
    r.file = f;
    const std::string& path = set.files[f].path;
    if (!holds[f]) {
      r.error = path + ": the rebuilt file does not match its MD5";
      result.ok = false;
      result.files.push_back(std::move(r));
      continue;
    }
    readers[f].reset();
    if (found.files[f].exists) {
      r.kept_as = KeepName(path);
      if (RenameWithoutReplacing(path, r.kept_as) != CommitResult::kDone) {
        r.error = path + ": cannot be moved aside to " + r.kept_as;
        r.kept_as.clear();
        result.ok = false;
        result.files.push_back(std::move(r));
        continue;
      }
    }
    if (writers[f]->Commit(Overwrite::kNever) != CommitResult::kDone) {
      r.error = path + ": cannot be written";
      result.ok = false;
    } else {
      r.repaired = true;
    }
    result.files.push_back(std::move(r));
  }
  return result;
}

}  // namespace mimkelv::par2
