/*
 * Finds a ZIP archive's end record in the tail of the file, then walks the central directory it
 * points to, one record per call of Next. Open tries the candidates in file order and keeps the
 * first whose fields agree with each other and with their place in the file; this sets the
 * offsets, count and prefix that Next relies on. Next parses from a buffer that Fill moves along
 * the directory, and left_ bounds what it may consume. Once a record is broken, every later call
 * reports damage too.
 */
#include "archive/zip/zip_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "base/text.h"

namespace mimkelv {
namespace {

// Lengths of the records' fixed parts, signature included; an end record's comment and a directory
// record's name, extra block and comment come on top.
constexpr std::size_t kEocdSize = 22;
constexpr std::size_t kEocd64LocatorSize = 20;
constexpr std::size_t kEocd64Size = 56;
constexpr std::size_t kCentralSize = 46;
// A comment has at most 65535 bytes, so the end record starts within the last 65557; 20 more make
// room for a zip64 locator in front of it, 65577 in all.
constexpr std::size_t kTailSearch = 0xFFFF + kEocdSize + kEocd64LocatorSize;
constexpr std::size_t kBufferSize = 256 * 1024;
constexpr std::uint64_t kCountWrap = 0x10000;

// ZIP numbers are little-endian. Putting them together byte by byte works for any alignment and
// host byte order: 0x22 0x01 gives 0x0122.
std::uint16_t Get16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t Get32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint64_t Get64(const unsigned char* p) {
  return Get32(p) | (static_cast<std::uint64_t>(Get32(p + 4)) << 32);
}

// Succeeds only when all n bytes were read: short reads go on, and the end of the file counts as
// failure. pread leaves the descriptor's own position alone.
bool ReadAt(int fd, std::uint64_t offset, unsigned char* buf, std::size_t n) {
  while (n > 0) {
    const ssize_t r = ::pread(fd, buf, n, static_cast<off_t>(offset));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    buf += r;
    n -= static_cast<std::size_t>(r);
    offset += static_cast<std::uint64_t>(r);
  }
  return true;
}

enum class NameKind { kAscii, kUtf8, kCp437 };

// How the ZIP library guesses a name's character set: printable ASCII, else UTF-8 when every
// sequence is well formed, else CP437.
NameKind GuessNameKind(const std::string& s) {
  NameKind kind = NameKind::kAscii;
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = p[i];
    // Other control characters, NUL included, match no lead byte below and so make the whole name
    // CP437.
    if ((c > 31 && c < 128) || c == '\r' || c == '\n' || c == '\t') continue;
    kind = NameKind::kUtf8;
    std::size_t more;
    if ((c & 0xE0) == 0xC0) {
      more = 1;
    } else if ((c & 0xF0) == 0xE0) {
      more = 2;
    } else if ((c & 0xF8) == 0xF0) {
      more = 3;
    } else {
      return NameKind::kCp437;
    }
    // A sequence cut off by the end of the name is malformed: a two-byte lead in the last place
    // has i + 1 == n.
    if (i + more >= n) return NameKind::kCp437;
    for (std::size_t j = 1; j <= more; ++j)
      if ((p[i + j] & 0xC0) != 0x80) return NameKind::kCp437;
    // Skips the continuation bytes; the loop's own step then moves to the next character.
    i += more;
  }
  return kind;
}

// The Unicode code point of each CP437 byte, indexed by the byte itself, so the order of the
// entries matters.
constexpr std::uint16_t kCp437[256] = {
    0x0000, 0x263a, 0x263b, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25d8, 0x25cb, 0x25d9, 0x2642,
    0x2640, 0x266a, 0x266b, 0x263c, 0x25ba, 0x25c4, 0x2195, 0x203c, 0x00b6, 0x00a7, 0x25ac, 0x21a8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221f, 0x2194, 0x25b2, 0x25bc, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002a, 0x002b, 0x002c, 0x002d, 0x002e, 0x002f,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003a, 0x003b,
    0x003c, 0x003d, 0x003e, 0x003f, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004a, 0x004b, 0x004c, 0x004d, 0x004e, 0x004f, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005a, 0x005b, 0x005c, 0x005d, 0x005e, 0x005f,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006a, 0x006b,
    0x006c, 0x006d, 0x006e, 0x006f, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007a, 0x007b, 0x007c, 0x007d, 0x007e, 0x2302, 0x00c7, 0x00fc, 0x00e9, 0x00e2,
    0x00e4, 0x00e0, 0x00e5, 0x00e7, 0x00ea, 0x00eb, 0x00e8, 0x00ef, 0x00ee, 0x00ec, 0x00c4, 0x00c5,
    0x00c9, 0x00e6, 0x00c6, 0x00f4, 0x00f6, 0x00f2, 0x00fb, 0x00f9, 0x00ff, 0x00d6, 0x00dc, 0x00a2,
    0x00a3, 0x00a5, 0x20a7, 0x0192, 0x00e1, 0x00ed, 0x00f3, 0x00fa, 0x00f1, 0x00d1, 0x00aa, 0x00ba,
    0x00bf, 0x2310, 0x00ac, 0x00bd, 0x00bc, 0x00a1, 0x00ab, 0x00bb, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255d, 0x255c, 0x255b, 0x2510,
    0x2514, 0x2534, 0x252c, 0x251c, 0x2500, 0x253c, 0x255e, 0x255f, 0x255a, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256c, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256b,
    0x256a, 0x2518, 0x250c, 0x2588, 0x2584, 0x258c, 0x2590, 0x2580, 0x03b1, 0x00df, 0x0393, 0x03c0,
    0x03a3, 0x03c3, 0x00b5, 0x03c4, 0x03a6, 0x0398, 0x03a9, 0x03b4, 0x221e, 0x03c6, 0x03b5, 0x2229,
    0x2261, 0x00b1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00f7, 0x2248, 0x00b0, 0x2219, 0x00b7, 0x221a,
    0x207f, 0x00b2, 0x25a0, 0x00a0};

// One extra field of a record's extra block; false when the block is malformed.
struct ExtraField {
  std::uint16_t id;
  // Points into the buffer that was parsed and owns nothing, so it is valid only until that buffer
  // is moved or refilled.
  const unsigned char* data;
  std::size_t size;
};

// Each field is a 2-byte id, a 2-byte length and that many bytes: a field of 8 bytes moves at from
// 0 to 12. As the length is checked before at advances, at never passes n and n - at cannot wrap.
bool ParseExtra(const unsigned char* p, std::size_t n, std::vector<ExtraField>* out) {
  std::size_t at = 0;
  while (n - at >= 4) {
    const std::uint16_t id = Get16(p + at);
    const std::size_t len = Get16(p + at + 2);
    at += 4;
    if (len > n - at) return false;
    out->push_back({id, p + at, len});
    at += len;
  }
  // Some writers pad with up to three zero bytes.
  for (; at < n; ++at)
    if (p[at] != 0) return false;
  return true;
}

// The zip64 end record at rec_at, when it lies wholly before its locator at loc_at.
bool ReadEnd64(int fd, std::uint64_t rec_at, std::uint64_t loc_at, unsigned char* rec) {
  return rec_at + kEocd64Size <= loc_at && ReadAt(fd, rec_at, rec, kEocd64Size) &&
         std::memcmp(rec, "PK\6\6", 4) == 0;
}

// The first field wins when an id occurs twice; nullptr when there is none.
const ExtraField* FindExtra(const std::vector<ExtraField>& fields, std::uint16_t id) {
  for (const ExtraField& f : fields)
    if (f.id == id) return &f;
  return nullptr;
}

}  // namespace

std::string Cp437ToUtf8(const std::string& raw) {
  std::string out;
  out.reserve(raw.size() * 2);
  for (unsigned char c : raw) AppendUtf8(out, kCp437[c]);
  return out;
}

// The date packs 7 bits of years since 1980, 4 of month and 5 of day; the time packs 5 bits of
// hours, 6 of minutes and 5 of two-second steps. Date 0x5A21 is 45, 1, 1, which is 1 January 2025,
// and time 0x600F is 12:00:30.
std::int64_t DosToUnixTime(std::uint16_t dos_time, std::uint16_t dos_date) {
  std::tm tm{};
  // Lets mktime find out whether daylight saving time applied at that moment.
  tm.tm_isdst = -1;
  tm.tm_year = ((dos_date >> 9) & 127) + 1980 - 1900;
  tm.tm_mon = ((dos_date >> 5) & 15) - 1;
  tm.tm_mday = dos_date & 31;
  tm.tm_hour = (dos_time >> 11) & 31;
  tm.tm_min = (dos_time >> 5) & 63;
  tm.tm_sec = (dos_time << 1) & 62;
  return static_cast<std::int64_t>(std::mktime(&tm));
}

ZipDirectory::~ZipDirectory() {
  if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<ZipDirectory> ZipDirectory::Open(const std::string& path, Status* status) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *status = Status::kNoFile;
    return nullptr;
  }
  std::unique_ptr<ZipDirectory> d(new ZipDirectory());
  // From here on the object owns the descriptor, so each early return closes it through the
  // destructor.
  d->fd_ = fd;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::uint64_t>(st.st_size) < kEocdSize) {
    *status = Status::kNotAnArchive;
    return nullptr;
  }
  const auto size = static_cast<std::uint64_t>(st.st_size);
  const std::size_t tail_len = static_cast<std::size_t>(std::min<std::uint64_t>(size, kTailSearch));
  const std::uint64_t tail_at = size - tail_len;
  std::vector<unsigned char> tail(tail_len);
  if (!ReadAt(fd, tail_at, tail.data(), tail_len)) {
    *status = Status::kNotAnArchive;
    return nullptr;
  }
  // The first end record that describes a central directory before it, as the library takes it.
  const std::size_t first = tail_len >= kTailSearch ? kEocd64LocatorSize : 0;
  // In a full tail the first 20 bytes serve only as room for a locator, so the search starts
  // behind them. It runs forward, so a signature inside the archive comment is reached only when
  // the real record before it was rejected.
  for (std::size_t at = first; at + kEocdSize <= tail_len; ++at) {
    const unsigned char* e = tail.data() + at;
    // The four bytes after the signature are the two disk numbers; archives split over several
    // disks are passed over.
    if (std::memcmp(e, "PK\5\6", 4) != 0 || Get32(e + 4) != 0) continue;
    // The item counts for this disk and for the whole archive must agree, as there is only one
    // disk.
    if (Get16(e + 8) != Get16(e + 10)) continue;
    std::uint64_t count = Get16(e + 10);
    std::uint64_t cd_size = Get32(e + 12);
    std::uint64_t cd_offset = Get32(e + 16);
    std::uint64_t end = tail_at + at;
    bool zip64 = false;
    bool inconsistent = false;
    // A locator, when present, lies directly before the end record; the zip64 record it leads to
    // then supplies the count, size and offset in place of the narrower fields.
    if (at >= kEocd64LocatorSize && std::memcmp(e - kEocd64LocatorSize, "PK\6\7", 4) == 0) {
      const unsigned char* loc = e - kEocd64LocatorSize;
      const std::uint64_t loc_at = tail_at + at - kEocd64LocatorSize;
      unsigned char rec[kEocd64Size];
      // Where the locator says, else right before the locator: a stub put in front of the
      // archive moves the record away from its stored offset.
      std::uint64_t rec_at = Get64(loc + 8);
      if (!ReadEnd64(fd, rec_at, loc_at, rec)) {
        if (loc_at < kEocd64Size) continue;
        rec_at = loc_at - kEocd64Size;
        if (!ReadEnd64(fd, rec_at, loc_at, rec)) continue;
      }
      // The same single-disk rule for the locator and the zip64 record.
      if (Get32(loc + 4) != 0 || Get32(rec + 16) != 0 || Get32(rec + 20) != 0) continue;
      if (Get64(rec + 24) != Get64(rec + 32)) continue;
      count = Get64(rec + 32);
      cd_size = Get64(rec + 40);
      cd_offset = Get64(rec + 48);
      end = rec_at;
      zip64 = true;
      // Each record takes at least 46 bytes, so a directory of 460 bytes cannot hold more than 10.
      // The plain end record gets no such test; its count is reconciled with the directory in
      // Next.
      if (count > cd_size / kCentralSize) continue;
      // The record's own size (after its first 12 bytes) ends it where its locator begins.
      inconsistent = Get64(rec + 4) != loc_at - rec_at - 12;
    }
    // The first comparison catches a sum that wraps past 64 bits, the second a directory that
    // would run into its end record.
    if (cd_offset + cd_size < cd_offset || cd_offset + cd_size > end) continue;
    d->declared_count_ = count;
    d->cd_offset_ = cd_offset;
    d->cd_size_ = cd_size;
    d->zip64_ = zip64;
    d->end_inconsistent_ = inconsistent;
    // A gap between the directory and its end record: bytes in front that the offsets leave out,
    // when the directory is found only that much further on.
    const std::uint64_t gap = end - (cd_offset + cd_size);
    // Say the directory is stated to lie at 5000 with 300 bytes, but its end record is found at
    // 6300: the gap is 1000, and if a record starts at 6000 and none at 5000, prefix_ becomes
    // 1000. An empty directory has no signature to look for, so its prefix stays 0.
    if (gap > 0 && cd_size > 0 && !d->DirectoryStartsAt(cd_offset) &&
        d->DirectoryStartsAt(cd_offset + gap))
      d->prefix_ = gap;
    d->read_pos_ = cd_offset + d->prefix_;
    d->left_ = cd_size;
    d->buf_.resize(kBufferSize);
    *status = Status::kOk;
    return d;
  }
  *status = Status::kNotAnArchive;
  return nullptr;
}

bool ZipDirectory::DirectoryStartsAt(std::uint64_t offset) const {
  unsigned char sig[4];
  return ReadAt(fd_, offset, sig, sizeof sig) && std::memcmp(sig, "PK\1\2", 4) == 0;
}

// Makes at least need unread bytes available at buf_start_. Unread bytes move to the front first,
// so pointers into the buffer do not survive a call.
bool ZipDirectory::Fill(std::size_t need) {
  if (buf_end_ - buf_start_ >= need) return true;
  if (buf_start_ > 0) {
    std::memmove(buf_.data(), buf_.data() + buf_start_, buf_end_ - buf_start_);
    buf_end_ -= buf_start_;
    buf_start_ = 0;
  }
  // Next never needs this: its largest record has 46 + 3 * 65535 = 196651 bytes, less than the 256
  // KiB buffer.
  if (need > buf_.size()) buf_.resize(need);
  while (buf_end_ < need) {
    // Fills all the free room, which may reach past the directory's end; left_ keeps Next from
    // using those bytes.
    const ssize_t r =
        ::pread(fd_, buf_.data() + buf_end_, buf_.size() - buf_end_, static_cast<off_t>(read_pos_));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    buf_end_ += static_cast<std::size_t>(r);
    read_pos_ += static_cast<std::uint64_t>(r);
  }
  return true;
}

ZipDirectory::Status ZipDirectory::Next(ZipDirectoryEntry* entry) {
  if (broken_) return Status::kDamaged;
  auto fail = [this] {
    broken_ = true;
    return Status::kDamaged;
  };
  if (index_ == declared_count_) {
    if (left_ == 0) return Status::kEnd;
    // More records than declared: some writers store the count modulo 65536.
    if (zip64_ || left_ < kCentralSize) return fail();
    // 70000 items may be declared as 4464. When record 4464 is reached with bytes left over, the
    // count grows by 65536 to 70000. A zip64 count has 64 bits and does not wrap, so there extra
    // records mean damage.
    declared_count_ += kCountWrap;
  }
  if (left_ < kCentralSize || !Fill(kCentralSize)) return fail();
  const unsigned char* h = buf_.data() + buf_start_;
  if (std::memcmp(h, "PK\1\2", 4) != 0) return fail();
  const std::size_t name_len = Get16(h + 28), extra_len = Get16(h + 30),
                    comment_len = Get16(h + 32);
  const std::size_t total = kCentralSize + name_len + extra_len + comment_len;
  // The length is checked against the directory before anything is loaded, so a record cannot
  // reach into the end record.
  if (total > left_ || !Fill(total)) return fail();
  // Taken again because the second Fill may have moved the record within the buffer.
  h = buf_.data() + buf_start_;
  ZipDirectoryEntry& e = *entry;
  e.made_by = Get16(h + 4);
  e.version_needed = Get16(h + 6);
  e.flags = Get16(h + 8);
  e.method = Get16(h + 10);
  e.dos_time = Get16(h + 12);
  e.dos_date = Get16(h + 14);
  e.crc = Get32(h + 16);
  e.compressed_size = Get32(h + 20);
  e.uncompressed_size = Get32(h + 24);
  e.external = Get32(h + 38);
  e.local_offset = Get32(h + 42);
  e.raw_name.assign(reinterpret_cast<const char*>(h + kCentralSize), name_len);
  std::vector<ExtraField> extra;
  if (!ParseExtra(h + kCentralSize + name_len, extra_len, &extra)) return fail();

  // All bits set in a 32-bit field means that the real value is in the zip64 extra field.
  if (e.uncompressed_size == 0xFFFFFFFFu || e.compressed_size == 0xFFFFFFFFu ||
      e.local_offset == 0xFFFFFFFFu) {
    const ExtraField* z = FindExtra(extra, 0x0001);
    if (!z) return fail();
    std::size_t at = 0;
    // The extra field holds just the values that were marked, in this fixed order: if only the
    // offset is marked, its 8 bytes come first, at 0.
    for (std::uint64_t* v : {&e.uncompressed_size, &e.compressed_size, &e.local_offset}) {
      if (*v != 0xFFFFFFFFu) continue;
      if (z->size - at < 8) return fail();
      *v = Get64(z->data + at);
      at += 8;
    }
  }
  // The offset comes from the file, so the addition is checked for overflow beforehand.
  if (e.local_offset > UINT64_MAX - prefix_) return fail();
  e.local_offset += prefix_;
  // Method 99 marks AES encryption. Its extra field has 7 bytes: a 2-byte version, the letters AE,
  // a strength from 1 to 3 and the 2-byte method of the data itself, which replaces 99.
  if (e.method == 99) {
    const ExtraField* aes = FindExtra(extra, 0x9901);
    if (!aes || aes->size < 7) return fail();
    const std::uint16_t version = Get16(aes->data);
    const unsigned strength = aes->data[4];
    if ((version != 1 && version != 2) || std::memcmp(aes->data + 2, "AE", 2) != 0 ||
        strength < 1 || strength > 3)
      return fail();
    e.method = Get16(aes->data + 5);
  }
  // This flag promises a UTF-8 name, so malformed UTF-8 is damage here; without the flag the same
  // bytes are read as CP437.
  if (e.flags & 0x0800) {
    if (GuessNameKind(e.raw_name) == NameKind::kCp437) return fail();
    e.name = e.raw_name;
  } else {
    e.name = GuessNameKind(e.raw_name) == NameKind::kCp437 ? Cp437ToUtf8(e.raw_name) : e.raw_name;
  }
  // A Unicode path field replaces the name when it belongs to this very name.
  if (const ExtraField* u = FindExtra(extra, 0x7075); u && u->size >= 5 && u->data[0] == 1) {
    // The field stores the CRC of the name it was made for. If the record was renamed without
    // updating the field, the sums differ and the field is ignored. Its text starts after the
    // version byte and the 4 CRC bytes.
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(e.raw_name.data()),
                            static_cast<uInt>(e.raw_name.size()));
    std::string utf8(reinterpret_cast<const char*>(u->data + 5), u->size - 5);
    if (Get32(u->data + 1) == crc && GuessNameKind(utf8) != NameKind::kCp437) e.name = utf8;
  }
  // The library's names end at a NUL.
  if (const auto nul = e.name.find('\0'); nul != std::string::npos) e.name.resize(nul);
  // Both move by the same total, so left_ stays the distance from buf_start_ to the directory's
  // end.
  buf_start_ += total;
  left_ -= total;
  ++index_;
  return Status::kOk;
}

}  // namespace mimkelv
