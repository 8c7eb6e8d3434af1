// The five library calls of the decode run and the encoder, over the scanner, the decoders
// and the encoders of this library. Names are UTF-8 text; a name buffer holds at most
// kNameBufferSize - 1 bytes.
#pragma once

#include <cstddef>
#include <string>

namespace mimkelv {

inline constexpr std::size_t kNameBufferSize = 256;

// The number of encoded files in the file; 0 when there are none or it cannot be read.
// Remembers the names for GetEncodedFile.
int GetNumFilesToDecode(const std::string& path);

// Sets buffer to the plain file name the index-th encoded file is to be saved under (its
// declared name made safe, or a made name). Returns 1, or 0 for an index out of range.
int GetEncodedFile(std::string& buffer, int index);

// Changes the name in buffer, where needed, so that no file of that name exists in the
// current directory. Returns 1.
int GetUniqueFileName(std::string& buffer);

// Decodes every encoded file of path into the current directory under the names (joined by
// ";" in index order, a trailing ";" accepted; a missing or empty name falls back to the
// library's own). Nothing is overwritten. Returns 1 when every file decoded, 0 when there
// were none or any failed (damaged, truncated, bad checksum, unwritable).
int DecodeFile(const std::string& path, const std::string& names, int flags);

// Encodes source into output; kind: 1 UUE, 2 MIME, 3 BinHex 4.0, 4 XXE. The output appears
// when complete and replaces a file of that name. Returns 1 on success, 0 otherwise.
int EncodeFile(const std::string& source, const std::string& output, int kind, int flags);

}  // namespace mimkelv
