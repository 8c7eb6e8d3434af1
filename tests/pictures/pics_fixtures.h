// Small PICS files built byte by byte for the tests, independent of the writer.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace mimkelv::testing {

inline std::string Record(const std::string& name, std::size_t size) {
  std::string r = "Happy" + name + "^" + std::to_string(size);
  r.append(300 - r.size(), '@');
  return r;
}

// Kind "xyz": header, the data, then the records last picture first.
inline std::string XyzFile(const std::vector<std::pair<std::string, std::string>>& pictures) {
  std::string f = "PICS_1.1.03.xyz:HALVORN-PICS-TAG:";
  for (const auto& p : pictures) f += p.second;
  for (auto it = pictures.rbegin(); it != pictures.rend(); ++it)
    f += Record(it->first, it->second.size());
  return f;
}

// Kind "abc": record and thumbnail field per picture, then the data.
inline std::string AbcFile(const std::vector<std::pair<std::string, std::string>>& pictures,
                           char thumb_fill = 't') {
  std::string f = "PICS_1.1.03.abc:HALVORN-PICS-TAG:";
  for (const auto& p : pictures) {
    f += Record("!R29!" + p.first + ".bmp", p.second.size());
    f += std::string(14938, thumb_fill);
  }
  for (const auto& p : pictures) f += p.second;
  return f;
}

}  // namespace mimkelv::testing
