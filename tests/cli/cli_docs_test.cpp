// The man page and the bash completion made at build time from the option tables: the page
// reads with man and shows every form; the completion offers what each command takes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_forms.h"
#include "support/temp_dir.h"

namespace mimkelv::cli {
namespace {

using mimkelv::testing::ReadFile;
using mimkelv::testing::TempDir;
using mimkelv::testing::WriteFile;

// What a shell command printed on standard output, and whether it exited 0.
std::string Output(const std::string& command, bool* ok = nullptr) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  const int status = ::pclose(pipe);
  if (ok) *ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return out;
}

bool Have(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(CliManPage, ReadsWithManAndShowsEveryForm) {
  if (!Have("man") || !Have("groff")) GTEST_SKIP() << "man or groff is not installed";
  bool ok = false;
  // groff's warnings go to standard output here, the page itself nowhere.
  const std::string warnings =
      Output("groff -man -Tutf8 -ww -z '" MIMKELV_CLI_MAN_PAGE "' 2>&1", &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(warnings, "");
  // Wide enough that no form is broken over two lines.
  const std::string page = Output(
      "MANWIDTH=200 MAN_KEEP_FORMATTING= man -l '" MIMKELV_CLI_MAN_PAGE "' 2>/dev/null", &ok);
  ASSERT_TRUE(ok);
  EXPECT_NE(page.find("MIMKELV-CLI(1)"), std::string::npos);
  for (const testing::CommandForms& c : testing::ContractForms()) {
    for (const std::string& form : c.forms)
      EXPECT_NE(page.find("mimkelv-cli " + form + "\n"), std::string::npos) << form;
  }
  for (const char* text : {"--quiet", "--version", "EXIT STATUS", "--password-stdin"})
    EXPECT_NE(page.find(text), std::string::npos) << text;
}

// What the completion offers for line (the word being completed last, empty after a space),
// sorted, in dir.
std::vector<std::string> Completions(const std::string& dir, const std::string& line) {
  std::vector<std::string> words;
  std::istringstream split(line);
  for (std::string w; split >> w;) words.push_back(w);
  if (line.back() == ' ') words.push_back("");
  std::string array;
  for (const std::string& w : words) array += " '" + w + "'";
  const std::string script = "cd '" + dir +
                             "' && source '" MIMKELV_CLI_COMPLETION "' && COMP_WORDS=(" + array +
                             ") && COMP_CWORD=" + std::to_string(words.size() - 1) +
                             " && _mimkelv_cli && for w in \"${COMPREPLY[@]}\"; do echo \"$w\"; "
                             "done";
  std::istringstream out(Output("bash -c \"$(cat <<'EOS'\n" + script + "\nEOS\n)\""));
  std::vector<std::string> offered;
  for (std::string w; std::getline(out, w);) offered.push_back(w);
  std::sort(offered.begin(), offered.end());
  return offered;
}

TEST(CliCompletion, OffersTheCommandsActionsOptionsAndFilesEachPlaceTakes) {
  if (!Have("bash")) GTEST_SKIP() << "bash is not installed";
  TempDir dir;
  WriteFile(dir.File("a.zip"), "");
  WriteFile(dir.File("b.txt"), "");
  WriteFile(dir.File("-x"), "");
  std::filesystem::create_directory(dir.File("sub"));
  using V = std::vector<std::string>;
  const V files = {"-x", "a.zip", "b.txt", "sub"};
  const struct {
    std::string line;
    V offered;
  } cases[] = {
      {"mimkelv-cli ", {"decode", "encode", "htx", "merge", "par2", "pics", "zip"}},
      {"mimkelv-cli --v", {"--version"}},
      {"mimkelv-cli zip ", {"add", "delete", "extract", "list"}},
      {"mimkelv-cli zip e", {"extract"}},
      {"mimkelv-cli zip extract --", {"--help", "--password-stdin", "--quiet"}},
      {"mimkelv-cli zip extract -d ", {"sub"}},
      {"mimkelv-cli zip extract ", files},
      {"mimkelv-cli zip extract -d sub a", {"a.zip"}},  // the value of -d is no operand
      {"mimkelv-cli zip extract a.zip ", {}},           // item names are not files here
      {"mimkelv-cli zip delete a.zip b", {}},
      {"mimkelv-cli encode --",
       {"--binhex", "--help", "--mime", "--quiet", "--uue", "--xxe", "--yenc"}},
      {"mimkelv-cli merge -o ", files},
      {"mimkelv-cli decode -- -", {"-x"}},
      {"mimkelv-cli pics list a.zip ", {}},
      {"mimkelv-cli htx album --titles b", {"b.txt"}},
      {"mimkelv-cli pics unpack -d s", {"sub"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Completions(dir.path(), c.line), c.offered) << c.line;
}

}  // namespace
}  // namespace mimkelv::cli
