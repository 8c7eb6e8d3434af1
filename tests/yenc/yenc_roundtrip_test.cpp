// Our encoder's files decoded by our decoder and, where node and its yencode package are
// installed, by yencode, back to the input.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "yenc/yenc_decoder.h"
#include "yenc/yenc_encoder.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

enum class Kind { kRandom, kCritical, kLineBytes };

// kCritical: only bytes that encode to escapes; kLineBytes: the bytes that encode to CR, LF,
// "=", "." and blank, which stress line starts and ends.
std::string Data(std::size_t n, Kind kind, unsigned seed) {
  static constexpr unsigned char kCritical[] = {214, 224, 227, 19};
  // After the four escapes, 4 and 246 encode to "." and blank, 0 and 1 to the ordinary "*" and
  // "+". The mix of one and two character codes lets lines end at 128 or 129.
  static constexpr unsigned char kLine[] = {214, 224, 227, 19, 4, 246, 0, 1};
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (auto& c : s) {
    // One draw is used per byte whatever the kind. 4 and 8 divide the generator's range, so the
    // picks below are even.
    const unsigned r = rng();
    switch (kind) {
      case Kind::kRandom:
        c = static_cast<char>(r);
        break;
      case Kind::kCritical:
        c = static_cast<char>(kCritical[r % 4]);
        break;
      case Kind::kLineBytes:
        c = static_cast<char>(kLine[r % 8]);
        break;
    }
  }
  return s;
}

// Sizes on both sides of a line end: 128 plain bytes fill a line, but 64 escaped bytes do so too,
// which 63 to 65 cover for kCritical. The last three are about 1 MiB and 3 MiB.
std::vector<std::size_t> Sizes() {
  std::vector<std::size_t> sizes = {0, 1, 2, 3, 63, 64, 65};
  for (std::size_t base : {128ul, 256ul, 384ul, 128ul * 40}) {
    for (std::size_t d : {base - 2, base - 1, base, base + 1, base + 2}) sizes.push_back(d);
  }
  sizes.push_back((1u << 20) - 1);
  sizes.push_back((1u << 20) + 129);
  sizes.push_back(3u << 20);
  return sizes;
}

TEST(YencRoundTripTest, OurDecoderGivesBackTheInput) {
  TempDir t;
  unsigned seed = 1;
  for (Kind kind : {Kind::kRandom, Kind::kCritical, Kind::kLineBytes}) {
    for (std::size_t n : Sizes()) {
      const std::string input = Data(n, kind, seed++);
      const std::string in_path = t.File("data.bin");
      WriteFile(in_path, input);
      ASSERT_EQ(YencEncodeToFile(in_path, t.File("post.ync")).status, YencEncodeStatus::kWritten);
      const auto r = DecodeYencFile(t.File("post.ync"), "");
      ASSERT_EQ(r.status, YencDecodeStatus::kWritten);
      // The decoder takes the name data.bin from the header, so its output has the same path as
      // the input file. The expected bytes therefore come from the copy in memory.
      ASSERT_EQ(r.output_path, in_path);
      // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of binary data.
      EXPECT_TRUE(ReadFile(in_path) == input) << "kind " << static_cast<int>(kind) << ", " << n;
    }
  }
}

// The folder holding node_modules/yencode, or empty text.
std::string YencodeDir() {
  std::vector<std::string> candidates;
  if (const char* env = std::getenv("MIMKELV_YENCODE_DIR")) candidates.push_back(env);
  candidates.push_back(std::string(MIMKELV_SOURCE_DIR) + "/bench/yenc");
  for (const auto& dir : candidates) {
    const std::string cmd =
        "NODE_PATH='" + dir + "/node_modules' node -e 'require(\"yencode\")' >/dev/null 2>&1";
    // The command fails both when node is absent and when the package cannot be loaded; either way
    // the next folder is tried.
    if (std::system(cmd.c_str()) == 0) return dir;
  }
  return {};
}

TEST(YencRoundTripTest, YencodeDecodesOurFiles) {
  const std::string dir = YencodeDir();
  if (dir.empty()) GTEST_SKIP() << "node with the yencode package is not installed";
  TempDir t;
  const std::string script = t.File("decode.js");
  // One node run decodes every post-N.ync into back-N.bin.
  WriteFile(script,
            "const y = require('yencode'), fs = require('fs');\n"
            "for (let i = 0; i < +process.argv[3]; i++) {\n"
            "  const r = y.from_post(fs.readFileSync(process.argv[2] + '/post-' + i + '.ync'));\n"
            "  if (r.props.begin.size != r.data.length) process.exit(3);\n"
            "  fs.writeFileSync(process.argv[2] + '/back-' + i + '.bin', r.data);\n"
            "}\n");
  std::vector<std::string> inputs;
  unsigned seed = 100;
  for (Kind kind : {Kind::kRandom, Kind::kCritical, Kind::kLineBytes}) {
    for (std::size_t n : Sizes()) {
      const std::string in_path = t.File("data.bin");
      inputs.push_back(Data(n, kind, seed++));
      WriteFile(in_path, inputs.back());
      // The number is the input's index, so post-N, back-N and inputs[N] belong together. data.bin
      // is reused for each case, while the posts stay until the single node run.
      const std::string post = t.File("post-" + std::to_string(inputs.size() - 1) + ".ync");
      ASSERT_EQ(YencEncodeToFile(in_path, post).status, YencEncodeStatus::kWritten);
    }
  }
  // The script reads these two arguments as process.argv[2], the directory, and process.argv[3],
  // the number of posts.
  const std::string cmd = "NODE_PATH='" + dir + "/node_modules' node '" + script + "' '" +
                          t.path() + "' " + std::to_string(inputs.size());
  // The script exits with 3 when a header's size differs from the decoded length. Stopping here
  // avoids comparing files that were not written.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    EXPECT_TRUE(ReadFile(t.File("back-" + std::to_string(i) + ".bin")) == inputs[i])
        << "case " << i << ", " << inputs[i].size() << " bytes";
  }
}

}  // namespace
}  // namespace mimkelv
