// Decodes one found attachment, streaming its encoded bytes through the matching decoder.
#pragma once

#include <string>

#include "base/byte_source.h"
#include "decenc/attachment.h"
#include "decenc/byte_sink.h"
#include "decenc/status.h"

namespace mimkelv::decenc {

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
