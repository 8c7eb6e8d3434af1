// Decoding one file without windows: the decode run's inspection, repairs and decoders applied
// to a private copy (the file itself is never changed), questions answered without asking, and
// the decoded files moved into a directory under free names.
#pragma once

#include <string>
#include <vector>

namespace mimkelv {

struct CliDecodeResult {
  std::vector<std::string> written;   // full paths of the decoded files, attachment order
  std::vector<std::string> warnings;  // e.g. a yEnc CRC mismatch; the file is kept
  // When nothing was written: each attachment that failed, as "name: reason".
  std::vector<std::string> failures;
  bool unreadable = false;  // the input could not be read or copied
};

// Decodes path into out_dir (path's own directory when empty). Never overwrites: a taken name
// becomes a free one. A suspiciously long header does not stop the decode; bare encoded data is
// named after the input with the picture extension its first bytes suggest (".bin" otherwise).
CliDecodeResult DecodeFileForCli(const std::string& path, const std::string& out_dir);

}  // namespace mimkelv
