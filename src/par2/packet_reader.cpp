/*
 * Finds the packets in a stream of bytes that may be damaged, by searching for the magic and
 * accepting only packets whose MD5 holds. Small packets of known types are read and checked during
 * the walk, and their bodies kept. Recovery slices and packets of unknown type are only noted
 * then; their MD5s are checked in rounds afterwards, in parallel if there is a pool. A packet that
 * fails is searched again from its second byte, which can add work for another round.
 */
#include "par2/packet_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "par2/worker_pool.h"

namespace mimkelv::par2 {
namespace {

constexpr std::size_t kBlock = 1 << 20;

// A large packet whose MD5 is checked after the walk, on the pool.
struct Deferred {
  std::uint64_t offset;
  PacketHeader header;
};

// Serves one Run, which moves the result out. It keeps a reference to the reader, so that must
// outlive it.
class Scanner {
 public:
  Scanner(const ByteReader& in, WorkerPool* pool) : in_(in), pool_(pool) {}

  PacketScan Run() {
    Walk(0, in_.size);
    // Large packets: the MD5s in parallel; a refused one may hide sound packets inside.
    while (!deferred_.empty()) {
      std::vector<Deferred> round;
      // Taken out of the member, because the walks below append the next round to deferred_. The
      // rounds come to an end, since each such walk covers a range one byte shorter than the
      // packet that failed.
      round.swap(deferred_);
      // char and not bool: vector<bool> packs its elements into shared bits, which threads could
      // not write independently.
      std::vector<char> sound(round.size(), 0);
      auto check = [&](std::size_t i) { sound[i] = Md5Holds(round[i].offset, round[i].header); };
      if (pool_ != nullptr) {
        pool_->Run(round.size(), check);
      } else {
        for (std::size_t i = 0; i < round.size(); ++i) check(i);
      }
      for (std::size_t i = 0; i < round.size(); ++i) {
        const Deferred& d = round[i];
        if (!sound[i]) {
          ++scan_.refused;
          // The first walk went on behind this packet, so only its inside is still unsearched: one
          // at 1000 with length 5000 is walked from 1001 to 6000.
          Walk(d.offset + 1, d.offset + d.header.length);
          continue;
        }
        // The body starts with 4 bytes of slice number, then the data, of which only the place and
        // length are recorded. Walk refused anything shorter than those 4 bytes, so the
        // subtraction cannot wrap.
        if (TypeOf(d.header.type) == PacketType::kRecoverySlice) {
          std::uint8_t e[4];
          if (Read(d.offset + kHeaderSize, e, 4)) {
            scan_.recovery.push_back({d.header.set_id, Load32(e), d.offset + kHeaderSize + 4,
                                      d.header.length - kHeaderSize - 4});
          }
        } else {
          ++scan_.unknown;
        }
      }
    }
    return std::move(scan_);
  }

 private:
  bool Read(std::uint64_t offset, std::uint8_t* buffer, std::size_t n) const {
    // Compared by subtraction, since offset + n could overflow. A short read counts as a failure.
    return offset <= in_.size && n <= in_.size - offset && in_.read(offset, buffer, n) == n;
  }

  // The packet's MD5 over its bytes after the MD5 field, read in blocks.
  bool Md5Holds(std::uint64_t offset, const PacketHeader& h) const {
    Md5Stream md5;
    std::vector<std::uint8_t> buffer(std::min<std::uint64_t>(kBlock, h.length));
    // 32 bytes are the magic, the length and the MD5 field; ParseHeader's minimum length keeps
    // left above zero here.
    std::uint64_t at = offset + 32, left = h.length - 32;
    while (left > 0) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
      if (!Read(at, buffer.data(), n)) return false;
      md5.Update(buffer.data(), n);
      at += n;
      left -= n;
    }
    return md5.Final() == h.packet_md5;
  }

  // The next place of the magic at or after from and before end, or end. The block read last is
  // kept: a file full of false starts costs one read per block, not one per start.
  std::uint64_t FindMagic(std::uint64_t from, std::uint64_t end) {
    while (from + kMagic.size() <= end) {
      // The kept block serves only if it holds a whole magic's length from this place on.
      if (from < block_at_ || from + kMagic.size() > block_at_ + block_.size()) {
        const std::size_t n = static_cast<std::size_t>(
            std::min<std::uint64_t>(in_.size - from, kBlock + kMagic.size()));
        block_.resize(n);
        block_at_ = from;
        if (!Read(from, block_.data(), n)) {
          // Emptied, so that a later call reads again instead of searching bytes that never
          // arrived.
          block_.clear();
          return end;
        }
      }
      const std::size_t skip = static_cast<std::size_t>(from - block_at_);
      const std::size_t n = static_cast<std::size_t>(
          std::min<std::uint64_t>(block_.size() - skip, end - from));
      const auto* hit = static_cast<const std::uint8_t*>(
          memmem(block_.data() + skip, n, kMagic.data(), kMagic.size()));
      if (hit != nullptr) return block_at_ + static_cast<std::uint64_t>(hit - block_.data());
      if (n < kMagic.size() || from + n >= end) return end;
      // Steps back 7 bytes from the end of what was searched, so that a magic lying across two
      // blocks is still found: after 1048584 bytes the search moves on by 1048577.
      from += n - (kMagic.size() - 1);
    }
    return end;
  }

  // Goes over [pos, end). A refused place moves the search on by one byte, as its length cannot be
  // relied on; an accepted or deferred packet is skipped whole, so a magic within its body is not
  // taken for a packet.
  void Walk(std::uint64_t pos, std::uint64_t end) {
    while (true) {
      pos = FindMagic(pos, end);
      if (pos + kHeaderSize > end) return;
      std::uint8_t head[kHeaderSize];
      if (!Read(pos, head, kHeaderSize)) return;
      const std::optional<PacketHeader> h = ParseHeader(head);
      if (!h || h->length > end - pos) {
        ++scan_.refused;
        ++pos;
        continue;
      }
      const PacketType type = TypeOf(h->type);
      if (type == PacketType::kRecoverySlice || type == PacketType::kUnknown) {
        if (type == PacketType::kRecoverySlice && h->length < kHeaderSize + 4) {
          ++scan_.refused;
          ++pos;
          continue;
        }
        deferred_.push_back({pos, *h});
        pos += h->length;
        continue;
      }
      const std::uint64_t body_length = h->length - kHeaderSize;
      // Checked before the body is allocated, so a false length cannot claim much memory.
      if (body_length > kMaxSmallBody || kept_ + body_length > kMaxKeptBodies) {
        ++scan_.refused;
        ++pos;
        continue;
      }
      std::string body(static_cast<std::size_t>(body_length), '\0');
      if (!Read(pos + kHeaderSize, reinterpret_cast<std::uint8_t*>(body.data()), body.size())) {
        return;
      }
      Md5Stream md5;
      md5.Update(h->set_id.data(), h->set_id.size());
      md5.Update(h->type.data(), h->type.size());
      md5.Update(body.data(), body.size());
      if (md5.Final() != h->packet_md5) {
        ++scan_.refused;
        ++pos;
        continue;
      }
      // The volume files repeat the small packets: one copy is enough.
      if (seen_.insert(h->packet_md5).second) {
        kept_ += body_length;
        scan_.packets.push_back({type, h->set_id, std::move(body)});
      }
      pos += h->length;
    }
  }

  const ByteReader& in_;
  WorkerPool* pool_;
  PacketScan scan_;
  std::vector<Deferred> deferred_;
  std::vector<std::uint8_t> block_;
  std::uint64_t block_at_ = 0;
  std::set<Hash> seen_;
  std::uint64_t kept_ = 0;
};

}  // namespace

// Leaves fd at -1 if the path cannot be opened or is not a regular file. The type check is needed
// because a directory, for one, can be opened read-only.
FileReader::FileReader(const std::string& path) {
  fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st{};
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    fd = -1;
  }
  if (fd >= 0) size = static_cast<std::uint64_t>(st.st_size);
}

FileReader::~FileReader() {
  if (fd >= 0) ::close(fd);
}

// The reader holds the descriptor's number and not the FileReader, so it must not be used once the
// FileReader is gone. pread takes its own offset and moves no shared file position, which lets the
// pool's threads read at once.
ByteReader FileReader::reader() const {
  const int f = fd;
  return {size, [f](std::uint64_t offset, std::uint8_t* buffer, std::size_t n) {
            std::size_t done = 0;
            // pread may return less than asked for, so it is repeated until n bytes are there; at
            // the end of the file or on an error the caller gets the shorter count.
            while (done < n) {
              const ssize_t r = ::pread(f, buffer + done, n - done,
                                        static_cast<off_t>(offset + done));
              if (r <= 0) break;
              done += static_cast<std::size_t>(r);
            }
            return done;
          }};
}

PacketScan ScanPackets(const ByteReader& in, WorkerPool* pool) {
  return Scanner(in, pool).Run();
}

}  // namespace mimkelv::par2
