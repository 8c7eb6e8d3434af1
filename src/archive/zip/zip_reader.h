// An archive opened for reading: its items from the central directory, and their extraction
// into a directory, one at a time or many at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "archive/zip/zip_errors.h"
#include "archive/zip/zip_extract_options.h"
#include "archive/zip/zip_item_info.h"

namespace mimkelv {

// Count, NextItem and ItemByIndex read the central directory only; Extract reads item data.
class ZipReader {
 public:
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // nullptr with *code set when the archive cannot be opened, or is no regular file. Data in
  // front of the archive is passed over, whether its offsets count it or not.
  static std::unique_ptr<ZipReader> Open(const std::string& path, ZipCode* code);

  std::int64_t Count() const;
  // The next item in archive order (the first on the first call).
  ZipCode NextItem(ZipItemInfo* info);
  ZipCode ItemByIndex(std::int64_t index, ZipItemInfo* info) const;

  // Writes item index into dir under the plain file name of its stored name (directory parts
  // dropped). Never replaces an existing file; a failed item leaves nothing behind. Directory
  // items write nothing. *written receives the path of the file written.
  ZipCode ExtractIndex(std::int64_t index, const std::string& dir, const std::string& password,
                       std::string* written = nullptr);
  ZipCode ExtractIndex(std::int64_t index, const std::string& dir, const ZipExtractOptions& options,
                       std::string* written = nullptr);
  // One item of ExtractAll and the file it becomes (empty: it has no safe name).
  struct Job {
    std::int64_t index = 0;
    std::string target;
    bool replace = false;
  };
  // ExtractIndexTo for every job, items without encryption on several threads; done is called
  // on the calling thread for each job in the order given, with whether a file was written
  // (directory items write none). The progress option is not used; after a cancel, done comes
  // for the jobs begun before it only.
  void ExtractAll(const std::vector<Job>& jobs, const ZipExtractOptions& options,
                  const std::function<void(std::size_t job, ZipCode code, bool wrote)>& done);
  // The file item index becomes in dir (its plain name); empty when the name gives none.
  std::string TargetIn(std::int64_t index, const std::string& dir) const;
  // Writes item index as the file target. The data goes to a hidden file in target's directory
  // that gets its name only when complete; the stored Unix permissions are kept (without
  // set-user-ID, set-group-ID and sticky bits). Overlapping items, items beyond their declared
  // size and items beyond the limits are refused.
  ZipCode ExtractIndexTo(std::int64_t index, const std::string& target,
                         const ZipExtractOptions& options);
  // The first item whose stored name equals name, else the first that equals it without regard
  // to case; -1 when none.
  std::int64_t Find(const std::string& name) const;
  // The archive's zip64 end record does not fit it: the items can be read, but the archive is
  // damaged and says so once they are.
  bool EndRecordDamaged() const;

 private:
  struct Impl;
  explicit ZipReader(std::unique_ptr<Impl> impl);
  // ExtractIndexTo; *wrote tells whether a file was written (directory items write none).
  ZipCode Extract(std::int64_t index, const std::string& target, const ZipExtractOptions& options,
                  bool* wrote);
  std::unique_ptr<Impl> impl_;
  std::int64_t next_ = 0;
};

// ZipReader::EndRecordDamaged from the end records alone, without reading the directory.
bool ZipEndRecordDamaged(const std::string& archive);

// Number of items, or -1 when the archive cannot be read.
std::int64_t ZipCount(const std::string& archive);

// Extracts the named items (stored names) into dir. Stops at the first failure.
ZipCode ZipExtract(const std::string& archive, const std::vector<std::string>& names,
                   const std::string& dir, const std::string& password);

}  // namespace mimkelv
