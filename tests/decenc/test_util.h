// Helpers shared by the library tests: random bytes, decoding text held in memory.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/byte_source.h"
#include "decenc/attachment.h"
#include "decenc/byte_sink.h"
#include "decenc/decoder.h"
#include "decenc/scanner.h"

namespace mimkelv::decenc::testing {

inline std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng() & 0xFF);
  return s;
}

struct Decoded {
  Attachment attachment;
  DecodeStatus status;
  std::string bytes;
};

// Scans text and decodes every attachment found in it.
inline std::vector<Decoded> DecodeAll(const std::string& text) {
  MemorySource source(text);
  std::vector<Decoded> out;
  const auto found = Scan(source);
  if (!found) return out;
  for (const auto& a : *found) {
    StringSink sink;
    const DecodeStatus status = DecodeAttachment(source, a, sink);
    out.push_back({a, status, sink.bytes});
  }
  return out;
}

}  // namespace mimkelv::decenc::testing
