// The decoding and encoding kernels of each level in one table. The codecs take the table of the
// process's kernel level when they are made (see KernelTables in base/cpu_features.h); an entry
// that is null at a level is a step that level does without (the codec takes its general path).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/cpu_features.h"

namespace mimkelv::decenc {

struct DecencKernels {
  // Base64. Decodes the longest prefix of in that consists of whole quads of alphabet characters
  // (no padding, no white space); returns the bytes written and sets *consumed to the characters
  // used. out needs room for consumed / 4 * 3 bytes plus 32 bytes of slack.
  std::size_t (*base64_decode_quads)(const char* in, std::size_t n, std::uint8_t* out,
                                     std::size_t* consumed);
  // Up to max_lines MIME lines from in, each 76 alphabet characters and LF or CR LF, while 78
  // characters are left before end: 57 bytes a line to out (8 more after the last). Returns the
  // lines decoded and sets *next where the first one not decoded begins. May be null.
  std::size_t (*base64_decode_lines76)(const char* in, const char* end, std::size_t max_lines,
                                       std::uint8_t* out, const char** next);
  // As Base64EncodeBlock.
  std::size_t (*base64_encode_block)(const std::uint8_t* in, std::size_t n, char* out);
  // lines times 57 bytes, reading 4 past the last, to 76-character lines, each ended by eol;
  // returns the end. May be null.
  char* (*base64_encode_lines57)(const std::uint8_t* in, std::size_t lines, const char* eol,
                                 std::size_t eol_size, char* out);

  // Quoted-printable. From data[i], the common case up to stop: text, blanks inside a line,
  // "=XX", CR LF, and where a level can, soft line breaks. Writes at most what it reads (out needs
  // 40 bytes of room beyond) and returns where it stopped: at stop, or where the decoder's state
  // machine must take over. size is the end of the data, which a step may look ahead to.
  std::size_t (*qp_text_run)(const char* data, std::size_t i, std::size_t stop, std::size_t size,
                             std::uint8_t*& out);

  // UUE and XXE. The 60 characters after the length character of a full line to its 45 bytes
  // (up to 64 written); false, and nothing to count, when one is outside the alphabet.
  bool (*uue_full_line)(const char* chars, std::uint8_t* out);
  bool (*xxe_full_line)(const char* chars, std::uint8_t* out);
  // lines times 45 bytes, reading 4 past the last, to full UUE lines: the length character, 60
  // characters, eol. Returns the end. May be null.
  char* (*uue_encode_lines45)(const std::uint8_t* in, std::size_t lines, char length,
                              const char* eol, std::size_t eol_size, char* out);

  // BinHex. As BinHexDecoder::SixBits: the characters of in[0, n) to bytes at raw (room for
  // n * 3 / 4 + 8), line breaks passed over, until one that is neither of the alphabet nor a line
  // break; bits and bit_count carry the bits left over from call to call. Sets *consumed to the
  // characters taken and returns the bytes written.
  std::size_t (*binhex_six_bits)(const unsigned char* in, std::size_t n, std::size_t* consumed,
                                 std::uint8_t* raw, std::uint32_t& bits, int& bit_count);
};

// Scalar always; AVX2 where this build has its files. An AVX-512 processor runs the AVX2 table.
const KernelTables<DecencKernels>& DecencKernelTables();

}  // namespace mimkelv::decenc
