/*
 * Checks the thumbnail cache shared with other desktop programs. A picture's path becomes a URI,
 * the MD5 of the URI names the cache entry, and the keys stored in an entry tell whether it still
 * fits the picture. Since the name is a hash, a single character escaped differently would lead to
 * another entry, which is why FileUri is also compared with GLib's own result. Writing has to keep
 * entries private and must fail quietly when the cache cannot be made.
 */
#include "pictures/thumbnail_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Escaping works on bytes with upper-case hex digits, so the two UTF-8 bytes of one letter become
// %C3%BC. The slash and marks such as & ' ( ) stay as they are.
TEST(FileUri, EscapesAsTheDesktopLibrariesDo) {
  const struct {
    const char* path;
    const char* uri;
  } cases[] = {
      {"/home/u/a.jpg", "file:///home/u/a.jpg"},
      {"/home/u/a b.jpg", "file:///home/u/a%20b.jpg"},
      {"/p/#?;[]%\"<>\\^`{|}.jpg", "file:///p/%23%3F%3B%5B%5D%25%22%3C%3E%5C%5E%60%7B%7C%7D.jpg"},
      {"/p/!$&'()*+,=:@~_-.jpg", "file:///p/!$&'()*+,=:@~_-.jpg"},
      {"/p/\xC3\xBC\x01.jpg", "file:///p/%C3%BC%01.jpg"},
  };
  for (const auto& c : cases) EXPECT_EQ(FileUri(c.path), c.uri) << c.path;
}

// The same names through GLib's own conversion, where gio is installed.
TEST(FileUri, AgreesWithGio) {
  TempDir dir;
  const std::string names[] = {"a b#?;[]%.jpg", "\xC3\xBC!$&'()*+,=:@~_-.jpg", "x\"y<z>{|}^`.png"};
  // Without the gio tool there is nothing to compare with, so the test is skipped, not failed.
  if (std::system("command -v gio >/dev/null 2>&1") != 0) GTEST_SKIP() << "no gio";
  for (const std::string& name : names) {
    const std::string path = dir.File(name);
    WriteFile(path, "x");
    // The path goes through a file because the names hold quotes and a backtick. The shell does
    // not interpret the result of $(cat ...) inside double quotes again, so they arrive unchanged.
    WriteFile(dir.File("name"), path);
    const std::string command = "gio info \"$(cat '" + dir.File("name") + "')\" | sed -n 's/^uri: //p'";
    // The deleter calls pclose, so the pipe is closed on every way out of the loop body.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    ASSERT_TRUE(pipe);
    std::array<char, 4096> buffer{};
    std::string out;
    while (std::fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
    while (!out.empty() && out.back() == '\n') out.pop_back();
    EXPECT_EQ(FileUri(path), out) << name;
  }
}

// Both sizes share one file name and differ only in their folder.
TEST(ThumbnailPathsFor, NamesTheEntryByTheMd5OfTheUri) {
  const CachedThumbnailPaths p = ThumbnailPathsFor("/c/thumbnails", "file:///home/jens/photos/me.png");
  EXPECT_EQ(p.normal, "/c/thumbnails/normal/c6ee772d9e49320e97ec29a7eb5b1697.png");
  EXPECT_EQ(p.large, "/c/thumbnails/large/c6ee772d9e49320e97ec29a7eb5b1697.png");
}

TEST(ThumbnailCacheRoot, FollowsXdgCacheHome) {
  const char* old = std::getenv("XDG_CACHE_HOME");
  // Copied at once, because setenv may invalidate the pointer from getenv. From here on old only
  // tells whether the variable was set, so that the end can restore or unset it.
  const std::string saved = old ? old : "";
  ::setenv("XDG_CACHE_HOME", "/somewhere/cache", 1);
  EXPECT_EQ(ThumbnailCacheRoot(), "/somewhere/cache/thumbnails");
  ::setenv("XDG_CACHE_HOME", "relative", 1);  // ignored, as the base directory rules say
  const char* home = std::getenv("HOME");
  if (home) {
    EXPECT_EQ(ThumbnailCacheRoot(), std::string(home) + "/.cache/thumbnails");
  }
  if (old) {
    ::setenv("XDG_CACHE_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_CACHE_HOME");
  }
}

TEST(DescribeThumbnailSource, OnlyFilesOutsideTheCache) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("cache/normal"));
  WriteFile(dir.File("p.jpg"), "12345");
  WriteFile(dir.File("cache/normal/x.png"), "png");
  const std::string cache = dir.File("cache");
  const auto s = DescribeThumbnailSource(dir.File("p.jpg"), cache);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->uri, FileUri(dir.File("p.jpg")));
  EXPECT_EQ(s->size, 5);
  struct stat st {};
  ASSERT_EQ(::stat(dir.File("p.jpg").c_str(), &st), 0);
  // The time is kept in whole seconds, as the cache entry stores it.
  EXPECT_EQ(s->mtime, st.st_mtim.tv_sec);
  // Refusing files of the cache itself keeps thumbnails from being made of thumbnails.
  EXPECT_FALSE(DescribeThumbnailSource(dir.File("cache/normal/x.png"), cache));
  EXPECT_FALSE(DescribeThumbnailSource(dir.path(), cache));
  // A relative path is refused, since a file URI needs an absolute one.
  EXPECT_FALSE(DescribeThumbnailSource("p.jpg", cache));
  EXPECT_FALSE(DescribeThumbnailSource(dir.File("missing.jpg"), cache));
}

TEST(IsFreshThumbnail, UriAndMtimeMustMatchAndSizeWhenGiven) {
  // The URI and the time must be present and equal; a time one second off is already stale. The
  // size counts only when the entry has one: 41 against 42 fails, but no size at all passes.
  const ThumbnailSource source{"/p/a.jpg", "file:///p/a.jpg", 1700000000, 42};
  const struct {
    const char* what;
    ThumbnailKeys keys;
    bool fresh;
  } cases[] = {
      {"as written", ThumbnailKeysFor(source), true},
      {"no size", {{"Thumb::URI", "file:///p/a.jpg"}, {"Thumb::MTime", "1700000000"}}, true},
      {"other size",
       {{"Thumb::URI", "file:///p/a.jpg"}, {"Thumb::MTime", "1700000000"}, {"Thumb::Size", "41"}},
       false},
      {"older", {{"Thumb::URI", "file:///p/a.jpg"}, {"Thumb::MTime", "1699999999"}}, false},
      {"other picture", {{"Thumb::URI", "file:///p/b.jpg"}, {"Thumb::MTime", "1700000000"}}, false},
      {"no time", {{"Thumb::URI", "file:///p/a.jpg"}}, false},
      {"nothing", {}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsFreshThumbnail(c.keys, source), c.fresh) << c.what;
}

TEST(WriteCachedThumbnail, PrivateFoldersAndFileCompleteUnderItsName) {
  TempDir dir;
  const std::string target = dir.File("cache/thumbnails/normal/abc.png");
  ASSERT_TRUE(WriteCachedThumbnail(target, "first"));
  ASSERT_TRUE(WriteCachedThumbnail(target, "second"));  // a stale entry is made again
  EXPECT_EQ(ReadFile(target), "second");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  for (const char* d : {"cache", "cache/thumbnails", "cache/thumbnails/normal"}) {
    ASSERT_EQ(::stat(dir.File(d).c_str(), &st), 0);
    // The mask looks at the group and other bits only; none may be set on any folder created on
    // the way.
    EXPECT_EQ(st.st_mode & 0077, 0u) << d;
  }
  // Just the finished entry may remain, so a temporary file left by either write would show up
  // here.
  EXPECT_EQ(testing::DirNames(dir.File("cache/thumbnails/normal")),
            (std::vector<std::string>{"abc.png"}));
  // A cache that cannot be made is no failure of the strip: false, nothing written.
  WriteFile(dir.File("file"), "x");
  // A plain file stands where a folder is needed, so the folders cannot be created.
  EXPECT_FALSE(WriteCachedThumbnail(dir.File("file/thumbnails/normal/abc.png"), "png"));
}

}  // namespace
}  // namespace mimkelv
