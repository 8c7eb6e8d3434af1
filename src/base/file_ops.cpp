#include "base/file_ops.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>
#include <vector>

#include "base/path_rules.h"

namespace fs = std::filesystem;

namespace mimkelv {

bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::int64_t FileSize(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool MakeDirectory(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

std::string TempSiblingPath(const std::string& target_path) {
  static std::atomic<unsigned> counter{0};
  const auto split = SplitPath(target_path);
  std::random_device rd;
  const auto tag =
      std::to_string(rd() ^ static_cast<unsigned>(::getpid())) + "-" + std::to_string(counter++);
  const std::string dir = split.dir.empty() ? std::string() : DirPrefix(split.dir);
  return dir + "." + split.name + "." + tag + ".part";
}

bool WriteFileAtomic(const std::string& path, std::string_view content) {
  const std::string tmp = TempSiblingPath(path);
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out.flush()) {
      out.close();
      ::unlink(tmp.c_str());
      return false;
    }
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

bool ReplaceFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

namespace {

// Copies into a fresh temporary sibling of to, then links it into place without replacing.
bool CopyThenLink(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const std::string tmp = TempSiblingPath(to);
  const int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (out < 0) {
    ::close(in);
    return false;
  }
  std::vector<char> buf(1 << 20);
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    ssize_t done = 0;
    while (done < n) {
      const ssize_t w = ::write(out, buf.data() + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  ::close(in);
  if (::close(out) != 0) ok = false;
  if (ok && FileSize(tmp) != FileSize(from)) ok = false;
  // link() fails when the target exists, which is the no-overwrite rule.
  if (ok && ::link(tmp.c_str(), to.c_str()) != 0) ok = false;
  ::unlink(tmp.c_str());
  return ok;
}

}  // namespace

bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (FileExists(to) || !FileExists(from)) return false;
  if (::link(from.c_str(), to.c_str()) == 0) return ::unlink(from.c_str()) == 0;
  if (errno == EEXIST) return false;
  if (errno == EXDEV) {
    if (!CopyThenLink(from, to)) return false;
    return ::unlink(from.c_str()) == 0;
  }
  // File systems without hard links: check-then-rename is the best available.
  if (FileExists(to)) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool CopyFileExact(const std::string& from, const std::string& to) {
  if (FileExists(to)) return false;
  return CopyThenLink(from, to);
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::string SafeFileName(std::string_view name) {
  const auto cut = name.find_last_of("/\\");
  if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
  std::string out;
  out.reserve(name.size());
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) continue;
    out.push_back(static_cast<char>(c));
  }
  const auto first = out.find_first_not_of(" .");
  if (first == std::string::npos) return {};
  const auto last = out.find_last_not_of(" .");
  return out.substr(first, last - first + 1);
}

std::string FreeFileName(const std::string& dir, const std::string& name) {
  const std::string prefix = dir.empty() ? std::string() : DirPrefix(dir);
  if (!FileExists(prefix + name)) return name;
  const auto dot = name.rfind('.');
  const bool has_ext = dot != std::string::npos && dot > 0;
  const std::string stem = has_ext ? name.substr(0, dot) : name;
  const std::string ext = has_ext ? name.substr(dot) : std::string();
  for (int i = 2;; ++i) {
    std::string candidate = stem + "(" + std::to_string(i) + ")" + ext;
    if (!FileExists(prefix + candidate)) return candidate;
  }
}

}  // namespace mimkelv
