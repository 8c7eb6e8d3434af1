#include "pictures/thumbnail_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "base/atomic_file.h"
#include "base/md5.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "system/xdg_dirs.h"

namespace mimkelv {

namespace {

bool MakeDirFor(const std::string& dir) {
  return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// One of the cache's own folders, made when missing: a real folder of this user, closed to
// others. A symbolic link or a folder of someone else's is refused.
bool MakeCacheDir(const std::string& dir) {
  if (!MakeDirFor(dir)) return false;
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
    return false;
  return (st.st_mode & 077) == 0 || ::chmod(dir.c_str(), 0700) == 0;
}

const std::string* Find(const ThumbnailKeys& keys, std::string_view key) {
  for (const auto& [k, v] : keys) {
    if (k == key) return &v;
  }
  return nullptr;
}

}  // namespace

std::string FileUri(const std::string& absolute_path) {
  return "file://" + EscapeUriPath(absolute_path);
}

std::string ThumbnailCacheRoot() { return JoinPath(XdgDirsFromEnvironment().cache_home, "thumbnails"); }

CachedThumbnailPaths ThumbnailPathsFor(const std::string& root, const std::string& uri) {
  const std::string name = Md5Hex(uri) + ".png";
  return {JoinPath(JoinPath(root, "normal"), name), JoinPath(JoinPath(root, "large"), name),
          JoinPath(JoinPath(JoinPath(root, "fail"), "mimkelv-" MIMKELV_VERSION), name)};
}

std::optional<ThumbnailSource> DescribeThumbnailSource(const std::string& path,
                                                       const std::string& root) {
  if (path.empty() || path.front() != '/') return std::nullopt;
  // Thumbnails of thumbnails would only fill the cache with itself.
  if (StartsWith(path, DirPrefix(root))) return std::nullopt;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return ThumbnailSource{path, FileUri(path), static_cast<std::int64_t>(st.st_mtim.tv_sec),
                         static_cast<std::int64_t>(st.st_size)};
}

bool IsFreshThumbnail(const ThumbnailKeys& keys, const ThumbnailSource& source) {
  const std::string* uri = Find(keys, kThumbUriKey);
  const std::string* mtime = Find(keys, kThumbMTimeKey);
  if (!uri || !mtime || *uri != source.uri || *mtime != std::to_string(source.mtime)) return false;
  const std::string* size = Find(keys, kThumbSizeKey);
  return !size || *size == std::to_string(source.size);
}

ThumbnailKeys ThumbnailKeysFor(const ThumbnailSource& source) {
  return {{kThumbUriKey, source.uri},
          {kThumbMTimeKey, std::to_string(source.mtime)},
          {kThumbSizeKey, std::to_string(source.size)},
          {"Software", "MIM Kelvora 2003"}};
}

bool WriteCachedThumbnail(const std::string& target, const std::string& png) {
  // The cache home, its thumbnails folder and the size folder (below "fail" the program's
  // folder), each made when missing.
  const std::string dir = SplitPath(target).dir;
  std::string root = SplitPath(dir).dir;
  const bool failed = SplitPath(root).name == "fail";
  const std::string fail_dir = failed ? root : std::string();
  if (failed) root = SplitPath(root).dir;
  if (!MakeDirFor(SplitPath(root).dir) || !MakeCacheDir(root)) return false;
  if (failed && !MakeCacheDir(fail_dir)) return false;
  if (!MakeCacheDir(dir)) return false;
  AtomicFileWriter out(target, 0600);
  if (!out.ok() || !out.Write(png) || !out.KeepTemporary()) return false;
  // Complete before it takes its name, but not synced: an entry lost to a crash is made again,
  // and a sync per thumbnail would hold the strip up. Another program may have written the same
  // entry meanwhile; ours is as good.
  if (std::rename(out.temp_path().c_str(), target.c_str()) != 0) {
    std::remove(out.temp_path().c_str());
    return false;
  }
  return true;
}

bool IsCutShortJpeg(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  unsigned char head[2] = {};
  const bool jpeg = std::fread(head, 1, 2, f) == 2 && head[0] == 0xFF && head[1] == 0xD8;
  // The marker ends the data; a little padding or a trailer after it is common.
  constexpr long kTail = 4096;
  unsigned char tail[kTail];
  std::size_t got = 0;
  if (jpeg && std::fseek(f, -kTail, SEEK_END) != 0) std::fseek(f, 2, SEEK_SET);
  if (jpeg) got = std::fread(tail, 1, sizeof tail, f);
  std::fclose(f);
  if (!jpeg) return false;
  for (std::size_t i = 0; i + 1 < got; ++i)
    if (tail[i] == 0xFF && tail[i + 1] == 0xD9) return false;
  return true;
}

}  // namespace mimkelv
