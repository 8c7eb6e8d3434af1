// Finding and decoding the attachments of a file in one read of it: each attachment is decoded
// while the scan passes over its data, into a numbered file of a work folder, where it waits
// unnamed until the caller gives it its name.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/byte_source.h"
#include "decenc/attachment.h"
#include "decenc/scanner.h"
#include "decenc/status.h"

namespace mimkelv::decenc {

struct DecodedPart {
  Attachment attachment;  // with its plain save name
  DecodeStatus status = DecodeStatus::kOk;
  // The decoded bytes when status is kOk (or, when asked, what a cut-off or checksum-failed
  // attachment gave); the caller moves or removes it.
  std::string work_path;
  std::uint64_t size = 0;
};

// A stretch of the source inside the data of an attachment whose alphabet leaves no room for a
// line of text (Base64, BinHex): such a line there would make the attachment fail to decode.
struct CodedSpan {
  std::uint64_t from = 0;
  std::uint64_t to = 0;
};

// True for the encodings whose data can hold no line of text and still decode.
bool HoldsNoText(Encoding encoding);

// Sees every byte of the source once, in order, as the pass reads on.
class PassWatcher {
 public:
  virtual ~PassWatcher() = default;
  // Bytes [offset, offset + n); coded: the stretches of them that lie in coded data, in order.
  // False stops the pass: nothing more is decoded and no work file is kept.
  virtual bool See(std::uint64_t offset, const char* data, std::size_t n,
                   std::span<const CodedSpan> coded) = 0;
};

struct PassResult {
  bool stopped = false;  // the watcher stopped it; parts is empty
  std::vector<DecodedPart> parts;
  // Attachments whose data the pass could not follow (a line longer than its buffer where one
  // begins) were decoded from a second read of their bytes; counted for tests.
  int reread = 0;
  ScanBounds bounds;  // the scan's bounds that were met
};

// True for the outcomes whose bytes are worth keeping under a name that says they are damaged:
// the data was cut off, breaks off at damage or fails its checksum, but what there is decoded.
bool KeepsDamagedBytes(DecodeStatus status);

// Scans source and decodes what it finds into work_dir (an existing, private folder). nullopt
// when the source cannot be read. keep_damaged: the work files of KeepsDamagedBytes outcomes stay.
// Each work file is named name_prefix and the attachment's number.
std::optional<PassResult> DecodeInOnePass(ByteSource& source, const std::string& work_dir,
                                          PassWatcher* watcher = nullptr,
                                          bool keep_damaged = false,
                                          const std::string& name_prefix = {});

}  // namespace mimkelv::decenc
