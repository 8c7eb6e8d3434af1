#include "base/md5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace mimkelv {
namespace {

// The test suite of RFC 1321, plus lengths at the block and padding edges (digests of the
// 55, 56 and 64 byte inputs from Python's hashlib).
TEST(Md5, RfcSuiteAndBlockEdges) {
  const struct {
    std::string in;
    const char* want;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
      {std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},
      {std::string(64, 'x'), "c1bb4f81d892b2d57947682aeb252456"},
  };
  for (const auto& c : cases) EXPECT_EQ(Md5Hex(c.in), c.want) << c.in.size();
}

// Pieces of every size, across block edges, give the digest of the whole.
TEST(Md5, StreamInPiecesAsInOne) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += static_cast<char>(i * 7 + i / 13);
  const Md5Digest whole = Md5(text);
  for (std::size_t piece : {1u, 3u, 63u, 64u, 65u, 200u}) {
    Md5Stream s;
    for (std::size_t at = 0; at < text.size(); at += piece)
      s.Update(text.data() + at, std::min(piece, text.size() - at));
    EXPECT_EQ(s.Final(), whole) << piece;
  }
  Md5Stream empty;
  EXPECT_EQ(empty.Final(), Md5(""));
}

}  // namespace
}  // namespace mimkelv
