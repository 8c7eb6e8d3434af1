// Decodes one found attachment, streaming its encoded bytes through the matching decoder.
#pragma once

#include <memory>
#include <string>

#include "base/byte_source.h"
#include "decenc/attachment.h"
#include "decenc/byte_sink.h"
#include "decenc/status.h"

namespace mimkelv::decenc {

// The decoder of one attachment's encoded bytes, fed in any pieces.
class AttachmentDecoder {
 public:
  virtual ~AttachmentDecoder() = default;
  // False once the data is found damaged or the sink refuses bytes; feed no more then.
  virtual bool Feed(const char* data, std::size_t size, ByteSink& sink) = 0;
  // Ends the data; attachment is the scan's final word on it (was its closing line found?).
  virtual DecodeStatus Finish(const Attachment& attachment, ByteSink& sink) = 0;
};

// The decoder for the attachment's encoding.
std::unique_ptr<AttachmentDecoder> MakeAttachmentDecoder(const Attachment& attachment);

DecodeStatus DecodeAttachment(ByteSource& source, const Attachment& attachment, ByteSink& sink);

struct DecodedFile {
  DecodeStatus status = DecodeStatus::kOk;
  std::string path;  // where the file was written; empty unless status is kOk
};

// Writes the decoded bytes into dir under name (a free variant when the name is taken).
// Nothing is left behind when the decode fails.
DecodedFile DecodeAttachmentToFile(ByteSource& source, const Attachment& attachment,
                                   const std::string& dir, const std::string& name);

}  // namespace mimkelv::decenc
