/*
 * Converts between the bytes of packets and the structs that describe them. Reading goes from
 * ParseHeader and TypeOf to the parser for that type's body; writing goes from a body function to
 * MakePacket, which hashes the body and puts the header in front. Both directions share the
 * little-endian helpers and the one table of type tags, so a field's offset in a parser must match
 * the order of appends in its writer.
 */
#include "par2/packet_format.h"

#include <algorithm>
#include <cstring>

namespace mimkelv::par2 {
namespace {

// Indexed by PacketType, so the rows must keep the enum's order. The explicit lengths are needed
// because the tags contain NULs, at which a plain string literal would be cut off.
constexpr std::string_view kTypes[] = {
    {"PAR 2.0\0Main\0\0\0\0", 16}, {"PAR 2.0\0FileDesc", 16}, {"PAR 2.0\0IFSC\0\0\0\0", 16},
    {"PAR 2.0\0RecvSlic", 16},     {"PAR 2.0\0Creator\0", 16},
};

Hash HashAt(const std::uint8_t* p) {
  Hash h;
  std::memcpy(h.data(), p, h.size());
  return h;
}

const std::uint8_t* Bytes(std::string_view s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

void AppendHash(std::string& out, const Hash& h) {
  out.append(reinterpret_cast<const char*>(h.data()), h.size());
}

// Rounds the size up to a multiple of 4: 5 bytes become 8, while 8 stay 8.
void Pad4(std::string& out) { out.resize((out.size() + 3) / 4 * 4, '\0'); }

}  // namespace

// Starts at the last byte, the most significant, so the result does not depend on the host's byte
// order.
std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

std::uint32_t Load32(const std::uint8_t* p) {
  // Widened before shifting: as a promoted int, p[3] << 24 could reach the sign bit.
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void Append64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>(v >> (8 * i));
}

void Append32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i));
}

bool HashLess(const Hash& a, const Hash& b) {
  for (int i = 15; i >= 0; --i) {
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return false;
}

// p must have kHeaderSize readable bytes. The lower bound on length lets callers subtract
// kHeaderSize without wrapping; whether the packet fits its file and whether its MD5 holds are
// left to the caller.
std::optional<PacketHeader> ParseHeader(const std::uint8_t* p) {
  if (std::memcmp(p, kMagic.data(), kMagic.size()) != 0) return std::nullopt;
  PacketHeader h;
  h.length = Load64(p + 8);
  if (h.length < kHeaderSize || h.length % 4 != 0) return std::nullopt;
  h.packet_md5 = HashAt(p + 16);
  h.set_id = HashAt(p + 32);
  std::memcpy(h.type.data(), p + 48, 16);
  return h;
}

PacketType TypeOf(const TypeTag& tag) {
  const std::string_view t(reinterpret_cast<const char*>(tag.data()), tag.size());
  for (std::size_t i = 0; i < std::size(kTypes); ++i) {
    if (t == kTypes[i]) return static_cast<PacketType>(i);
  }
  return PacketType::kUnknown;
}

// type must not be kUnknown, which has no row in kTypes.
TypeTag TagOf(PacketType type) {
  TypeTag tag{};
  std::memcpy(tag.data(), kTypes[static_cast<std::size_t>(type)].data(), 16);
  return tag;
}

std::optional<MainPacket> ParseMain(std::string_view body) {
  // 12 bytes are the slice size (8) and the count of recovery files (4); the rest must be whole
  // 16-byte IDs.
  if (body.size() < 12 || (body.size() - 12) % 16 != 0) return std::nullopt;
  const std::uint8_t* p = Bytes(body);
  MainPacket m;
  m.slice_size = Load64(p);
  const std::uint64_t count = Load32(p + 8);
  const std::uint64_t ids = (body.size() - 12) / 16;
  // The count comes from the file, so it is held against the IDs present before it sizes the
  // reserve. A body of 60 bytes has 3 IDs: a count of 2 gives two recovery files and one other, a
  // count of 4 is refused.
  if (m.slice_size == 0 || m.slice_size % 4 != 0 || count > ids) return std::nullopt;
  m.recovery_files.reserve(count);
  for (std::uint64_t i = 0; i < ids; ++i) {
    (i < count ? m.recovery_files : m.other_files).push_back(HashAt(p + 12 + 16 * i));
  }
  return m;
}

std::optional<FileDescription> ParseFileDescription(std::string_view body) {
  if (body.size() < 56) return std::nullopt;
  const std::uint8_t* p = Bytes(body);
  FileDescription f;
  f.file_id = HashAt(p);
  f.hash_full = HashAt(p + 16);
  f.hash_16k = HashAt(p + 32);
  f.length = Load64(p + 48);
  std::string_view name = body.substr(56);
  // The name ends at its first NUL, which drops the padding. Without a NUL, find returns npos and
  // min keeps the whole rest.
  name = name.substr(0, std::min(name.size(), name.find('\0')));
  f.name = std::string(name);
  return f;
}

std::optional<SliceChecksums> ParseSliceChecksums(std::string_view body) {
  // The file ID, then 20 bytes a slice, 16 of MD5 and 4 of CRC: a body of 56 bytes describes 2
  // slices, and one of 16 describes none.
  if (body.size() < 16 || (body.size() - 16) % 20 != 0) return std::nullopt;
  const std::uint8_t* p = Bytes(body);
  SliceChecksums c;
  c.file_id = HashAt(p);
  const std::size_t n = (body.size() - 16) / 20;
  c.slices.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    c.slices[i].md5 = HashAt(p + 16 + 20 * i);
    c.slices[i].crc = Load32(p + 32 + 20 * i);
  }
  return c;
}

std::string MainBody(const MainPacket& main) {
  std::string out;
  Append64(out, main.slice_size);
  // Only the recovery files are counted; ParseMain finds the number of other files from the body's
  // length.
  Append32(out, static_cast<std::uint32_t>(main.recovery_files.size()));
  for (const Hash& h : main.recovery_files) AppendHash(out, h);
  for (const Hash& h : main.other_files) AppendHash(out, h);
  return out;
}

std::string FileDescriptionBody(const FileDescription& file) {
  std::string out;
  AppendHash(out, file.file_id);
  AppendHash(out, file.hash_full);
  AppendHash(out, file.hash_16k);
  Append64(out, file.length);
  out += file.name;
  Pad4(out);
  return out;
}

std::string SliceChecksumsBody(const SliceChecksums& checksums) {
  std::string out;
  AppendHash(out, checksums.file_id);
  for (const SliceChecksum& s : checksums.slices) {
    AppendHash(out, s.md5);
    Append32(out, s.crc);
  }
  return out;
}

std::string CreatorBody(std::string_view text) {
  std::string out(text);
  Pad4(out);
  return out;
}

std::string MakeHeader(const Hash& set_id, PacketType type, std::uint64_t body_length,
                       const Hash& packet_md5) {
  std::string out(kMagic);
  // The length field counts the header too: a body of 12 bytes gives 76.
  Append64(out, kHeaderSize + body_length);
  AppendHash(out, packet_md5);
  AppendHash(out, set_id);
  const TypeTag tag = TagOf(type);
  out.append(reinterpret_cast<const char*>(tag.data()), tag.size());
  return out;
}

std::string MakePacket(const Hash& set_id, PacketType type, std::string_view body) {
  // The MD5 covers the set ID, the type and the body in the order they have in the packet, that
  // is, everything from byte 32 on. The magic, the length and the MD5 itself stay outside it.
  Md5Stream md5;
  md5.Update(set_id.data(), set_id.size());
  const TypeTag tag = TagOf(type);
  md5.Update(tag.data(), tag.size());
  md5.Update(body.data(), body.size());
  return MakeHeader(set_id, type, body.size(), md5.Final()) + std::string(body);
}

// The length is hashed as 8 little-endian bytes and the name as given, without the padding that
// FileDescriptionBody adds.
Hash FileId(const Hash& hash_16k, std::uint64_t length, std::string_view name) {
  Md5Stream md5;
  md5.Update(hash_16k.data(), hash_16k.size());
  std::string len;
  Append64(len, length);
  md5.Update(len.data(), len.size());
  md5.Update(name.data(), name.size());
  return md5.Final();
}

}  // namespace mimkelv::par2
