// An update of an archive: the lock, the archive file as the library's source and the library's
// handle, opened together and closed when the library has written the new archive.
#pragma once

#include <zip.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "archive/zip/archive_files.h"
#include "archive/zip/archive_source.h"
#include "archive/zip/zip_errors.h"

namespace mimkelv {

// Everything an update holds.
struct Update {
  ArchiveLock lock;
  std::unique_ptr<ArchiveFile> file;
  zip_t* za = nullptr;
  ~Update() {
    if (za) zip_discard(za);
  }
};

// Locks the archive (the file a link names), clears what killed runs left beside it and opens
// it for the update with the library's open flags.
ZipCode BeginUpdate(const std::string& archive, int lock_wait_ms, int flags,
                    std::function<void(std::uint64_t)> progress, Update* u);

// Lets the library write the new archive in place of the old.
ZipCode FinishUpdate(Update* u);

}  // namespace mimkelv
