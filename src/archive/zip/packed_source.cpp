/*
 * Answers the ZIP library's source commands from one packer job's deflated bytes in memory. The
 * library calls Callback, which passes each command to Handle; stat and open first wait for the
 * packer through Ready, so a read finds the data complete. Close and free both hand the job back
 * to the packer.
 */
#include "archive/zip/packed_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace mimkelv {

zip_int64_t PackedEntry::Callback(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  return static_cast<PackedEntry*>(self)->Handle(data, len, cmd);
}

bool PackedEntry::Ready() {
  packer->Await(job);
  if (job.failed) {
    zip_error_set(&error, ZIP_ER_READ, EIO);
    return false;
  }
  // The first nonzero size is kept, so a later Stat reports the same value whatever has become of
  // job.data.
  if (!packed_size) packed_size = job.data.size();
  return true;
}

zip_int64_t PackedEntry::Stat(void* data, zip_uint64_t len) {
  auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &error);
  if (!st || !Ready()) return -1;
  zip_stat_init(st);
  // The size and CRC are those of the unpacked content, while the method says the bytes are
  // deflated already, so the library need not compress them again.
  st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
              ZIP_STAT_MTIME | ZIP_STAT_ENCRYPTION_METHOD;
  st->size = job.size;
  st->comp_size = packed_size;
  st->comp_method = ZIP_CM_DEFLATE;
  st->encryption_method = ZIP_EM_NONE;
  st->crc = job.crc;
  st->mtime = mtime;
  return sizeof(zip_stat_t);
}

zip_int64_t PackedEntry::Handle(void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  switch (cmd) {
    case ZIP_SOURCE_SUPPORTS:
      // The -1 ends the variable argument list.
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                            ZIP_SOURCE_SUPPORTS, -1);
    case ZIP_SOURCE_STAT:
      return Stat(data, len);
    case ZIP_SOURCE_OPEN:
      pos = 0;
      return Ready() ? 0 : -1;
    case ZIP_SOURCE_READ: {
      // At the end of the data n becomes 0, which the library takes as end of file.
      const std::uint64_t n = std::min<std::uint64_t>(len, job.data.size() - pos);
      std::memcpy(data, job.data.data() + pos, n);
      pos += n;
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
      packer->Release(job);
      return 0;
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&error, data, len);
    default:
      zip_error_set(&error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

}  // namespace mimkelv
