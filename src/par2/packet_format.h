// The packets of a PAR2 file: a 64-byte header (magic, length, the packet's MD5, the recovery
// set's ID, the type) and a body. Parsing checks every count against the body's length before
// anything is made of it; writing makes the header and its MD5.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/md5.h"

namespace mimkelv::par2 {

using Hash = Md5Digest;
using TypeTag = std::array<std::uint8_t, 16>;

inline constexpr std::size_t kHeaderSize = 64;
inline constexpr std::string_view kMagic{"PAR2\0PKT", 8};

enum class PacketType { kMain, kFileDescription, kSliceChecksums, kRecoverySlice, kCreator, kUnknown };

struct PacketHeader {
  std::uint64_t length = 0;  // the whole packet, header included
  Hash packet_md5{};         // of everything after this field
  Hash set_id{};
  TypeTag type{};
};

// The header at p (kHeaderSize bytes); nullopt without the magic or with a length that is not a
// multiple of 4 or is below the header's.
std::optional<PacketHeader> ParseHeader(const std::uint8_t* p);
PacketType TypeOf(const TypeTag& tag);
TypeTag TagOf(PacketType type);

struct MainPacket {
  std::uint64_t slice_size = 0;
  std::vector<Hash> recovery_files;  // the files the recovery slices cover, in slice order
  std::vector<Hash> other_files;
};

struct FileDescription {
  Hash file_id{};
  Hash hash_full{};
  Hash hash_16k{};
  std::uint64_t length = 0;
  std::string name;
};

struct SliceChecksum {
  Hash md5{};
  std::uint32_t crc = 0;
};

struct SliceChecksums {
  Hash file_id{};
  std::vector<SliceChecksum> slices;
};

// Bodies (what follows the header); nullopt when malformed.
std::optional<MainPacket> ParseMain(std::string_view body);
std::optional<FileDescription> ParseFileDescription(std::string_view body);
std::optional<SliceChecksums> ParseSliceChecksums(std::string_view body);

std::string MainBody(const MainPacket& main);
std::string FileDescriptionBody(const FileDescription& file);
std::string SliceChecksumsBody(const SliceChecksums& checksums);
// text padded with NULs to a multiple of 4.
std::string CreatorBody(std::string_view text);

// A whole packet of body (padded to a multiple of 4 already).
std::string MakePacket(const Hash& set_id, PacketType type, std::string_view body);
// The header of a packet of body_length bytes whose MD5 is known.
std::string MakeHeader(const Hash& set_id, PacketType type, std::uint64_t body_length,
                       const Hash& packet_md5);

// The file ID: MD5 of the 16 KiB hash, the length and the name.
Hash FileId(const Hash& hash_16k, std::uint64_t length, std::string_view name);
// The recovery set ID: MD5 of the main packet's body.
inline Hash SetId(std::string_view main_body) { return Md5(main_body); }

// Little-endian fields.
std::uint64_t Load64(const std::uint8_t* p);
std::uint32_t Load32(const std::uint8_t* p);
void Append64(std::string& out, std::uint64_t v);
void Append32(std::string& out, std::uint32_t v);

// The order of file IDs in the main packet: as 128-bit numbers, the last byte the most
// significant (the order par2cmdline writes).
bool HashLess(const Hash& a, const Hash& b);

}  // namespace mimkelv::par2
