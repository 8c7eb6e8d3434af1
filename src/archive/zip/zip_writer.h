// Adding files to an archive (made when missing), replacing items, and deleting items, under
// the archive's update lock, the archive rewritten atomically.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archive/zip/zip_errors.h"

namespace mimkelv {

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

}  // namespace mimkelv
