// mimkelv-cli's command line itself: --help on every command and action, --version, the one
// wording of usage errors, and "--" before operands that look like options.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/cli_forms.h"
#include "cli/cli_run.h"
#include "support/temp_dir.h"

namespace mimkelv::cli {
namespace {

using mimkelv::testing::ReadFile;
using mimkelv::testing::TempDir;
using mimkelv::testing::WriteFile;
using testing::CliResult;
using testing::RunCliCaptured;

// Joins with single spaces and no quoting; an empty list gives an empty string. Besides labelling
// failures it builds the keys for the coverage test below, where the path {"zip", "add"} has to
// become "zip add".
std::string Joined(const std::vector<std::string>& words) {
  std::string s;
  for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
  return s;
}

TEST(CliUsage, EveryCommandAndActionAnswersHelpWithItsForms) {
  for (const testing::CommandForms& c : testing::ContractForms()) {
    for (const char* help : {"--help", "-h"}) {
      // The path is a command such as {"zip"} or a command with its action such as {"zip", "add"};
      // the help option comes right after it.
      std::vector<std::string> args = c.path;
      args.push_back(help);
      SCOPED_TRACE(Joined(args));
      const CliResult r = RunCliCaptured(args);
      EXPECT_EQ(r.code, 0);
      EXPECT_EQ(r.err, "");
      // rfind with position 0 checks that the output starts with the usage line, and c.forms[0]
      // makes the order of the forms part of the contract. The newline in each search keeps a form
      // from matching as the mere beginning of a longer one.
      EXPECT_EQ(r.out.rfind("usage: mimkelv-cli " + c.forms[0] + "\n", 0), 0u) << r.out;
      for (const std::string& form : c.forms)
        EXPECT_NE(r.out.find("mimkelv-cli " + form + "\n"), std::string::npos) << form;
      // An action's help names its options, the common ones among them.
      if (c.forms.size() == 1) {
        // A single form means a command without actions or one action of a command. A command with
        // several forms, such as zip, only lists its actions and isn't required to show options.
        EXPECT_NE(r.out.find("--quiet"), std::string::npos);
      }
    }
  }
}

TEST(CliUsage, TheContractFormsCoverEveryCommandAndAction) {
  std::set<std::string> covered;
  for (const testing::CommandForms& c : testing::ContractForms()) covered.insert(Joined(c.path));
  std::set<std::string> commands;
  // Walks the program's own table two levels deep and adds a command as well as each of its
  // actions, so zip gives "zip", "zip list", "zip add" and so on. Comparing whole sets works in
  // both directions: a command added without a form fails, and so does a form whose command is
  // gone.
  for (const CommandTable& c : ProgramTable().actions) {
    commands.insert(c.name);
    for (const CommandTable& a : c.actions) commands.insert(c.name + " " + a.name);
  }
  EXPECT_EQ(covered, commands);
}

TEST(CliUsage, TheProgramsHelpListsEveryFormAndVersionPrintsTheVersion) {
  const CliResult help = RunCliCaptured({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.err, "");
  for (const testing::CommandForms& c : testing::ContractForms()) {
    // The two leading spaces and the newline pin a form to a line of its own in the list.
    for (const std::string& form : c.forms)
      EXPECT_NE(help.out.find("  mimkelv-cli " + form + "\n"), std::string::npos) << form;
  }
  const CliResult version = RunCliCaptured({"--version"});
  EXPECT_EQ(version.code, 0);
  // The version macro is joined to its neighbours by the compiler, so it has to be defined as a
  // string literal, quotes included.
  EXPECT_EQ(version.out, "mimkelv-cli " MIMKELV_PROJECT_VERSION "\n");
  EXPECT_EQ(version.err, "");
}

// --help added to a wrong command line shows how to write it.
TEST(CliUsage, HelpWinsOverTheMistakesAroundIt) {
  // The help shown belongs to the deepest command that was recognised. "zip frobnicate --help"
  // gets as far as zip, so its help starts with zip's first form, zip list. Help also comes before
  // operands are used: missing.zip doesn't exist and still causes no error.
  const struct {
    std::vector<std::string> args;
    std::string form;
  } cases[] = {
      {{"merge", "--bogus", "--help"}, "merge [--yenc] -o OUT PART..."},
      {{"zip", "add", "--help", "missing.zip"}, "zip add [--password-stdin] ARCHIVE FILE..."},
      {{"zip", "frobnicate", "--help"}, "zip list [--password-stdin] ARCHIVE"},
      {{"pics", "--help"}, "pics pack [--thumbnails] -o OUT PICTURE..."},
  };
  for (const auto& c : cases) {
    const CliResult r = RunCliCaptured(c.args);
    EXPECT_EQ(r.code, 0) << Joined(c.args);
    EXPECT_EQ(r.out.rfind("usage: mimkelv-cli " + c.form + "\n", 0), 0u) << Joined(c.args);
    EXPECT_EQ(r.err, "") << Joined(c.args);
  }
}

// Every usage error: one line naming the command and the reason, then where the help is; exit
// 2, nothing on standard output, no file looked at (none of the names exists).
TEST(CliUsage, BadUsageHasOneWordingAndExitTwo) {
  const struct {
    std::vector<std::string> args;
    // Holds only what was recognised before the mistake: empty for an unknown command, "zip" for
    // "zip shrink", "zip list" once the action is known. The same words are used in the hint, so
    // it leads to the help that fits.
    std::string command;  // as the message names it
    // Just one reason is reported, even if several things are wrong. "pics pack --thumbnails"
    // lacks both -o and a picture, and the option is named first. An option before the action, as
    // in "zip --password-stdin list a.zip", counts as a missing action.
    std::string reason;
  } cases[] = {
      {{}, "", "missing command (decode, encode, merge, zip, htx, pics or par2)"},
      {{"frobnicate"}, "", "unknown command frobnicate"},
      {{"--bogus"}, "", "unknown option --bogus"},
      // unknown options
      {{"decode", "-x", "mail.mim"}, "decode", "unknown option -x"},
      {{"merge", "-o", "m", "a", "b", "--yEnc"}, "merge", "unknown option --yEnc"},
      {{"zip", "extract", "--password", "x", "a.zip"}, "zip extract", "unknown option --password"},
      {{"zip", "delete", "--password-stdin", "a.zip", "n"},
       "zip delete",
       "unknown option --password-stdin"},
      {{"pics", "unpack", "-x", "f"}, "pics unpack", "unknown option -x"},
      {{"pics", "list", "--thumbnails", "f"}, "pics list", "unknown option --thumbnails"},
      // missing values
      {{"decode", "-d"}, "decode", "missing DIR after -d"},
      {{"encode", "--uue", "a", "-o"}, "encode", "missing OUT after -o"},
      {{"zip", "extract", "a.zip", "-d"}, "zip extract", "missing DIR after -d"},
      {{"htx", "album", "-o", "b.htx", "p.jpg", "--titles"},
       "htx album",
       "missing FILE after --titles"},
      // missing options and operands
      {{"decode"}, "decode", "missing FILE"},
      {{"decode", "-d", "--help"}, "decode", "missing FILE"},  // a value, whatever it looks like
      {{"encode", "a"}, "encode", "missing one of --uue, --mime, --binhex, --xxe, --yenc"},
      {{"encode", "--uue", "--xxe", "a"},
       "encode",
       "more than one of --uue, --mime, --binhex, --xxe, --yenc"},
      {{"encode", "--uue"}, "encode", "missing FILE"},
      {{"merge", "a", "b"}, "merge", "missing option -o OUT"},
      {{"merge", "-o", "m", "a"}, "merge", "missing PART (at least 2 are needed)"},
      {{"zip"}, "zip", "missing action (list, add, extract or delete)"},
      {{"zip", "--password-stdin", "list", "a.zip"},
       "zip",
       "missing action (list, add, extract or delete)"},
      {{"zip", "list"}, "zip list", "missing ARCHIVE"},
      {{"zip", "add", "a.zip"}, "zip add", "missing FILE"},
      {{"zip", "delete", "a.zip"}, "zip delete", "missing NAME"},
      {{"pics", "pack", "--thumbnails"}, "pics pack", "missing option -o OUT"},
      {{"pics", "pack", "-o", "n.pics"}, "pics pack", "missing PICTURE"},
      {{"htx"}, "htx", "missing action (pages or album)"},
      {{"htx", "pages"}, "htx pages", "missing BOOK"},
      {{"htx", "album", "p.jpg"}, "htx album", "missing option -o OUT"},
      {{"htx", "album", "-o", "b.htx"}, "htx album", "missing PICTURE"},
      // too many operands, and unknown actions
      {{"encode", "--uue", "a", "b"}, "encode", "unexpected operand b"},
      {{"zip", "list", "a.zip", "b.zip"}, "zip list", "unexpected operand b.zip"},
      {{"pics", "list", "a", "b"}, "pics list", "unexpected operand b"},
      {{"htx", "pages", "a.htx", "--", "-b"}, "htx pages", "unexpected operand -b"},
      {{"zip", "shrink", "a.zip"}, "zip", "unknown action shrink"},
      {{"pics", "shrink", "f"}, "pics", "unknown action shrink"},
  };
  TempDir dir;
  const auto saved = std::filesystem::current_path();
  // An empty working directory: the relative names in the table can't exist there by chance, and a
  // file created by one of the commands would show up in the check after the loop.
  std::filesystem::current_path(dir.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const CliResult r = RunCliCaptured(c.args);
    const std::string program = c.command.empty() ? "mimkelv-cli" : "mimkelv-cli " + c.command;
    EXPECT_EQ(r.code, 2);
    // For "zip shrink a.zip" this is "mimkelv-cli zip: unknown action shrink" and then "Try
    // 'mimkelv-cli zip --help'.". The exact comparison rules out a second message from a later
    // step.
    EXPECT_EQ(r.err, program + ": " + c.reason + "\nTry '" + program + " --help'.\n");
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(mimkelv::testing::DirNames(dir.path()), std::vector<std::string>{});
  // Goes back before dir is destroyed, so that the process isn't left in a folder that may no
  // longer exist.
  std::filesystem::current_path(saved);
}

// After "--" every word is an operand: files whose names begin with "-" are read and written
// as any other; a lone "-" is a file name too.
TEST(CliUsage, DoubleDashEndsTheOptions) {
  TempDir dir;
  const auto saved = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  // The name must be relative: a full path would begin with "/" and never look like an option.
  WriteFile("-x", "some bytes\n");

  CliResult r = RunCliCaptured({"encode", "--uue", "-x"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "mimkelv-cli encode: unknown option -x\nTry 'mimkelv-cli encode --help'.\n");
  // Two separate rules meet here. The word after -o is taken as its value even though it begins
  // with "-", while the operand -x is accepted only because of the "--" before it.
  r = RunCliCaptured({"encode", "--uue", "-o", "-x.uue", "--", "-x"});  // a value may start so
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "-x.uue\n");

  std::filesystem::create_directory("out");
  r = RunCliCaptured({"decode", "-d", "out", "--", "-x.uue"});
  EXPECT_EQ(r.code, 0) << r.err;
  // decode prints the full path although "out" was given as a relative one. The name -x comes from
  // the encoded file, not from the name of -x.uue.
  EXPECT_EQ(r.out, dir.File("out/-x") + "\n");
  EXPECT_EQ(ReadFile("out/-x"), "some bytes\n");

  r = RunCliCaptured({"zip", "add", "a.zip", "--", "-x"});
  EXPECT_EQ(r.code, 0) << r.err;
  std::filesystem::create_directory("unzipped");
  // Here the word after "--" is the name of an archive member and not a file on disk. Unlike
  // decode, zip extract prints the path with the folder as it was typed.
  r = RunCliCaptured({"zip", "extract", "-d", "unzipped", "a.zip", "--", "-x"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "unzipped/-x\n");
  EXPECT_EQ(ReadFile("unzipped/-x"), "some bytes\n");

  // A lone "-" doesn't stand for standard input. It is looked up as a file, which isn't there, so
  // the answer is an input error without the "Try" line, though the exit code is 2 as for bad
  // usage.
  r = RunCliCaptured({"decode", "-"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "-: cannot read the file\n");
  std::filesystem::current_path(saved);
}

}  // namespace
}  // namespace mimkelv::cli
