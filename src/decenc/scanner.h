// Finds the encoded files of a text in one streaming pass: MIME parts (nested multiparts,
// message/rfc822), uuencoded and xxencoded blocks, "begin-base64" blocks and BinHex 4.0.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/byte_source.h"
#include "decenc/attachment.h"

namespace mimkelv::decenc {

// Bounds that keep hostile input from growing memory.
inline constexpr std::size_t kMaxAttachments = 1 << 16;
inline constexpr std::size_t kMaxNesting = 64;

// The attachments in file order, each with its plain save name; nullopt when unreadable.
std::optional<std::vector<Attachment>> Scan(ByteSource& source);
std::optional<std::vector<Attachment>> ScanFile(const std::string& path);

}  // namespace mimkelv::decenc
