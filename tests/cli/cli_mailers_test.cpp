// mimkelv-cli decode on mail as other mailers write it (made by python's email package): mbox
// separators of every kind, base64 cut off or left without its close delimiter, damaged base64,
// attachment names in many charsets, message/external-body parts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "support/temp_dir.h"

namespace mimkelv::cli {
namespace {

using mimkelv::testing::DirNames;
using mimkelv::testing::ReadFile;
using mimkelv::testing::TempDir;

bool HavePython() { return std::system("python3 -c 'import email' >/dev/null 2>&1") == 0; }

// The cases of the script in OUT/cases, and in OUT/want/CASE what each must give.
void MakeCases(const TempDir& dir) {
  const std::string script = std::string(MIMKELV_TEST_DATA) + "/decode/make_mailer_cases.py";
  ASSERT_EQ(std::system(("python3 '" + script + "' '" + dir.path() + "'").c_str()), 0);
}

struct Case {
  const char* name;
  int code;
  const char* err;  // a part of standard error; empty: nothing printed there
};

void ExpectDecodes(const TempDir& dir, const Case& c) {
  const std::string out = dir.File("out-" + std::string(c.name));
  std::filesystem::create_directory(out);
  const testing::CliResult r =
      testing::RunCliCaptured({"decode", "-d", out, dir.File("cases/" + std::string(c.name))});
  EXPECT_EQ(r.code, c.code) << c.name << "\n" << r.err;
  if (*c.err == '\0') {
    EXPECT_EQ(r.err, "") << c.name;
  } else {
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << "\n" << r.err;
  }
  const std::string want = dir.File("want/" + std::string(c.name));
  const std::vector<std::string> names = DirNames(want);
  EXPECT_EQ(DirNames(out), names) << c.name;
  for (const std::string& name : names) {
    EXPECT_EQ(ReadFile(out + "/" + name), ReadFile(want + "/" + name)) << c.name << ": " << name;
  }
}

TEST(CliMailers, MessagesAsMailersWriteThem) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not installed";
  TempDir dir;
  MakeCases(dir);
  const Case cases[] = {
      // Separators with a Date field's date, with no date, with an empty sender; a "From " line
      // in a body followed by prose stays body.
      {"mbox-rfc2822", 0, ""},
      {"mbox-nodate", 0, ""},
      {"mbox-nosender", 0, ""},
      // No close delimiter: cut at a full line or inside a group of four is damage; padding
      // and a short last line make whole data, told with a warning.
      {"cut-at-line", 1, "half.bin: the data is incomplete, kept as"},
      {"cut-in-quantum", 1, "quantum.bin: the data is incomplete, kept as"},
      {"no-close-padded", 0, "whole.bin: no close delimiter, the data looks complete"},
      // Damage keeps what came before it.
      {"broken-close", 1, "broken.bin: damaged data (characters outside the encoding), kept as"},
      {"invalid-chars", 1, "a3.bin: damaged data (characters outside the encoding), kept as"},
      {"unknown-charset", 0,
       "caf\xC3\xA9.txt: the charset x-no-such of its name is unknown; read as UTF-8 or "
       "Windows-1252\n"},
      // A phantom header is no file.
      {"external-body", 0, ""},
  };
  for (const Case& c : cases) ExpectDecodes(dir, c);
}

TEST(CliMailers, AttachmentNamesInEveryCharset) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not installed";
  TempDir dir;
  MakeCases(dir);
  int seen = 0;
  for (const std::string& name : DirNames(dir.File("cases"))) {
    if (name.rfind("name-", 0) != 0) continue;
    ++seen;
    ExpectDecodes(dir, {name.c_str(), 0, ""});
  }
  EXPECT_GE(seen, 20);
}

}  // namespace
}  // namespace mimkelv::cli
