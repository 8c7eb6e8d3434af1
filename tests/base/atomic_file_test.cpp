/*
 * Writes files through AtomicFileWriter into temporary directories and checks what each directory
 * holds afterwards: nothing under the target's name before a commit returns kDone, and exactly the
 * written bytes after it. The parameterized tests share one switch, ForceNamedTemporaries, which
 * is set before and cleared after each test, so the same expectations are held against temporaries
 * with and without a directory entry. A commit that returns kExists leaves the writer ready for
 * another one, while Abandon or a failed commit removes the temporary. RenameWithoutReplacing is
 * tested on ordinary files, with no writer involved.
 */
#include "base/atomic_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file_ops.h"
#include "base/leftovers.h"
#include "base/owner_stamp.h"
#include "base/unnamed_file.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::DirNames;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Every test runs twice: with unnamed temporaries, and with the hidden names a file system that
// refuses them gets.
class AtomicWriter : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { ForceNamedTemporaries(GetParam()); }
  // GoogleTest runs this even after a failed ASSERT in the body, so tests outside the fixture
  // start with the switch off.
  void TearDown() override { ForceNamedTemporaries(false); }
  bool named() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Temporaries, AtomicWriter, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // The suffix replaces the parameter's index: a run is listed as
                           // Temporaries/AtomicWriter.ReplacesWhenAsked/Named, not as .../1.
                           return info.param ? std::string("Named") : std::string("Unnamed");
                         });

TEST_P(AtomicWriter, NothingCarriesTheRealNameBeforeTheCommit) {
  TempDir t;
  AtomicFileWriter out(t.File("doc.txt"));
  ASSERT_TRUE(out.ok());
  ASSERT_TRUE(out.Write("half"));
  // The content is read back through the path below, not through the writer, so bytes still in the
  // writer's buffer would be missing without this.
  ASSERT_TRUE(out.Flush());
  EXPECT_FALSE(FileExists(t.File("doc.txt")));
  // What was written so far is in the temporary.
  EXPECT_EQ(ReadFile(out.temp_path()), "half");
  const auto names = DirNames(t.path());
  if (named()) {
    // One short hidden temporary in the target's directory, named as this process's.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(t.File(names[0]), out.temp_path());
    const auto left = ParseLeftoverName(names[0]);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->kind, LeftoverKind::kFile);
    // The name holds its owner in the short form, so this process's stamp is shortened too before
    // the two are compared.
    EXPECT_EQ(ShortStamp(left->owner), ShortStamp(*ThisProcessStamp()));
  } else {
    EXPECT_EQ(names, std::vector<std::string>{});  // no name at all
  }
  // Flush does not end the writer: later pieces go on after the flushed ones, and one commit names
  // them all.
  ASSERT_TRUE(out.Write(" and the rest"));
  ASSERT_EQ(out.Commit(Overwrite::kNever), CommitResult::kDone);
  EXPECT_EQ(DirNames(t.path()), std::vector<std::string>{"doc.txt"});
  EXPECT_EQ(ReadFile(t.File("doc.txt")), "half and the rest");
}

TEST_P(AtomicWriter, NeverReplacesUnlessAskedAndMayTryAnotherName) {
  TempDir t;
  WriteFile(t.File("a"), "old");
  AtomicFileWriter out(t.File("a"));
  out.Write("new");
  EXPECT_EQ(out.Commit(Overwrite::kNever), CommitResult::kExists);
  EXPECT_EQ(ReadFile(t.File("a")), "old");
  EXPECT_TRUE(FileExists(out.temp_path()));  // kept for another name
  // The same temporary takes the other name, with no second Write: the data refused for "a" is
  // what "b" must hold.
  EXPECT_EQ(out.CommitAs(t.File("b"), Overwrite::kNever), CommitResult::kDone);
  EXPECT_EQ(DirNames(t.path()), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(ReadFile(t.File("b")), "new");
}

TEST_P(AtomicWriter, ReplacesWhenAsked) {
  TempDir t;
  // The old content is longer than the new one on purpose. Writing over it in place without
  // truncating would give "newuch longer old content".
  WriteFile(t.File("a"), "a much longer old content");
  AtomicFileWriter out(t.File("a"));
  out.Write("new");
  EXPECT_EQ(out.Commit(Overwrite::kReplace), CommitResult::kDone);
  EXPECT_EQ(DirNames(t.path()), std::vector<std::string>{"a"});
  EXPECT_EQ(ReadFile(t.File("a")), "new");
}

// Only a replacement waits for the disk: the old content is at stake there.
TEST_P(AtomicWriter, SyncsBeforeTheRenameOnlyWhenItReplacesAFile) {
  struct Case {
    const char* what;
    bool existing;
    Overwrite first;       // the first commit, onto "a"
    bool retry_replacing;  // after kExists: a second commit replacing "a"
    // The result of the first commit only; synced is compared after the last one.
    CommitResult result;
    bool synced;
  };
  // In the last row "a" exists, so the kNever commit returns kExists without a sync; the retry
  // with kReplace then returns kDone and must have synced.
  const Case cases[] = {
      {"a new name", false, Overwrite::kNever, false, CommitResult::kDone, false},
      {"a replacement of nothing", false, Overwrite::kReplace, false, CommitResult::kDone, false},
      {"a replacement", true, Overwrite::kReplace, false, CommitResult::kDone, true},
      {"a taken name, then replaced", true, Overwrite::kNever, true, CommitResult::kExists, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir t;
    if (c.existing) WriteFile(t.File("a"), "old content");
    AtomicFileWriter out(t.File("a"));
    ASSERT_TRUE(out.Write(std::string(300000, 'n')));
    EXPECT_EQ(out.Commit(c.first), c.result);
    if (c.retry_replacing) {
      EXPECT_FALSE(out.synced());
      EXPECT_EQ(out.Commit(Overwrite::kReplace), CommitResult::kDone);
    }
    EXPECT_EQ(out.synced(), c.synced);
    EXPECT_EQ(DirNames(t.path()), std::vector<std::string>{"a"});
    EXPECT_EQ(ReadFile(t.File("a")), std::string(300000, 'n'));
  }
}

TEST_P(AtomicWriter, AnAbandonedOrFailedWriterLeavesNothing) {
  TempDir t;
  {
    // Neither committed nor abandoned: the destructor alone has to remove the temporary.
    AtomicFileWriter out(t.File("dropped"));
    out.Write(std::string(100000, 'x'));
  }
  {
    AtomicFileWriter out(t.File("abandoned"));
    out.Write("x");
    out.Abandon();
    // An abandoned writer may still be called. Each call reports failure, even a commit that would
    // be allowed to replace.
    EXPECT_FALSE(out.ok());
    EXPECT_FALSE(out.Write("y"));
    EXPECT_EQ(out.Commit(Overwrite::kReplace), CommitResult::kFailed);
  }
  {
    // A directory of the target's name: the rename fails and takes the temporary with it.
    ASSERT_TRUE(MakeDirectory(t.File("dir")));
    WriteFile(t.File("dir/inside"), "");
    AtomicFileWriter out(t.File("dir"));
    out.Write("x");
    EXPECT_EQ(out.Commit(Overwrite::kReplace), CommitResult::kFailed);
    EXPECT_FALSE(FileExists(out.temp_path()));
  }
  // One listing covers all three blocks: a temporary left by any of them would show up next to
  // "dir".
  EXPECT_EQ(DirNames(t.path()), std::vector<std::string>{"dir"});
  // The parent directory does not exist, so no temporary can be made. The constructor reports this
  // through ok(), and the writer must not create the parent itself.
  AtomicFileWriter nowhere(t.File("missing/f"));
  EXPECT_FALSE(nowhere.ok());
  EXPECT_FALSE(nowhere.Write("x"));
  EXPECT_EQ(nowhere.Commit(Overwrite::kReplace), CommitResult::kFailed);
  EXPECT_FALSE(FileExists(t.File("missing")));
}

TEST_P(AtomicWriter, AKeptTemporaryStaysUnderItsOwnName) {
  TempDir t;
  std::string kept;
  {
    AtomicFileWriter out(t.File("work"));
    out.Write("data");
    ASSERT_TRUE(out.KeepTemporary());
    // Read after KeepTemporary, because an unnamed temporary has no directory entry before that
    // call, and the path has to work once the writer is gone.
    kept = out.temp_path();
  }
  EXPECT_EQ(ReadFile(kept), "data");
  EXPECT_FALSE(FileExists(t.File("work")));
}

// Where the file system refuses unnamed files.
TEST(AtomicFileWriter, TheTemporaryNameHasOneShortLengthWhateverTheTarget) {
  // Switches back in its destructor, so a failed ASSERT, which returns early, cannot leave names
  // forced for later tests.
  struct Named {
    Named() { ForceNamedTemporaries(true); }
    ~Named() { ForceNamedTemporaries(false); }
  } named;
  TempDir t;
  // Common Linux file systems allow 255 bytes in a name. A temporary named after this target would
  // have only five left for anything added to it.
  const std::string long_name(250, 'n');
  AtomicFileWriter a(t.File("a"));
  AtomicFileWriter b(t.File(long_name));
  ASSERT_TRUE(a.ok());
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(a.temp_path().size(), b.temp_path().size());
  EXPECT_NE(a.temp_path(), b.temp_path());
  EXPECT_LT(a.temp_path().size() - t.path().size(), 32u);
  b.Write("x");
  EXPECT_EQ(b.Commit(Overwrite::kNever), CommitResult::kDone);
  EXPECT_EQ(ReadFile(t.File(long_name)), "x");
}

TEST_P(AtomicWriter, PiecesOfEverySizeArriveInOrder) {
  TempDir t;
  std::string expected;
  AtomicFileWriter out(t.File("f"));
  // Sizes run 1, 4, 13, 40 and so on up to 265720, then wrap to 197147. The remainder keeps them
  // at 300007 or less.
  std::size_t size = 1;
  for (int i = 0; i < 40; ++i) {
    // Neighbouring pieces use different letters, so a swapped or repeated piece changes the
    // content and not just its length.
    const std::string piece(size, static_cast<char>('a' + i % 26));
    ASSERT_TRUE(out.Write(piece));
    expected += piece;
    size = size * 3 % 300007 + 1;  // small and large, across the buffer's edges
  }
  ASSERT_EQ(out.Commit(Overwrite::kNever), CommitResult::kDone);
  EXPECT_EQ(ReadFile(t.File("f")), expected);
}

TEST(RenameWithoutReplacing, KeepsBothFilesWhenTheNameIsTaken) {
  TempDir t;
  WriteFile(t.File("from"), "F");
  WriteFile(t.File("taken"), "T");
  EXPECT_EQ(RenameWithoutReplacing(t.File("from"), t.File("taken")), CommitResult::kExists);
  EXPECT_EQ(ReadFile(t.File("from")), "F");
  EXPECT_EQ(ReadFile(t.File("taken")), "T");
  EXPECT_EQ(RenameWithoutReplacing(t.File("from"), t.File("free")), CommitResult::kDone);
  EXPECT_EQ(DirNames(t.path()), (std::vector<std::string>{"free", "taken"}));
  // A missing source is a failure, not kExists, so a caller can tell it from a taken name.
  EXPECT_EQ(RenameWithoutReplacing(t.File("gone"), t.File("other")), CommitResult::kFailed);
}

}  // namespace
}  // namespace mimkelv
