/*
 * Opens an archive for change under its lock, lets the caller queue changes on the library's
 * handle, and then has the library write the result; FinishUpdate may follow only a BeginUpdate
 * that returned kOk.
 */
#include "archive/zip/zip_update.h"

#include <cerrno>

#include "archive/zip/libzip_error.h"
#include "archive/zip/zip_paths.h"

namespace mimkelv {

ZipCode BeginUpdate(const std::string& archive, int lock_wait_ms, int flags,
                    std::function<void(std::uint64_t)> progress, Update* u) {
  const std::string path = ResolveLinks(archive);
  if (!u->lock.Acquire(path, lock_wait_ms))
    return errno == EWOULDBLOCK ? ZipCode::kBusy : ZipCode::kWriteFailed;
  RemoveStaleTemporaries(DirOf(path));
  u->file = std::make_unique<ArchiveFile>(path, std::move(progress));
  if (!u->file->OpenExisting()) return ZipCode::kNoArchive;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = u->file->NewSource(&error);
  if (src) {
    // The handle owns src once this succeeds; on failure the source is still the caller's and is
    // freed here.
    u->za = zip_open_from_source(src, flags, &error);
    if (!u->za) zip_source_free(src);
  }
  const ZipCode code = u->za ? ZipCode::kOk : FromLibzip(zip_error_code_zip(&error));
  zip_error_fini(&error);
  return u->za || code != ZipCode::kOk ? code : ZipCode::kDamaged;
}

ZipCode FinishUpdate(Update* u) {
  // zip_close frees the handle only on success; otherwise ~Update discards it.
  if (zip_close(u->za) == 0) {
    u->za = nullptr;
    return ZipCode::kOk;
  }
  const ZipCode c = FromLibzip(zip_error_code_zip(zip_get_error(u->za)));
  return c == ZipCode::kOk ? ZipCode::kWriteFailed : c;
}

}  // namespace mimkelv
