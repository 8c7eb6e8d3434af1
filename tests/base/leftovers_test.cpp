/*
 * Checks which hidden names count as leftovers, which of them a sweep may delete, and that what a
 * killed process leaves is gone after the next write in that folder. ParseLeftoverName judges the
 * form of a name alone, and OwnerRuns tells whether the process it names is still running.
 * SweepLeftovers needs both answers, and for a folder with content also a marker that names the
 * same owner. The stamp of this process serves as the living owner, GoneOwner as the dead one.
 */
#include "base/leftovers.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "base/file_ops.h"
#include "base/owned_folder.h"
#include "base/owner_stamp.h"
#include "base/unnamed_file.h"
#include "support/leftover_names.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::DirNames;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

namespace fs = std::filesystem;

using testing::GoneOwner;

std::string NameOf(const OwnerStamp& owner, const char* random, const char* suffix) {
  return testing::LeftoverName(owner, random, suffix);
}

TEST(Leftovers, OnlyTheExactFormOfOurNamesIsTakenForOurs) {
  ASSERT_TRUE(ThisProcessStamp());
  const OwnerStamp self = *ThisProcessStamp();
  const std::string stamp = ShortStamp(self);
  struct Case {
    std::string name;
    bool ours;
  };
  // A name of ours is ".mk-", the short stamp, five lower-case letters or digits, and ".part" or
  // ".dir". Each refused row that contains the stamp breaks one of these parts and keeps the rest,
  // so it fails for that reason alone.
  const Case cases[] = {
      {OwnedTempName(), true},
      {OwnedFolderName(), true},
      {".mk-" + stamp + "a1b2c.part", true},
      {".mk-" + stamp + "a1b2c.dir", true},
      {".mimkelv-my-notes", false},
      {".mimkelv-abc123", false},
      {".mk-" + stamp + "a1b2.part", false},     // one character short
      {".mk-" + stamp + "a1b2cd.part", false},   // one too many
      {".mk-" + stamp + "A1B2C.part", false},    // capitals
      {".mk-" + stamp + "a1b2c.parts", false},
      {".mk-" + stamp + "a1b2c.txt", false},
      {"mk-" + stamp + "a1b2c.part", false},
      {".mk-00000" + stamp.substr(5) + "a1b2c.part", false},  // no process 0
      {".mk-abcdefghij.part", false},             // the old form, which names no owner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseLeftoverName(c.name).has_value(), c.ours);
  }
  const auto parsed = ParseLeftoverName(OwnedTempName());
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->kind, LeftoverKind::kFile);
  EXPECT_EQ(ShortStamp(parsed->owner), stamp);
  EXPECT_EQ(ParseLeftoverName(OwnedFolderName())->kind, LeftoverKind::kFolder);
}

TEST(Leftovers, AnOwnerRunsOnlyAsTheSameProcessOfTheSameBoot) {
  const OwnerStamp self = *ThisProcessStamp();
  EXPECT_TRUE(OwnerRuns(self));
  EXPECT_TRUE(OwnerRuns(*ParseShortStamp(ShortStamp(self))));  // the short form too
  OwnerStamp later = self;
  later.start += 1;  // the id taken over by a process that started later
  EXPECT_FALSE(OwnerRuns(later));
  // Process ids are handed out again after a restart, so the same id and start under another boot
  // do not prove the same process.
  OwnerStamp other_boot = self;
  other_boot.boot += 1;
  EXPECT_FALSE(OwnerRuns(other_boot));
  EXPECT_FALSE(OwnerRuns(GoneOwner()));
}

TEST(Leftovers, TheSweepRemovesWhatAGoneOwnerLeftAndNothingElse) {
  TempDir t;
  const OwnerStamp gone = GoneOwner();
  const OwnerStamp self = *ThisProcessStamp();
  // Differs from the gone owner only in its start, so a marker naming it tests that the whole
  // stamp is compared and not just the process id.
  OwnerStamp stranger = gone;
  stranger.start += 7;
  // Removed: a file and a marked folder of a gone owner, and an empty folder of its name.
  const std::string gone_file = NameOf(gone, "aaaaa", ".part");
  const std::string gone_folder = NameOf(gone, "bbbbb", ".dir");
  const std::string gone_empty = NameOf(gone, "ccccc", ".dir");
  WriteFile(t.File(gone_file), "half a picture");
  // The returned path is checked because the sweep below counts on this folder having exactly the
  // name that NameOf builds.
  ASSERT_EQ(testing::MakeLeftoverFolder(t.path(), gone, "bbbbb"), t.File(gone_folder));
  // It has no marker, as when a process dies between creating its folder and marking it. Being
  // empty, it can go without losing anything.
  fs::create_directory(t.File(gone_empty));
  // Kept: a running owner's, folders whose marker is missing or names another, the user's own
  // folder of a similar name, an old-form name, and a link of our form (never followed).
  const std::string live_file = NameOf(self, "ddddd", ".part");
  const std::string unmarked = NameOf(gone, "eeeee", ".dir");
  const std::string other_marker = NameOf(gone, "fffff", ".dir");
  const std::string link = NameOf(gone, "ggggg", ".part");
  WriteFile(t.File(live_file), "being written");
  fs::create_directory(t.File(unmarked));
  // This content is what sets the folder apart from the empty one above: without a marker, nothing
  // shows that it is not the user's.
  WriteFile(t.File(unmarked + "/notes.txt"), "the user's");
  fs::create_directory(t.File(other_marker));
  WriteFile(t.File(other_marker + "/" + kFolderMarker), FolderMarkerText(stranger));
  fs::create_directory(t.File(".mimkelv-my-notes"));
  WriteFile(t.File(".mimkelv-my-notes/n.txt"), "mine");
  WriteFile(t.File(".mk-abcdefghij.part"), "old form");
  WriteFile(t.File("target.txt"), "pointed at");
  // Its name alone would make it a gone owner's file, so only being a link can save it. The target
  // is relative to the link's own directory.
  fs::create_symlink("target.txt", t.File(link));
  const auto two_days_ago = fs::file_time_type::clock::now() - std::chrono::hours(48);
  // Done after everything is in place, since adding a file to a folder would renew the folder's
  // time.
  for (const std::string& n : DirNames(t.path())) {
    std::error_code ec;
    fs::last_write_time(t.File(n), two_days_ago, ec);  // age makes nothing ours
  }

  // Counts the file and the two folders. The marker inside the marked folder does not count
  // separately.
  EXPECT_EQ(SweepLeftovers(t.path()), 3);
  std::vector<std::string> kept = {live_file, unmarked,         other_marker, link,
                                   ".mimkelv-my-notes", ".mk-abcdefghij.part", "target.txt"};
  // The stamps differ from run to run, so the order of the names is not known in advance and has
  // to be sorted to match the listing.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(DirNames(t.path()), kept);
  EXPECT_EQ(ReadFile(t.File(unmarked + "/notes.txt")), "the user's");
  EXPECT_EQ(ReadFile(t.File(".mimkelv-my-notes/n.txt")), "mine");
  EXPECT_EQ(ReadFile(t.File("target.txt")), "pointed at");
}

TEST(Leftovers, AnOwnedFolderIsPrivateMarkedAndGoneWithItsObject) {
  TempDir t;
  std::string path;
  {
    OwnedFolder folder(t.path());
    // Copied out, because the path is checked again after the folder object is gone.
    path = folder.path();
    ASSERT_FALSE(path.empty());
    // Owner access only, mode 0700. The mask drops the set-id and sticky bits, which do not matter
    // here.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(ReadFile(path + "/" + kFolderMarker), FolderMarkerText(*ThisProcessStamp()));
    WriteFile(path + "/inside", "x");
    // Name and marker both fit, so only the running owner keeps the sweep from deleting a folder
    // in use.
    EXPECT_EQ(SweepLeftovers(t.path()), 0);  // its owner runs
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(DirNames(t.path()), std::vector<std::string>{});
}

// Writers killed in the middle, on either kind of temporary: nothing carries a real name, and
// the next writer in the folder leaves it as a clean run would.
TEST(Leftovers, WhatAKilledWriterLeftGoesAtTheNextWriteThere) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporaries" : "unnamed temporaries");
    TempDir t;
    WriteFile(t.File("kept.txt"), "the user's");
    // The child has to stamp its files with its own identity. A stamp carried over from the parent
    // would name a running process, and the sweep below would keep everything. SIGKILL cannot be
    // caught, so none of the child's destructors run and its files stay as they are.
    const pid_t child = ::fork();
    if (child == 0) {
      // Set in the child only: the parent's copy of the switch is untouched, so the writer that
      // cleans up later runs with the default.
      ForceNamedTemporaries(named);
      AtomicFileWriter a(t.File("a.bin"));
      a.Write(std::string(100000, 'a'));
      a.Flush();
      AtomicFileWriter kept(t.File("b.bin"));
      kept.Write("b");
      // Gives the temporary a hidden name in either mode, so even the unnamed round leaves a file
      // for the sweep to find.
      kept.KeepTemporary();
      OwnedFolder work(t.path());
      WriteFile(work.path() + "/half", "half");
      UnnamedFile raw;
      raw.Create(t.path(), 0644);
      ::raise(SIGKILL);
      ::_exit(3);
    }
    int status = 0;
    // Waiting also reaps the child. Until then its process id stays taken, and it could still pass
    // for a running owner.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Neither "a.bin" nor "b.bin" may appear: apart from the user's file, every name left must
    // parse as a leftover.
    for (const std::string& n : DirNames(t.path()))
      EXPECT_TRUE(n == "kept.txt" || ParseLeftoverName(n)) << n;
    AtomicFileWriter next(t.File("c.bin"));
    next.Write("c");
    ASSERT_EQ(next.Commit(Overwrite::kNever), CommitResult::kDone);
    // No sweep is called here, so the leftovers can only have gone through the ordinary write of
    // "c.bin".
    EXPECT_EQ(DirNames(t.path()), (std::vector<std::string>{"c.bin", "kept.txt"}));
    EXPECT_EQ(ReadFile(t.File("kept.txt")), "the user's");
  }
}

TEST(UnnamedFile, TakesItsNameWithoutReplacingUnlessAsked) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named" : "unnamed");
    ForceNamedTemporaries(named);
    TempDir t;
    WriteFile(t.File("taken"), "old");
    UnnamedFile f;
    ASSERT_TRUE(f.Create(t.path(), 0644));
    // The unnamed round needs a file system that supports such files under the temporary
    // directory.
    EXPECT_EQ(f.unnamed(), !named);
    // Written straight to the descriptor, with no buffer between, so the content can be read
    // through path() without a flush.
    ASSERT_EQ(::write(f.fd(), "new", 3), 3);
    // A refusal leaves the file open and complete under its old path, so the same object can ask
    // again with kReplace.
    EXPECT_EQ(f.Name(t.File("taken"), Overwrite::kNever), CommitResult::kExists);
    EXPECT_EQ(ReadFile(t.File("taken")), "old");
    EXPECT_EQ(ReadFile(f.path()), "new");
    EXPECT_EQ(f.Name(t.File("taken"), Overwrite::kReplace), CommitResult::kDone);
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(DirNames(t.path()), std::vector<std::string>{"taken"});
    EXPECT_EQ(ReadFile(t.File("taken")), "new");
    UnnamedFile dropped;
    ASSERT_TRUE(dropped.Create(t.path(), 0644));
    // Abandoned after Create and before Name, so there is no target to clean up and the listing
    // must not change.
    dropped.Abandon();
    EXPECT_EQ(DirNames(t.path()), std::vector<std::string>{"taken"});
  }
  // The last round leaves names forced, and no fixture resets the switch for the tests that
  // follow.
  ForceNamedTemporaries(false);
}

}  // namespace
}  // namespace mimkelv
