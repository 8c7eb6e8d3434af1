#include "encode/file_encoding.h"

#include <gtest/gtest.h>

#include <optional>

#include "base/file_ops.h"
#include "encode/encode_choices.h"
#include "fakes/held_job_runner.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::TempDir;
using testing::WriteFile;

// The encoder runs as a job: while it is held nothing is written and no message has come, a
// second encoding is refused; the message comes when the job has run.
TEST(FileEncodingTest, TheMessageComesWhenTheJobIsOver) {
  TempDir t;
  const std::string in = t.File("cat.jpg");
  WriteFile(in, "picture bytes");
  const struct {
    int kind;
    const char* output;
  } cases[] = {{1, "cat.UUE"}, {4, "cat.XXE"}, {FileEncoding::kYenc, "cat.ync"}};
  for (const auto& c : cases) {
    testing::HeldJobRunner held;
    FileEncoding encoding(held);
    std::optional<std::string> message;
    ASSERT_TRUE(encoding.Start(in, c.kind, [&](const std::string& m) { message = m; }));
    EXPECT_TRUE(encoding.Running());
    EXPECT_FALSE(encoding.Start(in, c.kind, [](const std::string&) {}));
    EXPECT_EQ(held.HeldCount(), 1u);
    EXPECT_FALSE(message.has_value());
    EXPECT_FALSE(FileExists(t.File(c.output))) << c.output;
    ASSERT_TRUE(held.RunNext());
    EXPECT_FALSE(encoding.Running());
    EXPECT_EQ(message, "Done.") << c.output;
    EXPECT_GT(FileSize(t.File(c.output)), 0) << c.output;
  }
  testing::HeldJobRunner held;
  FileEncoding encoding(held);
  std::string message;
  encoding.Start(t.File("missing.bin"), 1, [&](const std::string& m) { message = m; });
  held.RunAll();
  EXPECT_EQ(message, "The file could not be encoded: " + t.File("missing.bin"));
}

}  // namespace
}  // namespace mimkelv
