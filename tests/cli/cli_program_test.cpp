// mimkelv-cli as a whole process: the picture module is loaded for thumbnails and for nothing
// else, so that no decode or encode run pays for QtGui at start-up.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "pictures/thumbnail.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

struct ProgramRun {
  int code = -1;
  std::string err;  // with the dynamic loader's list of the libraries it loaded
};

ProgramRun RunProgram(const TempDir& dir, const std::string& args) {
  const std::string err = dir.File("err.txt");
  const std::string command = "cd '" + dir.path() +
                              "' && LD_DEBUG=libs '" MIMKELV_CLI_PROGRAM "' " + args +
                              " >/dev/null 2>'" + err + "'";
  const int status = std::system(command.c_str());
  ProgramRun run;
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = ReadFile(err);
  return run;
}

bool LoadedQtGui(const ProgramRun& run) { return run.err.find("libQt6Gui") != std::string::npos; }

std::string SmallBmp() {
  return EncodeBmp24(Picture{2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu}});
}

TEST(CliProgram, LoadsThePictureModuleOnlyForThumbnails) {
  TempDir dir;
  WriteFile(dir.File("p.bmp"), SmallBmp());

  ProgramRun run = RunProgram(dir, "pics pack --thumbnails -o t.pics p.bmp");
  ASSERT_EQ(run.code, 0) << run.err.substr(0, 2000);
  EXPECT_TRUE(LoadedQtGui(run));
  EXPECT_EQ(ReadFile(dir.File("t.pics")).substr(12, 3), "abc");  // the kind with thumbnails

  for (const char* args :
       {"encode --mime -o p.mime p.bmp", "decode -d out p.mime", "pics pack -o x.pics p.bmp"}) {
    if (std::string(args).starts_with("decode")) std::filesystem::create_directory(dir.File("out"));
    run = RunProgram(dir, args);
    EXPECT_EQ(run.code, 0) << args << "\n" << run.err.substr(0, 2000);
    EXPECT_FALSE(LoadedQtGui(run)) << args;
  }
  EXPECT_EQ(ReadFile(dir.File("out/p.bmp")), SmallBmp());
}

}  // namespace
}  // namespace mimkelv
