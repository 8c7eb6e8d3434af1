// The items of an archive in archive order straight from its central directory, in constant
// memory whatever their number.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "archive/zip/zip_errors.h"
#include "archive/zip/zip_item_info.h"

namespace mimkelv {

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

}  // namespace mimkelv
