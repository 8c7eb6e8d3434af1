#include "pictures/pics_format.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/unique_fd.h"
#include "base/unnamed_file.h"

namespace mimkelv {
namespace {

constexpr char kMagic[] = "PICS_";
// Five characters long; ParsePicsRecord compares and strips exactly five, so a change of length
// must be made there too.
constexpr char kHappy[] = "Happy";
constexpr std::size_t kCopyBlock = 1 << 20;
// Also the grain of the file progress: a picture of 100 MiB reports 64 percent after the first
// step and 100 after the second.
constexpr std::size_t kCopyStep = 64 << 20;

// On a short read, out keeps just the bytes that came and the result is false. ReadPicsIndex
// relies on this for the header, where it looks at the shortened string instead of the result.
bool ReadAt(int fd, std::uint64_t offset, std::size_t n, std::string& out) {
  out.resize(n);
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd, out.data() + got, n - got, static_cast<off_t>(offset + got));
    if (r < 0 && errno == EINTR) continue;
    // Zero means the end of the file and a negative value an error; both end the loop with what
    // has been read so far.
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  out.resize(got);
  return got == n;
}

// The copy's progress events, held until Release and then passed on in their order.
class HeldProgress {
 public:
  // The observer is not owned and may be null; Report then drops every event.
  explicit HeldProgress(PicsWriteObserver* to) : to_(to) {}
  void Overall(int percent) { Report(true, percent); }
  void File(int percent) { Report(false, percent); }
  // The lock is kept for the whole replay, so an event reported meanwhile by the copying thread
  // waits and comes after the held ones. Later events go straight through.
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    for (const auto& [overall, percent] : held_) Pass(overall, percent);
    held_.clear();
  }

 private:
  void Report(bool overall, int percent) {
    if (!to_) return;
    std::lock_guard lock(mutex_);
    if (released_) {
      Pass(overall, percent);
    } else {
      held_.emplace_back(overall, percent);
    }
  }
  void Pass(bool overall, int percent) {
    if (overall) {
      to_->OverallProgress(percent);
    } else {
      to_->FileProgress(percent);
    }
  }
  PicsWriteObserver* to_;
  std::mutex mutex_;
  bool released_ = false;
  std::vector<std::pair<bool, int>> held_;
};

// Rounds down, so 2 of 3 gives 66. A whole of zero counts as finished, which also avoids the
// division by zero.
int Percent(std::uint64_t part, std::uint64_t whole) {
  if (whole == 0) return 100;
  return static_cast<int>(part * 100 / whole);
}

}  // namespace

std::string PicsHeader(PicsKind kind) {
  // The text before the kind is 12 characters long, so the three letters stand at offset 12, where
  // ReadPicsIndex looks for them. With the 18 characters after them the header comes to
  // kPicsHeaderSize.
  return std::string("PICS_1.1.03.") + (kind == PicsKind::kWithThumbnails ? "abc" : "xyz") +
         ":HALVORN-PICS-TAG:";
}

std::optional<std::string> PicsRecord(std::string_view name, std::uint64_t size) {
  std::string r = kHappy;
  r += name;
  r += '^';
  r += std::to_string(size);
  // At most 299 characters may be used. The name "photo1.jpg" with size 2048 takes 5 + 10 + 1 + 4
  // = 20, and 280 "@" fill the rest.
  if (r.size() > kPicsRecordSize - 1) return std::nullopt;
  r.append(kPicsRecordSize - r.size(), '@');
  return r;
}

std::optional<ParsedRecord> ParsePicsRecord(std::string_view record) {
  if (record.substr(0, 5) != kHappy) return std::nullopt;
  std::string_view text = record;
  while (!text.empty() && text.back() == '@') text.remove_suffix(1);
  // Trimming stops at the "y" of the leading word at the latest, so five characters are still
  // there to remove.
  text.remove_prefix(5);
  ParsedRecord parsed;
  // The last "^" is taken because a name may hold one itself: "a^b.jpg^120" gives the name
  // "a^b.jpg" and the size 120.
  const auto caret = text.rfind('^');
  // Without a "^" the whole rest is the name and the size stays 0, so the picture gets no data.
  if (caret == std::string_view::npos) {
    parsed.name = std::string(text);
    return parsed;
  }
  parsed.name = std::string(text.substr(0, caret));
  // Leading digits, as a number reader of the old platform takes them; capped far beyond any file.
  constexpr std::uint64_t kCap = std::uint64_t{1} << 62;
  for (char c : text.substr(caret + 1)) {
    // Text after the digits is ignored, so "12x4" reads as 12, and an empty number leaves 0.
    if (c < '0' || c > '9') break;
    parsed.size = std::min(kCap, parsed.size * 10 + static_cast<std::uint64_t>(c - '0'));
  }
  return parsed;
}

std::string PictureNameOfThumbnail(std::string_view thumbnail_name) {
  // Nine is the length of both affixes together, so a shorter or equal name has nothing between
  // them. "!R29!cat.jpg.bmp" has 16 characters and gives the 7 from offset 5, "cat.jpg". The
  // affixes are cut by length and not compared.
  if (thumbnail_name.size() <= 9) return {};
  return std::string(thumbnail_name.substr(5, thumbnail_name.size() - 9));
}

namespace {

std::optional<ParsedRecord> RecordAt(int fd, std::uint64_t at) {
  std::string record;
  if (!ReadAt(fd, at, kPicsRecordSize, record)) return std::nullopt;
  return ParsePicsRecord(record);
}

// Kind "abc": a record and its thumbnail after another from the header on. Returns where the
// pictures start.
std::uint64_t ReadLeadingRecords(int fd, std::uint64_t length, PicsIndex& index) {
  std::uint64_t at = kPicsHeaderSize;
  for (; at + kPicsRecordSize <= length; at += kPicsStrideWithThumbnails) {
    const auto parsed = RecordAt(fd, at);
    if (!parsed) break;
    if (index.entries.size() == kMaxPicsPictures) {
      ++index.records_left_out;
      continue;
    }
    PicsEntry e;
    e.recorded_name = parsed->name;
    e.declared_size = parsed->size;
    e.thumbnail_offset = at + kPicsRecordSize;
    e.thumbnail_length = std::min<std::uint64_t>(kThumbnailFieldSize, length - e.thumbnail_offset);
    if (e.thumbnail_length < kThumbnailFieldSize) index.thumbnails_cut_short = true;
    index.entries.push_back(std::move(e));
  }
  return std::min(length, at);
}

// A kind "xyz" file that ends inside its final record: how much of that record is there, found
// where the part begins like a record and a whole record lies right before it (or, for a file of
// one picture, where the part begins with a record's mark). 0 when the records line up nowhere.
std::uint64_t CutRecordLength(int fd, std::uint64_t length) {
  const std::string_view mark = kHappy;
  for (std::uint64_t part = kPicsRecordSize - 1; part >= 1; --part) {
    if (length < kPicsHeaderSize + part) continue;
    const std::uint64_t at = length - part;
    std::string head;
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(part, mark.size()));
    if (!ReadAt(fd, at, n, head) || head != mark.substr(0, n)) continue;
    if (at >= kPicsHeaderSize + kPicsRecordSize) {
      if (RecordAt(fd, at - kPicsRecordSize)) return part;
    } else if (part >= mark.size()) {
      return part;
    }
  }
  return 0;
}

// Kind "xyz": the records backwards from the end, picture 0's last in the file. Returns where
// the pictures end.
std::uint64_t ReadTrailingRecords(int fd, std::uint64_t length, PicsIndex& index) {
  std::uint64_t at = length;
  if (length >= kPicsHeaderSize + kPicsRecordSize && !RecordAt(fd, length - kPicsRecordSize)) {
    if (const std::uint64_t part = CutRecordLength(fd, length)) {
      std::string record;
      ReadAt(fd, length - part, static_cast<std::size_t>(part), record);
      // The name is whole when the cut fell in the padding after the size.
      const bool whole_name = record.find('^') != std::string::npos && record.back() == '@';
      record.resize(kPicsRecordSize, '@');
      const auto parsed = ParsePicsRecord(record);
      PicsEntry e;
      if (parsed && whole_name) e.recorded_name = parsed->name;
      index.entries.push_back(std::move(e));
      index.records_cut_short = true;
      at = length - part;
    }
  }
  for (; at >= kPicsHeaderSize + kPicsRecordSize; at -= kPicsRecordSize) {
    const auto parsed = RecordAt(fd, at - kPicsRecordSize);
    if (!parsed) break;
    if (index.entries.size() == kMaxPicsPictures) {
      ++index.records_left_out;
      continue;
    }
    PicsEntry e;
    e.recorded_name = parsed->name;
    e.declared_size = parsed->size;
    index.entries.push_back(std::move(e));
  }
  if (index.records_cut_short) {
    // The cut record's size may be cut too: the first picture is what the others leave.
    std::uint64_t others = 0;
    for (std::size_t j = 1; j < index.entries.size(); ++j) others += index.entries[j].declared_size;
    const std::uint64_t area = at - kPicsHeaderSize;
    index.entries[0].declared_size = others <= area ? area - others : 0;
  }
  return at;
}

}  // namespace

PicsIndex ReadPicsIndex(const std::string& path) {
  PicsIndex index;
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return index;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return index;
  const auto length = static_cast<std::uint64_t>(st.st_size);
  std::string header;
  ReadAt(fd.get(), 0, kPicsHeaderSize, header);
  if (header.substr(0, 5) != kMagic) {
    index.status = PicsReadStatus::kNotPics;
    return index;
  }
  const std::string kind = header.size() >= 15 ? header.substr(12, 3) : std::string();
  if (kind == "abc") {
    index.kind = PicsKind::kWithThumbnails;
  } else if (kind == "xyz") {
    index.kind = PicsKind::kWithoutThumbnails;
  } else {
    index.status = PicsReadStatus::kUnknownKind;
    return index;
  }
  index.status = PicsReadStatus::kOk;
  std::uint64_t data_start = kPicsHeaderSize;
  std::uint64_t data_end = length;
  if (index.kind == PicsKind::kWithThumbnails) {
    data_start = ReadLeadingRecords(fd.get(), length, index);
  } else {
    data_end = ReadTrailingRecords(fd.get(), length, index);
  }
  std::uint64_t offset = data_start;
  for (PicsEntry& e : index.entries) {
    e.data_offset = std::min(offset, data_end);
    e.data_length = std::min(e.declared_size, data_end - e.data_offset);
    offset = e.data_offset + e.data_length;
  }
  return index;
}

PicsWriteResult WritePicsFile(const std::vector<PicsWriteInput>& pictures, const std::string& output,
                              const ThumbnailFields& thumbnails, PicsWriteObserver* observer) {
  PicsWriteResult result;
  const auto fail = [&](const std::string& file, const std::string& reason) {
    result.ok = false;
    result.error = file + ": " + reason;
    return result;
  };
  if (pictures.empty()) return fail(output, "no pictures to write");
  if (pictures.size() > kMaxPicsPictures) return fail(output, "more than 9999 pictures");
  const bool with_thumbnails = static_cast<bool>(thumbnails);
  std::vector<std::uint64_t> sizes;
  std::vector<std::string> records;
  for (const auto& p : pictures) {
    const std::int64_t size = FileSize(p.path);
    if (size < 0) return fail(p.path, "cannot be read");
    sizes.push_back(static_cast<std::uint64_t>(size));
    const std::string name =
        with_thumbnails ? std::string(kThumbnailPrefix) + p.name + kThumbnailSuffix : p.name;
    auto record = PicsRecord(name, sizes.back());
    if (!record) return fail(p.path, "its name is too long for a PICS record");
    records.push_back(std::move(*record));
  }
  // Written without a name (or under one that carries its owner) until it is complete.
  UnnamedFile out;
  const std::string out_dir = SplitPath(output).dir;
  if (!out.Create(out_dir.empty() ? std::string(".") : out_dir, 0644))
    return fail(output, std::strerror(errno));
  const auto write_at = [&](std::uint64_t offset, std::string_view bytes) {
    return WriteAllAt(out.fd(), reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                      offset);
  };
  const auto abandon = [&](const std::string& file, const std::string& reason) {
    out.Abandon();
    return fail(file, reason);
  };
  const std::size_t n = pictures.size();
  const std::string header =
      PicsHeader(with_thumbnails ? PicsKind::kWithThumbnails : PicsKind::kWithoutThumbnails);
  // Every part has its place before anything is written: the header, for "abc" a record and a
  // thumbnail field per picture, the data, for "xyz" the records last.
  const std::uint64_t data_start =
      header.size() + (with_thumbnails ? n * (records[0].size() + kThumbnailFieldSize) : 0);

  // The picture data, at its place; nullopt when all went, else the file and the reason.
  HeldProgress progress(observer);
  const auto copy_data = [&]() -> std::optional<std::pair<std::string, std::string>> {
    std::vector<std::uint8_t> buffer(kCopyBlock);
    std::uint64_t at = data_start;
    for (std::size_t j = 0; j < n; ++j) {
      progress.Overall(n == 1 ? 100 : Percent(j, n - 1));
      UniqueFd in(::open(pictures[j].path.c_str(), O_RDONLY | O_CLOEXEC));
      if (in.get() < 0) return std::pair{pictures[j].path, std::string("cannot be read")};
      std::uint64_t done = 0;
      while (done < sizes[j]) {
        // Large steps: the kernel copies a whole picture far faster than a block at a time.
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(kCopyStep, sizes[j] - done));
        const ssize_t got = CopyRangeAt(in.get(), out.fd(), at, want, buffer.data(), buffer.size());
        if (got < 0) return std::pair{output, std::string("cannot be written")};
        if (got != static_cast<ssize_t>(want))
          return std::pair{pictures[j].path, std::string("changed while read")};
        done += want;
        at += want;
        progress.File(Percent(done, sizes[j]));
      }
      if (sizes[j] == 0) progress.File(100);
    }
    return std::nullopt;
  };

  std::optional<std::pair<std::string, std::string>> copy_error;
  if (with_thumbnails) {
    // The data is copied while the thumbnails are made: one waits on the disk, the other keeps
    // the cores busy. Its progress is held back until the thumbnails are done, as it was shown
    // when one came after the other.
    std::thread copier([&] { copy_error = copy_data(); });
    std::vector<std::string> paths;
    for (const auto& p : pictures) paths.push_back(p.path);
    std::vector<std::optional<std::string>> fields = thumbnails(paths);
    if (observer) observer->ThumbnailsDone();
    progress.Release();
    copier.join();
    if (fields.size() != n) return abandon(output, "thumbnails missing");
    if (copy_error) return abandon(copy_error->first, copy_error->second);
    std::uint64_t at = header.size();
    for (std::size_t j = 0; j < n; ++j) {
      // A picture that gives no thumbnail keeps its place with a blank field.
      std::string field = fields[j].value_or(std::string());
      field.resize(kThumbnailFieldSize, '\0');
      if (!write_at(at, records[j]) || !write_at(at + records[j].size(), field))
        return abandon(output, "cannot be written");
      at += records[j].size() + kThumbnailFieldSize;
    }
  } else {
    progress.Release();
    if ((copy_error = copy_data())) return abandon(copy_error->first, copy_error->second);
    std::uint64_t at = data_start;
    for (std::size_t j = 0; j < n; ++j) at += sizes[j];
    for (std::size_t j = n; j-- > 0;) {
      if (!write_at(at, records[j])) return abandon(output, "cannot be written");
      at += records[j].size();
    }
  }
  if (!write_at(0, header)) return abandon(output, "cannot be written");
  // The caller's empty placeholder may be replaced; anything else stays.
  const bool placeholder = FileExists(output) && FileSize(output) == 0;
  // As the atomic writer does: only a replacement waits for the disk. A new name loses at most
  // the new file in a crash, and its pictures still exist.
  const bool synced = !placeholder || ::fsync(out.fd()) == 0 || errno == EINVAL;
  if (!synced) return abandon(output, "cannot be written");
  const CommitResult named = out.Name(output, placeholder ? Overwrite::kReplace : Overwrite::kNever);
  if (named != CommitResult::kDone)
    return abandon(output, named == CommitResult::kExists ? "exists already" : "cannot be written");
  if (!out.Close()) {
    if (!placeholder) RemoveFile(output);
    return fail(output, "cannot be written");
  }
  result.ok = true;
  return result;
}

}  // namespace mimkelv
