// Helpers for archive tests: running the peer tools and making files.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/zip_library.h"
#include "support/temp_dir.h"

namespace mimkelv::testing {

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

inline bool HaveTool(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a command line in dir with its output discarded; true on exit status 0.
inline bool RunIn(const std::string& dir, const std::string& command) {
  return std::system(("cd " + Quote(dir) + " && ( " + command + " ) >/dev/null 2>&1").c_str()) == 0;
}

// Content that compresses somewhat but not to nothing.
inline std::string SampleContent(int seed, std::size_t size) {
  std::string s;
  s.reserve(size);
  unsigned v = static_cast<unsigned>(seed) * 2654435761u + 1;
  while (s.size() < size) {
    v = v * 1103515245u + 12345u;
    s += (v >> 24) % 3 == 0 ? static_cast<char>('a' + (v >> 16) % 26) : 'x';
  }
  return s;
}

// Writes a ZIP archive with the given raw item names and contents through Python's zipfile,
// which stores any name as given.
inline bool MakeZipWithNames(const std::string& archive,
                             const std::vector<std::pair<std::string, std::string>>& items) {
  std::string script = "import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1],'w')\n";
  for (const auto& [name, data] : items) {
    std::string n, d;
    for (unsigned char c : name)
      n += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
    for (unsigned char c : data)
      d += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
    script += "z.writestr(zipfile.ZipInfo(b'" + n + "'.decode('latin-1')), b'" + d + "')\n";
  }
  script += "z.close()\n";
  TempDir tmp;
  WriteFile(tmp.File("make.py"), script);
  return std::system(
             ("cd / && python3 " + Quote(tmp.File("make.py")) + " " + Quote(archive)).c_str()) == 0;
}

// The stored names of an archive's items, in archive order.
inline std::vector<std::string> ZipNames(const std::string& archive) {
  std::vector<std::string> names;
  ZipCode code;
  auto reader = ZipReader::Open(archive, &code);
  if (!reader) return names;
  ZipItemInfo info;
  while (reader->NextItem(&info) == ZipCode::kOk) names.push_back(info.name);
  return names;
}

// Raw deflate data of data.
inline std::string Deflated(const std::string& data) {
  z_stream z{};
  deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

inline std::uint32_t Crc32(const std::string& data) {
  return static_cast<std::uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// One item of a hand-made archive, with whatever its central record claims.
struct RawItem {
  std::string name;
  std::string stored;  // the bytes as stored
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint64_t size = 0;  // the declared uncompressed size
  int same_data_as = -1;   // the central record points at this earlier item's local header
};

inline RawItem DeflatedItem(const std::string& name, const std::string& data) {
  return {name, Deflated(data), 8, Crc32(data), data.size()};
}

// An archive as the items claim it, Zip64 fields where a size needs them; nothing is checked.
inline std::string BuildZip(const std::vector<RawItem>& items) {
  auto put = [](std::string& s, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  std::string out, central;
  std::vector<std::uint64_t> offsets;
  for (const RawItem& it : items) {
    const bool z64 = it.size >= 0xFFFFFFFFu || it.stored.size() >= 0xFFFFFFFFu;
    std::string extra;
    if (z64) {
      put(extra, 1, 2);
      put(extra, 16, 2);
      put(extra, it.size, 8);
      put(extra, it.stored.size(), 8);
    }
    std::uint64_t offset = out.size();
    if (it.same_data_as >= 0) {
      offset = offsets[static_cast<std::size_t>(it.same_data_as)];
    } else {
      put(out, 0x04034b50, 4);
      put(out, z64 ? 45 : 20, 2);
      put(out, 0, 2);
      put(out, it.method, 2);
      put(out, 0, 2);
      put(out, 33, 2);  // 1 January 1980
      put(out, it.crc, 4);
      put(out, z64 ? 0xFFFFFFFFu : it.stored.size(), 4);
      put(out, z64 ? 0xFFFFFFFFu : it.size, 4);
      put(out, it.name.size(), 2);
      put(out, extra.size(), 2);
      out += it.name + extra + it.stored;
    }
    offsets.push_back(offset);
    put(central, 0x02014b50, 4);
    put(central, 20, 2);
    put(central, z64 ? 45 : 20, 2);
    put(central, 0, 2);
    put(central, it.method, 2);
    put(central, 0, 2);
    put(central, 33, 2);
    put(central, it.crc, 4);
    put(central, z64 ? 0xFFFFFFFFu : it.stored.size(), 4);
    put(central, z64 ? 0xFFFFFFFFu : it.size, 4);
    put(central, it.name.size(), 2);
    put(central, extra.size(), 2);
    put(central, 0, 6);  // comment length, disk, internal attributes
    put(central, 0, 4);  // external attributes
    put(central, offset, 4);
    central += it.name + extra;
  }
  const std::uint64_t cd_offset = out.size();
  out += central;
  put(out, 0x06054b50, 4);
  put(out, 0, 4);
  put(out, items.size() & 0xFFFF, 2);
  put(out, items.size() & 0xFFFF, 2);
  put(out, central.size(), 4);
  put(out, cd_offset, 4);
  put(out, 0, 2);
  return out;
}

}  // namespace mimkelv::testing
