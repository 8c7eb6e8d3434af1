/*
 * Checks that CopyRangeAt copies from the source's current position to a given offset in the
 * target and returns the number of bytes copied, or -1 on failure. Regular files, a pipe and a
 * target opened for reading only are tried. The caller supplies the buffer, whose size must not
 * affect the result.
 */
#include "base/unique_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

TEST(CopyRangeAt, CopiesFromTheSourcesPositionToTheOffsetGiven) {
  TempDir dir;
  std::string source;
  for (int i = 0; i < 300000; ++i) source += static_cast<char>('a' + i % 23);
  WriteFile(dir.File("in"), source);
  const struct {
    const char* what;
    std::size_t skip;      // of the source, read before the copy
    std::size_t n;         // asked for
    std::uint64_t offset;  // in the target
    std::size_t buf_size;  // of the fallback's buffer
  } cases[] = {
      {"whole file at 0", 0, source.size(), 0, 4096},
      {"middle part at an offset", 1000, 5000, 77, 4096},
      {"more than is left: stops at the end", 299000, 10000, 3, 100},
      {"a buffer smaller than a block", 5, 70000, 0, 7},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // The target is filled up to the offset, so the final comparison also shows that the bytes
    // before it are untouched.
    WriteFile(dir.File("out"), std::string(k.offset, '#'));
    UniqueFd in(::open(dir.File("in").c_str(), O_RDONLY));
    UniqueFd out(::open(dir.File("out").c_str(), O_WRONLY));
    ASSERT_GE(in.get(), 0);
    ASSERT_GE(out.get(), 0);
    // Reading the skipped bytes moves the descriptor's position, which is where the copy has to
    // start.
    std::vector<std::uint8_t> skipped(k.skip);
    ASSERT_EQ(ReadFull(in.get(), skipped.data(), k.skip), static_cast<ssize_t>(k.skip));
    std::vector<std::uint8_t> buf(k.buf_size);
    // In the third case 300000 - 299000 leaves 1000 bytes, so 1000 is expected although 10000 were
    // asked for.
    const std::size_t expected = std::min(k.n, source.size() - k.skip);
    EXPECT_EQ(CopyRangeAt(in.get(), out.get(), k.offset, k.n, buf.data(), buf.size()),
              static_cast<ssize_t>(expected));
    EXPECT_EQ(ReadFile(dir.File("out")),
              std::string(k.offset, '#') + source.substr(k.skip, expected));
  }
}

TEST(CopyRangeAt, ASourceTheKernelCannotCopyFromGoesThroughTheBuffer) {
  TempDir dir;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  UniqueFd read_end(fds[0]);
  {
    // The scope closes the write end before the copy. With it open, a copy asking for 100 bytes
    // would wait for more after the 11 instead of seeing the end.
    UniqueFd write_end(fds[1]);
    ASSERT_TRUE(
        WriteAll(write_end.get(), reinterpret_cast<const std::uint8_t*>("piped bytes"), 11));
  }
  WriteFile(dir.File("out"), "--");
  UniqueFd out(::open(dir.File("out").c_str(), O_WRONLY));
  std::uint8_t buf[4];
  EXPECT_EQ(CopyRangeAt(read_end.get(), out.get(), 2, 100, buf, sizeof buf), 11);
  EXPECT_EQ(ReadFile(dir.File("out")), "--piped bytes");
}

TEST(CopyRangeAt, AnUnwritableTargetIsAnError) {
  TempDir dir;
  WriteFile(dir.File("in"), "some bytes");
  WriteFile(dir.File("out"), "");
  UniqueFd in(::open(dir.File("in").c_str(), O_RDONLY));
  UniqueFd out(::open(dir.File("out").c_str(), O_RDONLY));  // opened for reading only
  std::uint8_t buf[16];
  EXPECT_EQ(CopyRangeAt(in.get(), out.get(), 0, 10, buf, sizeof buf), -1);
}

}  // namespace
}  // namespace mimkelv
