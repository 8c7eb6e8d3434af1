/*
 * Runs the command tail parser over a table of inputs and checks the five results it gives, then
 * checks how separate program arguments become such a tail. The rows fix the grammar: switches
 * match in lower case, and what is left after them is one path, spaces included.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace mimkelv {
namespace {

// An outer quote goes even when only one end has it, while quotes inside a path stay. Order
// matters for switches: "/un /vi /x/a.zip" sets both flags, but "/vi /un /x/a.zip" sets only the
// view flag and leaves "/un /x/a.zip" as the path.
TEST(ParseCommandTailTest, Table) {
  struct Case {
    std::string tail;
    bool none, create, open, view;
    std::string path;
  } cases[] = {
      {"", true, false, false, false, ""},
      {"?", true, false, false, false, ""},
      {"/x/a.mim\"", false, false, false, false, "/x/a.mim"},
      {"\"/x/a b.mim\"", false, false, false, false, "/x/a b.mim"},
      {"\"/x/a.mim", false, false, false, false, "/x/a.mim"},
      {"/x/my \"best\" file.mim", false, false, false, false, "/x/my \"best\" file.mim"},
      {"/x/a b c.mim", false, false, false, false, "/x/a b c.mim"},
      {"/ue", false, true, false, false, ""},
      {"/ue /x/a.zip", false, true, false, false, ""},
      {"/UE", false, false, false, false, "/UE"},
      {"/un /x/a.zip", false, false, true, false, "/x/a.zip"},
      {"/vi /x/a.zip", false, false, false, true, "/x/a.zip"},
      {"/un /vi /x/a.zip", false, false, true, true, "/x/a.zip"},
      {"/vi /un /x/a.zip", false, false, false, true, "/un /x/a.zip"},
      {"/un \"/x/a b.zip\"", false, false, true, false, "/x/a b.zip"},
      {"/un", false, false, true, false, ""},
  };
  for (const auto& c : cases) {
    const CommandLine cl = ParseCommandTail(c.tail);
    EXPECT_EQ(cl.no_command_file, c.none) << c.tail;
    EXPECT_EQ(cl.create_panel, c.create) << c.tail;
    EXPECT_EQ(cl.open_archive, c.open) << c.tail;
    EXPECT_EQ(cl.view_only, c.view) << c.tail;
    EXPECT_EQ(cl.path, c.path) << c.tail;
  }
}

TEST(ParseCommandTailTest, ArgumentsJoinIntoOneTail) {
  const char* argv[] = {"mimkelv", "/x/a", "b.mim"};
  EXPECT_EQ(CommandTailFromArguments(3, argv), "/x/a b.mim");
  EXPECT_EQ(CommandTailFromArguments(1, argv), "");
}

}  // namespace
}  // namespace mimkelv
