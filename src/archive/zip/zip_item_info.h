// What the listing knows of one item: sizes, method, time, stored name and attribute flags.
#pragma once

#include <cstdint>
#include <string>

namespace mimkelv {

// Attribute flags of an item.
inline constexpr std::uint32_t kZipAttrReadOnly = 1u << 0;
inline constexpr std::uint32_t kZipAttrHidden = 1u << 1;
inline constexpr std::uint32_t kZipAttrSystem = 1u << 2;
inline constexpr std::uint32_t kZipAttrVolume = 1u << 3;
inline constexpr std::uint32_t kZipAttrDirectory = 1u << 4;
inline constexpr std::uint32_t kZipAttrArchive = 1u << 5;
inline constexpr std::uint32_t kZipAttrEncrypted = 1u << 15;

struct ZipItemInfo {
  std::uint64_t uncompressed_size = 0;
  std::uint64_t compressed_size = 0;
  int method = 0;         // 0 stored, 8 deflated, ...
  std::string date_time;  // "MM/DD/YY HH:MM"
  std::string name;       // as stored (UTF-8)
  std::uint32_t attributes = 0;
};

}  // namespace mimkelv
