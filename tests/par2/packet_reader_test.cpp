/*
 * Feeds hand-assembled byte strings to the packet scanner and checks what it keeps, refuses and
 * counts, then writes packet bodies and parses them back. Over turns a string into the reader that
 * ScanPackets pulls from, and MakePacket supplies sound packets that the tests bend by patching
 * header bytes in place. The patches rely on the header's layout: length at 8, MD5 at 16, set ID
 * at 32, type at 48, body at 64.
 */
#include "par2/packet_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "par2/packet_format.h"

namespace mimkelv::par2 {
namespace {

// The lambda holds a reference, so the string must outlive the reader; a temporary lasts until the
// end of the full expression, which covers a scan made in it. A read past the end gives 0 and one
// across it a short count. Testing at first keeps the subtraction from wrapping.
ByteReader Over(const std::string& bytes) {
  return {bytes.size(), [&bytes](std::uint64_t at, std::uint8_t* out, std::size_t n) {
            if (at >= bytes.size()) return std::size_t{0};
            n = std::min<std::size_t>(n, bytes.size() - at);
            std::memcpy(out, bytes.data() + at, n);
            return n;
          }};
}

const Hash kSet = Md5("a set");

TEST(PacketReader, FindsPacketsAmongGarbageAndKeepsEachOnce) {
  const std::string creator = MakePacket(kSet, PacketType::kCreator, CreatorBody("me"));
  std::string recv;
  Append32(recv, 9);
  recv += std::string(40, 'r');
  const std::string slice = MakePacket(kSet, PacketType::kRecoverySlice, recv);
  std::string unknown_body(12, 'u');
  std::string unknown = MakePacket(kSet, PacketType::kCreator, unknown_body);
  std::memcpy(unknown.data() + 48, "OTHER 1.0\0Thing\0", 16);
  // The packet's MD5 covers its type: make it right for the new one.
  Md5Stream md5;
  // The sum runs from the set ID at 32 to the end, so the length and the MD5 field itself stay out
  // of it.
  md5.Update(unknown.data() + 32, unknown.size() - 32);
  const Hash h = md5.Final();
  std::memcpy(unknown.data() + 16, h.data(), 16);

  const std::string bytes = "junk" + creator + "PAR2\0PK" + slice + std::string(3, 'x') +
                            unknown + creator;
  const PacketScan scan = ScanPackets(Over(bytes), nullptr);
  ASSERT_EQ(scan.packets.size(), 1u);
  EXPECT_EQ(scan.packets[0].type, PacketType::kCreator);
  EXPECT_EQ(scan.packets[0].body, CreatorBody("me"));
  ASSERT_EQ(scan.recovery.size(), 1u);
  EXPECT_EQ(scan.recovery[0].exponent, 9u);
  EXPECT_EQ(scan.recovery[0].data_length, 40u);
  // data_offset counts from the start of the scanned bytes and points past the 4-byte exponent,
  // which is why the length is 40 and not 44.
  EXPECT_EQ(bytes.substr(scan.recovery[0].data_offset, 40), std::string(40, 'r'));
  EXPECT_EQ(scan.unknown, 1u);
}

TEST(PacketReader, RefusesBadMd5AndFindsWhatALyingLengthHid) {
  std::string bad = MakePacket(kSet, PacketType::kCreator, CreatorBody("bad one"));
  bad.back() ^= 1;
  const std::string good = MakePacket(kSet, PacketType::kCreator, CreatorBody("good"));
  // A recovery packet whose length swallows the good packet after it.
  std::string recv;
  Append32(recv, 1);
  recv += std::string(8, 'r');
  std::string liar = MakePacket(kSet, PacketType::kRecoverySlice, recv);
  const std::uint64_t swallowing = liar.size() + good.size();
  // The length is stored low byte first. The MD5 is left as it was, so the sum over the longer
  // range no longer matches.
  for (int i = 0; i < 8; ++i) liar[8 + i] = static_cast<char>(swallowing >> (8 * i));
  const PacketScan scan = ScanPackets(Over(bad + liar + good), nullptr);
  EXPECT_EQ(scan.refused, 2u);
  ASSERT_EQ(scan.packets.size(), 1u);
  // Found only if the scan goes on inside the refused packet instead of jumping ahead by the
  // length it claims.
  EXPECT_EQ(scan.packets[0].body, CreatorBody("good"));
  EXPECT_TRUE(scan.recovery.empty());
}

TEST(PacketReader, AFileOfFalseStartsGivesNothing) {
  std::string bytes;
  for (int i = 0; i < 100000; ++i) bytes.append(kMagic.data(), kMagic.size());
  const PacketScan scan = ScanPackets(Over(bytes), nullptr);
  EXPECT_TRUE(scan.packets.empty());
  EXPECT_TRUE(scan.recovery.empty());
  // The bound leaves some slack because the last few starts have fewer than 64 bytes after them,
  // too few for a header.
  EXPECT_GE(scan.refused, 99990u);
}

TEST(PacketFormat, BodiesReadBackAsWritten) {
  MainPacket m;
  m.slice_size = 768000;
  m.recovery_files = {Md5("a"), Md5("b")};
  m.other_files = {Md5("c")};
  const auto main = ParseMain(MainBody(m));
  ASSERT_TRUE(main);
  EXPECT_EQ(main->slice_size, 768000u);
  EXPECT_EQ(main->recovery_files, m.recovery_files);
  EXPECT_EQ(main->other_files, m.other_files);
  // 30 bytes are 8 for the slice size, 4 for the file count and 18 for IDs, and 18 is not a
  // multiple of 16.
  EXPECT_FALSE(ParseMain(MainBody(m).substr(0, 30)));  // not a whole number of IDs
  MainPacket odd = m;
  // A slice size must be a multiple of 4.
  odd.slice_size = 6;
  EXPECT_FALSE(ParseMain(MainBody(odd)));
  std::string more = MainBody(m);
  more[8] = 5;  // 5 recovery files of 3 IDs
  EXPECT_FALSE(ParseMain(more));

  FileDescription d;
  d.length = 12345;
  d.name = "holiday.bin";
  d.file_id = FileId(d.hash_16k, d.length, d.name);
  const auto back = ParseFileDescription(FileDescriptionBody(d));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, "holiday.bin");  // the padding is not part of it
  EXPECT_EQ(back->length, 12345u);
  EXPECT_EQ(FileDescriptionBody(d).size() % 4, 0u);

  // After the 16-byte file ID come entries of 20 bytes, an MD5 and a CRC32: 19 bytes hold no whole
  // one, 40 hold two.
  EXPECT_FALSE(ParseSliceChecksums(std::string(16 + 19, '\0')));
  EXPECT_EQ(ParseSliceChecksums(std::string(16 + 40, '\0'))->slices.size(), 2u);
}

TEST(PacketFormat, FileIdsAreOrderedFromTheirLastByte) {
  Hash a{}, b{};
  // Read from the first byte, a would be the larger; read from the last, b is.
  a[0] = 2;
  b[15] = 1;
  EXPECT_TRUE(HashLess(a, b));
  EXPECT_FALSE(HashLess(b, a));
  EXPECT_FALSE(HashLess(a, a));
}

}  // namespace
}  // namespace mimkelv::par2
