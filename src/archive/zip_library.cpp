/*
 * Lists, unpacks and rewrites ZIP archives on top of libzip, with zlib used directly for small
 * items without encryption. Extraction has two steps: Prepare checks name, limits, overlaps and
 * room on the calling thread, then Write fills a hidden file and commits it as the target;
 * ExtractAll hands plain items to worker threads between the two. Updates lock the archive, open
 * it through ArchiveFile, queue changes on the library's handle and leave the writing to
 * FinishUpdate, while a packer deflates small files ahead.
 */
#include "archive/zip_library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "archive/archive_files.h"
#include "archive/zip_directory.h"
#include "archive/zip_packer.h"
#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "base/unique_fd.h"

namespace mimkelv {
namespace {

// The piece size for inflating and for reading library streams. Prepare also takes it as the size
// above which a taken target name is looked for before unpacking.
constexpr std::size_t kBufferSize = 256 * 1024;

// Codes without a case of their own, such as a checksum mismatch, become kDamaged. Write,
// BeginUpdate and FinishUpdate replace a kOk from here, since they ask only after a call has
// failed and must not report success.
ZipCode FromLibzip(int code) {
  switch (code) {
    case ZIP_ER_OK:
      return ZipCode::kOk;
    case ZIP_ER_NOENT:
    case ZIP_ER_OPEN:
      return ZipCode::kNoArchive;
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
      return ZipCode::kNotAnArchive;
    case ZIP_ER_NOPASSWD:
      return ZipCode::kPasswordNeeded;
    case ZIP_ER_WRONGPASSWD:
      return ZipCode::kWrongPassword;
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_OPNOTSUPP:
      return ZipCode::kUnsupported;
    case ZIP_ER_WRITE:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME:
    case ZIP_ER_CLOSE:
      return ZipCode::kWriteFailed;
    case ZIP_ER_READ:
      return ZipCode::kReadFailed;
    default:
      return ZipCode::kDamaged;
  }
}

std::string DateTimeText(std::time_t t) {
  std::tm tm{};
  // ItemByIndex passes -1 for an item without a time; that, and a time localtime_r cannot convert,
  // give the all-zero text.
  if (t == static_cast<std::time_t>(-1) || !localtime_r(&t, &tm)) return "00/00/00 00:00";
  char buf[32];
  // Month, day, year in local time. tm_year counts from 1900, so 2024 is 124 and shows as 24.
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d %02d:%02d", (tm.tm_mon + 1) % 100,
                tm.tm_mday % 100, tm.tm_year % 100, tm.tm_hour % 100, tm.tm_min % 100);
  return buf;
}

bool IsDirectoryName(const std::string& name) { return !name.empty() && name.back() == '/'; }

void SetFileTime(int fd, std::time_t t) {
  // Zero or an earlier time counts as unknown, and the file keeps the time of its writing.
  if (t <= 0) return;
  // futimens takes the access time first and the modification time second; both get t.
  timespec times[2];
  times[0].tv_sec = t;
  times[0].tv_nsec = 0;
  times[1] = times[0];
  ::futimens(fd, times);
}

// The 22 bytes of an archive without items.
constexpr char kEmptyArchive[22] = {'P', 'K', 5, 6};

// Extracted files get the stored Unix permissions, never set-user-ID, set-group-ID or sticky;
// items without them (or of another type) get 0644.
mode_t ItemMode(zip_t* za, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t external = 0;
  if (zip_file_get_external_attributes(za, index, 0, &opsys, &external) != 0 ||
      opsys != ZIP_OPSYS_UNIX)
    return 0644;
  // Unix archivers keep st_mode in the upper 16 bits: 0x81ED0000 >> 16 is 0100755, a regular file
  // with permissions 0755.
  const mode_t mode = static_cast<mode_t>(external >> 16);
  const mode_t perms = mode & 0777;
  // Missing type bits are accepted, so a bare 0600 gives 0600. A symbolic link (0120777) is of
  // another type and comes out as an ordinary file with 0644.
  if (perms == 0 || ((mode & S_IFMT) != 0 && !S_ISREG(mode))) return 0644;
  return perms;
}

// Sizes and offsets come from the archive and can lie near the top of the range. A sum that wraps
// is smaller than a; pinning it to the maximum makes the limit and overlap checks refuse it
// instead of seeing a small number.
std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
  return a + b < a ? UINT64_MAX : a + b;
}

// When the file system gives no answer the result is the maximum, so Prepare lets the item pass
// and a full disk shows only as a write error. f_bavail is what unprivileged processes may use,
// counted in units of f_frsize.
std::uint64_t FreeBytes(const std::string& dir) {
  struct statvfs vfs;
  if (::statvfs(dir.c_str(), &vfs) != 0) return UINT64_MAX;
  return static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

// A bare file name has no directory part; "." stands for the working directory it lies in.
std::string DirOf(const std::string& path) {
  const std::string dir = SplitPath(path).dir;
  return dir.empty() ? std::string(".") : dir;
}

}  // namespace

std::string ZipErrorText(ZipCode code) {
  switch (code) {
    case ZipCode::kOk:
      return "no error";
    case ZipCode::kNoArchive:
      return "the ZIP file cannot be opened";
    case ZipCode::kNotAnArchive:
      return "this is not a valid ZIP file";
    case ZipCode::kNoSuchItem:
      return "the file is not in this ZIP file";
    case ZipCode::kPasswordNeeded:
      return "this file is password encoded and needs a password";
    case ZipCode::kWrongPassword:
      return "wrong password";
    case ZipCode::kUnsupported:
      return "the compression or encryption method is not supported";
    case ZipCode::kDamaged:
      return "the ZIP file is damaged (read or checksum error)";
    case ZipCode::kUnsafeName:
      return "the file name inside the ZIP file is not a safe file name";
    case ZipCode::kTargetExists:
      return "a file of that name already exists";
    case ZipCode::kWriteFailed:
      return "the file could not be written";
    case ZipCode::kReadFailed:
      return "a file to add could not be read";
    case ZipCode::kNothingToDo:
      return "no files were given";
    case ZipCode::kBusy:
      return "another program is changing this ZIP file; try again when it is done";
    case ZipCode::kOverlapping:
      return "its data overlaps another file's in the ZIP file (a ZIP bomb); not extracted";
    case ZipCode::kTooLarge:
      return "it unpacks to more than its stated size (a ZIP bomb); not extracted";
    case ZipCode::kRatioLimit:
      return "it would unpack to more than the ratio limit allows (a ZIP bomb?); not extracted";
    case ZipCode::kSizeLimit:
      return "the files unpacked would pass the size limit; not extracted";
    case ZipCode::kNoSpace:
      return "it is larger than the free disk space; not extracted";
  }
  // Reached by a value without a case above. The switch has no default, so a compiler can warn
  // when a new code lacks its text.
  return "unknown error";
}

// Keeps what follows the last slash or backslash: "docs/a.txt" gives "a.txt" and "../../x" gives
// "x". The result holds no separator, so joining it to a directory names a file directly in that
// directory. An empty result means that the name gives no file.
std::string ZipItemFileName(const std::string& item_name) {
  const auto cut = item_name.find_last_of("/\\");
  std::string plain = cut == std::string::npos ? item_name : item_name.substr(cut + 1);
  if (plain.empty() || plain == "." || plain == "..") return {};
  // The loop variable is unsigned so that the bytes of UTF-8 names, 0x80 and above, do not turn
  // negative and get refused as control characters.
  for (unsigned char c : plain) {
    if (c < 0x20 || c == 0x7F) return {};
  }
  return plain;
}

// Without paths only the last component is kept. With them all leading slashes go, so
// "//home/a.txt" is stored as "home/a.txt".
std::string ZipStoredName(const std::string& file_path, bool store_paths) {
  if (!store_paths) return SplitPath(file_path).name;
  std::string name = file_path;
  while (!name.empty() && name.front() == '/') name.erase(0, 1);
  return name;
}

// What a plain item's data needs: a stored or deflated item without encryption.
struct PlainItem {
  // These values come from the central directory. local_offset is where the item's local header
  // starts; where the data starts is known only after that header has been read.
  std::uint64_t local_offset = 0, compressed_size = 0, size = 0;
  std::uint32_t crc = 0;
  bool deflated = false;
};

// Reads plain items straight from the archive: one read of the local header and data, one
// inflate state for all items. One per thread.
class PlainReader {
 public:
  PlainReader() = default;
  ~PlainReader() {
    if (ready_) inflateEnd(&z_);
  }
  PlainReader(const PlainReader&) = delete;
  PlainReader& operator=(const PlainReader&) = delete;

  ZipCode Read(int fd, std::uint64_t data_end, const PlainItem& item, int out_fd,
               const std::function<void(std::uint64_t)>& progress, std::uint64_t* total);

 private:
  z_stream z_{};
  // Whether inflateInit2 has set up z_. Read then only resets the stream, and the destructor has
  // something to end.
  bool ready_ = false;
  // Kept between items: in_ grows to the largest record read and out_ is sized once, so a run of
  // small items needs few allocations.
  std::vector<unsigned char> in_, out_;
};

// Writes the item's unpacked data to out_fd and checks its size and checksum at the end. *total
// must start at 0 and counts the bytes written, also when the result is a failure. pread leaves
// the descriptor's position alone, so several threads can share one fd.
ZipCode PlainReader::Read(int fd, std::uint64_t data_end, const PlainItem& item, int out_fd,
                          const std::function<void(std::uint64_t)>& progress,
                          std::uint64_t* total) {
  // The header, name and extra field of the local record, and the data, in one read.
  const std::uint64_t at = item.local_offset;
  // 30 bytes are the fixed part of a local header. The 512 are room for the name and extra field,
  // whose lengths are still unknown, so that a usual record needs just one pread.
  const std::size_t guess = 30 + 512 + static_cast<std::size_t>(item.compressed_size);
  if (in_.size() < guess) in_.resize(guess);
  ssize_t got;
  while ((got = ::pread(fd, in_.data(), guess, static_cast<off_t>(at))) < 0 && errno == EINTR) {
  }
  // With fewer than 30 bytes read, the length fields used next could be left over from an earlier
  // item.
  if (got < 30 || std::memcmp(in_.data(), "PK\3\4", 4) != 0) return ZipCode::kDamaged;
  // Bytes 26-27 hold the name's length and 28-29 the extra field's, low byte first: 0A 00 and 1C
  // 00 give 30 + 10 + 28 = 68. The local extra field may differ from the central one, so the
  // data's start must be taken from here.
  const std::size_t header = 30 + (in_[26] | (in_[27] << 8)) + (in_[28] | (in_[29] << 8));
  const std::uint64_t need = header + item.compressed_size;
  // The overlap check counted header, name and data but no extra field; with the real header
  // length the record may still run into the central directory.
  if (at + need > data_end) return ZipCode::kDamaged;
  // The header was longer than the guess allowed for, or pread returned less than asked; the
  // remainder is read in behind the bytes already there.
  if (static_cast<std::uint64_t>(got) < need) {
    if (in_.size() < need) in_.resize(need);
    std::size_t have = static_cast<std::size_t>(got);
    while (have < need) {
      const ssize_t r = ::pread(fd, in_.data() + have, need - have, static_cast<off_t>(at + have));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return ZipCode::kDamaged;
      have += static_cast<std::size_t>(r);
    }
  }
  const unsigned char* data = in_.data() + header;
  const std::size_t n = static_cast<std::size_t>(item.compressed_size);
  uLong crc = crc32(0L, Z_NULL, 0);
  // Stored and inflated data both leave through here, which keeps size check, checksum and
  // progress the same for the two. *total stays at or below item.size, so the subtraction cannot
  // wrap: with size 100 and 90 written, a piece of 20 is refused before any of it is written.
  auto emit = [&](const unsigned char* p, std::size_t len) -> ZipCode {
    // Never more than the item declares, whatever its data inflates to.
    if (len > item.size - *total) return ZipCode::kTooLarge;
    crc = crc32_z(crc, p, len);
    if (!WriteAll(out_fd, p, len))
      return errno == ENOSPC ? ZipCode::kNoSpace : ZipCode::kWriteFailed;
    *total += len;
    if (progress) progress(*total);
    return ZipCode::kOk;
  };
  if (!item.deflated) {
    if (const ZipCode c = emit(data, n); c != ZipCode::kOk) return c;
  } else {
    if (!ready_) {
      // Negative window bits mean raw deflate data without zlib's own header and trailer, which is
      // how ZIP stores it.
      if (inflateInit2(&z_, -MAX_WBITS) != Z_OK) return ZipCode::kDamaged;
      ready_ = true;
    } else {
      inflateReset(&z_);
    }
    if (out_.size() < kBufferSize) out_.resize(kBufferSize);
    z_.next_in = const_cast<unsigned char*>(data);
    // Prepare sends only items of at most 1 MiB packed this way, so the whole input fits avail_in
    // and is given at once.
    z_.avail_in = static_cast<uInt>(n);
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
      z_.next_out = out_.data();
      z_.avail_out = static_cast<uInt>(out_.size());
      rc = inflate(&z_, Z_NO_FLUSH);
      // Z_BUF_ERROR ends here too; inflate returns it when it can make no progress, as with data
      // that is cut off.
      if (rc != Z_OK && rc != Z_STREAM_END) return ZipCode::kDamaged;
      const std::size_t produced = out_.size() - z_.avail_out;
      if (rc == Z_OK && produced == 0) return ZipCode::kDamaged;  // the data ended early
      if (const ZipCode c = emit(out_.data(), produced); c != ZipCode::kOk) return c;
    }
  }
  // A stored item with fewer bytes than it declares passes emit and is caught by this comparison.
  if (*total != item.size || static_cast<std::uint32_t>(crc) != item.crc) return ZipCode::kDamaged;
  return ZipCode::kOk;
}

// One item as the calling thread works it out before its data is read.
struct Prepared {
  ZipCode code = ZipCode::kOk;  // not kOk: the result, with nothing to read
  bool directory = false;       // kOk with nothing written
  bool plain = false;
  PlainItem item;
  zip_stat_t st;
  mode_t mode = 0644;
  // The target's directory as Prepare split it off; Write creates the hidden file there.
  std::string dir;
};

// Prepare changes most of this state and must stay on one thread. Write on a plain item takes only
// fd and data_end from here, and both are settled before a worker can receive such an item.
struct ZipReader::Impl {
  zip_t* za = nullptr;
  std::string path;
  int fd = -1;  // the archive again, for reading plain items directly
  // Worked out at the first extraction from the central directory: items whose data overlaps
  // another's, and where each item's local header is.
  bool spans_known = false;
  // Set when the central directory cannot be read to its end or holds another number of items than
  // the library counts. An item that gets as far as the overlap check is then refused as kDamaged.
  bool spans_broken = false;
  std::vector<bool> overlapping;
  std::vector<std::uint64_t> local_offsets;
  std::uint64_t data_end = 0;  // item data lies before the central directory
  // Counted by declared size when an item is prepared, and not given back when its writing fails.
  std::uint64_t unpacked = 0;  // bytes (at most) written by this reader
  // The directory for which space_left was measured.
  std::string space_dir;
  std::uint64_t space_left = 0;
  // The directory last cleared of stale hidden files, so that a run of items into one directory
  // clears it once.
  std::string cleaned_dir;
  PlainReader plain;  // for the calling thread
  ~Impl() {
    if (za) zip_discard(za);
    if (fd >= 0) ::close(fd);
  }

  void FindOverlaps(std::int64_t count);
  // Everything but reading the data: names, limits, overlaps, the room left on the disk.
  Prepared Prepare(zip_uint64_t index, const std::string& target, const ZipExtractOptions& options);
  // Writes a prepared item; plain items use no library state, so any thread may.
  ZipCode Write(const Prepared& p, zip_uint64_t index, const std::string& target, bool replace,
                const ZipExtractOptions& options, PlainReader& reader);
};

// Reads the central directory again through ZipDirectory and fills data_end and the two vectors,
// which are indexed like the library's items. spans_known is set first, so a failure is remembered
// in spans_broken and not tried again.
void ZipReader::Impl::FindOverlaps(std::int64_t count) {
  spans_known = true;
  ZipDirectory::Status status;
  auto dir = ZipDirectory::Open(path, &status);
  if (!dir) {
    spans_broken = true;
    return;
  }
  struct Span {
    std::uint64_t start, end;
    // The item's place in the directory, which the sort by start offset would otherwise lose.
    std::size_t index;
  };
  std::vector<Span> spans;
  ZipDirectoryEntry e;
  while ((status = dir->Next(&e)) == ZipDirectory::Status::kOk) {
    // Local header, name and data; the data of an item never reaches into another's.
    const std::uint64_t end =
        SaturatingAdd(e.local_offset, SaturatingAdd(30 + e.raw_name.size(), e.compressed_size));
    spans.push_back({e.local_offset, end, spans.size()});
  }
  // With another number of items, the same index could mean different items here and in the
  // library, and the offsets would belong to the wrong data.
  if (status != ZipDirectory::Status::kEnd || static_cast<std::int64_t>(spans.size()) != count) {
    spans_broken = true;
    return;
  }
  data_end = dir->DirectoryOffset();
  local_offsets.resize(spans.size());
  for (const Span& s : spans) local_offsets[s.index] = s.start;
  overlapping.assign(spans.size(), false);
  std::sort(spans.begin(), spans.end(),
            [](const Span& a, const Span& b) { return a.start < b.start; });
  // A sweep by start offset: reach is the furthest end so far and reacher the item it belongs to.
  // With spans 0-100, 100-200 and 150-250 the second may start at 100, but the third starts below
  // 200, so the second and third are marked and the first is not.
  std::uint64_t reach = 0;
  std::size_t reacher = 0;
  for (const Span& s : spans) {
    if (s.start < reach) overlapping[s.index] = overlapping[reacher] = true;
    // The central directory begins at data_end, so item data must end there at the latest. An end
    // that was pinned to the maximum is caught here as well.
    if (s.end > data_end) overlapping[s.index] = true;
    if (s.end > reach) {
      reach = s.end;
      reacher = s.index;
    }
  }
}

// The order of the checks decides which code a caller sees when several apply: name, password,
// overlap, ratio, total size, room, taken name. The item's size is charged to unpacked and
// space_left only after the last refusal, so a refused item uses up nothing.
Prepared ZipReader::Impl::Prepare(zip_uint64_t i, const std::string& target,
                                  const ZipExtractOptions& options) {
  Prepared p;
  zip_stat_init(&p.st);
  const zip_stat_t& st = p.st;
  auto fail = [&p](ZipCode c) {
    p.code = c;
    return p;
  };
  // The library fills only the fields it flags in valid; without a name and a size nothing below
  // could be decided.
  if (zip_stat_index(za, i, 0, &p.st) != 0 || !(st.valid & ZIP_STAT_NAME) || !st.name ||
      !(st.valid & ZIP_STAT_SIZE))
    return fail(ZipCode::kDamaged);
  zip_uint8_t opsys = 0;
  zip_uint32_t external = 0;
  zip_file_get_external_attributes(za, i, 0, &opsys, &external);
  // A trailing slash or the Unix type bits alone make an item a directory. It is a success with
  // nothing to write, even when target is empty.
  if (IsDirectoryName(st.name) || (opsys == ZIP_OPSYS_UNIX && S_ISDIR(external >> 16))) {
    p.directory = true;
    return p;
  }
  // target is empty when TargetIn found no plain name. The stored name is judged as well, because
  // ExtractIndexTo and ExtractAll take a target chosen by their caller.
  if (target.empty() || ZipItemFileName(st.name).empty()) return fail(ZipCode::kUnsafeName);
  // The shown name may be converted from another character set; judge the stored bytes too.
  if (const char* raw = zip_get_name(za, i, ZIP_FL_ENC_RAW); !raw || ZipItemFileName(raw).empty())
    return fail(ZipCode::kUnsafeName);
  const bool encrypted =
      (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
  if (encrypted && options.password.empty()) return fail(ZipCode::kPasswordNeeded);
  // Bombs and limits.
  if (!spans_known) FindOverlaps(zip_get_num_entries(za, 0));
  if (spans_broken) return fail(ZipCode::kDamaged);
  if (overlapping[i]) return fail(ZipCode::kOverlapping);
  const std::uint64_t u = st.size;
  const std::uint64_t c = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
  const ZipLimits& limits = options.limits;
  // With max_ratio 100, an item of 1,000 packed bytes may declare 100,000 but not 100,001. Items
  // below ratio_floor are exempt, and max_ratio 0 turns the check off. A missing packed size
  // counts as 0, so any size above zero that reaches the floor is refused. long double keeps the
  // product from overflowing.
  if (u >= limits.ratio_floor && limits.max_ratio > 0 &&
      static_cast<long double>(u) >
          static_cast<long double>(c) * static_cast<long double>(limits.max_ratio))
    return fail(ZipCode::kRatioLimit);
  // With max_total 1,000 and 900 already counted, an item of 100 passes and one of 101 does not; 0
  // means no limit.
  if (limits.max_total > 0 && SaturatingAdd(unpacked, u) > limits.max_total)
    return fail(ZipCode::kSizeLimit);
  p.dir = DirOf(target);
  // space_left sinks by declared sizes, also for items that later failed, so it may be too low. It
  // is measured again when the directory changes or it no longer covers u, and only a fresh figure
  // can refuse an item.
  if (space_dir != p.dir || space_left < u) {
    space_dir = p.dir;
    space_left = FreeBytes(p.dir);
  }
  if (u > space_left) return fail(ZipCode::kNoSpace);
  // A large item is not unpacked only to find its name taken.
  if (!options.replace && u > kBufferSize && FileExists(target))
    return fail(ZipCode::kTargetExists);
  // The item can write no more than it declares: that much is taken from what is left.
  space_left -= u;
  unpacked = SaturatingAdd(unpacked, u);
  if (cleaned_dir != p.dir) {
    RemoveStaleTemporaries(p.dir);
    cleaned_dir = p.dir;
  }
  p.mode = ItemMode(za, i);
  // A plain item is held in memory whole, so larger ones are streamed through the library instead.
  constexpr std::uint64_t kMaxPlain = 1u << 20;
  // PlainReader verifies its own result and therefore needs packed size, checksum and method from
  // the directory. When one is missing, or the second open of the archive failed and fd is -1, the
  // item goes through the library.
  p.plain = fd >= 0 && !encrypted && (st.valid & ZIP_STAT_COMP_SIZE) && (st.valid & ZIP_STAT_CRC) &&
            (st.valid & ZIP_STAT_COMP_METHOD) &&
            (st.comp_method == ZIP_CM_STORE || st.comp_method == ZIP_CM_DEFLATE) &&
            st.comp_size <= kMaxPlain;
  if (p.plain)
    p.item = {local_offsets[i], st.comp_size, st.size, st.crc, st.comp_method == ZIP_CM_DEFLATE};
  return p;
}

// The target's name appears only with Commit at the end; the returns before it leave the hidden
// file uncommitted. The size, checksum, encryption and time used here are the ones Prepare read.
ZipCode ZipReader::Impl::Write(const Prepared& p, zip_uint64_t i, const std::string& target,
                               bool replace, const ZipExtractOptions& options,
                               PlainReader& reader) {
  const zip_stat_t& st = p.st;
  HiddenOutput out;
  if (!out.Create(p.dir, p.mode)) return ZipCode::kWriteFailed;
  std::uint64_t total = 0;
  ZipCode result = ZipCode::kOk;
  if (p.plain) {
    result = reader.Read(fd, data_end, p.item, out.fd(), options.progress, &total);
  } else {
    // zip_stat_init set the method to ZIP_EM_NONE, so an item for which the library reported none
    // counts as not encrypted.
    const bool encrypted = st.encryption_method != ZIP_EM_NONE;
    zip_file_t* zf = encrypted ? zip_fopen_index_encrypted(za, i, 0, options.password.c_str())
                               : zip_fopen_index(za, i, 0);
    if (!zf) {
      const ZipCode c = FromLibzip(zip_error_code_zip(zip_get_error(za)));
      // The error sits on the handle that later items share, so it is cleared once it has been
      // read.
      zip_error_clear(za);
      return c == ZipCode::kOk ? ZipCode::kDamaged : c;
    }
    // AE-2 items carry the checksum 0 and rely on their authentication code; this library
    // version compares the data's checksum with that 0 once everything has been read.
    const bool ae2_without_crc = encrypted && st.encryption_method >= ZIP_EM_AES_128 &&
                                 st.encryption_method <= ZIP_EM_AES_256 &&
                                 (st.valid & ZIP_STAT_CRC) && st.crc == 0;
    // One buffer per thread, kept between items, saves allocating 256 KiB for each.
    static thread_local std::vector<char> buffer(kBufferSize);
    for (;;) {
      const zip_int64_t n = zip_fread(zf, buffer.data(), buffer.size());
      if (n < 0) {
        const int code = zip_error_code_zip(zip_file_get_error(zf));
        // The expected mismatch counts as the normal end of the data, but only after the full
        // declared size has come through; with fewer bytes it is an error like others.
        if (code == ZIP_ER_CRC && ae2_without_crc && total == st.size) break;
        result = code == ZIP_ER_WRONGPASSWD ? ZipCode::kWrongPassword : ZipCode::kDamaged;
        break;
      }
      if (n == 0) break;
      // Never more than the item declares, whatever its data inflates to.
      if (static_cast<std::uint64_t>(n) > st.size - total) {
        result = ZipCode::kTooLarge;
        break;
      }
      if (!WriteAll(out.fd(), reinterpret_cast<const std::uint8_t*>(buffer.data()),
                    static_cast<std::size_t>(n))) {
        result = errno == ENOSPC ? ZipCode::kNoSpace : ZipCode::kWriteFailed;
        break;
      }
      total += static_cast<std::uint64_t>(n);
      if (options.progress) options.progress(total);
    }
    zip_fclose(zf);
    // A stream can end early without an error; the item is then shorter than declared and must not
    // be committed.
    if (result == ZipCode::kOk && total != st.size) result = ZipCode::kDamaged;
  }
  if (result != ZipCode::kOk) return result;
  // Set after the last write, which would change the modification time again, and before the file
  // gets its name.
  if (st.valid & ZIP_STAT_MTIME) SetFileTime(out.fd(), st.mtime);
  // Items up to kBufferSize were not tested for a taken name in Prepare, and a file may have
  // appeared since; both cases show here as EEXIST.
  if (!out.Commit(target, replace))
    return errno == EEXIST ? ZipCode::kTargetExists : ZipCode::kWriteFailed;
  return ZipCode::kOk;
}

ZipReader::ZipReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ZipReader::~ZipReader() = default;

// code may be null. The second descriptor is optional: if that open fails, fd is -1 and items are
// read through the library.
std::unique_ptr<ZipReader> ZipReader::Open(const std::string& path, ZipCode* code) {
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &err);
  if (!za) {
    if (code) *code = FromLibzip(err);
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->za = za;
  impl->path = path;
  impl->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (code) *code = ZipCode::kOk;
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<ZipReader>(new ZipReader(std::move(impl)));
}

std::int64_t ZipReader::Count() const { return zip_get_num_entries(impl_->za, 0); }

// next_ moves only after a success. At the end, or at an item that cannot be read, further calls
// ask for the same index and give its code again.
ZipCode ZipReader::NextItem(ZipItemInfo* info) {
  const ZipCode c = ItemByIndex(next_, info);
  if (c == ZipCode::kOk) ++next_;
  return c;
}

// On kOk the whole of *info is filled, with an empty name, 0 or the all-zero time for what the
// library does not report. On failure it is left untouched.
ZipCode ZipReader::ItemByIndex(std::int64_t index, ZipItemInfo* info) const {
  if (index < 0 || index >= Count()) return ZipCode::kNoSuchItem;
  zip_stat_t st;
  zip_stat_init(&st);
  const auto i = static_cast<zip_uint64_t>(index);
  if (zip_stat_index(impl_->za, i, 0, &st) != 0) return ZipCode::kDamaged;
  info->name = (st.valid & ZIP_STAT_NAME) && st.name ? st.name : "";
  info->uncompressed_size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
  info->compressed_size = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
  info->method = (st.valid & ZIP_STAT_COMP_METHOD) ? st.comp_method : 0;
  info->date_time = DateTimeText((st.valid & ZIP_STAT_MTIME) ? st.mtime : -1);
  zip_uint8_t opsys = 0;
  zip_uint32_t external = 0;
  std::uint32_t attributes = 0;
  if (zip_file_get_external_attributes(impl_->za, i, 0, &opsys, &external) == 0) {
    // The low six bits are the DOS attributes. A Unix directory may lack the DOS directory bit, so
    // the type bits and the name's trailing slash can set it as well.
    attributes = external & 0x3F;
    if (opsys == ZIP_OPSYS_UNIX && S_ISDIR(external >> 16)) attributes |= kZipAttrDirectory;
  }
  if (IsDirectoryName(info->name)) attributes |= kZipAttrDirectory;
  if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
    attributes |= kZipAttrEncrypted;
  info->attributes = attributes;
  return ZipCode::kOk;
}

// The exact lookup comes first so that with both "A.txt" and "a.txt" in an archive each is found
// under its own name. Only when it fails are the items walked in order for a match without regard
// to case.
std::int64_t ZipReader::Find(const std::string& name) const {
  const zip_int64_t exact = zip_name_locate(impl_->za, name.c_str(), 0);
  if (exact >= 0) return exact;
  const std::int64_t n = Count();
  for (std::int64_t i = 0; i < n; ++i) {
    const char* item = zip_get_name(impl_->za, static_cast<zip_uint64_t>(i), 0);
    if (item && EqualsNoCase(item, name)) return i;
  }
  return -1;
}

ZipCode ZipReader::ExtractIndex(std::int64_t index, const std::string& dir,
                                const std::string& password, std::string* written) {
  ZipExtractOptions options;
  options.password = password;
  return ExtractIndex(index, dir, options, written);
}

ZipCode ZipReader::ExtractIndex(std::int64_t index, const std::string& dir,
                                const ZipExtractOptions& options, std::string* written) {
  if (index < 0 || index >= Count()) return ZipCode::kNoSuchItem;
  // An empty target is passed on: Prepare accepts it for a directory and otherwise answers
  // kUnsafeName.
  const std::string target = TargetIn(index, dir);
  bool wrote = false;
  const ZipCode c = Extract(index, target, options, &wrote);
  if (wrote && written) *written = target;
  return c;
}

std::string ZipReader::TargetIn(std::int64_t index, const std::string& dir) const {
  if (index < 0 || index >= Count()) return {};
  const char* name = zip_get_name(impl_->za, static_cast<zip_uint64_t>(index), 0);
  const std::string plain = name ? ZipItemFileName(name) : std::string();
  return plain.empty() ? std::string() : JoinPath(dir, plain);
}

ZipCode ZipReader::ExtractIndexTo(std::int64_t index, const std::string& target,
                                  const ZipExtractOptions& options) {
  bool wrote = false;
  return Extract(index, target, options, &wrote);
}

// *wrote is set only when Write has run, so callers start it at false. The early return covers
// refusals as well as directories, whose code is kOk.
ZipCode ZipReader::Extract(std::int64_t index, const std::string& target,
                           const ZipExtractOptions& options, bool* wrote) {
  if (index < 0 || index >= Count()) return ZipCode::kNoSuchItem;
  const auto i = static_cast<zip_uint64_t>(index);
  const Prepared p = impl_->Prepare(i, target, options);
  if (p.code != ZipCode::kOk || p.directory) return p.code;
  const ZipCode c = impl_->Write(p, i, target, options.replace, options, impl_->plain);
  *wrote = c == ZipCode::kOk;
  return c;
}

// The calling thread prepares job k in a ring slot and queues it, a worker writes it, and report
// hands the results to done in job order. reported <= prepared <= reported + kAhead holds
// throughout, so a slot is filled again only after its earlier job has been reported.
void ZipReader::ExtractAll(
    const std::vector<Job>& jobs, const ZipExtractOptions& given,
    const std::function<void(std::size_t job, ZipCode code, bool wrote)>& done) {
  ZipExtractOptions options = given;
  // Workers would otherwise call the caller's function from several threads at once.
  options.progress = nullptr;
  struct Slot {
    Prepared prepared;
    ZipCode code = ZipCode::kOk;
    bool wrote = false;
    // Set last, after code and wrote; whoever sees it true may read both without holding the
    // mutex.
    std::atomic<bool> finished{false};
  };
  const std::size_t n = jobs.size();
  // Items prepared ahead of the writers and the reports, in a ring, so memory stays bounded.
  constexpr std::size_t kAhead = 256;
  std::vector<Slot> ring(kAhead + 1);
  // With 257 slots, job 257 takes the slot of job 0. The main loop lets it in only once at least
  // two jobs have been reported.
  auto slot = [&ring](std::size_t k) -> Slot& { return ring[k % ring.size()]; };
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::size_t> queue;
  // Tells the workers that no more jobs will come; guarded by mutex, like queue.
  bool closed = false;
  auto work = [&] {
    PlainReader reader;
    for (;;) {
      std::size_t k;
      {
        std::unique_lock<std::mutex> l(mutex);
        changed.wait(l, [&] { return closed || !queue.empty(); });
        // An empty queue after the wait means closed is set. Jobs still queued at that moment are
        // taken first, so closing loses none.
        if (queue.empty()) return;
        k = queue.front();
        queue.pop_front();
      }
      Slot& s = slot(k);
      // The slot belongs to this worker until finished is set, so the mutex is not held during the
      // slow part.
      s.code = impl_->Write(s.prepared, static_cast<zip_uint64_t>(jobs[k].index), jobs[k].target,
                            jobs[k].replace, options, reader);
      s.wrote = s.code == ZipCode::kOk;
      {
        std::lock_guard<std::mutex> l(mutex);
        s.finished = true;
      }
      // Idle workers and the reporting thread wait on the same condition. notify_one might wake a
      // worker and leave the reporting thread asleep.
      changed.notify_all();
    }
  };
  // hardware_concurrency may return 0, hence the lower bound of 1. Under 16 jobs no threads are
  // started and the calling thread writes everything; from 16 on there is one worker per core, up
  // to 8.
  const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t thread_count = n < 16 ? 0 : std::min<std::size_t>(hw, 8);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < thread_count; ++t) threads.emplace_back(work);

  std::size_t reported = 0, prepared = 0;
  // Reports in order and stops at the first job that is not finished. With wait_for_next it waits
  // for that one job and afterwards takes only what is ready, so such a call gets at least one
  // report out whenever a prepared job is outstanding.
  auto report = [&](bool wait_for_next) {
    while (reported < prepared) {
      Slot& s = slot(reported);
      if (!s.finished) {
        if (!wait_for_next) return;
        std::unique_lock<std::mutex> l(mutex);
        changed.wait(l, [&s] { return s.finished.load(); });
      }
      done(reported, s.code, s.wrote);
      ++reported;
      wait_for_next = false;
    }
  };
  for (std::size_t k = 0; k < n; ++k) {
    if (options.cancel && options.cancel->load(std::memory_order_relaxed)) break;
    while (k >= reported + kAhead) report(true);
    Slot& s = slot(k);
    // The slot may still carry finished = true from its earlier job; left so, report would pass on
    // that job's result for this one.
    s.finished = false;
    s.wrote = false;
    const Job& job = jobs[k];
    // Prepare reads replace from the options, while here it is set for each job.
    ZipExtractOptions own = options;
    own.replace = job.replace;
    if (job.index < 0 || job.index >= Count()) {
      s.prepared = {};
      s.code = ZipCode::kNoSuchItem;
    } else {
      s.prepared = impl_->Prepare(static_cast<zip_uint64_t>(job.index), job.target, own);
      s.code = s.prepared.code;
    }
    if (s.code == ZipCode::kOk && !s.prepared.directory) {
      if (s.prepared.plain && thread_count > 0) {
        {
          std::lock_guard<std::mutex> l(mutex);
          // Locking the mutex also publishes the prepared slot to the worker that takes k.
          queue.push_back(k);
        }
        // One wake-up is enough: the reporting thread is this one and is not waiting, so only
        // workers can be.
        changed.notify_one();
      } else {
        // The library's items are read here, on the thread that owns the library's state.
        s.code = impl_->Write(s.prepared, static_cast<zip_uint64_t>(job.index), job.target,
                              job.replace, options, impl_->plain);
        s.wrote = s.code == ZipCode::kOk;
        s.finished = true;
      }
    } else {
      // Refusals and directories need no writing and can be reported at once, with wrote still
      // false.
      s.finished = true;
    }
    prepared = k + 1;
    report(false);
  }
  {
    // Changed under the mutex so that a worker cannot miss it between testing the condition and
    // going to sleep.
    std::lock_guard<std::mutex> l(mutex);
    closed = true;
  }
  changed.notify_all();
  while (reported < prepared) report(true);
  // All prepared jobs have been reported by now, so the workers only have to see closed and
  // return.
  for (std::thread& t : threads) t.join();
}

// Holds the directory reader alone: the stream lists items one after another without a libzip
// handle.
struct ZipItemStream::Impl {
  std::unique_ptr<ZipDirectory> dir;
};

ZipItemStream::ZipItemStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ZipItemStream::~ZipItemStream() = default;

// Unlike in ZipReader::Open, code must not be null; it is set on both outcomes.
std::unique_ptr<ZipItemStream> ZipItemStream::Open(const std::string& path, ZipCode* code) {
  ZipDirectory::Status status;
  auto dir = ZipDirectory::Open(path, &status);
  if (!dir) {
    *code = status == ZipDirectory::Status::kNoFile ? ZipCode::kNoArchive : ZipCode::kNotAnArchive;
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->dir = std::move(dir);
  *code = ZipCode::kOk;
  return std::unique_ptr<ZipItemStream>(new ZipItemStream(std::move(impl)));
}

std::int64_t ZipItemStream::DeclaredCount() const {
  return static_cast<std::int64_t>(impl_->dir->DeclaredCount());
}

// The end of the directory gives kNoSuchItem, as ZipReader::NextItem does past its last item, so a
// caller can tell it from damage.
ZipCode ZipItemStream::Next(ZipItemInfo* info) {
  ZipDirectoryEntry e;
  switch (impl_->dir->Next(&e)) {
    case ZipDirectory::Status::kOk:
      break;
    case ZipDirectory::Status::kEnd:
      return ZipCode::kNoSuchItem;
    default:
      return ZipCode::kDamaged;
  }
  // The name is moved out of e, so the directory test below has to look at info->name.
  info->name = std::move(e.name);
  info->uncompressed_size = e.uncompressed_size;
  info->compressed_size = e.compressed_size;
  info->method = e.method;
  info->date_time = DateTimeText(static_cast<std::time_t>(DosToUnixTime(e.dos_time, e.dos_date)));
  std::uint32_t attributes = e.external & 0x3F;
  // The upper byte of made_by tells which system's attributes were stored: 0x031E >> 8 is 3, Unix.
  // Only then do the upper 16 bits of external hold a file mode.
  if ((e.made_by >> 8) == ZIP_OPSYS_UNIX && S_ISDIR(e.external >> 16))
    attributes |= kZipAttrDirectory;
  if (IsDirectoryName(info->name)) attributes |= kZipAttrDirectory;
  if (e.Encrypted()) attributes |= kZipAttrEncrypted;
  info->attributes = attributes;
  return ZipCode::kOk;
}

std::int64_t ZipCount(const std::string& archive) {
  ZipCode code;
  auto reader = ZipReader::Open(archive, &code);
  return reader ? reader->Count() : -1;
}

ZipCode ZipExtract(const std::string& archive, const std::vector<std::string>& names,
                   const std::string& dir, const std::string& password) {
  ZipCode code;
  auto reader = ZipReader::Open(archive, &code);
  if (!reader) return code;
  // Items extracted before a failure or an unknown name stay in dir.
  for (const std::string& name : names) {
    const std::int64_t index = reader->Find(name);
    if (index < 0) return ZipCode::kNoSuchItem;
    if (const ZipCode c = reader->ExtractIndex(index, dir, password); c != ZipCode::kOk) return c;
  }
  return ZipCode::kOk;
}

namespace {

// The archive as the library's source: it reads the existing file and writes the new one to a
// hidden file that replaces the archive only when the library commits it. Writes are gathered
// in a buffer so that the library's small writes and header rewrites cost no system calls.
class ArchiveFile {
 public:
  ArchiveFile(std::string path, std::function<void(std::uint64_t)> progress)
      : path_(std::move(path)), progress_(std::move(progress)) {
    zip_error_init(&error_);
  }
  ~ArchiveFile() {
    if (rfd_ >= 0) ::close(rfd_);
    zip_error_fini(&error_);
  }
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;

  // Opens the archive for reading when it exists; false when it exists but cannot be read.
  bool OpenExisting() {
    rfd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (rfd_ >= 0) return ::fstat(rfd_, &st_) == 0;
    // A missing archive is no failure here; exists() is then false. Whether a new one may be made
    // depends on the flags BeginUpdate passes to the library: ZIP_CREATE for adding, 0 for
    // deleting.
    return errno == ENOENT;
  }
  bool exists() const { return rfd_ >= 0; }
  // Device and inode identify the archive whatever path or link led to it.
  bool Is(const struct stat& other) const {
    return exists() && other.st_dev == st_.st_dev && other.st_ino == st_.st_ino;
  }
  // The source keeps a pointer to this object, which must therefore outlive it. Update sees to
  // that by discarding the handle in its destructor's body, before its members are destroyed.
  zip_source_t* NewSource(zip_error_t* error) {
    return zip_source_function_create(&ArchiveFile::Callback, this, error);
  }

 private:
  static constexpr std::size_t kWriteBuffer = 1 << 20;

  static zip_int64_t Callback(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    return static_cast<ArchiveFile*>(self)->Handle(data, len, cmd);
  }

  // Records errno as it stands, so it has to come straight after the call that failed.
  zip_int64_t Fail(int zip_error) {
    zip_error_set(&error_, zip_error, errno);
    return -1;
  }

  // The library reaches the archive only through these commands. Reads use rpos_ on the old file
  // and writes use wpos_ on the hidden one; the positions are separate because kept items are
  // copied from one to the other while both are open.
  zip_int64_t Handle(void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    switch (cmd) {
      case ZIP_SOURCE_SUPPORTS:
        // The library uses a source as its commands listed here allow: the seek commands let it
        // read an archive and the write commands let it change one. -1 ends the list.
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
            ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_BEGIN_WRITE,
            ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE,
            ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, ZIP_SOURCE_SUPPORTS,
            -1);
      case ZIP_SOURCE_STAT: {
        if (!exists()) {
          // A read error with ENOENT is how a source says that its file does not exist yet; with
          // ZIP_CREATE the library then starts an empty archive.
          zip_error_set(&error_, ZIP_ER_READ, ENOENT);
          return -1;
        }
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &error_);
        if (!st) return -1;
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        st->size = static_cast<zip_uint64_t>(st_.st_size);
        st->mtime = st_.st_mtime;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_OPEN:
        rpos_ = 0;
        return 0;
      case ZIP_SOURCE_READ: {
        for (;;) {
          // Returning fewer bytes than asked is allowed, and 0 is the end of the file.
          const ssize_t n = ::pread(rfd_, data, len, static_cast<off_t>(rpos_));
          if (n < 0 && errno == EINTR) continue;
          if (n < 0) return Fail(ZIP_ER_READ);
          rpos_ += static_cast<std::uint64_t>(n);
          return n;
        }
      }
      case ZIP_SOURCE_CLOSE:
        return 0;
      case ZIP_SOURCE_SEEK: {
        // Decodes the library's offset and origin, and refuses a position before the start or past
        // the archive's size.
        const zip_int64_t at = zip_source_seek_compute_offset(
            rpos_, static_cast<zip_uint64_t>(st_.st_size), data, len, &error_);
        if (at < 0) return -1;
        rpos_ = static_cast<std::uint64_t>(at);
        return 0;
      }
      case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(rpos_);
      case ZIP_SOURCE_BEGIN_WRITE:
        return BeginWrite() ? 0 : Fail(ZIP_ER_TMPOPEN);
      case ZIP_SOURCE_WRITE:
        return Write(data, len) ? static_cast<zip_int64_t>(len) : Fail(ZIP_ER_WRITE);
      case ZIP_SOURCE_SEEK_WRITE: {
        // The limit is wend_, the furthest byte written so far, so a seek cannot leave a gap in
        // the new archive.
        const zip_int64_t at = zip_source_seek_compute_offset(wpos_, wend_, data, len, &error_);
        if (at < 0) return -1;
        wpos_ = static_cast<std::uint64_t>(at);
        return 0;
      }
      case ZIP_SOURCE_TELL_WRITE:
        return static_cast<zip_int64_t>(wpos_);
      case ZIP_SOURCE_COMMIT_WRITE:
        return Commit() ? 0 : Fail(ZIP_ER_WRITE);
      case ZIP_SOURCE_ROLLBACK_WRITE:
        // Drops the hidden file and the bytes not yet written to it; the old archive has not been
        // touched.
        out_.Abandon();
        buffer_.clear();
        return 0;
      case ZIP_SOURCE_REMOVE:
        // No item is left: the archive stays, as an archive without items.
        if (!BeginWrite() || !Write(kEmptyArchive, sizeof kEmptyArchive) || !Commit())
          return Fail(ZIP_ER_REMOVE);
        return 0;
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&error_, data, len);
      case ZIP_SOURCE_FREE:
        // Nothing to release: Update owns this object, not the library.
        return 0;
      default:
        zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }

  bool BeginWrite() {
    if (!out_.Create(DirOf(path_), 0666)) return false;
    // A rewritten archive keeps the permission bits of the old one.
    if (exists()) ::fchmod(out_.fd(), st_.st_mode & 0777);
    wpos_ = wend_ = buffer_at_ = written_ = 0;
    buffer_.clear();
    buffer_.reserve(kWriteBuffer);
    return true;
  }

  // Writes the buffer out at buffer_at_, the file offset of its first byte, and empties it.
  // buffer_at_ itself does not move, so Write sets it before putting in new bytes.
  bool Flush() {
    if (buffer_.empty()) return true;
    std::size_t done = 0;
    while (done < buffer_.size()) {
      const ssize_t w = ::pwrite(out_.fd(), buffer_.data() + done, buffer_.size() - done,
                                 static_cast<off_t>(buffer_at_ + done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += static_cast<std::size_t>(w);
    }
    written_ += buffer_.size();
    if (progress_) progress_(written_);
    buffer_.clear();
    return true;
  }

  bool Write(const void* data, std::size_t n) {
    const std::uint64_t buffered_end = buffer_at_ + buffer_.size();
    // The buffer must stay one unbroken range of at most 1 MiB. With 300 bytes held from offset 0,
    // a header of 30 bytes at 100 is changed in place, but one at 400 would leave a hole, so the
    // buffer is flushed and starts again at 400.
    if (wpos_ < buffer_at_ || wpos_ > buffered_end || wpos_ - buffer_at_ + n > kWriteBuffer) {
      if (!Flush()) return false;
      buffer_at_ = wpos_;
    }
    const auto* p = static_cast<const char*>(data);
    if (n >= kWriteBuffer) {
      std::size_t done = 0;
      while (done < n) {
        const ssize_t w = ::pwrite(out_.fd(), p + done, n - done, static_cast<off_t>(wpos_ + done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        done += static_cast<std::size_t>(w);
      }
      written_ += n;
      if (progress_) progress_(written_);
      buffer_at_ = wpos_ + n;
    } else {
      const std::size_t at = static_cast<std::size_t>(wpos_ - buffer_at_);
      // Grows only when the new bytes pass the held end; a rewrite in the middle keeps what lies
      // behind it.
      if (buffer_.size() < at + n) buffer_.resize(at + n);
      std::memcpy(buffer_.data() + at, p, n);
    }
    wpos_ += n;
    wend_ = std::max(wend_, wpos_);
    return true;
  }

  // exists() serves as the replace flag, so replacing is asked for only when an archive was there
  // at OpenExisting. What is still buffered has to reach the file first.
  bool Commit() { return Flush() && out_.Commit(path_, exists()); }

  std::string path_;
  std::function<void(std::uint64_t)> progress_;
  zip_error_t error_;
  int rfd_ = -1;
  struct stat st_ {};
  std::uint64_t rpos_ = 0;
  HiddenOutput out_;
  std::vector<char> buffer_;
  // buffer_at_ is the file offset of the buffer's first byte, wpos_ where the next write goes, and
  // wend_ the end of the new archive so far. wpos_ falls below wend_ when the library goes back to
  // rewrite a header.
  std::uint64_t buffer_at_ = 0, wpos_ = 0, wend_ = 0, written_ = 0;
};

// A small file packed ahead by the packer, handed to the library as data already deflated.
struct PackedEntry {
  ZipPacker* packer = nullptr;
  ZipPacker::Job job;
  std::time_t mtime = 0;
  // Noted at the first Ready, so the size stays known whatever becomes of job.data after Release.
  std::uint64_t packed_size = 0;
  std::uint64_t pos = 0;
  // Initialised and ended by ZipAddEntries, not by this struct.
  zip_error_t error;

  static zip_int64_t Callback(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    return static_cast<PackedEntry*>(self)->Handle(data, len, cmd);
  }

  // The job's results are read only after Await has returned, so STAT and OPEN both go through
  // here before they use them.
  bool Ready() {
    packer->Await(job);
    if (job.failed) {
      zip_error_set(&error, ZIP_ER_READ, EIO);
      return false;
    }
    if (!packed_size) packed_size = job.data.size();
    return true;
  }

  zip_int64_t Handle(void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    switch (cmd) {
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              ZIP_SOURCE_SUPPORTS, -1);
      case ZIP_SOURCE_STAT: {
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &error);
        if (!st || !Ready()) return -1;
        zip_stat_init(st);
        // Giving sizes, checksum and the deflate method together marks the data as already
        // compressed, so the library copies it instead of deflating it again.
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                    ZIP_STAT_MTIME | ZIP_STAT_ENCRYPTION_METHOD;
        st->size = job.size;
        st->comp_size = packed_size;
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
        st->crc = job.crc;
        st->mtime = mtime;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_OPEN:
        pos = 0;
        return Ready() ? 0 : -1;
      case ZIP_SOURCE_READ: {
        // Stops at the end of the packed data: with 1,000 bytes and pos 900, a request for 8,192
        // gets 100, and the next gets 0, which ends the read.
        const std::uint64_t n = std::min<std::uint64_t>(len, job.data.size() - pos);
        std::memcpy(data, job.data.data() + pos, n);
        pos += n;
        return static_cast<zip_int64_t>(n);
      }
      case ZIP_SOURCE_CLOSE:
      case ZIP_SOURCE_FREE:
        // A source replaced before the archive is written is freed without ever being opened, so
        // FREE has to release the job too. One that was read gets here twice.
        packer->Release(job);
        return 0;
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&error, data, len);
      default:
        zip_error_set(&error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }
};

// Everything an update holds: the lock, the archive file and the library's handle.
struct Update {
  // Members are destroyed in reverse order after za is discarded: first the file, then the lock,
  // which is thus held until everything else is closed.
  ArchiveLock lock;
  std::unique_ptr<ArchiveFile> file;
  zip_t* za = nullptr;
  ~Update() {
    if (za) zip_discard(za);
  }
};

// Locks the archive (the file a link names), clears what killed runs left beside it and opens
// it for the update.
ZipCode BeginUpdate(const std::string& archive, int lock_wait_ms, int flags,
                    std::function<void(std::uint64_t)> progress, Update* u) {
  // Resolved before locking, so that two updates that name one archive by different links meet at
  // the same lock.
  const std::string path = ResolveLinks(archive);
  if (!u->lock.Acquire(path, lock_wait_ms))
    return errno == EWOULDBLOCK ? ZipCode::kBusy : ZipCode::kWriteFailed;
  RemoveStaleTemporaries(DirOf(path));
  u->file = std::make_unique<ArchiveFile>(path, std::move(progress));
  if (!u->file->OpenExisting()) return ZipCode::kNoArchive;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = u->file->NewSource(&error);
  if (src) {
    // Success passes src to the handle; after a failure it is still ours and is freed on the next
    // line.
    u->za = zip_open_from_source(src, flags, &error);
    if (!u->za) zip_source_free(src);
  }
  const ZipCode code = u->za ? ZipCode::kOk : FromLibzip(zip_error_code_zip(&error));
  zip_error_fini(&error);
  // Without a handle the result must not be kOk, even when the library left no error code.
  return u->za || code != ZipCode::kOk ? code : ZipCode::kDamaged;
}

// zip_close does the work of the update: it reads the queued sources and writes and commits
// through ArchiveFile. It frees the handle only on success, so za is cleared then; after a failure
// ~Update discards it.
ZipCode FinishUpdate(Update* u) {
  if (zip_close(u->za) == 0) {
    u->za = nullptr;
    return ZipCode::kOk;
  }
  const ZipCode c = FromLibzip(zip_error_code_zip(zip_get_error(u->za)));
  return c == ZipCode::kOk ? ZipCode::kWriteFailed : c;
}

// The extended-timestamp field with the modification time, as other tools read it.
void SetTimeField(zip_t* za, zip_uint64_t index, std::time_t mtime) {
  const auto t = static_cast<std::uint32_t>(mtime);
  // The leading 1 says that only the modification time is present; the time follows, low byte
  // first, so 0x01020304 becomes 1, 4, 3, 2, 1.
  const zip_uint8_t field[5] = {1, static_cast<zip_uint8_t>(t), static_cast<zip_uint8_t>(t >> 8),
                                static_cast<zip_uint8_t>(t >> 16),
                                static_cast<zip_uint8_t>(t >> 24)};
  zip_file_extra_field_set(za, index, 0x5455, ZIP_EXTRA_FIELD_NEW, field, sizeof field,
                           ZIP_FL_LOCAL | ZIP_FL_CENTRAL);
}

// The smallest of cores, 8 and jobs: 16 cores and 3 jobs give 3 threads, and no jobs give none.
int PackerThreads(std::size_t jobs) {
  const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<int>(std::min<std::size_t>({hw, 8, jobs}));
}

}  // namespace

ZipCode ZipAdd(const std::string& archive, const std::vector<std::string>& files,
               const ZipAddOptions& options) {
  std::vector<ZipAddEntry> entries;
  entries.reserve(files.size());
  for (const std::string& f : files) entries.push_back({f, ZipStoredName(f, options.store_paths)});
  return ZipAddEntries(archive, entries, options);
}

// Queues all entries on the handle, then starts the packer on the small files and lets
// FinishUpdate write the archive. A file that cannot be read or added is passed over and its code
// kept in result, which is returned after the others have been stored; of several such codes the
// last one stays.
ZipCode ZipAddEntries(const std::string& archive, const std::vector<ZipAddEntry>& entries,
                      const ZipAddOptions& options) {
  if (entries.empty()) return ZipCode::kNothingToDo;
  // Declared before the update, so that the library lets go of their sources first.
  std::deque<PackedEntry> packed;  // stable addresses for the library's callbacks
  struct ErrorsDone {
    std::deque<PackedEntry>& p;
    ~ErrorsDone() {
      for (PackedEntry& e : p) zip_error_fini(&e.error);
    }
  } errors_done{packed};
  // Declared before u as well, since freeing a source calls Release on the packer.
  ZipPacker packer(options.level);
  Update u;
  if (const ZipCode c =
          BeginUpdate(archive, options.lock_wait_ms, ZIP_CREATE, options.progress, &u);
      c != ZipCode::kOk)
    return c;
  zip_t* za = u.za;

  // An exact name wins; without one, the first item equal without regard to case.
  std::unordered_map<std::string, zip_uint64_t> exact, folded;
  const zip_int64_t count = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    if (const char* n = zip_get_name(za, static_cast<zip_uint64_t>(i), 0)) {
      // emplace leaves an existing key alone, so of several items with equal names the one with
      // the lowest index is found.
      exact.emplace(n, static_cast<zip_uint64_t>(i));
      folded.emplace(ToLowerAscii(n), static_cast<zip_uint64_t>(i));
    }
  }
  auto existing = [&](const std::string& name) -> std::optional<zip_uint64_t> {
    if (auto it = exact.find(name); it != exact.end()) return it->second;
    if (auto it = folded.find(ToLowerAscii(name)); it != folded.end()) return it->second;
    return std::nullopt;
  };
  std::vector<std::pair<zip_uint64_t, PackedEntry*>> order;
  ZipCode result = ZipCode::kOk;
  int added = 0;
  for (const ZipAddEntry& entry : entries) {
    const std::string& file = entry.path;
    // A file that cannot be read now would only fail the whole archive when it is written.
    struct stat st {};
    const bool readable =
        ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), R_OK) == 0;
    if (!readable) {
      result = ZipCode::kReadFailed;
      continue;
    }
    // The archive itself is never added to itself.
    if (u.file->Is(st)) continue;
    const std::string& name = entry.name;
    if (name.empty()) continue;
    const bool store = options.store && options.store(name);
    // Empty files, large files and those kept uncompressed are read by the library itself during
    // zip_close.
    const bool ahead = !store && st.st_size > 0 &&
                       static_cast<std::uint64_t>(st.st_size) <= kPackAheadMaxSize;
    zip_source_t* src = nullptr;
    PackedEntry* pe = nullptr;
    if (ahead) {
      pe = &packed.emplace_back();
      pe->packer = &packer;
      pe->job.path = file;
      pe->mtime = st.st_mtime;
      zip_error_init(&pe->error);
      src = zip_source_function(za, &PackedEntry::Callback, pe);
    } else {
      // From offset 0 to the end of the file, which -1 stands for.
      src = zip_source_file(za, file.c_str(), 0, -1);
    }
    if (!src) {
      result = ZipCode::kReadFailed;
      continue;
    }
    zip_int64_t index = -1;
    if (const auto old = existing(name)) {
      if (zip_file_replace(za, *old, src, 0) == 0) index = static_cast<zip_int64_t>(*old);
    } else {
      index = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8);
      if (index >= 0) {
        // Names added in this run count as well, so a later file with the same stored name
        // replaces the earlier one instead of making a second item.
        exact.emplace(name, static_cast<zip_uint64_t>(index));
        folded.emplace(ToLowerAscii(name), static_cast<zip_uint64_t>(index));
      }
    }
    if (index < 0) {
      // zip_file_add and zip_file_replace take over the source only when they succeed.
      zip_source_free(src);
      result = ZipCode::kWriteFailed;
      continue;
    }
    const auto ui = static_cast<zip_uint64_t>(index);
    if (pe) order.emplace_back(ui, pe);
    // Packed data is already deflated; the library keeps it as it is.
    if (store) {
      zip_set_file_compression(za, ui, ZIP_CM_STORE, 0);
    } else if (!ahead) {
      zip_set_file_compression(za, ui, ZIP_CM_DEFLATE, static_cast<zip_uint32_t>(options.level));
    }
    // The upper half holds the file mode: permissions 0644 give 0x81A4 there and 0x81A40020 in
    // all, the low 0x20 being the DOS archive bit.
    zip_file_set_external_attributes(za, ui, 0, ZIP_OPSYS_UNIX,
                                     ((S_IFREG | (st.st_mode & 0777)) << 16) | 0x20u);
    // A replaced item keeps nothing of the old one's extra fields.
    zip_file_extra_field_delete(za, ui, ZIP_EXTRA_FIELD_ALL, ZIP_FL_LOCAL | ZIP_FL_CENTRAL);
    // Has to follow the deletion above, which would remove this field too.
    SetTimeField(za, ui, st.st_mtime);
    // A refused encryption gives up the whole update, so no file is stored in the clear when a
    // password was given. Returning discards the handle and the archive stays as it was.
    if (!options.password.empty() &&
        zip_file_set_encryption(za, ui, ZIP_EM_AES_256, options.password.c_str()) != 0)
      return ZipCode::kUnsupported;
    ++added;
  }
  // Returns without zip_close, so the archive is not rewritten when nothing was queued.
  if (added == 0) return result == ZipCode::kOk ? ZipCode::kNothingToDo : result;

  // The library writes items in index order; the packer works ahead in the same order. A file
  // given twice packs only its last source.
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<ZipPacker::Job*> jobs;
  // The stable sort keeps entries of one index in the order given: (3, A), (3, B), (5, C) yields
  // the jobs B and C. A's source was freed when B replaced it, so packing A would be wasted work.
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (k + 1 < order.size() && order[k + 1].first == order[k].first) continue;
    jobs.push_back(&order[k].second->job);
  }
  const int threads = PackerThreads(jobs.size());
  // The packer must be running before FinishUpdate, because the library's reads wait in Await for
  // its results.
  packer.Start(std::move(jobs), threads);
  const ZipCode c = FinishUpdate(&u);
  return c == ZipCode::kOk ? result : c;
}

// All or nothing: deletions are only queued on the handle, and a name that is not found returns
// before FinishUpdate, so the handle is discarded and the archive keeps its items.
ZipCode ZipDelete(const std::string& archive, const std::vector<std::string>& names,
                  int lock_wait_ms) {
  if (names.empty()) return ZipCode::kNothingToDo;
  Update u;
  // Flags of 0 leave out ZIP_CREATE, so a missing archive is an error here.
  if (const ZipCode c = BeginUpdate(archive, lock_wait_ms, 0, nullptr, &u); c != ZipCode::kOk)
    return c;
  for (const std::string& name : names) {
    zip_int64_t index = zip_name_locate(u.za, name.c_str(), 0);
    if (index < 0) index = zip_name_locate(u.za, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0 || zip_delete(u.za, static_cast<zip_uint64_t>(index)) != 0)
      return ZipCode::kNoSuchItem;
  }
  return FinishUpdate(&u);
}

}  // namespace mimkelv
