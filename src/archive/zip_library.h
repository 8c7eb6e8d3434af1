// The one unit that talks to the ZIP library: counting and listing items, extracting named items
// into a directory, adding or replacing files and deleting named items, each with an optional
// password. Results are codes; ZipErrorText describes each.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mimkelv {

enum class ZipCode {
  kOk = 0,
  kNoArchive,     // the archive file is missing or cannot be opened
  kNotAnArchive,  // the file is not a readable ZIP archive
  kNoSuchItem,
  kPasswordNeeded,  // an encrypted item and no password
  kWrongPassword,
  kUnsupported,   // a compression or encryption method the library does not offer
  kDamaged,       // read error or checksum mismatch inside an item
  kUnsafeName,    // an item name that gives no plain file name
  kTargetExists,  // the file to write already exists
  kWriteFailed,
  kReadFailed,   // a file to add cannot be read
  kNothingToDo,  // an empty item list
  kBusy,         // another program is updating the archive
  kOverlapping,  // the item's data overlaps another item's (a ZIP bomb)
  kTooLarge,     // the item inflates beyond its declared size
  kRatioLimit,   // the item would inflate beyond the ratio limit
  kSizeLimit,    // the items unpacked in one run would pass the size limit
  kNoSpace,      // the item is larger than the free disk space
};

// The description that follows "ZIP error: ".
std::string ZipErrorText(ZipCode code);

// Attribute flags of an item.
inline constexpr std::uint32_t kZipAttrReadOnly = 1u << 0;
inline constexpr std::uint32_t kZipAttrHidden = 1u << 1;
inline constexpr std::uint32_t kZipAttrSystem = 1u << 2;
inline constexpr std::uint32_t kZipAttrVolume = 1u << 3;
inline constexpr std::uint32_t kZipAttrDirectory = 1u << 4;
inline constexpr std::uint32_t kZipAttrArchive = 1u << 5;
inline constexpr std::uint32_t kZipAttrEncrypted = 1u << 15;

// Bounds on what an extraction may write; the defaults hold unless settings change them.
struct ZipLimits {
  std::uint64_t max_ratio = 1000;        // uncompressed : compressed
  std::uint64_t ratio_floor = 1u << 20;  // items smaller than this are never refused for it
  std::uint64_t max_total = 0;           // bytes per run; 0: only the free disk space
};

struct ZipExtractOptions {
  std::string password;
  ZipLimits limits;
  bool replace = false;  // an existing file of the target name is replaced
  // The item's bytes written so far, after each block.
  std::function<void(std::uint64_t)> progress;
  // Once set, ExtractAll begins no further item.
  const std::atomic<bool>* cancel = nullptr;
};

struct ZipItemInfo {
  std::uint64_t uncompressed_size = 0;
  std::uint64_t compressed_size = 0;
  int method = 0;         // 0 stored, 8 deflated, ...
  std::string date_time;  // "MM/DD/YY HH:MM"
  std::string name;       // as stored (UTF-8)
  std::uint32_t attributes = 0;
};

// An archive opened for reading. Count, NextItem and ItemByIndex read the central directory
// only; Extract reads item data.
class ZipReader {
 public:
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // nullptr with *code set when the archive cannot be opened.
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

 private:
  struct Impl;
  explicit ZipReader(std::unique_ptr<Impl> impl);
  // ExtractIndexTo; *wrote tells whether a file was written (directory items write none).
  ZipCode Extract(std::int64_t index, const std::string& target, const ZipExtractOptions& options,
                  bool* wrote);
  std::unique_ptr<Impl> impl_;
  std::int64_t next_ = 0;
};

// The items of an archive in archive order straight from its central directory, in constant
// memory whatever their number.
class ZipItemStream {
 public:
  ~ZipItemStream();
  ZipItemStream(const ZipItemStream&) = delete;
  ZipItemStream& operator=(const ZipItemStream&) = delete;

  // nullptr with *code set (kNoArchive, kNotAnArchive) when the archive cannot be read.
  static std::unique_ptr<ZipItemStream> Open(const std::string& path, ZipCode* code);
  std::int64_t DeclaredCount() const;
  // kOk, kNoSuchItem after the last item, kDamaged for a broken record.
  ZipCode Next(ZipItemInfo* info);

 private:
  struct Impl;
  explicit ZipItemStream(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The plain file name an item is extracted under; empty when the name gives none (".", "..",
// control characters, an empty last part).
std::string ZipItemFileName(const std::string& item_name);

// Number of items, or -1 when the archive cannot be read.
std::int64_t ZipCount(const std::string& archive);

// Extracts the named items (stored names) into dir. Stops at the first failure.
ZipCode ZipExtract(const std::string& archive, const std::vector<std::string>& names,
                   const std::string& dir, const std::string& password);

// How long an update waits for another program's update of the same archive: a brief wait for
// the windows, which then report kBusy; the command line queues.
inline constexpr int kBriefLockWaitMs = 1000;
inline constexpr int kQueueForLock = -1;

struct ZipAddOptions {
  bool store_paths = false;  // keep each file's directory path (without the leading "/")
  std::string password;      // not empty: AES-256 (WinZip AE-2)
  int level = 5;
  // Items whose data is kept as it is, without compressing (pictures already compressed).
  std::function<bool(const std::string& name)> store;
  int lock_wait_ms = kBriefLockWaitMs;
  // The bytes of the new archive written so far.
  std::function<void(std::uint64_t)> progress;
};

// Adds the files to the archive (created when missing), each replacing the item whose name
// equals its stored name, or when none does, one that equals it without regard to case. A
// replaced item takes the new file's extra fields (its time included) and permissions. The
// archive is locked for the update and rewritten atomically through a hidden file; a symbolic
// link to it stays a link and the file it names is updated.
ZipCode ZipAdd(const std::string& archive, const std::vector<std::string>& files,
               const ZipAddOptions& options);

// A file and the item name it is stored under.
struct ZipAddEntry {
  std::string path;
  std::string name;
};
// As ZipAdd, with the stored names given.
ZipCode ZipAddEntries(const std::string& archive, const std::vector<ZipAddEntry>& entries,
                      const ZipAddOptions& options);

// Deletes the named items; every name must be present. An archive left without items stays
// as an empty archive.
ZipCode ZipDelete(const std::string& archive, const std::vector<std::string>& names,
                  int lock_wait_ms = kBriefLockWaitMs);

// The name stored for a file added without or with its directory path.
std::string ZipStoredName(const std::string& file_path, bool store_paths);

}  // namespace mimkelv
