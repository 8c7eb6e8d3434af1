#include "archive/zip_library.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <ctime>
#include <unordered_map>

#include "base/atomic_file.h"
#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"

namespace mimkelv {
namespace {

constexpr std::size_t kBufferSize = 256 * 1024;

ZipCode FromLibzip(int code) {
  switch (code) {
    case ZIP_ER_OK:
      return ZipCode::kOk;
    case ZIP_ER_NOENT:
    case ZIP_ER_OPEN:
      return ZipCode::kNoArchive;
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
      return ZipCode::kNotAnArchive;
    case ZIP_ER_NOPASSWD:
      return ZipCode::kPasswordNeeded;
    case ZIP_ER_WRONGPASSWD:
      return ZipCode::kWrongPassword;
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_OPNOTSUPP:
      return ZipCode::kUnsupported;
    case ZIP_ER_WRITE:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME:
    case ZIP_ER_CLOSE:
      return ZipCode::kWriteFailed;
    case ZIP_ER_READ:
      return ZipCode::kReadFailed;
    default:
      return ZipCode::kDamaged;
  }
}

std::string DateTimeText(std::time_t t) {
  std::tm tm{};
  if (t == static_cast<std::time_t>(-1) || !localtime_r(&t, &tm)) return "00/00/00 00:00";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d %02d:%02d", (tm.tm_mon + 1) % 100,
                tm.tm_mday % 100, tm.tm_year % 100, tm.tm_hour % 100, tm.tm_min % 100);
  return buf;
}

bool IsDirectoryName(const std::string& name) { return !name.empty() && name.back() == '/'; }

void SetFileTime(int fd, std::time_t t) {
  if (t <= 0) return;
  timespec times[2];
  times[0].tv_sec = t;
  times[0].tv_nsec = 0;
  times[1] = times[0];
  ::futimens(fd, times);
}

// The 22 bytes of an archive without items.
constexpr char kEmptyArchive[22] = {'P', 'K', 5, 6};

}  // namespace

std::string ZipErrorText(ZipCode code) {
  switch (code) {
    case ZipCode::kOk:
      return "no error";
    case ZipCode::kNoArchive:
      return "the ZIP file cannot be opened";
    case ZipCode::kNotAnArchive:
      return "this is not a valid ZIP file";
    case ZipCode::kNoSuchItem:
      return "the file is not in this ZIP file";
    case ZipCode::kPasswordNeeded:
      return "this file is password encoded and needs a password";
    case ZipCode::kWrongPassword:
      return "wrong password";
    case ZipCode::kUnsupported:
      return "the compression or encryption method is not supported";
    case ZipCode::kDamaged:
      return "the ZIP file is damaged (read or checksum error)";
    case ZipCode::kUnsafeName:
      return "the file name inside the ZIP file is not a safe file name";
    case ZipCode::kTargetExists:
      return "a file of that name already exists";
    case ZipCode::kWriteFailed:
      return "the file could not be written";
    case ZipCode::kReadFailed:
      return "a file to add could not be read";
    case ZipCode::kNothingToDo:
      return "no files were given";
  }
  return "unknown error";
}

std::string ZipItemFileName(const std::string& item_name) {
  const auto cut = item_name.find_last_of("/\\");
  std::string plain = cut == std::string::npos ? item_name : item_name.substr(cut + 1);
  if (plain.empty() || plain == "." || plain == "..") return {};
  for (unsigned char c : plain) {
    if (c < 0x20 || c == 0x7F) return {};
  }
  return plain;
}

std::string ZipStoredName(const std::string& file_path, bool store_paths) {
  if (!store_paths) return SplitPath(file_path).name;
  std::string name = file_path;
  while (!name.empty() && name.front() == '/') name.erase(0, 1);
  return name;
}

struct ZipReader::Impl {
  zip_t* za = nullptr;
  ~Impl() {
    if (za) zip_discard(za);
  }
};

ZipReader::ZipReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ZipReader::~ZipReader() = default;

std::unique_ptr<ZipReader> ZipReader::Open(const std::string& path, ZipCode* code) {
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &err);
  if (!za) {
    if (code) *code = FromLibzip(err);
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->za = za;
  if (code) *code = ZipCode::kOk;
  return std::unique_ptr<ZipReader>(new ZipReader(std::move(impl)));
}

std::int64_t ZipReader::Count() const { return zip_get_num_entries(impl_->za, 0); }

ZipCode ZipReader::NextItem(ZipItemInfo* info) {
  const ZipCode c = ItemByIndex(next_, info);
  if (c == ZipCode::kOk) ++next_;
  return c;
}

ZipCode ZipReader::ItemByIndex(std::int64_t index, ZipItemInfo* info) const {
  if (index < 0 || index >= Count()) return ZipCode::kNoSuchItem;
  zip_stat_t st;
  zip_stat_init(&st);
  const auto i = static_cast<zip_uint64_t>(index);
  if (zip_stat_index(impl_->za, i, 0, &st) != 0) return ZipCode::kDamaged;
  info->name = (st.valid & ZIP_STAT_NAME) && st.name ? st.name : "";
  info->uncompressed_size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
  info->compressed_size = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
  info->method = (st.valid & ZIP_STAT_COMP_METHOD) ? st.comp_method : 0;
  info->date_time = DateTimeText((st.valid & ZIP_STAT_MTIME) ? st.mtime : -1);
  zip_uint8_t opsys = 0;
  zip_uint32_t external = 0;
  std::uint32_t attributes = 0;
  if (zip_file_get_external_attributes(impl_->za, i, 0, &opsys, &external) == 0) {
    attributes = external & 0x3F;
    if (opsys == ZIP_OPSYS_UNIX && S_ISDIR(external >> 16)) attributes |= kZipAttrDirectory;
  }
  if (IsDirectoryName(info->name)) attributes |= kZipAttrDirectory;
  if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
    attributes |= kZipAttrEncrypted;
  info->attributes = attributes;
  return ZipCode::kOk;
}

std::int64_t ZipReader::Find(const std::string& name) const {
  const zip_int64_t exact = zip_name_locate(impl_->za, name.c_str(), 0);
  if (exact >= 0) return exact;
  const std::int64_t n = Count();
  for (std::int64_t i = 0; i < n; ++i) {
    const char* item = zip_get_name(impl_->za, static_cast<zip_uint64_t>(i), 0);
    if (item && EqualsNoCase(item, name)) return i;
  }
  return -1;
}

ZipCode ZipReader::ExtractIndex(std::int64_t index, const std::string& dir,
                                const std::string& password, std::string* written) const {
  ZipItemInfo info;
  if (const ZipCode c = ItemByIndex(index, &info); c != ZipCode::kOk) return c;
  if (info.attributes & kZipAttrDirectory) return ZipCode::kOk;
  const std::string plain = ZipItemFileName(info.name);
  if (plain.empty()) return ZipCode::kUnsafeName;
  // The shown name may be converted from another character set; judge the stored bytes too.
  const auto i = static_cast<zip_uint64_t>(index);
  if (const char* raw = zip_get_name(impl_->za, i, ZIP_FL_ENC_RAW);
      !raw || ZipItemFileName(raw).empty())
    return ZipCode::kUnsafeName;
  const bool encrypted = info.attributes & kZipAttrEncrypted;
  if (encrypted && password.empty()) return ZipCode::kPasswordNeeded;

  zip_file_t* zf = encrypted ? zip_fopen_index_encrypted(impl_->za, i, 0, password.c_str())
                             : zip_fopen_index(impl_->za, i, 0);
  if (!zf) {
    const ZipCode c = FromLibzip(zip_error_code_zip(zip_get_error(impl_->za)));
    zip_error_clear(impl_->za);
    return c == ZipCode::kOk ? ZipCode::kDamaged : c;
  }
  const std::string target = JoinPath(dir, plain);
  // The item is written under a hidden name and takes its own only when complete.
  if (FileExists(target)) {
    zip_fclose(zf);
    return ZipCode::kTargetExists;
  }
  AtomicFileWriter out(target, 0644);
  if (!out.ok()) {
    zip_fclose(zf);
    return ZipCode::kWriteFailed;
  }
  zip_stat_t st;
  zip_stat_init(&st);
  zip_stat_index(impl_->za, i, 0, &st);
  // AE-2 items carry the checksum 0 and rely on their authentication code; this library
  // version compares the data's checksum with that 0 once everything has been read.
  const bool ae2_without_crc =
      (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method >= ZIP_EM_AES_128 &&
      st.encryption_method <= ZIP_EM_AES_256 && (st.valid & ZIP_STAT_CRC) && st.crc == 0;
  static thread_local std::vector<char> buffer(kBufferSize);
  ZipCode result = ZipCode::kOk;
  std::uint64_t total = 0;
  for (;;) {
    const zip_int64_t n = zip_fread(zf, buffer.data(), buffer.size());
    if (n < 0) {
      const int code = zip_error_code_zip(zip_file_get_error(zf));
      if (code == ZIP_ER_CRC && ae2_without_crc && total == info.uncompressed_size) break;
      result = code == ZIP_ER_WRONGPASSWD ? ZipCode::kWrongPassword : ZipCode::kDamaged;
      break;
    }
    total += static_cast<std::uint64_t>(n);
    if (n == 0) break;
    if (!out.Write(buffer.data(), static_cast<std::size_t>(n))) {
      result = ZipCode::kWriteFailed;
      break;
    }
  }
  zip_fclose(zf);
  if (result != ZipCode::kOk) return result;  // the writer removes the part written
  if (!out.Flush()) return ZipCode::kWriteFailed;
  if (st.valid & ZIP_STAT_MTIME) SetFileTime(out.fd(), st.mtime);
  switch (out.Commit(Overwrite::kNever)) {
    case CommitResult::kDone:
      break;
    case CommitResult::kExists:
      return ZipCode::kTargetExists;
    case CommitResult::kFailed:
      return ZipCode::kWriteFailed;
  }
  if (written) *written = target;
  return ZipCode::kOk;
}

std::int64_t ZipCount(const std::string& archive) {
  ZipCode code;
  auto reader = ZipReader::Open(archive, &code);
  return reader ? reader->Count() : -1;
}

ZipCode ZipExtract(const std::string& archive, const std::vector<std::string>& names,
                   const std::string& dir, const std::string& password) {
  ZipCode code;
  auto reader = ZipReader::Open(archive, &code);
  if (!reader) return code;
  for (const std::string& name : names) {
    const std::int64_t index = reader->Find(name);
    if (index < 0) return ZipCode::kNoSuchItem;
    if (const ZipCode c = reader->ExtractIndex(index, dir, password); c != ZipCode::kOk) return c;
  }
  return ZipCode::kOk;
}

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
  int err = 0;
  zip_t* za = zip_open(archive.c_str(), ZIP_CREATE, &err);
  if (!za) return FromLibzip(err);

  std::unordered_map<std::string, zip_uint64_t> by_name;
  const zip_int64_t count = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    if (const char* n = zip_get_name(za, static_cast<zip_uint64_t>(i), 0))
      by_name.emplace(ToLowerAscii(n), static_cast<zip_uint64_t>(i));
  }
  struct stat self {};
  const bool have_self = ::stat(archive.c_str(), &self) == 0;
  ZipCode result = ZipCode::kOk;
  int added = 0;
  for (const ZipAddEntry& entry : entries) {
    const std::string& file = entry.path;
    // A file that cannot be read now would only fail the whole archive when it is written.
    struct stat st {};
    const bool readable =
        ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), R_OK) == 0;
    if (!readable) {
      result = ZipCode::kReadFailed;
      continue;
    }
    // The archive itself is never added to itself.
    if (have_self && st.st_dev == self.st_dev && st.st_ino == self.st_ino) continue;
    const std::string& name = entry.name;
    if (name.empty()) continue;
    zip_source_t* src = zip_source_file(za, file.c_str(), 0, -1);
    if (!src) {
      result = ZipCode::kReadFailed;
      continue;
    }
    zip_int64_t index = -1;
    const std::string key = ToLowerAscii(name);
    if (auto it = by_name.find(key); it != by_name.end()) {
      if (zip_file_replace(za, it->second, src, 0) == 0)
        index = static_cast<zip_int64_t>(it->second);
    } else {
      index = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8);
      if (index >= 0) by_name.emplace(key, static_cast<zip_uint64_t>(index));
    }
    if (index < 0) {
      zip_source_free(src);
      result = ZipCode::kWriteFailed;
      continue;
    }
    const auto u = static_cast<zip_uint64_t>(index);
    zip_set_file_compression(za, u, ZIP_CM_DEFLATE, static_cast<zip_uint32_t>(options.level));
    zip_file_set_external_attributes(za, u, 0, ZIP_OPSYS_UNIX, (0100644u << 16) | 0x20u);
    if (!options.password.empty() &&
        zip_file_set_encryption(za, u, ZIP_EM_AES_256, options.password.c_str()) != 0) {
      zip_discard(za);
      return ZipCode::kUnsupported;
    }
    ++added;
  }
  if (added == 0) {
    zip_discard(za);
    return result == ZipCode::kOk ? ZipCode::kNothingToDo : result;
  }
  if (zip_close(za) != 0) {
    const ZipCode c = FromLibzip(zip_error_code_zip(zip_get_error(za)));
    zip_discard(za);
    return c == ZipCode::kOk ? ZipCode::kWriteFailed : c;
  }
  return result;
}

ZipCode ZipDelete(const std::string& archive, const std::vector<std::string>& names) {
  if (names.empty()) return ZipCode::kNothingToDo;
  int err = 0;
  zip_t* za = zip_open(archive.c_str(), 0, &err);
  if (!za) return FromLibzip(err);
  const zip_int64_t count = zip_get_num_entries(za, 0);
  zip_int64_t deleted = 0;
  for (const std::string& name : names) {
    zip_int64_t index = zip_name_locate(za, name.c_str(), 0);
    if (index < 0) index = zip_name_locate(za, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0 || zip_delete(za, static_cast<zip_uint64_t>(index)) != 0) {
      zip_discard(za);
      return ZipCode::kNoSuchItem;
    }
    ++deleted;
  }
  if (deleted >= count) {
    // The library would remove the file; the archive stays, without items.
    zip_discard(za);
    return WriteFileAtomic(archive, std::string_view(kEmptyArchive, sizeof kEmptyArchive))
               ? ZipCode::kOk
               : ZipCode::kWriteFailed;
  }
  if (zip_close(za) != 0) {
    const ZipCode c = FromLibzip(zip_error_code_zip(zip_get_error(za)));
    zip_discard(za);
    return c == ZipCode::kOk ? ZipCode::kWriteFailed : c;
  }
  return ZipCode::kOk;
}

}  // namespace mimkelv
