// A small file packed ahead by the packer, handed to the ZIP library as data already deflated.
#pragma once

#include <zip.h>

#include <cstdint>
#include <ctime>

#include "archive/zip/zip_packer.h"

namespace mimkelv {

struct PackedEntry {
  ZipPacker* packer = nullptr;
  ZipPacker::Job job;
  std::time_t mtime = 0;
  std::uint64_t packed_size = 0;
  std::uint64_t pos = 0;
  zip_error_t error;

  static zip_int64_t Callback(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd);

 private:
  // Waits for the packer; false when the file could not be packed.
  bool Ready();
  zip_int64_t Stat(void* data, zip_uint64_t len);
  zip_int64_t Handle(void* data, zip_uint64_t len, zip_source_cmd_t cmd);
};

}  // namespace mimkelv
