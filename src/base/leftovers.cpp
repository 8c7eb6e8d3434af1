/*
 * Makes hidden names that carry their owner's stamp, and clears a directory of entries whose owner
 * has stopped running. Making and parsing names share the constants below, so both must change
 * together. A sweep parses a directory entry's name first, then checks its user and type, and only
 * then asks whether the owner runs; a folder must also pass the marker check. The once-per-process
 * wrapper keeps the one record of swept folders, shared by all threads.
 */
#include "base/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <tuple>
#include <utility>

#include "base/unique_fd.h"

namespace mimkelv {
namespace {

constexpr char kPrefix[] = ".mk-";
constexpr char kFileSuffix[] = ".part";
constexpr char kFolderSuffix[] = ".dir";
constexpr std::size_t kRandomSize = 5;
// sizeof counts the terminating NUL, so one is taken off: ".mk-" gives 4.
constexpr std::size_t kPrefixSize = sizeof kPrefix - 1;
// The longest marker is 20 characters of text, three numbers of up to 20 digits, two spaces and a
// line feed: 83 bytes, within this limit and the 96-byte buffer of FolderMarkerText.
constexpr std::size_t kMarkerMax = 128;

std::string RandomPart() {
  static constexpr char kChars[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  static std::atomic<std::uint64_t> counter{0};
  // Each thread has its own generator, so drawing needs no lock. The process id and the counter
  // keep seeds apart even if random_device repeats a value.
  thread_local std::mt19937_64 rng(std::random_device{}() ^
                                   (static_cast<std::uint64_t>(::getpid()) << 32) ^
                                   counter.fetch_add(1));
  std::string out;
  for (std::size_t i = 0; i < kRandomSize; ++i) out.push_back(kChars[rng() % (sizeof kChars - 1)]);
  return out;
}

std::string OwnedName(const char* suffix) {
  // Without a stamp of our own the name still has the form, and no sweep judges it abandoned.
  const OwnerStamp self = ThisProcessStamp().value_or(
      OwnerStamp{static_cast<std::uint64_t>(::getpid()), 0, 0});
  return kPrefix + ShortStamp(self) + RandomPart() + suffix;
}

bool EndsWith(std::string_view s, std::string_view tail) {
  // The size test comes first because the subtraction would wrap for a shorter s.
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The owner a folder's marker names, when the marker is a small regular file of the right form.
std::optional<OwnerStamp> ReadMarker(int dir_fd, const char* folder) {
  // The marker is opened relative to this descriptor, so renaming the folder in between cannot
  // lead to another folder's marker.
  const UniqueFd sub(::openat(dir_fd, folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (sub.get() < 0) return std::nullopt;
  const UniqueFd fd(::openat(sub.get(), kFolderMarker, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > kMarkerMax)
    return std::nullopt;
  char buf[kMarkerMax + 1];
  const ssize_t n = ReadFull(fd.get(), reinterpret_cast<std::uint8_t*>(buf), kMarkerMax);
  if (n <= 0) return std::nullopt;
  const std::string text(buf, static_cast<std::size_t>(n));
  OwnerStamp owner;
  char tail = 0;
  // The %c takes the byte after the third number, hence four conversions. Since sscanf is lenient,
  // the text is also rebuilt and compared: "007" reads as 7 but prints as "7", so it is refused,
  // as are extra blanks or bytes after the line feed.
  if (std::sscanf(text.c_str(), "mimkelv work folder %" SCNu64 " %" SCNu64 " %" SCNu64 "%c",
                  &owner.pid, &owner.start, &owner.boot, &tail) != 4 ||
      tail != '\n' || FolderMarkerText(owner) != text)
    return std::nullopt;
  return owner;
}

bool RemoveIfEmpty(int dir_fd, const char* folder) {
  // rmdir removes only an empty folder, so it is its own check.
  return ::unlinkat(dir_fd, folder, AT_REMOVEDIR) == 0;
}

}  // namespace

std::string OwnedTempName() { return OwnedName(kFileSuffix); }
std::string OwnedFolderName() { return OwnedName(kFolderSuffix); }

std::string FolderMarkerText(const OwnerStamp& owner) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "mimkelv work folder %" PRIu64 " %" PRIu64 " %" PRIu64 "\n",
                owner.pid, owner.start, owner.boot);
  return buf;
}

std::optional<LeftoverName> ParseLeftoverName(std::string_view name) {
  if (name.substr(0, kPrefixSize) != kPrefix) return std::nullopt;
  LeftoverKind kind;
  std::size_t suffix;
  if (EndsWith(name, kFileSuffix)) {
    kind = LeftoverKind::kFile;
    suffix = sizeof kFileSuffix - 1;
  } else if (EndsWith(name, kFolderSuffix)) {
    kind = LeftoverKind::kFolder;
    suffix = sizeof kFolderSuffix - 1;
  } else {
    return std::nullopt;
  }
  // Prefix, stamp, random part and suffix have fixed sizes, so one exact length is valid. Passing
  // this test also keeps the substr offsets below within the name.
  if (name.size() != kPrefixSize + kShortStampSize + kRandomSize + suffix) return std::nullopt;
  const std::string_view random = name.substr(kPrefixSize + kShortStampSize, kRandomSize);
  for (char c : random)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return std::nullopt;
  const auto owner = ParseShortStamp(name.substr(kPrefixSize, kShortStampSize));
  if (!owner) return std::nullopt;
  return LeftoverName{kind, *owner};
}

int SweepLeftovers(const std::string& dir) {
  // Nothing is judged abandoned by a process that cannot tell who runs.
  if (!ThisProcessStamp()) return 0;
  DIR* listing = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!listing) return 0;
  const int dfd = ::dirfd(listing);
  const uid_t uid = ::getuid();
  int removed = 0;
  while (const dirent* e = ::readdir(listing)) {
    const auto left = ParseLeftoverName(e->d_name);
    if (!left) continue;
    struct stat st;
    // The link itself is examined, so a symbolic link shows up as neither a regular file nor a
    // directory and fails the type tests below.
    if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != uid) continue;
    if (left->kind == LeftoverKind::kFile) {
      if (!S_ISREG(st.st_mode) || OwnerRuns(left->owner)) continue;
      if (::unlinkat(dfd, e->d_name, 0) == 0) ++removed;
      continue;
    }
    if (!S_ISDIR(st.st_mode)) continue;
    const auto marked = ReadMarker(dfd, e->d_name);
    if (!marked) {
      // A folder whose marker was never written is ours only while empty.
      if (!OwnerRuns(left->owner) && RemoveIfEmpty(dfd, e->d_name)) ++removed;
      continue;
    }
    // The name holds only the short stamp, so the two are compared in that form; the marker's full
    // stamp then decides whether the owner runs.
    if (ShortStamp(*marked) != ShortStamp(left->owner) || OwnerRuns(*marked)) continue;
    std::error_code ec;
    const std::filesystem::path path =
        std::filesystem::path(dir.empty() ? "." : dir) / std::string(e->d_name);
    // On failure remove_all returns the largest unsigned value, which is also above 0, so ec must
    // be tested too. A folder counts as one, however much it held.
    if (std::filesystem::remove_all(path, ec) > 0 && !ec) ++removed;
  }
  ::closedir(listing);
  return removed;
}

void SweepLeftoversOnce(const std::string& dir) {
  static std::mutex mutex;
  // By name and by file: a folder removed and made again under the name is a new one.
  static std::set<std::tuple<std::string, dev_t, ino_t>> swept;
  struct stat st;
  // A folder that cannot be examined is not recorded, so a later call can still sweep it.
  if (::stat(dir.empty() ? "." : dir.c_str(), &st) != 0) return;
  {
    // The lock covers only the record, not the sweep, so a slow folder does not hold up callers
    // for others. A second caller for the same folder returns at once, perhaps before the first
    // sweep ends.
    std::lock_guard<std::mutex> lock(mutex);
    if (!swept.insert({dir, st.st_dev, st.st_ino}).second) return;
  }
  SweepLeftovers(dir);
}

}  // namespace mimkelv
