// The shared thumbnail cache of the desktop ($XDG_CACHE_HOME/thumbnails): one PNG per picture,
// named by the MD5 of the picture's file URI, carrying the URI and the picture's modification
// time so that a stale entry is seen and made again. File managers and other viewers read and
// write the same files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mimkelv {

// The two sizes of the cache: the longer side of a thumbnail in each folder.
inline constexpr int kNormalThumbnailSize = 128;
inline constexpr int kLargeThumbnailSize = 256;
inline constexpr char kThumbUriKey[] = "Thumb::URI";
inline constexpr char kThumbMTimeKey[] = "Thumb::MTime";
inline constexpr char kThumbSizeKey[] = "Thumb::Size";

// "file://" + the absolute path, escaped as the desktop's libraries escape it (RFC 2396: every
// byte but the unreserved ones and "!$&'()*+,-./:=@_~" as %XX, upper-case).
std::string FileUri(const std::string& absolute_path);

// $XDG_CACHE_HOME/thumbnails (~/.cache/thumbnails by default).
std::string ThumbnailCacheRoot();

struct CachedThumbnailPaths {
  std::string normal;  // root/normal/<md5>.png
  std::string large;   // root/large/<md5>.png
  // root/fail/mimkelv-<version>/<md5>.png: this program could not make a thumbnail of the
  // picture as it is now, so it does not try again until the picture changes.
  std::string failed;
};
CachedThumbnailPaths ThumbnailPathsFor(const std::string& root, const std::string& uri);

// What the cache needs to know of the picture.
struct ThumbnailSource {
  std::string path;  // absolute
  std::string uri;
  std::int64_t mtime = 0;  // whole seconds
  std::int64_t size = 0;
};
// nullopt when the file cannot be looked at, or lies inside the cache itself.
std::optional<ThumbnailSource> DescribeThumbnailSource(const std::string& path,
                                                       const std::string& root);

// An entry is fresh when its URI and modification time are the picture's (and its size, if it
// gives one); anything else is made again.
using ThumbnailKeys = std::vector<std::pair<std::string, std::string>>;
bool IsFreshThumbnail(const ThumbnailKeys& keys, const ThumbnailSource& source);
// The keys a new entry carries.
ThumbnailKeys ThumbnailKeysFor(const ThumbnailSource& source);

// Writes png as target: the folders made for the owner only (0700), the file 0600, complete
// before it takes its name. The cache's own folders must be real folders of this user: one that
// is a symbolic link, or another user's, is never written through (false); one of ours that
// others may enter is closed to them. False when anything failed (nothing is left behind).
bool WriteCachedThumbnail(const std::string& target, const std::string& png);

// A JPEG picture whose data stops before its end-of-image marker: a reader still gives a
// picture (grey where the data is missing), which is no thumbnail of it.
bool IsCutShortJpeg(const std::string& path);

}  // namespace mimkelv
