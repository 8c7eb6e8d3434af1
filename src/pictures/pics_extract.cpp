#include "pictures/pics_extract.h"

#include <fcntl.h>

#include <algorithm>
#include <map>
#include <set>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/unique_fd.h"
#include "base/unnamed_file.h"

namespace mimkelv {
namespace {

constexpr std::size_t kCopyBlock = 1 << 20;

// Copies length bytes from offset of in into a new work file and puts it in place.
bool WriteSlice(int in, std::uint64_t offset, std::uint64_t length, const std::string& target,
                bool replace) {
  UnnamedFile out;
  const std::string dir = SplitPath(target).dir;
  if (!out.Create(dir.empty() ? std::string(".") : dir, 0644)) return false;
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(kCopyBlock, length)));
  bool ok = true;
  for (std::uint64_t done = 0; ok && done < length;) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length - done));
    const ssize_t got = ::pread(in, buffer.data(), want, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    ok = got > 0 && WriteAll(out.fd(), buffer.data(), static_cast<std::size_t>(got));
    done += static_cast<std::uint64_t>(std::max<ssize_t>(got, 0));
  }
  ok = ok && out.Name(target, replace ? Overwrite::kReplace : Overwrite::kNever) ==
                  CommitResult::kDone;
  if (!ok) {
    out.Abandon();
    return false;
  }
  if (!out.Close()) {
    if (!replace) RemoveFile(target);
    return false;
  }
  return true;
}

class NameKeeper {
 public:
  NameKeeper(std::string dir, ExistingFiles existing) : dir_(std::move(dir)), existing_(existing) {}

  // Writes the slice under name, or under a free name when name is taken; the name written.
  std::optional<std::string> Write(int in, std::uint64_t offset, std::uint64_t length,
                                   const std::string& name) {
    // Replacing is for the first use of a name in this run only; a second "a.jpg" must not
    // overwrite the one just written.
    const bool replace = existing_ == ExistingFiles::kReplace && !used_.count(name);
    for (int attempt = 0; attempt < 8; ++attempt) {
      const std::string chosen = (replace || !Taken(name)) ? name : FreeName(name);
      if (WriteSlice(in, offset, length, JoinPath(dir_, chosen), replace)) {
        used_.insert(chosen);
        return chosen;
      }
      // With no file at the chosen name, the failure was not a collision, so another name would
      // not help.
      if (replace || !FileExists(JoinPath(dir_, chosen))) return std::nullopt;
      used_.insert(chosen);  // taken by another process meanwhile: try the next free name
    }
    return std::nullopt;
  }
  void Reserve(const std::string& name) { used_.insert(name); }

 private:
  bool Taken(const std::string& name) const {
    return used_.count(name) || FileExists(JoinPath(dir_, name));
  }
  // The next numbered name that neither this run nor the directory has; each name's count
  // goes on from where it stopped, so that many pictures of one name cost no more than one each.
  std::string FreeName(const std::string& name) {
    int& k = next_number_[name];
    if (k < 2) k = 2;
    for (;; ++k) {
      std::string candidate = NumberedFileName(name, k);
      if (!Taken(candidate)) {
        ++k;
        return candidate;
      }
    }
  }

  std::string dir_;
  ExistingFiles existing_;
  std::set<std::string> used_;
  std::map<std::string, int> next_number_;
};

}  // namespace

std::string SafePictureName(std::string_view recorded, std::size_t j) {
  std::string name = SafeFileName(recorded);
  if (name.empty()) name = "picture" + std::to_string(j + 1);
  return name;
}

PicsExtraction ExtractPics(const std::string& pics_path, const std::string& dir,
                           bool with_thumbnails, ExistingFiles existing,
                           const std::function<void(std::size_t, std::size_t)>& progress) {
  PicsExtraction result;
  const PicsIndex index = ReadPicsIndex(pics_path);
  result.status = index.status;
  result.kind = index.kind;
  result.records_left_out = index.records_left_out;
  result.records_cut_short = index.records_cut_short;
  if (index.status != PicsReadStatus::kOk) return result;
  UniqueFd in(::open(pics_path.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) {
    result.status = PicsReadStatus::kCannotRead;
    return result;
  }
  NameKeeper keeper(dir, existing);
  const bool abc = index.kind == PicsKind::kWithThumbnails;
  const std::size_t files = index.entries.size() * (abc && with_thumbnails ? 2 : 1);
  std::size_t done = 0;
  const auto write = [&](std::uint64_t offset, std::uint64_t length, const std::string& name) {
    const auto written = keeper.Write(in.get(), offset, length, name);
    if (progress) progress(++done, files);
    if (!written) {
      result.failed.push_back(name);
      keeper.Reserve(name);
    }
    return written.value_or(name);
  };
  // The pictures first: each thumbnail is then named after the name its picture was given, which
  // is how the preview strip finds a thumbnail's picture, also the second of two of one name.
  for (std::size_t j = 0; j < index.entries.size(); ++j) {
    const PicsEntry& e = index.entries[j];
    const std::string recorded = abc ? PictureNameOfThumbnail(e.recorded_name) : e.recorded_name;
    const std::string name = write(e.data_offset, e.data_length, SafePictureName(recorded, j));
    result.pictures.push_back(name);
    if (e.cut_short()) result.cut_short.push_back(name);
  }
  if (abc && with_thumbnails) {
    for (std::size_t j = 0; j < index.entries.size(); ++j) {
      const PicsEntry& e = index.entries[j];
      result.names.push_back(write(e.thumbnail_offset, e.thumbnail_length,
                                   kThumbnailPrefix + result.pictures[j] + kThumbnailSuffix));
    }
  }
  result.names.insert(result.names.end(), result.pictures.begin(), result.pictures.end());
  return result;
}

}  // namespace mimkelv
