// Finding and decoding the attachments of a file in one read of it: each attachment is decoded
// while the scan passes over its data, into a numbered file of a work folder, where it waits
// unnamed until the caller gives it its name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "decenc/attachment.h"
#include "decenc/byte_source.h"
#include "decenc/status.h"

namespace mimkelv::decenc {

struct DecodedPart {
  Attachment attachment;  // with its plain save name
  DecodeStatus status = DecodeStatus::kOk;
  std::string work_path;  // the decoded bytes when status is kOk; the caller moves or removes it
  std::uint64_t size = 0;
};

// Sees every byte of the source once, in order, as the pass reads on.
class PassWatcher {
 public:
  virtual ~PassWatcher() = default;
  // False stops the pass: nothing more is decoded and no work file is kept.
  virtual bool See(std::uint64_t offset, const char* data, std::size_t n) = 0;
};

struct PassResult {
  bool stopped = false;  // the watcher stopped it; parts is empty
  std::vector<DecodedPart> parts;
  // Attachments whose data the pass could not follow (a line longer than its buffer where one
  // begins) were decoded from a second read of their bytes; counted for tests.
  int reread = 0;
};

// Scans source and decodes what it finds into work_dir (an existing, private folder). nullopt
// when the source cannot be read.
std::optional<PassResult> DecodeInOnePass(ByteSource& source, const std::string& work_dir,
                                          PassWatcher* watcher = nullptr);

}  // namespace mimkelv::decenc
