#include "archive/zip/zip_writer.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>

#include "archive/zip/packed_source.h"
#include "archive/zip/zip_names.h"
#include "archive/zip/zip_packer.h"
#include "archive/zip/zip_update.h"
#include "base/text.h"

namespace mimkelv {
namespace {

// The extended-timestamp field with the modification time, as other tools read it.
void SetTimeField(zip_t* za, zip_uint64_t index, std::time_t mtime) {
  const auto t = static_cast<std::uint32_t>(mtime);
  const zip_uint8_t field[5] = {1, static_cast<zip_uint8_t>(t), static_cast<zip_uint8_t>(t >> 8),
                                static_cast<zip_uint8_t>(t >> 16),
                                static_cast<zip_uint8_t>(t >> 24)};
  zip_file_extra_field_set(za, index, 0x5455, ZIP_EXTRA_FIELD_NEW, field, sizeof field,
                           ZIP_FL_LOCAL | ZIP_FL_CENTRAL);
}

int PackerThreads(std::size_t jobs) {
  const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<int>(std::min<std::size_t>({hw, 8, jobs}));
}

// The archive's item names for replacing: an exact name wins; without one, the first item
// equal without regard to case.
class ItemNames {
 public:
  explicit ItemNames(zip_t* za) {
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
      if (const char* n = zip_get_name(za, static_cast<zip_uint64_t>(i), 0))
        Add(n, static_cast<zip_uint64_t>(i));
    }
  }
  std::optional<zip_uint64_t> Find(const std::string& name) const {
    if (auto it = exact_.find(name); it != exact_.end()) return it->second;
    if (auto it = folded_.find(ToLowerAscii(name)); it != folded_.end()) return it->second;
    return std::nullopt;
  }
  void Add(const std::string& name, zip_uint64_t index) {
    exact_.emplace(name, index);
    folded_.emplace(ToLowerAscii(name), index);
  }

 private:
  std::unordered_map<std::string, zip_uint64_t> exact_, folded_;
};

// Hands the files of one update to the library, one item each.
class EntryAdder {
 public:
  EntryAdder(zip_t* za, const ArchiveFile& archive, ZipPacker& packer,
             std::deque<PackedEntry>& packed, const ZipAddOptions& options)
      : za_(za),
        archive_(archive),
        packer_(packer),
        packed_(packed),
        options_(options),
        names_(za) {}

  // Adds the entry, or replaces the item of its name. A file that cannot be added is kept in
  // result(); a failure that spoils the whole update is returned.
  ZipCode Add(const ZipAddEntry& entry);
  int added() const { return added_; }
  ZipCode result() const { return result_; }
  // The packer's jobs in the order the library writes their items, which is index order. A
  // file given twice packs only its last source.
  std::vector<ZipPacker::Job*> PackOrder();

 private:
  // The file's source: packed ahead (*pe set) when small and to be compressed, else read by
  // the library itself.
  zip_source_t* SourceFor(const std::string& file, const struct stat& st, bool ahead,
                          PackedEntry** pe);
  // The item's index once src is added under name or replaces the item of that name; -1 when
  // the library refuses.
  zip_int64_t Place(const std::string& name, zip_source_t* src);
  // Compression, permissions and time of a placed item; false when the encryption is refused.
  bool SetFields(zip_uint64_t index, const struct stat& st, bool store, bool ahead);

  zip_t* za_;
  const ArchiveFile& archive_;
  ZipPacker& packer_;
  std::deque<PackedEntry>& packed_;  // stable addresses for the library's callbacks
  const ZipAddOptions& options_;
  ItemNames names_;
  std::vector<std::pair<zip_uint64_t, PackedEntry*>> order_;
  ZipCode result_ = ZipCode::kOk;
  int added_ = 0;
};

ZipCode EntryAdder::Add(const ZipAddEntry& entry) {
  const std::string& file = entry.path;
  // A file that cannot be read now would only fail the whole archive when it is written.
  struct stat st {};
  const bool readable =
      ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), R_OK) == 0;
  if (!readable) {
    result_ = ZipCode::kReadFailed;
    return ZipCode::kOk;
  }
  // The archive itself is never added to itself.
  if (archive_.Is(st)) return ZipCode::kOk;
  const std::string& name = entry.name;
  if (name.empty()) return ZipCode::kOk;
  const bool store = options_.store && options_.store(name);
  const bool ahead =
      !store && st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) <= kPackAheadMaxSize;
  PackedEntry* pe = nullptr;
  zip_source_t* src = SourceFor(file, st, ahead, &pe);
  if (!src) {
    result_ = ZipCode::kReadFailed;
    return ZipCode::kOk;
  }
  const zip_int64_t index = Place(name, src);
  if (index < 0) {
    zip_source_free(src);
    result_ = ZipCode::kWriteFailed;
    return ZipCode::kOk;
  }
  const auto ui = static_cast<zip_uint64_t>(index);
  if (pe) order_.emplace_back(ui, pe);
  if (!SetFields(ui, st, store, ahead)) return ZipCode::kUnsupported;
  ++added_;
  return ZipCode::kOk;
}

zip_source_t* EntryAdder::SourceFor(const std::string& file, const struct stat& st, bool ahead,
                                    PackedEntry** pe) {
  if (!ahead) return zip_source_file(za_, file.c_str(), 0, -1);
  *pe = &packed_.emplace_back();
  (*pe)->packer = &packer_;
  (*pe)->job.path = file;
  (*pe)->mtime = st.st_mtime;
  zip_error_init(&(*pe)->error);
  return zip_source_function(za_, &PackedEntry::Callback, *pe);
}

zip_int64_t EntryAdder::Place(const std::string& name, zip_source_t* src) {
  if (const auto old = names_.Find(name))
    return zip_file_replace(za_, *old, src, 0) == 0 ? static_cast<zip_int64_t>(*old) : -1;
  const zip_int64_t index = zip_file_add(za_, name.c_str(), src, ZIP_FL_ENC_UTF_8);
  if (index >= 0) names_.Add(name, static_cast<zip_uint64_t>(index));
  return index;
}

bool EntryAdder::SetFields(zip_uint64_t ui, const struct stat& st, bool store, bool ahead) {
  // Packed data is already deflated; the library keeps it as it is.
  if (store) {
    zip_set_file_compression(za_, ui, ZIP_CM_STORE, 0);
  } else if (!ahead) {
    zip_set_file_compression(za_, ui, ZIP_CM_DEFLATE, static_cast<zip_uint32_t>(options_.level));
  }
  zip_file_set_external_attributes(za_, ui, 0, ZIP_OPSYS_UNIX,
                                   ((S_IFREG | (st.st_mode & 0777)) << 16) | 0x20u);
  // A replaced item keeps nothing of the old one's extra fields.
  zip_file_extra_field_delete(za_, ui, ZIP_EXTRA_FIELD_ALL, ZIP_FL_LOCAL | ZIP_FL_CENTRAL);
  SetTimeField(za_, ui, st.st_mtime);
  return options_.password.empty() ||
         zip_file_set_encryption(za_, ui, ZIP_EM_AES_256, options_.password.c_str()) == 0;
}

std::vector<ZipPacker::Job*> EntryAdder::PackOrder() {
  std::stable_sort(order_.begin(), order_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<ZipPacker::Job*> jobs;
  for (std::size_t k = 0; k < order_.size(); ++k) {
    if (k + 1 < order_.size() && order_[k + 1].first == order_[k].first) continue;
    jobs.push_back(&order_[k].second->job);
  }
  return jobs;
}

}  // namespace

ZipCode ZipAdd(const std::string& archive, const std::vector<std::string>& files,
               const ZipAddOptions& options) {
  std::vector<ZipAddEntry> entries;
  entries.reserve(files.size());
  for (const std::string& f : files) entries.push_back({f, ZipStoredName(f, options.store_paths)});
  return ZipAddEntries(archive, entries, options);
}

ZipCode ZipAddEntries(const std::string& archive, const std::vector<ZipAddEntry>& entries,
                      const ZipAddOptions& options) {
  if (entries.empty()) return ZipCode::kNothingToDo;
  // Declared before the update, so that the library lets go of their sources first.
  std::deque<PackedEntry> packed;
  struct ErrorsDone {
    std::deque<PackedEntry>& p;
    ~ErrorsDone() {
      for (PackedEntry& e : p) zip_error_fini(&e.error);
    }
  } errors_done{packed};
  ZipPacker packer(options.level);
  Update u;
  if (const ZipCode c =
          BeginUpdate(archive, options.lock_wait_ms, ZIP_CREATE, options.progress, &u);
      c != ZipCode::kOk)
    return c;
  EntryAdder adder(u.za, *u.file, packer, packed, options);
  for (const ZipAddEntry& entry : entries) {
    if (const ZipCode c = adder.Add(entry); c != ZipCode::kOk) return c;
  }
  if (adder.added() == 0)
    return adder.result() == ZipCode::kOk ? ZipCode::kNothingToDo : adder.result();
  std::vector<ZipPacker::Job*> jobs = adder.PackOrder();
  const int threads = PackerThreads(jobs.size());
  packer.Start(std::move(jobs), threads);
  const ZipCode c = FinishUpdate(&u);
  return c == ZipCode::kOk ? adder.result() : c;
}

ZipCode ZipDelete(const std::string& archive, const std::vector<std::string>& names,
                  int lock_wait_ms) {
  if (names.empty()) return ZipCode::kNothingToDo;
  Update u;
  if (const ZipCode c = BeginUpdate(archive, lock_wait_ms, 0, nullptr, &u); c != ZipCode::kOk)
    return c;
  for (const std::string& name : names) {
    zip_int64_t index = zip_name_locate(u.za, name.c_str(), 0);
    if (index < 0) index = zip_name_locate(u.za, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0 || zip_delete(u.za, static_cast<zip_uint64_t>(index)) != 0)
      return ZipCode::kNoSuchItem;
  }
  return FinishUpdate(&u);
}

}  // namespace mimkelv
