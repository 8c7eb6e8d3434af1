#include "base/file_ops.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

#include "base/atomic_file.h"
#include "base/leftovers.h"
#include "base/path_rules.h"
#include "base/unique_fd.h"

namespace fs = std::filesystem;

namespace mimkelv {

bool FileExists(const std::string& path) {
  struct stat st;
  // lstat looks at the link itself, so a dangling symbolic link still counts as a taken name.
  return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::int64_t FileSize(const std::string& path) {
  struct stat st;
  // stat follows links, unlike FileExists; a directory or a device gives -1 as well.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool MakeDirectory(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

std::string TempSiblingPath(const std::string& target_path) {
  // A short name of fixed length, whatever the target's name, that carries its owner.
  const std::string name = OwnedTempName();
  const std::string dir = SplitPath(target_path).dir;
  return dir.empty() ? name : DirPrefix(dir) + name;
}

bool WriteFileAtomic(const std::string& path, std::string_view content) {
  // Through a link, its target is replaced in the target's own folder; the link stays.
  const std::string target = ResolveLinks(path);
  AtomicFileWriter out(target, 0666, Overwrite::kReplace);
  // A replacement keeps the permissions of the file it replaces (a private list stays private).
  struct stat st;
  if (out.ok() && ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    ::fchmod(out.fd(), st.st_mode & 07777);
  out.Write(content);
  return out.Commit(Overwrite::kReplace) == CommitResult::kDone;
}

std::string ResolveLinks(const std::string& path) {
  std::string p = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4095) + 1, '\0');
    const ssize_t n = ::readlink(p.c_str(), target.data(), target.size());
    if (n <= 0) return p;
    target.resize(static_cast<std::size_t>(n));
    p = target.front() == '/' ? target : JoinPath(SplitPath(p).dir, target);
  }
  return p;
}


bool ReplaceFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool CopyFileExact(const std::string& from, const std::string& to, Overwrite overwrite) {
  if (overwrite == Overwrite::kNever && FileExists(to)) return false;
  const UniqueFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return false;
  AtomicFileWriter out(to, 0666, overwrite);
  std::vector<std::uint8_t> buf(1 << 20);
  for (;;) {
    const ssize_t n = ReadFull(in.get(), buf.data(), buf.size());
    if (n < 0) return false;
    if (n == 0) break;
    if (!out.Write(buf.data(), static_cast<std::size_t>(n))) return false;
  }
  // The copy must hold the whole source, also when the source grew or shrank meanwhile.
  struct stat st;
  // FileSize gives -1 for a source that is gone or not a regular file, so such a copy fails here
  // too.
  if (!out.Flush() || ::fstat(out.fd(), &st) != 0 || st.st_size != FileSize(from)) return false;
  return out.Commit(overwrite) == CommitResult::kDone;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (FileExists(to) || !FileExists(from)) return false;
  // Only kFailed with EXDEV in errno goes on to the copy, so nothing that sets errno may come
  // between the rename and that test.
  switch (RenameWithoutReplacing(from, to)) {
    case CommitResult::kDone:
      return true;
    case CommitResult::kExists:
      return false;
    case CommitResult::kFailed:
      break;
  }
  // Across file systems: a complete copy first, then the source goes.
  if (errno != EXDEV || !CopyFileExact(from, to)) return false;
  return ::unlink(from.c_str()) == 0;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::string SafeFileName(std::string_view name) {
  const auto cut = name.find_last_of("/\\");
  if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
  std::string out;
  out.reserve(name.size());
  // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as negative and get dropped as
  // control characters.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) continue;
    out.push_back(static_cast<char>(c));
  }
  // Trimming comes after the control characters are gone, else one of them could shield a dot at
  // either end.
  const auto first = out.find_first_not_of(" .");
  if (first == std::string::npos) return {};
  const auto last = out.find_last_not_of(" .");
  return out.substr(first, last - first + 1);
}

namespace {

constexpr std::size_t kMaxKeptExtension = 16;

// s cut to at most n bytes without splitting a UTF-8 sequence.
std::string_view CutUtf8(std::string_view s, std::size_t n) {
  // Past this check s[n] exists, which the loop below reads. Cutting the bytes C3 A9 at 1 finds
  // the continuation byte A9 and steps back to 0.
  if (s.size() <= n) return s;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

// Where the extension of name begins (its size when it has none that is kept).
std::size_t ExtensionStart(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || name.size() - dot > kMaxKeptExtension) {
    return name.size();
  }
  return dot;
}

}  // namespace

std::string FitFileName(std::string_view name, std::size_t max_bytes) {
  if (name.size() <= max_bytes) return std::string(name);
  std::size_t ext = ExtensionStart(name);
  // An extension that would fill the whole limit counts as stem, so the subtraction below cannot
  // wrap. With max_bytes 10, "abcdefghij.txt" keeps ".txt" and six bytes of stem: "abcdef.txt".
  if (name.size() - ext >= max_bytes) ext = name.size();
  const std::string_view extension = name.substr(ext);
  return std::string(CutUtf8(name.substr(0, ext), max_bytes - extension.size())) +
         std::string(extension);
}

std::string NumberedFileName(const std::string& name, int i) {
  const auto dot = name.rfind('.');
  std::size_t ext_start = dot != std::string::npos && dot > 0 ? dot : name.size();
  // An extension that leaves no room for the number is no extension.
  if (name.size() - ext_start + 16 > kMaxFileNameBytes) ext_start = name.size();
  const std::string_view stem = std::string_view(name).substr(0, ext_start);
  const std::string_view ext = std::string_view(name).substr(ext_start);
  const std::string number = "(" + std::to_string(i) + ")";
  const std::size_t room = kMaxFileNameBytes - number.size() - ext.size();
  return std::string(CutUtf8(stem, room)) + number + std::string(ext);
}

std::string FreeFileName(const std::string& dir, const std::string& name) {
  const std::string prefix = dir.empty() ? std::string() : DirPrefix(dir);
  if (!FileExists(prefix + name)) return name;
  for (int i = 2;; ++i) {
    std::string candidate = NumberedFileName(name, i);
    if (!FileExists(prefix + candidate)) return candidate;
  }
}

std::string MoveToFreeName(const std::string& from, const std::string& dir,
                           const std::string& name) {
  // Another writer may take the free name between the look and the rename: look again.
  constexpr int kAttempts = 1000;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string candidate = JoinPath(dir, FreeFileName(dir, name));
    if (RenameNoReplace(from, candidate)) return candidate;
    // A candidate that still does not exist means the rename failed for another reason than a
    // collision, and another try would not help.
    if (!FileExists(candidate)) break;
  }
  RemoveFile(from);
  return {};
}

}  // namespace mimkelv
