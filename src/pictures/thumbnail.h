// Thumbnails of the PICS format: the picture reduced to 100 wide (landscape) or 80 high
// (portrait), drawn from the top-left corner of an 81 x 61 bitmap on the background colour and
// stored as a 24-bit BMP of exactly 14938 bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/picture_loader.h"
#include "pictures/pics_format.h"

namespace mimkelv {

inline constexpr int kThumbnailWidth = 81;
inline constexpr int kThumbnailHeight = 61;
// The working window's background: white.
inline constexpr std::uint32_t kThumbnailBackground = 0xFFFFFFFFu;

// 100 x H*100/W when W >= H, else W*80/H x 80, rounded to the nearest whole number.
PictureSize ThumbnailTarget(PictureSize natural);
// The 81 x 61 bitmap of one picture; nullopt when the picture cannot be read.
std::optional<Picture> MakeThumbnail(PictureLoader& loader, const std::string& path);
// A bottom-up 24-bit BMP file of the picture (rows padded to four bytes).
std::string EncodeBmp24(const Picture& picture);

// The thumbnail field of every picture, made on up to `threads` threads (0: every core); the
// observer hears each start in picture order of starting.
std::vector<std::optional<std::string>> MakeThumbnailFields(PictureLoader& loader,
                                                            const std::vector<std::string>& paths,
                                                            PicsWriteObserver* observer,
                                                            unsigned threads = 0);

}  // namespace mimkelv
