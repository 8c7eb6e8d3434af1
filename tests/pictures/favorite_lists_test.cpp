/*
 * Drives the favorites functions on real files in a temporary directory and compares the resulting
 * bytes, names and dialogs with fixed expectations. A list is plain text with one picture path per
 * line, so a typical test writes a list by hand, calls one function and reads the file back.
 * FakeDialogs plays the user: replies are queued in typed or answers before the call, and the
 * prompts and messages shown are recorded for checking afterwards. The copy tests share
 * CopyFixture, which feeds scripted replies to the replace question and records the targets asked
 * about.
 */
#include "pictures/favorite_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "fakes/fake_dialogs.h"
#include "base/text.h"
#include "pictures/pics_texts.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::FakeDialogs;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

TEST(AddToFavoritesList, AppendsOnceWithoutRegardToCase) {
  TempDir dir;
  FakeDialogs dialogs;
  const std::string list = dir.File("default.fpl");
  EXPECT_TRUE(AddToFavoritesList(list, "/pics", "Cat.jpg", dialogs));  // made when missing
  // The root directory already ends in a slash, so joining must not add a second one: the stored
  // line is "/root.jpg", not "//root.jpg".
  EXPECT_TRUE(AddToFavoritesList(list, "/", "root.jpg", dialogs));
  // "/PICS/" plus "cat.JPG" joins to "/PICS/cat.JPG", which equals the stored "/pics/Cat.jpg" once
  // case is ignored. The file stays as it was, and the message quotes the path as given in this
  // call, not as stored.
  EXPECT_FALSE(AddToFavoritesList(list, "/PICS/", "cat.JPG", dialogs));
  EXPECT_EQ(ReadFile(list), "/pics/Cat.jpg\r\n/root.jpg\r\n");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "/PICS/cat.JPG is already on the Favorite Pictures list.");
}

TEST(AddToFavoritesList, DuplicateTestReadsTheFirst2000Lines) {
  TempDir dir;
  FakeDialogs dialogs;
  for (int at : {1999, 2000}) {
    const std::string list = dir.File("l" + std::to_string(at) + ".fpl");
    std::string text;
    for (int i = 0; i < at; ++i) text += "/other/" + std::to_string(i) + ".jpg\r\n";
    // Appending to such a file has to end the open line first. Otherwise the two paths would run
    // together and the last entry would read "/p/a.jpg/p/a.jpg".
    WriteFile(list, text + "/p/a.jpg");  // no last line break
    const bool added = AddToFavoritesList(list, "/p", "a.jpg", dialogs);
    EXPECT_EQ(added, at == 2000) << at;
    if (added) {
      EXPECT_EQ(ReadFavoritesList(list).back(), "/p/a.jpg");
    }
    // The totals are 1999 + 1 = 2000 when the duplicate is found and 2000 + 2 = 2002 when it is
    // added, so reading a list is not held to the 2000 lines of the duplicate test.
    EXPECT_EQ(ReadFavoritesList(list).size(), static_cast<std::size_t>(at + (added ? 2 : 1)));
  }
}

TEST(RemoveFromFavoritesList, RemovesEveryEqualLineAndKeepsTheRest) {
  TempDir dir;
  const std::string list = dir.File("l.fpl");
  // The first and third lines differ only in case and both have to go. The comma path and the
  // empty line between them and the rest must survive.
  std::string text = "/p/A.jpg\r\n/q/b,c.jpg\r\n/p/a.jpg\r\n\r\n";
  // Longer than any bound of the old reader, and a line longer than an entry can be.
  for (int i = 0; i < 3000; ++i) text += "/many/" + std::to_string(i) + ".jpg\r\n";
  const std::string long_line(100000, 'z');
  // The last line is left open on purpose: the rewritten file closes it with "\r\n", which is the
  // one difference expected in the kept lines.
  text += long_line + "\r\n/last.jpg";
  WriteFile(list, text);
  ASSERT_TRUE(RemoveFromFavoritesList(list, "/p/a.JPG"));
  std::string want = "/q/b,c.jpg\r\n\r\n";
  for (int i = 0; i < 3000; ++i) want += "/many/" + std::to_string(i) + ".jpg\r\n";
  want += long_line + "\r\n/last.jpg\r\n";
  EXPECT_EQ(ReadFile(list), want);
  // The directory holds just the list afterwards, so a rewrite that goes through a work file must
  // not leave it behind.
  EXPECT_EQ(testing::DirNames(dir.path()), std::vector<std::string>{"l.fpl"});
  // A missing list is made empty.
  EXPECT_TRUE(RemoveFromFavoritesList(dir.File("new.fpl"), "/x"));
  EXPECT_EQ(ReadFile(dir.File("new.fpl")), "");
}

TEST(ReadFavoritesList, BoundedAndWholeLines) {
  TempDir dir;
  const std::string list = dir.File("l.fpl");
  // Four entries separated by "\r\n", "\n" and "\r", the last one unterminated. Each kind of break
  // ends a line, and "\r\n" counts as one break, or an empty entry would appear after the first.
  WriteFile(list, "/a,b.jpg\r\n" + std::string(10000, 'y') + "\n/c.jpg\r/d.jpg");
  const auto lines = ReadFavoritesList(list);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "/a,b.jpg");
  // An overlong line is cut to kMaxEntryLength and its remainder is dropped. If the rest were read
  // as further entries, the count above would exceed 4 and "/c.jpg" would not be at index 2.
  EXPECT_EQ(lines[1].size(), kMaxEntryLength);
  EXPECT_EQ(lines[2], "/c.jpg");
  EXPECT_EQ(lines[3], "/d.jpg");
  // The second argument caps the number of entries returned, here 2 of the 4.
  EXPECT_EQ(ReadFavoritesList(list, 2).size(), 2u);
}

// Blank lines add nothing to the count, a comma does not split an entry, and an unterminated last
// line counts. One picture takes the singular wording.
TEST(FavoritesCountText, CountsNonEmptyLines) {
  TempDir dir;
  const struct {
    const char* content;
    const char* text;
  } cases[] = {{"", "No pictures on the list"},
               {"\r\n\r\n", "No pictures on the list"},
               {"/a.jpg\r\n", "1 picture on the list"},
               {"/a.jpg\r\n\r\n/b.jpg\r\n", "2 pictures on the list"},
               {"/a.jpg\r\n/b.jpg\r\n/c,d.jpg", "3 pictures on the list"}};
  for (const auto& c : cases) {
    WriteFile(dir.File("l.fpl"), c.content);
    EXPECT_EQ(FavoritesCountText(CountFavorites(dir.File("l.fpl"))), c.text) << c.content;
  }
}

TEST(FavoriteListNames, ListsWithoutTheirExtension) {
  TempDir dir;
  // Only the first two qualify: ".fpl" has no name before the extension, and the last extension of
  // "x.fpl.bak" is ".bak". The expected order also differs from the order of creation here.
  for (const char* name : {"default.fpl", "Beach.fpl", "notes.txt", ".fpl", "x.fpl.bak"})
    WriteFile(dir.File(name), "");
  EXPECT_EQ(FavoriteListNames(dir.path()), (std::vector<std::string>{"Beach", "default"}));
}

TEST(CreateFavoritesList, MakesNewKeepsExistingRefusesBadNames) {
  TempDir dir;
  FakeDialogs dialogs;
  WriteFile(dir.File("old.fpl"), "/p/a.jpg\r\n");
  // Consumed one per call: a new name, an existing name, an empty entry and a cancelled prompt. An
  // existing list is returned by name with its content untouched; the last two give nullopt
  // without a message.
  dialogs.typed = {std::string("trip"), std::string("old"), std::string(""), std::nullopt};
  EXPECT_EQ(CreateFavoritesList(dir.path(), dialogs), "trip");
  EXPECT_EQ(CreateFavoritesList(dir.path(), dialogs), "old");
  EXPECT_EQ(CreateFavoritesList(dir.path(), dialogs), std::nullopt);
  EXPECT_EQ(CreateFavoritesList(dir.path(), dialogs), std::nullopt);
  EXPECT_EQ(ReadFile(dir.File("old.fpl")), "/p/a.jpg\r\n");
  EXPECT_TRUE(std::filesystem::exists(dir.File("trip.fpl")));
  ASSERT_EQ(dialogs.inputs.size(), 4u);
  EXPECT_EQ(dialogs.inputs[0].text,
            "Enter a name for the new Favorite Pictures List you wish to create.");
  EXPECT_EQ(dialogs.inputs[0].title, "New Favorites List");
  EXPECT_TRUE(dialogs.messages.empty());

  // Names that cannot be one plain file name: with a slash, blank, made of dots and spaces, with a
  // control character, or too long. 260 characters exceed the 255 bytes that common file systems
  // allow for a name, even before the extension.
  for (const std::string& bad : std::vector<std::string>{"../up", "a/b", "  ", "..", ". .", std::string("x\ty"),
                                std::string(260, 'n')}) {
    dialogs.typed = {bad};
    EXPECT_EQ(CreateFavoritesList(dir.path(), dialogs), std::nullopt) << bad;
  }
  // The first four calls showed no message, so 7 means exactly one for each refused name.
  EXPECT_EQ(dialogs.messages.size(), 7u);
  EXPECT_EQ(testing::DirNames(dir.path()), (std::vector<std::string>{"old.fpl", "trip.fpl"}));
  // "../up" joined to the directory unchecked would have landed in its parent.
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/../up.fpl"));
}

TEST(DeleteFavoritesList, YesDeletesNoKeeps) {
  TempDir dir;
  FakeDialogs dialogs;
  WriteFile(dir.File("trip.fpl"), "");
  // The replies are used in this order, so the first call is declined and leaves the file for the
  // second.
  dialogs.answers = {Answer::kNo, Answer::kYes};
  EXPECT_FALSE(DeleteFavoritesList(dir.path(), "trip", dialogs));
  EXPECT_TRUE(std::filesystem::exists(dir.File("trip.fpl")));
  EXPECT_TRUE(DeleteFavoritesList(dir.path(), "trip", dialogs));
  EXPECT_FALSE(std::filesystem::exists(dir.File("trip.fpl")));
  // An empty name is turned down before asking, which is why the count of questions stays at 2.
  EXPECT_FALSE(DeleteFavoritesList(dir.path(), "", dialogs));
  ASSERT_EQ(dialogs.questions.size(), 2u);
  EXPECT_EQ(dialogs.questions[0].text,
            "    Are you sure you wish to delete this Favorite list called trip ?");
  EXPECT_EQ(dialogs.last_icon, Icon::kQuestion);
}

// Shared setup for the copy tests: source folders a and b, a target folder and a list path. dir
// has to stay the first member, because target and list are initialized from it and members are
// initialized in declaration order.
struct CopyFixture {
  TempDir dir;
  std::string target = dir.File("target");
  std::string list = dir.File("l.fpl");
  FakeDialogs dialogs;
  std::vector<std::string> asked;
  CopyFixture() {
    std::filesystem::create_directories(dir.File("a"));
    std::filesystem::create_directories(dir.File("b"));
    std::filesystem::create_directories(target);
  }
  // answers is taken by value, so the callback can use up its own copy from the front. asked
  // belongs to the fixture and keeps growing over several calls.
  CopyFavoritesResult Copy(std::vector<ReplaceAnswer> answers) {
    return CopyFavoritesToDirectory(
        list, target,
        [&](const std::string& t) {
          asked.push_back(t);
          // When the script runs out the reply is kNo, so an unexpected question replaces nothing
          // but still shows up in asked.
          const ReplaceAnswer a = answers.empty() ? ReplaceAnswer::kNo : answers.front();
          if (!answers.empty()) answers.erase(answers.begin());
          return a;
        },
        dialogs);
  }
};

TEST(CopyFavoritesToDirectory, SameNameLaterEntryStaysCommaPathIsOneEntry) {
  CopyFixture f;
  WriteFile(f.dir.File("a/x.jpg"), "first");
  WriteFile(f.dir.File("b/x.jpg"), "second");
  WriteFile(f.dir.File("a/c,d.jpg"), "comma");
  // Two entries share the name x.jpg, with an empty line before the second. The question concerns
  // files that were in the target before the copy, so the second entry overwrites the first one's
  // copy without asking.
  WriteFile(f.list, f.dir.File("a/x.jpg") + "\r\n" + f.dir.File("a/c,d.jpg") + "\r\n\r\n" +
                        f.dir.File("b/x.jpg") + "\r\n");
  const auto result = f.Copy({});
  EXPECT_TRUE(result.failed.empty());
  EXPECT_TRUE(f.asked.empty());
  EXPECT_EQ(ReadFile(f.target + "/x.jpg"), "second");
  EXPECT_EQ(ReadFile(f.target + "/c,d.jpg"), "comma");
  EXPECT_TRUE(f.dialogs.messages.empty());
}

TEST(CopyFavoritesToDirectory, FilesThereBeforeAreReplacedOnlyWhenAllowed) {
  const struct {
    std::vector<ReplaceAnswer> answers;
    const char* want_p;
    const char* want_q;
    std::size_t questions;
  } cases[] = {
      {{ReplaceAnswer::kNo, ReplaceAnswer::kNo}, "old p", "old q", 2},
      {{ReplaceAnswer::kYes, ReplaceAnswer::kNo}, "new p", "old q", 2},
      {{ReplaceAnswer::kYesToAll}, "new p", "new q", 1},
  };
  for (const auto& c : cases) {
    CopyFixture f;
    WriteFile(f.dir.File("a/p.jpg"), "new p");
    WriteFile(f.dir.File("a/q.jpg"), "new q");
    WriteFile(f.target + "/p.jpg", "old p");
    WriteFile(f.target + "/q.jpg", "old q");
    WriteFile(f.list, f.dir.File("a/p.jpg") + "\r\n" + f.dir.File("a/q.jpg") + "\r\n");
    f.Copy(c.answers);
    EXPECT_EQ(ReadFile(f.target + "/p.jpg"), c.want_p);
    EXPECT_EQ(ReadFile(f.target + "/q.jpg"), c.want_q);
    EXPECT_EQ(f.asked.size(), c.questions);
  }
}

TEST(CopyFavoritesToDirectory, AFailureIsNamedOnceAndTheRestCopied) {
  CopyFixture f;
  WriteFile(f.dir.File("a/ok.jpg"), "ok");
  WriteFile(f.dir.File("a/ok2.jpg"), "ok2");
  // The unreadable entry sits in the middle to show that later entries are still copied. "/a/.."
  // ends in "..", which gives no file name to copy to, and counts as a failure too.
  WriteFile(f.list, f.dir.File("a/ok.jpg") + "\r\n" + f.dir.File("a/gone.jpg") + "\r\n" +
                        f.dir.File("a/ok2.jpg") + "\r\n/a/..\r\n");
  const auto result = f.Copy({});
  EXPECT_EQ(result.copied.size(), 2u);
  EXPECT_EQ(ReadFile(f.target + "/ok2.jpg"), "ok2");
  // Both failures are gathered into a single message instead of one dialog per file.
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_NE(f.dialogs.messages[0].text.find(f.dir.File("a/gone.jpg")), std::string::npos);
  EXPECT_NE(f.dialogs.messages[0].text.find("/a/.."), std::string::npos);
  EXPECT_EQ(testing::DirNames(f.target), (std::vector<std::string>{"ok.jpg", "ok2.jpg"}));
}

TEST(CopyFavoritesToDirectory, ANameRefusedOnceIsSkippedForEveryEntryOfIt) {
  CopyFixture f;
  WriteFile(f.dir.File("a/x.jpg"), "a");
  WriteFile(f.dir.File("b/x.jpg"), "b");
  WriteFile(f.dir.File("a/y.jpg"), "y");
  WriteFile(f.target + "/x.jpg", "there before");
  // x.jpg comes up twice with another file in between. The refusal of the first entry has to be
  // remembered by target name, so that b/x.jpg neither asks again nor overwrites the old file.
  WriteFile(f.list, f.dir.File("a/x.jpg") + "\r\n" + f.dir.File("a/y.jpg") + "\r\n" +
                        f.dir.File("b/x.jpg") + "\r\n");
  const auto result = f.Copy({ReplaceAnswer::kNo});
  EXPECT_EQ(f.asked, (std::vector<std::string>{f.target + "/x.jpg"}));
  EXPECT_EQ(ReadFile(f.target + "/x.jpg"), "there before");
  EXPECT_EQ(result.copied, (std::vector<std::string>{f.target + "/y.jpg"}));
  // A refused replacement is the user's choice and not a failure, so it is not reported.
  EXPECT_TRUE(f.dialogs.messages.empty());
}

TEST(CopyFavoritesToDirectory, ThePlanAsksBeforeAnyCopyAndTheRunReportsEachStep) {
  CopyFixture f;
  WriteFile(f.dir.File("a/p.jpg"), "p");
  WriteFile(f.dir.File("a/q.jpg"), "q");
  WriteFile(f.target + "/q.jpg", "old q");
  WriteFile(f.list, f.dir.File("a/p.jpg") + "\r\n" + f.dir.File("a/q.jpg") + "\r\n");
  // Planning settles each question up front and running only carries out the steps. p.jpg is new
  // to the target and gets no question; q.jpg is there already, so its step is marked as
  // replacing.
  const FavoritesCopyPlan plan = PlanFavoritesCopy(f.list, f.target, [&](const std::string& t) {
    // Nothing is copied while the questions are asked.
    EXPECT_FALSE(std::filesystem::exists(f.target + "/p.jpg"));
    f.asked.push_back(t);
    return ReplaceAnswer::kYes;
  });
  ASSERT_EQ(plan.steps.size(), 2u);
  EXPECT_FALSE(plan.steps[0].replace_existing);
  EXPECT_TRUE(plan.steps[1].replace_existing);
  std::vector<std::size_t> done;
  std::vector<std::string> seen;
  // The callback gets a count starting at 1. seen is overwritten on each call and ends up as the
  // listing from the last report, when both files must be in place and no work file is left.
  const auto result = RunFavoritesCopy(plan, [&](std::size_t n) {
    done.push_back(n);
    seen = testing::DirNames(f.target);
  });
  EXPECT_EQ(done, (std::vector<std::size_t>{1, 2}));
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"p.jpg", "q.jpg"}));
  EXPECT_EQ(ReadFile(f.target + "/q.jpg"), "q");
  EXPECT_EQ(result.copied.size(), 2u);
}

TEST(CopyFavoritesToDirectory, TheReplaceQuestionOffersYesNoAndYesToAll) {
  const struct {
    Answer answer;
    ReplaceAnswer want;
  } cases[] = {{Answer::kYes, ReplaceAnswer::kYes},
               {Answer::kNo, ReplaceAnswer::kNo},
               {Answer::kYesToAll, ReplaceAnswer::kYesToAll},
               {Answer::kCancel, ReplaceAnswer::kNo}};
  for (const auto& c : cases) {
    FakeDialogs dialogs;
    dialogs.answers.push_back(c.answer);
    EXPECT_EQ(AskReplaceThroughDialogs("/t/x.jpg", dialogs), c.want);
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].text,
              "/t/x.jpg was already in this directory before the copy. Replace it?");
    EXPECT_EQ(dialogs.last_buttons, Buttons::kYesNoYesToAll);
    // No is the preselected button, so confirming without reading keeps the old file.
    EXPECT_EQ(dialogs.last_default, Answer::kNo);
  }
}

TEST(CreateDirectoryHere, MakesOnePlainNameOrShowsTheSystemsErrorText) {
  // Cancel and an empty entry end silently. Refused names show the text of a system error: "File
  // exists" for a taken name, "Invalid argument" for one that is not plain.
  const struct {
    std::optional<std::string> typed;
    bool made;
    const char* message;  // nullptr: none
  } cases[] = {
      {std::nullopt, false, nullptr},
      {"", false, nullptr},
      {"New Pics", true, nullptr},
      {"old", false, "File exists"},
      {"a/b", false, "Invalid argument"},
      {"..", false, "Invalid argument"},
      {"tab\there", false, "Invalid argument"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("Shown"));
    std::filesystem::create_directory(dir.File("Shown/old"));
    // With Shown/a present, creating "a/b" would succeed at the system level. The refusal
    // therefore has to come from the check of the name itself.
    std::filesystem::create_directory(dir.File("Shown/a"));
    FakeDialogs dialogs;
    dialogs.typed.push_back(c.typed);
    const auto made = CreateDirectoryHere(dir.File("Shown"), dialogs);
    ASSERT_EQ(dialogs.inputs.size(), 1u);
    // The prompt shows the path in lower case, while the path returned on success keeps its own
    // case.
    EXPECT_EQ(dialogs.inputs[0].text, "What would you like to call the new directory to create in " +
                                          ToLowerAscii(dir.File("Shown")) + "?");
    EXPECT_EQ(made.has_value(), c.made) << c.typed.value_or("(cancel)");
    if (made) {
      EXPECT_EQ(*made, dir.File("Shown/" + *c.typed));
      EXPECT_TRUE(std::filesystem::is_directory(*made));
    }
    if (c.message) {
      ASSERT_EQ(dialogs.messages.size(), 1u) << *c.typed;
      EXPECT_EQ(dialogs.messages[0].text, c.message);
    } else {
      EXPECT_TRUE(dialogs.messages.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("Shown/a/b")));
  }
}

}  // namespace
}  // namespace mimkelv
