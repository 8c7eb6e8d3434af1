// A JPEG photo at 1/8 of its size, made from the DC coefficient of each block only: the thumbnail
// path of the preview strip. The AC coefficients are skipped without being decoded, so this is a
// few times quicker than a general decoder's 1/8 scaled read, and gives the same pixels as
// libjpeg's 1/8 read (1x1 inverse DCT, and for 4:2:0 chroma its 2x2 inverse DCT).
// Takes only what it can do exactly: baseline and extended sequential Huffman JPEGs of 8 bits,
// grey or three components (YCbCr, or RGB as the Adobe marker or the component ids say), sampling
// factors of 1 or 2, one interleaved scan, restart intervals. Anything else, and any damage
// (bad tables, a marker or the end of the file inside the data), gives nullopt: the caller then
// reads the file with a general decoder, which makes what it can of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/byte_source.h"
#include "platform/picture_loader.h"

namespace mimkelv {

// Larger pictures are refused before anything is allocated (16384 x 16384).
inline constexpr std::uint64_t kJpegDcMaxPixels = std::uint64_t{1} << 28;

struct JpegDcPreview {
  int natural_width = 0;
  int natural_height = 0;
  int components = 0;  // 1 (grey) or 3
  Picture picture;  // ceil(width / 8) x ceil(height / 8), 0xFFRRGGBB
};

std::optional<JpegDcPreview> DecodeJpegDcPreview(ByteSource& source);

// The file's 1/8 picture when the preview takes it and its size is natural (the size the caller's
// reader saw); *grey tells a grey file. The picture loader's fast path for large JPEGs.
std::optional<Picture> ReadJpegEighth(const std::string& path, PictureSize natural, bool* grey);

}  // namespace mimkelv
