// Decoding one file without windows: the decode engine with the command line's answers (never
// stop for the long-name warning, always decode from a copy, bare data named after the input),
// the file itself never changed, and each decoded file written into a directory under a free
// name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/byte_source.h"

namespace mimkelv {

struct CliDecodeResult {
  std::vector<std::string> written;   // full paths of the decoded files, attachment order
  std::vector<std::string> warnings;  // e.g. a yEnc CRC mismatch; the file is kept
  // When nothing was written: each attachment that failed, as "name: reason".
  std::vector<std::string> failures;
  bool unreadable = false;  // the input could not be read
};

// Decodes path into out_dir (path's own directory when empty). Never overwrites: a taken name
// becomes a free one. Bare encoded data is named after the input with the picture extension its
// first bytes suggest (".bin" otherwise). open_source, when given, opens the input (tests count
// what is read through it).
CliDecodeResult DecodeFileForCli(
    const std::string& path, const std::string& out_dir,
    const std::function<std::unique_ptr<ByteSource>(const std::string&)>& open_source =
        {});

}  // namespace mimkelv
