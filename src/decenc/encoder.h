// Encodes one file as UUE, a MIME message (Base64), BinHex 4.0 or XXE, streaming.
#pragma once

#include <cstdint>
#include <string>

#include "base/byte_source.h"
#include "decenc/byte_sink.h"

namespace mimkelv::decenc {

enum class EncodeKind { kUue = 1, kMime = 2, kBinHex = 3, kXxe = 4 };

// Encodes size bytes of source (from offset 0) under the file name name.
bool EncodeStream(EncodeKind kind, ByteSource& source, std::uint64_t size, const std::string& name,
                  ByteSink& sink);

// Encodes the file source into output, which appears only when complete. replace: an existing
// output is replaced; otherwise an existing output makes the call fail. error gets the reason.
bool EncodeToFile(EncodeKind kind, const std::string& source, const std::string& output,
                  bool replace, std::string* error);

}  // namespace mimkelv::decenc
