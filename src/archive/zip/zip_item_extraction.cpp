// Extracting one item: what is checked before its data is read, and writing it under a hidden
// name that becomes the real one only when the item is complete.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <vector>

#include "archive/zip/archive_files.h"
#include "archive/zip/libzip_error.h"
#include "archive/zip/zip_item_fields.h"
#include "archive/zip/zip_names.h"
#include "archive/zip/zip_paths.h"
#include "archive/zip/zip_reader_impl.h"
#include "base/file_ops.h"
#include "base/unique_fd.h"

namespace mimkelv {
namespace {

void SetFileTime(int fd, std::time_t t) {
  if (t <= 0) return;
  timespec times[2];
  times[0].tv_sec = t;
  times[0].tv_nsec = 0;
  times[1] = times[0];
  ::futimens(fd, times);
}

// Extracted files get the stored Unix permissions, never set-user-ID, set-group-ID or sticky;
// items without them (or of another type) get 0644.
mode_t ItemMode(zip_t* za, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t external = 0;
  if (zip_file_get_external_attributes(za, index, 0, &opsys, &external) != 0 ||
      opsys != ZIP_OPSYS_UNIX)
    return 0644;
  const mode_t mode = static_cast<mode_t>(external >> 16);
  const mode_t perms = mode & 0777;
  if (perms == 0 || ((mode & S_IFMT) != 0 && !S_ISREG(mode))) return 0644;
  return perms;
}

bool IsDirectoryItem(zip_t* za, zip_uint64_t index, const char* name) {
  zip_uint8_t opsys = 0;
  zip_uint32_t external = 0;
  zip_file_get_external_attributes(za, index, 0, &opsys, &external);
  return IsZipDirectoryName(name) || (opsys == ZIP_OPSYS_UNIX && S_ISDIR(external >> 16));
}

// Items up to this size are read plainly, in one piece.
constexpr std::uint64_t kMaxPlain = 1u << 20;

bool ReadsPlainly(const zip_stat_t& st, bool encrypted) {
  return !encrypted && (st.valid & ZIP_STAT_COMP_SIZE) && (st.valid & ZIP_STAT_CRC) &&
         (st.valid & ZIP_STAT_COMP_METHOD) &&
         (st.comp_method == ZIP_CM_STORE || st.comp_method == ZIP_CM_DEFLATE) &&
         st.comp_size <= kMaxPlain;
}

// The newest version of the format whose items this unit reads (6.3); the method decides the rest.
constexpr std::uint16_t kNewestVersion = 63;

}  // namespace

ZipCode ZipReader::Impl::CheckMethod(zip_uint64_t i, const zip_stat_t& st) const {
  // The low byte is the version; some writers put their system in the high one.
  if ((spans.versions_needed[i] & 0xFF) > kNewestVersion) return ZipCode::kNewerVersion;
  // An empty item too: what it would hold is not known.
  if ((st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0))
    return ZipCode::kUnsupported;
  return ZipCode::kOk;
}

ZipCode ZipReader::Impl::CheckName(zip_uint64_t i, const std::string& target, const zip_stat_t& st,
                                   bool encrypted, const ZipExtractOptions& options) {
  if (target.empty() || ZipItemFileName(st.name).empty()) return ZipCode::kUnsafeName;
  // The shown name may be converted from another character set; judge the stored bytes too.
  if (const char* raw = zip_get_name(za, i, ZIP_FL_ENC_RAW); !raw || ZipItemFileName(raw).empty())
    return ZipCode::kUnsafeName;
  if (encrypted && options.password.empty()) return ZipCode::kPasswordNeeded;
  return ZipCode::kOk;
}

Prepared ZipReader::Impl::Prepare(zip_uint64_t i, const std::string& target,
                                  const ZipExtractOptions& options) {
  Prepared p;
  zip_stat_init(&p.st);
  const zip_stat_t& st = p.st;
  auto fail = [&p](ZipCode c) {
    p.code = c;
    return p;
  };
  if (zip_stat_index(za, i, 0, &p.st) != 0 || !(st.valid & ZIP_STAT_NAME) || !st.name ||
      !(st.valid & ZIP_STAT_SIZE))
    return fail(ZipCode::kDamaged);
  if (IsDirectoryItem(za, i, st.name)) {
    p.directory = true;
    return p;
  }
  const bool encrypted =
      (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
  if (const ZipCode c = CheckName(i, target, st, encrypted, options); c != ZipCode::kOk)
    return fail(c);
  // Bombs and limits.
  if (!spans_known) {
    spans = FindZipSpans(path, zip_get_num_entries(za, 0));
    spans_known = true;
  }
  if (spans.broken) return fail(ZipCode::kDamaged);
  if (spans.overlapping[i]) return fail(ZipCode::kOverlapping);
  if (const ZipCode code = CheckMethod(i, st); code != ZipCode::kOk) return fail(code);
  const std::uint64_t u = st.size;
  const std::uint64_t c = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
  p.dir = DirOf(target);
  if (const ZipCode code = budget.Check(u, c, p.dir, options.limits); code != ZipCode::kOk)
    return fail(code);
  // A large item is not unpacked only to find its name taken.
  if (!options.replace && u > kExtractBufferSize && FileExists(target))
    return fail(ZipCode::kTargetExists);
  budget.Take(u);
  if (cleaned_dir != p.dir) {
    RemoveStaleTemporaries(p.dir);
    cleaned_dir = p.dir;
  }
  p.mode = ItemMode(za, i);
  p.plain = fd >= 0 && ReadsPlainly(st, encrypted);
  if (p.plain)
    p.item = {spans.local_offsets[i], st.comp_size, st.size, st.crc,
              st.comp_method == ZIP_CM_DEFLATE};
  return p;
}

ZipCode ZipReader::Impl::ReadThroughLibrary(const Prepared& p, zip_uint64_t i,
                                            const ZipExtractOptions& options, int out_fd,
                                            std::uint64_t* total) {
  const zip_stat_t& st = p.st;
  const bool encrypted = st.encryption_method != ZIP_EM_NONE;
  zip_file_t* zf = encrypted ? zip_fopen_index_encrypted(za, i, 0, options.password.c_str())
                             : zip_fopen_index(za, i, 0);
  if (!zf) {
    const ZipCode c = FromLibzip(zip_error_code_zip(zip_get_error(za)));
    zip_error_clear(za);
    return c == ZipCode::kOk ? ZipCode::kDamaged : c;
  }
  // AE-2 items carry the checksum 0 and rely on their authentication code; this library
  // version compares the data's checksum with that 0 once everything has been read.
  const bool ae2_without_crc = encrypted && st.encryption_method >= ZIP_EM_AES_128 &&
                               st.encryption_method <= ZIP_EM_AES_256 &&
                               (st.valid & ZIP_STAT_CRC) && st.crc == 0;
  static thread_local std::vector<char> buffer(kExtractBufferSize);
  ZipCode result = ZipCode::kOk;
  for (;;) {
    const zip_int64_t n = zip_fread(zf, buffer.data(), buffer.size());
    if (n < 0) {
      const int code = zip_error_code_zip(zip_file_get_error(zf));
      if (code == ZIP_ER_CRC && ae2_without_crc && *total == st.size) break;
      result = code == ZIP_ER_WRONGPASSWD ? ZipCode::kWrongPassword : ZipCode::kDamaged;
      break;
    }
    if (n == 0) break;
    // Never more than the item declares, whatever its data inflates to.
    if (static_cast<std::uint64_t>(n) > st.size - *total) {
      result = ZipCode::kTooLarge;
      break;
    }
    if (!WriteAll(out_fd, reinterpret_cast<const std::uint8_t*>(buffer.data()),
                  static_cast<std::size_t>(n))) {
      result = errno == ENOSPC ? ZipCode::kNoSpace : ZipCode::kWriteFailed;
      break;
    }
    *total += static_cast<std::uint64_t>(n);
    if (options.progress) options.progress(*total);
  }
  zip_fclose(zf);
  if (result == ZipCode::kOk && *total != st.size) result = ZipCode::kDamaged;
  return result;
}

ZipCode ZipReader::Impl::Write(const Prepared& p, zip_uint64_t i, const std::string& target,
                               bool replace, const ZipExtractOptions& options,
                               PlainReader& reader) {
  HiddenOutput out;
  if (!out.Create(p.dir, p.mode)) return ZipCode::kWriteFailed;
  std::uint64_t total = 0;
  const ZipCode result =
      p.plain ? reader.Read(fd, spans.data_end, p.item, out.fd(), options.progress, &total)
              : ReadThroughLibrary(p, i, options, out.fd(), &total);
  if (result != ZipCode::kOk) return result;
  if (p.st.valid & ZIP_STAT_MTIME) SetFileTime(out.fd(), p.st.mtime);
  if (!out.Commit(target, replace))
    return errno == EEXIST ? ZipCode::kTargetExists : ZipCode::kWriteFailed;
  return ZipCode::kOk;
}

}  // namespace mimkelv
