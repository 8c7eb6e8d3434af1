// Decoding one file without windows: the decode engine with the command line's answers (never
// stop for the long-name warning, always decode from a copy, bare data named after the input),
// the file itself never changed, and each decoded file written into a directory under a free
// name.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/byte_source.h"
#include "decode/decode_events.h"

namespace mimkelv {

struct CliDecodeResult {
  std::vector<std::string> written;   // full paths of the decoded files, attachment order
  std::vector<std::string> warnings;  // e.g. a yEnc CRC mismatch, or a bound of the scan met
  // Each attachment that gave no good file, as "name: reason" (", kept as PATH" when what it
  // gave was kept under a name that says it is damaged).
  std::vector<std::string> failures;
  std::vector<std::string> damaged;  // full paths of the files kept as damaged
  bool unreadable = false;           // the input could not be read
  std::string unwritable_dir;        // the output directory, when nothing could be written there
  bool io_error = false;             // a file could not be read or written
  bool rest_undecoded = false;       // part of the input was not looked at (a bound, a shrink)
  std::size_t parts_held = 0;        // messages that went to the collector of split postings
};

class PartCollector;

struct CliMailboxOptions {
  bool by_message = false;  // each message's files into a folder of their own
  unsigned workers = 0;     // 0: one per core
  // The messages that are parts of split postings go to it, to be joined when it finishes.
  PartCollector* parts = nullptr;
  // Hears the run's progress, from the thread that makes it; none when empty.
  std::function<void(const DecodeProgress&)> progress = {};
};

// The file at path is an mbox (its first line a "From " separator).
bool IsMailboxFile(const std::string& path);

// The message in bytes [begin, end) of the mbox at path (its ">From " quoting undone), decoded
// as a file is.
CliDecodeResult DecodeMessageForCli(const std::string& path, std::uint64_t begin, std::uint64_t end,
                                    const std::string& out_dir);

// Decodes path into out_dir (path's own directory when empty). Never overwrites: a taken name
// becomes a free one. Bare encoded data is named after the input with the picture extension its
// first bytes suggest (".bin" otherwise). open_source, when given, opens the input (tests count
// what is read through it).
// An mbox file is decoded message by message; a failure of one of its messages is told as
// "message N "Subject": name: reason".
CliDecodeResult DecodeFileForCli(
    const std::string& path, const std::string& out_dir,
    const std::function<std::unique_ptr<ByteSource>(const std::string&)>& open_source = {},
    const CliMailboxOptions& mailbox = {});

// A folder of messages: a Maildir's cur/ and new/, or every file of any other folder, each a
// message; out_dir empty: the folder itself.
CliDecodeResult DecodeFolderForCli(const std::string& dir, const std::string& out_dir,
                                   const CliMailboxOptions& mailbox = {});

}  // namespace mimkelv
