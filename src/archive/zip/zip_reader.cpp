/*
 * Opens an archive through both the library and the unit's own directory reader, then offers
 * listing, lookup and extraction by index. The directory reader supplies the prefix length that
 * the library handle is opened with. Single items pass through Extract, where Prepare makes the
 * checks and Write produces the file, both using state kept in Impl between items. The free
 * functions at the end open a reader or directory for one call.
 */
#include "archive/zip/zip_reader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "archive/zip/libzip_error.h"
#include "archive/zip/zip_directory.h"
#include "archive/zip/zip_item_fields.h"
#include "archive/zip/zip_names.h"
#include "archive/zip/zip_reader_impl.h"
#include "base/path_rules.h"
#include "base/text.h"

namespace mimkelv {

ZipReader::ZipReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ZipReader::~ZipReader() = default;

namespace {

// The library's handle on the archive, opened past prefix bytes in front that its offsets leave
// out; nullptr with *err set.
zip_t* OpenArchive(const std::string& path, std::uint64_t prefix, int* err) {
  if (prefix == 0) return zip_open(path.c_str(), ZIP_RDONLY, err);
  zip_error_t error;
  zip_error_init(&error);
  zip_t* za = nullptr;
  // The source starts at prefix and runs to the end of the file (-1), so with a prefix of 512 the
  // archive's offset 0 is byte 512 of the file.
  if (zip_source_t* src = zip_source_file_create(path.c_str(), prefix, -1, &error)) {
    za = zip_open_from_source(src, ZIP_RDONLY, &error);
    // An opened archive owns its source; after a failed open it still belongs to the caller and
    // has to be freed here.
    if (!za) zip_source_free(src);
  }
  *err = za ? ZIP_ER_OK : zip_error_code_zip(&error);
  zip_error_fini(&error);
  return za;
}

}  // namespace

std::unique_ptr<ZipReader> ZipReader::Open(const std::string& path, ZipCode* code) {
  struct stat st;
  // Only an existing path of another type, such as a directory, is refused here. When stat fails,
  // the library's own error decides the code.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (code) *code = ZipCode::kNotAnArchive;
    return nullptr;
  }
  ZipDirectory::Status status;
  // A null dir is no failure yet: the library then tries the file with prefix 0, and the end
  // record is not reported as damaged.
  const auto dir = ZipDirectory::Open(path, &status);
  int err = 0;
  zip_t* za = OpenArchive(path, dir ? dir->Prefix() : 0, &err);
  if (!za) {
    if (code) *code = FromLibzip(err);
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->za = za;
  impl->path = path;
  impl->end_damaged = dir && dir->EndRecordInconsistent();
  // This second descriptor serves the plain reads. If it cannot be opened it stays -1, and Prepare
  // then marks no item plain, so the library reads them all.
  impl->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (code) *code = ZipCode::kOk;
  return std::unique_ptr<ZipReader>(new ZipReader(std::move(impl)));
}

std::int64_t ZipReader::Count() const { return zip_get_num_entries(impl_->za, 0); }

ZipCode ZipReader::NextItem(ZipItemInfo* info) {
  const ZipCode c = ItemByIndex(next_, info);
  // The position moves on only after kOk; after kDamaged a further call looks at the same item
  // again, while ItemByIndex can reach those behind it.
  if (c == ZipCode::kOk) ++next_;
  return c;
}

ZipCode ZipReader::ItemByIndex(std::int64_t index, ZipItemInfo* info) const {
  if (index < 0 || index >= Count()) return ZipCode::kNoSuchItem;
  zip_stat_t st;
  zip_stat_init(&st);
  const auto i = static_cast<zip_uint64_t>(index);
  if (zip_stat_index(impl_->za, i, 0, &st) != 0) return ZipCode::kDamaged;
  // A field counts only when its valid bit is set; otherwise it becomes empty or 0, and the time
  // becomes -1, which shows as "00/00/00 00:00".
  info->name = (st.valid & ZIP_STAT_NAME) && st.name ? st.name : "";
  info->uncompressed_size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
  info->compressed_size = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
  info->method = (st.valid & ZIP_STAT_COMP_METHOD) ? st.comp_method : 0;
  info->date_time = ZipDateTimeText((st.valid & ZIP_STAT_MTIME) ? st.mtime : -1);
  zip_uint8_t opsys = 0;
  zip_uint32_t external = 0;
  if (zip_file_get_external_attributes(impl_->za, i, 0, &opsys, &external) != 0) {
    opsys = 0;
    external = 0;
  }
  const bool encrypted =
      (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
  info->attributes = ZipItemAttributes(external, opsys == ZIP_OPSYS_UNIX, info->name, encrypted);
  return ZipCode::kOk;
}

std::int64_t ZipReader::Find(const std::string& name) const {
  // An exact match wins over one that differs in case. With "A.txt" and "a.txt" stored in this
  // order, "a.txt" finds the second and "A.TXT" the first. The fallback goes through the items one
  // by one.
  const zip_int64_t exact = zip_name_locate(impl_->za, name.c_str(), 0);
  if (exact >= 0) return exact;
  const std::int64_t n = Count();
  for (std::int64_t i = 0; i < n; ++i) {
    const char* item = zip_get_name(impl_->za, static_cast<zip_uint64_t>(i), 0);
    if (item && EqualsNoCase(item, name)) return i;
  }
  return -1;
}

bool ZipReader::EndRecordDamaged() const { return impl_->end_damaged; }

// Needs no library handle; false also when the directory cannot be opened at all.
bool ZipEndRecordDamaged(const std::string& archive) {
  ZipDirectory::Status status;
  const auto dir = ZipDirectory::Open(archive, &status);
  return dir && dir->EndRecordInconsistent();
}

ZipCode ZipReader::ExtractIndex(std::int64_t index, const std::string& dir,
                                const std::string& password, std::string* written) {
  ZipExtractOptions options;
  options.password = password;
  return ExtractIndex(index, dir, options, written);
}

ZipCode ZipReader::ExtractIndex(std::int64_t index, const std::string& dir,
                                const ZipExtractOptions& options, std::string* written) {
  if (index < 0 || index >= Count()) return ZipCode::kNoSuchItem;
  // The target is empty when the name gives no file name, and Prepare answers that with
  // kUnsafeName. A directory item such as "docs/" has an empty target too, but Prepare returns
  // before that check.
  const std::string target = TargetIn(index, dir);
  bool wrote = false;
  const ZipCode c = Extract(index, target, options, &wrote);
  // A directory item returns kOk without writing a file, so written keeps its old value; kOk alone
  // does not mean that a file exists.
  if (wrote && written) *written = target;
  return c;
}

std::string ZipReader::TargetIn(std::int64_t index, const std::string& dir) const {
  if (index < 0 || index >= Count()) return {};
  const char* name = zip_get_name(impl_->za, static_cast<zip_uint64_t>(index), 0);
  const std::string plain = name ? ZipItemFileName(name) : std::string();
  return plain.empty() ? std::string() : JoinPath(dir, plain);
}

ZipCode ZipReader::ExtractIndexTo(std::int64_t index, const std::string& target,
                                  const ZipExtractOptions& options) {
  bool wrote = false;
  return Extract(index, target, options, &wrote);
}

ZipCode ZipReader::Extract(std::int64_t index, const std::string& target,
                           const ZipExtractOptions& options, bool* wrote) {
  if (index < 0 || index >= Count()) return ZipCode::kNoSuchItem;
  const auto i = static_cast<zip_uint64_t>(index);
  const Prepared p = impl_->Prepare(i, target, options);
  // For a directory item this returns kOk and leaves *wrote untouched, so callers set it to false
  // beforehand.
  if (p.code != ZipCode::kOk || p.directory) return p.code;
  const ZipCode c = impl_->Write(p, i, target, options.replace, options, impl_->plain);
  *wrote = c == ZipCode::kOk;
  return c;
}

// -1 means the archive could not be opened; an empty one gives 0.
std::int64_t ZipCount(const std::string& archive) {
  ZipCode code;
  auto reader = ZipReader::Open(archive, &code);
  return reader ? reader->Count() : -1;
}

// Stops at the first name that fails, and files extracted before it stay on disk. Existing files
// are not replaced, since the options built from the password keep replace false.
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

}  // namespace mimkelv
