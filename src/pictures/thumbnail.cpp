/*
 * Makes small pictures of fixed size and encodes them as 24-bit BMP data, for many files at once.
 * For each path the natural size gives a target size, the loader scales to it, and the result is
 * laid on a background canvas and encoded. Worker threads share the loader, which must therefore
 * accept calls from several threads at a time.
 */
#include "pictures/thumbnail.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

namespace mimkelv {
namespace {

// Low byte first, as BMP headers require: 0x1234 is written as 34 12.
void Put16(std::string& s, std::uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
void Put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

int RoundHalfUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }

}  // namespace

// Scales to 100 wide, or to 80 high for upright pictures: 400 by 300 becomes 100 by 75, and 300 by
// 400 becomes 60 by 80. The floor of 1 keeps very thin pictures from vanishing; an empty result
// marks an unusable size.
PictureSize ThumbnailTarget(PictureSize natural) {
  if (natural.width <= 0 || natural.height <= 0) return {};
  if (natural.width >= natural.height) {
    return {100, std::max(1, RoundHalfUp(natural.height * 100.0 / natural.width))};
  }
  return {std::max(1, RoundHalfUp(natural.width * 80.0 / natural.height)), 80};
}

std::optional<Picture> MakeThumbnail(PictureLoader& loader, const std::string& path) {
  const auto natural = loader.NaturalSize(path);
  if (!natural) return std::nullopt;
  const PictureSize target = ThumbnailTarget(*natural);
  if (target.width == 0) return std::nullopt;
  const auto scaled = loader.ScaledCopy(path, target.width, target.height);
  // The copy below trusts width times height, so a buffer of another length is rejected first.
  if (!scaled || scaled->pixels.size() !=
                     static_cast<std::size_t>(scaled->width) * static_cast<std::size_t>(scaled->height)) {
    return std::nullopt;
  }
  Picture out{kThumbnailWidth, kThumbnailHeight, {}};
  out.pixels.assign(static_cast<std::size_t>(kThumbnailWidth) * kThumbnailHeight,
                    kThumbnailBackground);
  // A scaled picture larger than the canvas is cropped at the right and bottom; a smaller one sits
  // at the top left with background around it.
  const int w = std::min(kThumbnailWidth, scaled->width);
  const int h = std::min(kThumbnailHeight, scaled->height);
  for (int y = 0; y < h; ++y) {
    std::copy_n(scaled->pixels.begin() + static_cast<std::ptrdiff_t>(y) * scaled->width, w,
                out.pixels.begin() + static_cast<std::ptrdiff_t>(y) * kThumbnailWidth);
  }
  return out;
}

std::string EncodeBmp24(const Picture& picture) {
  // BMP rows are padded to a multiple of four bytes: 10 pixels take 30 bytes and fill a row of 32.
  const std::uint32_t row = (static_cast<std::uint32_t>(picture.width) * 3 + 3) & ~3u;
  const std::uint32_t image = row * static_cast<std::uint32_t>(picture.height);
  std::string s;
  s.reserve(54 + image);
  s += "BM";
  Put32(s, 54 + image);
  Put32(s, 0);
  Put32(s, 54);
  Put32(s, 40);
  Put32(s, static_cast<std::uint32_t>(picture.width));
  Put32(s, static_cast<std::uint32_t>(picture.height));
  Put16(s, 1);
  Put16(s, 24);
  Put32(s, 0);
  Put32(s, image);
  Put32(s, 2835);  // 72 dots per inch
  Put32(s, 2835);
  Put32(s, 0);
  Put32(s, 0);
  // A positive height in the header means rows are stored bottom first, hence the downward loop.
  // Bytes go out lowest first, which BMP reads as blue, green, red.
  for (int y = picture.height - 1; y >= 0; --y) {
    const std::size_t start = s.size();
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t p = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
      s += static_cast<char>(p & 0xFF);
      s += static_cast<char>((p >> 8) & 0xFF);
      s += static_cast<char>((p >> 16) & 0xFF);
    }
    s.append(start + row - s.size(), '\0');
  }
  return s;
}

std::vector<std::optional<std::string>> MakeThumbnailFields(PictureLoader& loader,
                                                            const std::vector<std::string>& paths,
                                                            PicsWriteObserver* observer,
                                                            unsigned threads) {
  std::vector<std::optional<std::string>> fields(paths.size());
  // hardware_concurrency may return 0 when the count is unknown, so at least one thread is
  // assumed.
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = std::min<unsigned>(threads, static_cast<unsigned>(std::max<std::size_t>(1, paths.size())));
  std::atomic<std::size_t> next{0};
  std::mutex observer_mutex;
  const auto work = [&] {
    // The atomic counter gives each index to one thread. Results land at the index of their path,
    // so input order is kept and no lock is needed for them; a failed picture leaves its field
    // empty.
    for (std::size_t j = next++; j < paths.size(); j = next++) {
      if (observer) {
        // Observer calls do not overlap, but their indices may arrive out of order.
        std::lock_guard lock(observer_mutex);
        observer->ThumbnailStarted(j, paths.size());
      }
      if (const auto picture = MakeThumbnail(loader, paths[j])) fields[j] = EncodeBmp24(*picture);
    }
  };
  std::vector<std::thread> pool;
  // Counting starts at 1 because the calling thread does a share of the work itself. The joins
  // must come before the return, since the workers use this function's locals by reference.
  for (unsigned i = 1; i < threads; ++i) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  return fields;
}

}  // namespace mimkelv
