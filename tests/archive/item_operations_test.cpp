/*
 * Tests how items are unpacked, added, removed and saved back, using real ZIP files in a temporary
 * folder. The fixture's AppState names the archive and the work folder; a listing supplies the
 * rows, and the operations take those rows together with the selection and the record of working
 * copies. Unpacking comes before saving, because saving packs the working copy back into the
 * archive. Messages, progress and the new listing are recorded, so a test can compare what the
 * user is told with what is on the disk.
 */
#include "archive/item_operations.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "archive/zip/archive_files.h"
#include "archive/listing_view_fake.h"
#include "archive/zip_fixtures.h"
#include "fakes/fake_dialogs.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::BuildZip;
using testing::DeflatedItem;
using testing::FakeDialogs;
using testing::MakeZipWithNames;
using testing::RawItem;
using testing::ReadFile;
using testing::RecordingListing;
using testing::TempDir;
using testing::WriteFile;

class RecordingProgress : public ProgressStrip {
 public:
  void ShowProgress(double f, const std::string& t) override {
    fractions.push_back(f);
    texts.push_back(t);
  }
  // Does nothing, so the recorded steps can still be read after the strip is hidden.
  void HideProgress() override {}
  std::vector<double> fractions;
  std::vector<std::string> texts;
};

class ItemOps : public ::testing::Test {
 protected:
  // The sources and the working copies have separate folders, so a file made by Src can never be
  // mistaken for an unpacked one. The archive itself is not created here; a test may rely on its
  // absence.
  void SetUp() override {
    state.SelectedDir = root.path();
    state.SelectedName = "a.zip";
    state.WorkDir = root.File("work");
    std::filesystem::create_directory(state.WorkDir);
    std::filesystem::create_directory(root.File("src"));
  }
  std::string Src(const std::string& name, const std::string& content) {
    WriteFile(root.File("src/" + name), content);
    return root.File("src/" + name);
  }
  // Reads the archive anew and selects the last row, so three rows give 2 and an empty listing
  // gives -1. The list starts without any recorded copies, so copies made through an earlier list
  // are not known to it.
  ArchiveRowList Listed() {
    RecordingListing v;
    ListArchive(state, v);
    ArchiveRowList list{v.rows, v.rows.empty() ? -1 : static_cast<int>(v.rows.size()) - 1, {}, {}};
    return list;
  }

  TempDir root;
  AppState state;
  FakeDialogs dialogs;
  RecordingListing relist;
  RecordingProgress progress;
};

TEST_F(ItemOps, ExtractAllItemsInArchiveOrderWithProgress) {
  ASSERT_EQ(
      ZipAdd(ArchivePath(state), {Src("One.txt", "1"), Src("two.txt", "2"), Src("3.bin", "3")}, {}),
      ZipCode::kOk);
  state.TempDir = state.WorkDir;  // the program's own folder: older copies are replaced
  WriteFile(state.WorkDir + "/One.txt", "older working copy");
  ArchiveRowList rows = Listed();
  ExtractAllItems(state, rows, progress, dialogs);
  // The percentage is cut off, not rounded: two of three items give 66%, not 67%.
  EXPECT_EQ(progress.texts, (std::vector<std::string>{"33%", "66%", "100%"}));
  EXPECT_DOUBLE_EQ(progress.fractions.back(), 1.0);
  EXPECT_EQ(ReadFile(state.WorkDir + "/One.txt"), "1");
  EXPECT_EQ(ReadFile(state.WorkDir + "/3.bin"), "3");
  EXPECT_EQ(rows.selected, 2);
  // Unpacking makes the work folder the current directory of the process.
  EXPECT_EQ(std::filesystem::current_path(), state.WorkDir);
  EXPECT_TRUE(dialogs.messages.empty());
  // Nothing but the working copies is left in WorkDir.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(state.WorkDir),
                          std::filesystem::directory_iterator()),
            3);
}

TEST_F(ItemOps, FilesOfTheUserOutsideTempDirAreNeverReplaced) {
  ASSERT_EQ(ZipAdd(ArchivePath(state), {Src("notes.txt", "item"), Src("new.txt", "n")}, {}),
            ZipCode::kOk);
  // With TempDir elsewhere, WorkDir counts as a folder of the user's, where a file already present
  // is left alone unless the program made it.
  state.TempDir = root.File("temp");
  WriteFile(state.WorkDir + "/notes.txt", "the user's own notes");
  ArchiveRowList rows = Listed();
  ExtractAllItems(state, rows, progress, dialogs);
  EXPECT_EQ(ReadFile(state.WorkDir + "/notes.txt"), "the user's own notes");
  EXPECT_EQ(ReadFile(state.WorkDir + "/new.txt"), "n");
  // notes.txt was skipped, so only new.txt is recorded as a copy. The second call gets the same
  // rows, and this record is what lets it replace new.txt.
  EXPECT_EQ(rows.copy_paths, (std::set<std::string>{state.WorkDir + "/new.txt"}));
  // A second opening replaces its own copy.
  WriteFile(state.WorkDir + "/new.txt", "changed");
  ExtractAllItems(state, rows, progress, dialogs);
  EXPECT_EQ(ReadFile(state.WorkDir + "/new.txt"), "n");
}

// Just the last part of a stored name is used: "../../up.txt" becomes up.txt and "deep/dir/in.txt"
// becomes in.txt, both directly in WorkDir. Nothing usable remains of "..", so that item is
// refused.
TEST_F(ItemOps, HostileNamesAreFlattenedOrRefusedWithAMessage) {
  ASSERT_TRUE(MakeZipWithNames(ArchivePath(state),
                               {{"../../up.txt", "u"}, {"deep/dir/in.txt", "i"}, {"..", "x"}}));
  ArchiveRowList rows = Listed();
  ExtractAllItems(state, rows, progress, dialogs);
  EXPECT_EQ(ReadFile(state.WorkDir + "/up.txt"), "u");
  EXPECT_EQ(ReadFile(state.WorkDir + "/in.txt"), "i");
  EXPECT_FALSE(std::filesystem::exists(root.File("up.txt")));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  // The refused item stands on a line of its own in the message, hence the line break before the
  // name.
  EXPECT_NE(dialogs.messages[0].text.find("\n.."), std::string::npos);
}

TEST_F(ItemOps, AnItemThatCannotBeExtractedHasNoWorkingCopy) {
  ZipAddOptions pw;
  pw.password = "right";
  // Two separate calls, because the password applies to a whole ZipAdd; the archive then holds one
  // plain and one protected item.
  ASSERT_EQ(ZipAdd(ArchivePath(state), {Src("plain.txt", "p")}, {}), ZipCode::kOk);
  ASSERT_EQ(ZipAdd(ArchivePath(state), {Src("locked.txt", "l")}, pw), ZipCode::kOk);
  state.ArchivePassword = "wrong";
  ArchiveRowList rows = Listed();
  ExtractAllItems(state, rows, progress, dialogs);
  EXPECT_TRUE(std::filesystem::exists(state.WorkDir + "/plain.txt"));
  EXPECT_FALSE(std::filesystem::exists(state.WorkDir + "/locked.txt"));
  // The item that failed is counted too, so the progress still reaches the end.
  EXPECT_EQ(progress.texts.size(), 2u);
}

TEST_F(ItemOps, RemoveUsesTheRealNameAndKeepsTheWorkingCopy) {
  ASSERT_EQ(ZipAdd(ArchivePath(state), {Src("ReadMe.TXT", "r"), Src("keep.txt", "k")}, {}),
            ZipCode::kOk);
  ArchiveRowList rows = Listed();
  ExtractAllItems(state, rows, progress, dialogs);
  // Row 0 is ReadMe.TXT; it must be removed by the name as stored, capitals included.
  rows.selected = 0;
  ASSERT_TRUE(RemoveSelectedItems(state, rows, relist, dialogs));
  ASSERT_EQ(relist.rows.size(), 1u);
  EXPECT_EQ(relist.rows[0].name, "keep.txt");
  EXPECT_TRUE(std::filesystem::exists(state.WorkDir + "/ReadMe.TXT"));

  // The old rows still show the removed item, so the archive is listed again before the next
  // removal.
  rows = Listed();
  rows.selected = 0;
  ASSERT_TRUE(RemoveSelectedItems(state, rows, relist, dialogs));
  EXPECT_TRUE(relist.rows.empty());
  // Removing the last item leaves an archive file without items: listing it returns false, yet the
  // file stays on the disk.
  EXPECT_FALSE(ListArchive(state, relist));
  EXPECT_TRUE(std::filesystem::exists(ArchivePath(state)));
}

TEST_F(ItemOps, RemoveWithoutSelectionOrArchiveDoesNothingOrReports) {
  ArchiveRowList none;
  EXPECT_FALSE(RemoveSelectedItems(state, none, relist, dialogs));
  EXPECT_TRUE(dialogs.messages.empty());
  // A selected row whose archive was never created. This is reported, whereas the empty list above
  // is passed over in silence.
  ArchiveRowList stale{{ArchiveRow{"x", "x"}}, 0, {}, {}};
  EXPECT_FALSE(RemoveSelectedItems(state, stale, relist, dialogs));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text.rfind("ZIP error: ", 0), 0u);
}

// "notes.txt" matches the stored "Notes.TXT", so the item gets the new content but keeps its
// stored name, and the archive ends with two items instead of three.
TEST_F(ItemOps, ChosenFilesReplaceCaseInsensitivelyAndBecomeWorkingCopies) {
  ASSERT_EQ(ZipAdd(ArchivePath(state), {Src("Notes.TXT", "old")}, {}), ZipCode::kOk);
  const std::string chooser = root.File("chosen dir");
  std::filesystem::create_directory(chooser);
  WriteFile(chooser + "/notes.txt", "new");
  WriteFile(chooser + "/extra file.bin", "e");
  ArchiveRowList rows;
  ASSERT_TRUE(
      AddChosenFiles(state, chooser, {"notes.txt", "extra file.bin"}, rows, relist, dialogs));
  ASSERT_EQ(relist.rows.size(), 2u);
  EXPECT_EQ(relist.rows[1].name, "extra file.bin");
  EXPECT_EQ(ReadFile(state.WorkDir + "/notes.txt"), "new");
  EXPECT_EQ(ReadFile(state.WorkDir + "/extra file.bin"), "e");
  TempDir out;
  ASSERT_EQ(ZipExtract(ArchivePath(state), {"Notes.TXT"}, out.path(), ""), ZipCode::kOk);
  EXPECT_EQ(ReadFile(out.File("Notes.TXT")), "new");
  // Adding leaves the current directory at SelectedDir, unlike unpacking, which leaves it at
  // WorkDir.
  EXPECT_EQ(std::filesystem::current_path(), root.path());
}

TEST_F(ItemOps, TheArchiveIsNeverAddedToItself) {
  ASSERT_EQ(ZipAdd(ArchivePath(state), {Src("a.txt", "a")}, {}), ZipCode::kOk);
  ArchiveRowList rows;
  // The first choice is the archive itself. It is skipped with a message and the call still
  // succeeds with the rest; src/a.txt is stored without its folder and so replaces a.txt.
  ASSERT_TRUE(AddChosenFiles(state, root.path(), {"a.zip", "src/a.txt"}, rows, relist, dialogs));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text,
            "You are trying to add " + ArchivePath(state) +
                " to itself, which is not permitted.  Skipping this item...");
  EXPECT_EQ(testing::ZipNames(ArchivePath(state)), (std::vector<std::string>{"a.txt"}));
}

TEST_F(ItemOps, SaveItemChangesPacksTheWorkingCopyUnderTheItemsName) {
  ASSERT_TRUE(MakeZipWithNames(ArchivePath(state), {{"docs/Report.txt", "v1"}}));
  ArchiveRowList rows = Listed();
  ExtractAllItems(state, rows, progress, dialogs);
  WriteFile(state.WorkDir + "/Report.txt", "v2");
  // The working copy is plain Report.txt, but it has to go back under docs/Report.txt. Packed
  // under its own file name it would become a second item beside the old one.
  ASSERT_TRUE(SaveItemChanges(state, rows, relist, dialogs));
  ASSERT_EQ(relist.rows.size(), 1u);
  EXPECT_EQ(relist.rows[0].name, "docs/Report.txt");
  TempDir out;
  ASSERT_EQ(ZipExtract(ArchivePath(state), {"docs/Report.txt"}, out.path(), ""), ZipCode::kOk);
  EXPECT_EQ(ReadFile(out.File("Report.txt")), "v2");
}

TEST_F(ItemOps, SaveItemChangesWithoutAWorkingCopyShowsTheMessage) {
  ASSERT_EQ(ZipAdd(ArchivePath(state), {Src("gone.txt", "g")}, {}), ZipCode::kOk);
  ArchiveRowList rows = Listed();
  // -1 means that no row is selected; 0 is a row that was never unpacked. Both give the same
  // message.
  for (int selected : {-1, 0}) {
    rows.selected = selected;
    dialogs.messages.clear();
    EXPECT_FALSE(SaveItemChanges(state, rows, relist, dialogs));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text.substr(0, 27), "  No file was select to sav");
  }
}

TEST_F(ItemOps, WizardFilesPackedWithoutPathsAndProtectedOnlyWithAPassword) {
  std::vector<std::string> paths;
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) {  // far beyond any fixed length of an item list
    names.push_back("file with blanks " + std::to_string(i) + ".txt");
    paths.push_back(Src(names.back(), std::to_string(i)));
  }
  // A path with no file behind it is passed over: the call succeeds and the listing shows 300
  // items, not 301.
  paths.push_back(root.File("src/missing.txt"));
  ASSERT_TRUE(AddWizardFiles(state, names, paths, false, dialogs));
  RecordingListing v;
  ASSERT_TRUE(ListArchiveSummary(state, v));
  EXPECT_EQ(v.rows.size(), 300u);
  EXPECT_EQ(state.ArchiveEncrypted, 0);

  // A new name starts a second archive, so the encryption found below comes from the password
  // alone and not from items added before.
  state.SelectedName = "b.zip";
  state.ArchivePassword = std::string(80, 'p');
  ASSERT_TRUE(AddWizardFiles(state, {"x"}, {paths[0]}, false, dialogs));
  ASSERT_TRUE(ListArchiveSummary(state, v));
  EXPECT_EQ(state.ArchiveEncrypted, 1);
  // Without names there is nothing to pack, even though a path is given.
  EXPECT_FALSE(AddWizardFiles(state, {}, {paths[0]}, false, dialogs));
}

TEST_F(ItemOps, ItemsRefusedAsBombsAreNamedInOneMessage) {
  RawItem first = DeflatedItem("first.bin", std::string(1 << 20, '\0'));
  RawItem again = first;
  again.name = "again.bin";
  // The index of first in the list given to BuildZip: both items point at the same stored data.
  // That overlap gets both refused, while good.txt is still unpacked.
  again.same_data_as = 0;
  WriteFile(ArchivePath(state), BuildZip({first, again, DeflatedItem("good.txt", "good")}));
  ArchiveRowList rows = Listed();
  ExtractAllItems(state, rows, progress, dialogs);
  EXPECT_EQ(ReadFile(state.WorkDir + "/good.txt"), "good");
  EXPECT_FALSE(std::filesystem::exists(state.WorkDir + "/first.bin"));
  EXPECT_FALSE(std::filesystem::exists(state.WorkDir + "/again.bin"));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  const std::string reason = ZipErrorText(ZipCode::kOverlapping);
  EXPECT_EQ(dialogs.messages[0].text,
            "These files could not be unpacked from the ZIP file:\n"
            "first.bin: " +
                reason + "\nagain.bin: " + reason);
}

TEST_F(ItemOps, SavingWhileAnotherProgramUpdatesTheArchiveSaysSo) {
  ASSERT_EQ(ZipAdd(ArchivePath(state), {Src("notes.txt", "v1")}, {}), ZipCode::kOk);
  ArchiveRowList rows = Listed();
  ExtractAllItems(state, rows, progress, dialogs);
  WriteFile(state.WorkDir + "/notes.txt", "v2");
  const std::string before = ReadFile(ArchivePath(state));
  // The test holds the lock itself and so plays the other program.
  ArchiveLock other;
  ASSERT_TRUE(other.Acquire(ArchivePath(state), 0));
  EXPECT_FALSE(SaveItemChanges(state, rows, relist, dialogs));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text,
            "ZIP error: another program is changing this ZIP file; try again when it is done");
  // A refused save must leave the archive byte for byte as it was.
  EXPECT_EQ(ReadFile(ArchivePath(state)), before);
  other.Release();
  // The same rows and working copy still serve once the lock is free, so the user's edit is not
  // lost by the refusal.
  EXPECT_TRUE(SaveItemChanges(state, rows, relist, dialogs));
}

}  // namespace
}  // namespace mimkelv
