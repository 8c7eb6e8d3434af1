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
#include "base/unique_fd.h"
#include "par2/gf16.h"
#include "par2/gf16_matrix.h"
#include "par2/packet_reader.h"
#include "par2/slice_products.h"
#include "par2/worker_pool.h"

namespace mimkelv::par2 {
namespace {

constexpr std::size_t kReadBlock = 4u << 20;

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

namespace {

// One run of RepairSet: the steps in the order they run, the members what they share.
class SetRepairer {
 public:
  SetRepairer(const RecoverySet& set, const Verification& found, WorkerPool& pool,
              const RepairProgress& progress, std::size_t memory_budget)
      : set_(set),
        found_(found),
        pool_(pool),
        progress_(progress),
        memory_budget_(memory_budget),
        s_(set.slice_size) {}

  RepairResult Run() {
    if (!ChooseRows() || !OpenFiles()) return std::move(result_);
    PlanSlices();
    if (!in_memory_ && !WriteFiles()) return std::move(result_);
    if (m_ > 0) {
      if (!Solve()) return std::move(result_);
      result_.solved = static_cast<std::uint32_t>(m_);
    }
    if (in_memory_) {
      if (!WriteFiles()) return std::move(result_);
    } else {
      CheckWrittenFiles();
    }
    CommitFiles();
    return std::move(result_);
  }

 private:
  bool Fail(std::string error) {
    result_.error = std::move(error);
    return false;
  }

  bool ChooseRows();
  bool OpenFiles();
  void PlanSlices();
  bool WriteFiles();
  void WriteFile(std::size_t t);
  bool Solve();
  bool InvertMatrix();
  void ListKnownSlices(SliceProducts& job);
  void MakeFactorTable();
  std::uint16_t Factor(std::size_t j, std::size_t in) const;
  void CheckWrittenFiles();
  void CommitFiles();

  const RecoverySet& set_;
  const Verification& found_;
  WorkerPool& pool_;
  const RepairProgress& progress_;
  const std::size_t memory_budget_;
  const std::uint64_t s_;  // the slice size
  RepairResult result_;

  std::vector<std::uint32_t> missing_;
  std::size_t m_ = 0;                 // the number of missing slices
  std::vector<std::size_t> rows_;     // the recovery slices chosen to solve them
  std::vector<std::size_t> targets_;  // the files to write: every one not complete
  std::vector<std::unique_ptr<AtomicFileWriter>> writers_;
  std::vector<std::unique_ptr<FileReader>> readers_;
  std::uint64_t copy_total_ = 0;

  bool in_memory_ = false;
  std::vector<std::int64_t> solved_index_;
  std::vector<std::vector<std::uint8_t>> solved_;
  std::atomic<std::uint64_t> copied_{0};
  std::vector<char> holds_;
  std::vector<std::string> unreadable_;
  std::vector<std::pair<std::size_t, std::uint32_t>> place_;  // file, its slice

  std::optional<GfMatrix> inv_;
  std::vector<std::uint32_t> known_;  // input slice numbers of the solving job's first inputs
  std::vector<std::uint16_t> table_;
};

bool SetRepairer::ChooseRows() {
  for (std::uint32_t i = 0; i < set_.total_slices; ++i) {
    if (found_.homes[i].file < 0) missing_.push_back(i);
  }
  m_ = missing_.size();
  if (m_ == 0) return true;
  if (set_.recovery.size() < m_) {
    result_.needed = static_cast<std::uint32_t>(m_ - set_.recovery.size());
    return Fail("not enough recovery slices");
  }
  rows_ = ChooseRecoverySlices(set_, missing_);
  if (rows_.empty()) {
    result_.needed = 1;
    return Fail("the recovery slices at hand do not solve the missing slices");
  }
  return true;
}

bool SetRepairer::OpenFiles() {
  for (std::size_t f = 0; f < set_.files.size(); ++f) {
    if (!found_.files[f].complete) targets_.push_back(f);
  }
  writers_.resize(set_.files.size());
  readers_.resize(set_.files.size());
  for (std::size_t f = 0; f < set_.files.size(); ++f)
    readers_[f] = std::make_unique<FileReader>(set_.files[f].path);
  for (std::size_t f : targets_) copy_total_ += set_.files[f].desc.length;
  // A set may claim files of any length: what is written must fit on the disk.
  if (!targets_.empty()) {
    const std::string dir = ParentDir(AbsolutePath(set_.files[targets_.front()].path));
    struct statvfs fs{};
    if (::statvfs(dir.c_str(), &fs) == 0 &&
        copy_total_ / std::max<std::uint64_t>(1, fs.f_frsize) >= fs.f_bavail)
      return Fail("the rebuilt files need " + std::to_string(copy_total_) +
                  " bytes, more than the disk has free");
  }
  return true;
}

// Solved slices that fit in half the budget are kept in memory, and each file is then written
// in one pass, its MD5 taken as it goes. Else each file is written with zeros in their places
// first, the solved slices put there as they come, and the file read back for its MD5.
void SetRepairer::PlanSlices() {
  in_memory_ = static_cast<std::uint64_t>(m_) * s_ <= memory_budget_ / 2;
  solved_index_.assign(set_.total_slices, -1);
  for (std::size_t j = 0; j < m_; ++j) solved_index_[missing_[j]] = static_cast<std::int64_t>(j);
  solved_.resize(in_memory_ ? m_ : 0);
  holds_.assign(set_.files.size(), 0);
  unreadable_.resize(set_.files.size());
  // Where each solved slice goes.
  place_.resize(m_);
  for (std::size_t j = 0; j < m_; ++j) {
    for (std::size_t f = 0; f < set_.files.size(); ++f) {
      const SetFile& sf = set_.files[f];
      if (missing_[j] >= sf.first_slice && missing_[j] < sf.first_slice + sf.slices.size())
        place_[j] = {f, missing_[j] - sf.first_slice};
    }
  }
}

bool SetRepairer::WriteFiles() {
  pool_.Run(targets_.size(), [this](std::size_t t) { WriteFile(t); });
  for (std::size_t f : targets_) {
    if (!unreadable_[f].empty()) return Fail(unreadable_[f] + ": cannot be read");
    if (!writers_[f]) return Fail(set_.files[f].path + ": cannot be written");
  }
  return true;
}

// File f written whole: found slices from where they were found, solved ones from memory (or
// zeros), hashed on the way when the content is final.
void SetRepairer::WriteFile(std::size_t t) {
  const std::size_t f = targets_[t];
  const SetFile& sf = set_.files[f];
  auto w = std::make_unique<AtomicFileWriter>(sf.path, 0666, Overwrite::kNever);
  Md5Stream md5;
  std::vector<std::uint8_t> buf;
  for (std::uint32_t i = 0; i < sf.slices.size() && w->ok(); ++i) {
    const std::size_t len = static_cast<std::size_t>(SliceLength(sf, i, s_));
    const SliceHome& h = found_.homes[sf.first_slice + i];
    const std::int64_t j = solved_index_[sf.first_slice + i];
    const std::uint8_t* data = nullptr;
    if (h.file >= 0) {
      buf.resize(len);
      if (readers_[static_cast<std::size_t>(h.file)]->reader().read(h.offset, buf.data(), len) !=
          len) {
        unreadable_[f] = set_.files[static_cast<std::size_t>(h.file)].path;
        return;
      }
      data = buf.data();
    } else if (in_memory_) {
      data = solved_[static_cast<std::size_t>(j)].data();
    } else {
      buf.assign(len, 0);
      data = buf.data();
    }
    w->Write(data, len);
    if (in_memory_) md5.Update(data, len);
    const std::uint64_t now = copied_.fetch_add(len) + len;
    if (progress_) progress_("writing", now, copy_total_);
  }
  if (w->ok() && w->Flush()) {
    holds_[f] = in_memory_ && md5.Final() == sf.desc.hash_full;
    writers_[f] = std::move(w);
  }
}

// D_missing = A^-1 (R - sum of the known slices' shares): each missing slice a sum over the
// slices found and the chosen recovery slices.
bool SetRepairer::Solve() {
  if (!InvertMatrix()) return Fail("the recovery matrix is singular");
  SliceProducts job;
  job.slice_size = s_;
  job.outputs = m_;
  job.memory_budget = in_memory_ ? memory_budget_ / 2 : memory_budget_;
  ListKnownSlices(job);
  for (std::size_t r : rows_)
    job.inputs.push_back({set_.recovery[r].path, set_.recovery[r].data_offset, s_});
  MakeFactorTable();
  job.factor = [this](std::size_t j, std::size_t in) { return Factor(j, in); };
  const ProductsResult made = ComputeProducts(
      job, pool_,
      [&](std::size_t j, std::uint64_t begin, const std::uint8_t* data, std::size_t n) {
        const auto [f, i] = place_[j];
        const std::uint64_t len = SliceLength(set_.files[f], i, s_);
        if (begin >= len) return true;
        const std::size_t keep = static_cast<std::size_t>(std::min<std::uint64_t>(n, len - begin));
        if (in_memory_) {
          solved_[j].resize(static_cast<std::size_t>(len));
          std::memcpy(solved_[j].data() + begin, data, keep);
          return true;
        }
        return WriteAllAt(writers_[f]->fd(), data, keep, static_cast<std::uint64_t>(i) * s_ + begin);
      },
      [&](std::uint64_t done, std::uint64_t total) {
        if (progress_) progress_("solving", done, total);
      });
  // The table may be large: gone before the files are written from memory.
  inv_.reset();
  known_ = {};
  table_ = {};
  if (!made.ok) return Fail(made.error);
  return true;
}

bool SetRepairer::InvertMatrix() {
  GfMatrix a{m_, std::vector<std::uint16_t>(m_ * m_)};
  for (std::size_t r = 0; r < m_; ++r) {
    for (std::size_t j = 0; j < m_; ++j)
      a(r, j) = GfPow(InputConstant(missing_[j]), set_.recovery[rows_[r]].exponent);
  }
  inv_ = Invert(a);
  return inv_.has_value();
}

// The slices found, in slice order, as the job's first inputs.
void SetRepairer::ListKnownSlices(SliceProducts& job) {
  for (const SetFile& sf : set_.files) {
    for (std::uint32_t i = 0; i < sf.slices.size(); ++i) {
      const SliceHome& h = found_.homes[sf.first_slice + i];
      if (h.file < 0) continue;
      known_.push_back(sf.first_slice + i);
      job.inputs.push_back(
          {set_.files[static_cast<std::size_t>(h.file)].path, h.offset, SliceLength(sf, i, s_)});
    }
  }
}

// A known slice's factor in missing slice j: sum over r of inv(j, r) * c^e_r. Made once when
// the table is small enough, else as it is asked for.
void SetRepairer::MakeFactorTable() {
  const std::size_t kn = known_.size();
  if (m_ * kn * 2 > memory_budget_ / 8) return;
  table_.resize(m_ * kn);
  pool_.Run(kn, [&](std::size_t i) {
    const std::uint16_t c = InputConstant(known_[i]);
    std::vector<std::uint16_t> powers(m_);
    for (std::size_t r = 0; r < m_; ++r) powers[r] = GfPow(c, set_.recovery[rows_[r]].exponent);
    for (std::size_t j = 0; j < m_; ++j) {
      std::uint16_t v = 0;
      for (std::size_t r = 0; r < m_; ++r) v ^= GfMul((*inv_)(j, r), powers[r]);
      table_[j * kn + i] = v;
    }
  });
}

std::uint16_t SetRepairer::Factor(std::size_t j, std::size_t in) const {
  const std::size_t kn = known_.size();
  if (in >= kn) return (*inv_)(j, in - kn);
  if (!table_.empty()) return table_[j * kn + in];
  const std::uint16_t c = InputConstant(known_[in]);
  std::uint16_t v = 0;
  for (std::size_t r = 0; r < m_; ++r)
    v ^= GfMul((*inv_)(j, r), GfPow(c, set_.recovery[rows_[r]].exponent));
  return v;
}

// Each rebuilt file checked by its MD5 before it takes its name.
void SetRepairer::CheckWrittenFiles() {
  pool_.Run(targets_.size(), [&](std::size_t t) {
    const std::size_t f = targets_[t];
    FileReader back(writers_[f]->temp_path());
    std::vector<std::uint8_t> buf(kReadBlock);
    Md5Stream md5;
    std::uint64_t at = 0;
    const std::uint64_t length = set_.files[f].desc.length;
    bool ok = back.ok() && back.size == length;
    while (ok && at < length) {
      const std::size_t n =
          static_cast<std::size_t>(std::min<std::uint64_t>(kReadBlock, length - at));
      ok = back.reader().read(at, buf.data(), n) == n;
      md5.Update(buf.data(), n);
      at += n;
    }
    holds_[f] = ok && md5.Final() == set_.files[f].desc.hash_full;
  });
}

// The files that hold take their names, the damaged ones found there moved aside first.
void SetRepairer::CommitFiles() {
  result_.ok = true;
  for (std::size_t f : targets_) {
    RepairedFile r;
    r.file = f;
    const std::string& path = set_.files[f].path;
    if (!holds_[f]) {
      r.error = path + ": the rebuilt file does not match its MD5";
      result_.ok = false;
      result_.files.push_back(std::move(r));
      continue;
    }
    readers_[f].reset();
    if (found_.files[f].exists) {
      r.kept_as = KeepName(path);
      if (RenameWithoutReplacing(path, r.kept_as) != CommitResult::kDone) {
        r.error = path + ": cannot be moved aside to " + r.kept_as;
        r.kept_as.clear();
        result_.ok = false;
        result_.files.push_back(std::move(r));
        continue;
      }
    }
    if (writers_[f]->Commit(Overwrite::kNever) != CommitResult::kDone) {
      r.error = path + ": cannot be written";
      result_.ok = false;
    } else {
      r.repaired = true;
    }
    result_.files.push_back(std::move(r));
  }
}

}  // namespace

RepairResult RepairSet(const RecoverySet& set, const Verification& found, WorkerPool& pool,
                       const RepairProgress& progress, std::size_t memory_budget) {
  return SetRepairer(set, found, pool, progress, memory_budget).Run();
}

}  // namespace mimkelv::par2
