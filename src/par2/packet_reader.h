// Finds the packets of a PAR2 file, wherever they lie (a damaged file may hold them at any
// byte): every candidate's length is checked against what is left of the file and its MD5
// against its bytes before it is kept. Bodies of the small packets are kept; a recovery slice
// is kept as a place in the file. Unknown packets are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "par2/packet_format.h"

namespace mimkelv::par2 {

class WorkerPool;

// What a scan reads from: size bytes, read(offset, buffer, n) giving how many it read.
struct ByteReader {
  std::uint64_t size = 0;
  std::function<std::size_t(std::uint64_t offset, std::uint8_t* buffer, std::size_t n)> read;
};
// A file's reader (size 0 and ok false when it cannot be opened); it keeps the file open.
struct FileReader {
  explicit FileReader(const std::string& path);
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  bool ok() const { return fd >= 0; }
  ByteReader reader() const;
  int fd = -1;
  std::uint64_t size = 0;
};

// A small packet's body is kept up to this length; a longer one is refused.
inline constexpr std::uint64_t kMaxSmallBody = 16u << 20;
// The bodies one scan keeps, together.
inline constexpr std::uint64_t kMaxKeptBodies = 64u << 20;

struct ScannedPacket {
  PacketType type = PacketType::kUnknown;
  Hash set_id{};
  std::string body;
};

struct ScannedRecoverySlice {
  Hash set_id{};
  std::uint32_t exponent = 0;
  std::uint64_t data_offset = 0;  // in the scanned file
  std::uint64_t data_length = 0;
};

struct PacketScan {
  std::vector<ScannedPacket> packets;  // main, file description, slice checksums, creator
  std::vector<ScannedRecoverySlice> recovery;
  std::size_t refused = 0;  // candidates with a bad length or a bad MD5
  std::size_t unknown = 0;  // sound packets of a type this reader does not know
};

// pool: where the MD5 of the large packets is checked (null: on this thread).
PacketScan ScanPackets(const ByteReader& in, WorkerPool* pool);

}  // namespace mimkelv::par2
