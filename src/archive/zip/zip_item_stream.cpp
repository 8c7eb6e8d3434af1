/*
 * Walks the central directory one record at a time and converts each entry into the listing's item
 * form. Open wraps an opened directory, and each Next call takes one further entry from it, with
 * no way back to an earlier one. Date and flags come from the shared field helpers.
 */
#include "archive/zip/zip_item_stream.h"

#include "archive/zip/zip_directory.h"
#include "archive/zip/zip_item_fields.h"

namespace mimkelv {
namespace {

// The made-by system of a Unix writer.
constexpr unsigned kUnixMadeBy = 3;

}  // namespace

struct ZipItemStream::Impl {
  std::unique_ptr<ZipDirectory> dir;
};

ZipItemStream::ZipItemStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ZipItemStream::~ZipItemStream() = default;

std::unique_ptr<ZipItemStream> ZipItemStream::Open(const std::string& path, ZipCode* code) {
  ZipDirectory::Status status;
  auto dir = ZipDirectory::Open(path, &status);
  if (!dir) {
    *code = status == ZipDirectory::Status::kNoFile ? ZipCode::kNoArchive : ZipCode::kNotAnArchive;
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->dir = std::move(dir);
  *code = ZipCode::kOk;
  return std::unique_ptr<ZipItemStream>(new ZipItemStream(std::move(impl)));
}

std::int64_t ZipItemStream::DeclaredCount() const {
  return static_cast<std::int64_t>(impl_->dir->DeclaredCount());
}

ZipCode ZipItemStream::Next(ZipItemInfo* info) {
  ZipDirectoryEntry e;
  switch (impl_->dir->Next(&e)) {
    case ZipDirectory::Status::kOk:
      break;
    case ZipDirectory::Status::kEnd:
      return ZipCode::kNoSuchItem;
    default:
      return ZipCode::kDamaged;
  }
  info->name = std::move(e.name);
  info->uncompressed_size = e.uncompressed_size;
  info->compressed_size = e.compressed_size;
  info->method = e.method;
  info->date_time =
      ZipDateTimeText(static_cast<std::time_t>(DosToUnixTime(e.dos_time, e.dos_date)));
  // The name was moved into info above, so it must be read from there and not from e. The high
  // byte of made_by is the system: 0x031E gives 3, and external then carries a Unix mode.
  info->attributes =
      ZipItemAttributes(e.external, (e.made_by >> 8) == kUnixMadeBy, info->name, e.Encrypted());
  return ZipCode::kOk;
}

}  // namespace mimkelv
