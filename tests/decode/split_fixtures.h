// Split postings for tests: the parts of one file as yEnc, message/partial, UUE or XXE messages,
// each with a "(k/n)" subject.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "base/byte_source.h"
#include "decenc/byte_sink.h"
#include "decenc/encoder.h"
#include "yenc/crc32.h"
#include "yenc/yenc_encode_kernel.h"

namespace mimkelv::testing::split {

// Makes the parts of one posting in memory, in the order 1 to n, for tests to shuffle, drop or
// damage. MakeParts takes two routes: yEnc encodes each slice of the data separately with its own
// range and checksums, while the other kinds encode the whole file once and cut the text with
// SplitLines. Bytes gives repeatable data, so a test can compare the result without a stored file.
inline constexpr int kParts = 5;

inline std::string Bytes(std::size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (char& c : s) {
    // Unsigned arithmetic wraps by definition, so a seed gives the same bytes on every run. The
    // byte is taken from higher up because the low bits of such a generator repeat quickly.
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 16);
  }
  return s;
}

inline std::vector<std::string> SplitLines(const std::string& text, int parts) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t nl = text.find('\n', at);
    // A last line without a line break runs to the end of the text, so the pieces joined again
    // give the text exactly.
    const std::size_t end = nl == std::string::npos ? text.size() : nl + 1;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  std::vector<std::string> out(parts);
  // Rounded up: 10 lines in 3 parts make 4, 4 and 2. With fewer lines than parts the last pieces
  // stay empty.
  const std::size_t per = (lines.size() + parts - 1) / parts;
  for (std::size_t i = 0; i < lines.size(); ++i) out[std::min(i / per, out.size() - 1)] += lines[i];
  return out;
}

inline std::string Hex(std::uint32_t v) {
  // Eight digits and the closing zero byte; the padding keeps small checksums at full width.
  char b[9];
  std::snprintf(b, sizeof b, "%08x", v);
  return b;
}

enum class Kind { kYenc, kMime, kUue, kXxe };

// The parts of one posting of data named name, as messages.
inline std::vector<std::string> MakeParts(Kind kind, const std::string& name,
                                          const std::string& data, int parts = kParts) {
  std::vector<std::string> out;
  const std::string of = "/" + std::to_string(parts);
  if (kind == Kind::kYenc) {
    // Rounded up, so the last part takes the shorter rest: 7000 bytes in 3 parts are 2334, 2334
    // and 2332.
    const std::size_t cut = (data.size() + parts - 1) / parts;
    for (int k = 0; k < parts; ++k) {
      const std::size_t first = k * cut;
      // first must not pass data.size(), or the unsigned difference wraps; the data has to be long
      // enough for the number of parts.
      const std::size_t n = std::min(cut, data.size() - first);
      std::string coded(YencEncodeBound(n), '\0');
      YencEncodeState state;
      // The buffer starts at the upper bound and is cut to the length really written.
      coded.resize(YencEncodeBlock(reinterpret_cast<const std::uint8_t*>(data.data()) + first, n,
                                   reinterpret_cast<std::uint8_t*>(coded.data()), state));
      const auto* raw = reinterpret_cast<const unsigned char*>(data.data());
      std::string part = "Subject: " + name + " (" + std::to_string(k + 1) + of + ")\n\n";
      part += "=ybegin part=" + std::to_string(k + 1) + " total=" + std::to_string(parts) +
              " line=128 size=" + std::to_string(data.size()) + " name=" + name + "\r\n";
      // yEnc counts bytes from 1 and includes the end, so first 0 with 1800 bytes gives begin=1
      // end=1800. The size in "=yend" is this part's, the one in "=ybegin" the whole file's.
      part += "=ypart begin=" + std::to_string(first + 1) + " end=" + std::to_string(first + n) +
              "\r\n" + coded + "\r\n=yend size=" + std::to_string(n) +
              " part=" + std::to_string(k + 1) + " pcrc32=" + Hex(Crc32(0, raw + first, n));
      // The sum over the whole file goes into the last part alone, which is where a test must look
      // to damage it.
      if (k + 1 == parts) part += " crc32=" + Hex(Crc32(0, raw, data.size()));
      out.push_back(part + "\r\n");
    }
    return out;
  }
  decenc::StringSink sink;
  MemorySource source(data);
  decenc::EncodeStream(kind == Kind::kUue   ? decenc::EncodeKind::kUue
                       : kind == Kind::kXxe ? decenc::EncodeKind::kXxe
                                            : decenc::EncodeKind::kMime,
                       source, data.size(), name, sink);
  // Opening and closing lines of the coding thus end up in the first and last piece, and the
  // middle ones are bare data.
  const std::vector<std::string> pieces = SplitLines(sink.bytes, parts);
  for (int k = 0; k < parts; ++k) {
    std::string head = "Subject: " + name + " (" + std::to_string(k + 1) + of + ")\n";
    if (kind == Kind::kMime) {
      head += "Content-Type: message/partial; id=\"" + name +
              "@test\"; number=" + std::to_string(k + 1) + "; total=" + std::to_string(parts) +
              "\n";
    }
    // The added line break closes the message header; for message/partial the first piece then
    // starts with the inner message's own header.
    out.push_back(head + "\n" + pieces[k]);
  }
  return out;
}

}  // namespace mimkelv::testing::split
