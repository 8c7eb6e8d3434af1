// Helpers for archive tests: running the peer tools and making files.
#pragma once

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

}  // namespace mimkelv::testing
