// mimkelv-cli as a whole process: the picture module is loaded for thumbnails and for nothing
// else, so that no decode or encode run pays for QtGui at start-up; a run that loaded it ends
// cleanly.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "pictures/pics_format.h"
#include "pictures/thumbnail.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

struct ProgramRun {
  int code = -1;  // a shell's: 128 + the signal for a program killed by one
  std::string out, err;
};

// Traced, err holds the dynamic loader's list of the libraries the program loaded as well.
enum class Libraries { kUntraced, kTraced };

ProgramRun RunProgram(const TempDir& dir, const std::string& args,
                      Libraries libraries = Libraries::kUntraced) {
  const std::string out = dir.File("out.txt"), err = dir.File("err.txt");
  const std::string command =
      "cd '" + dir.path() + "' && " + (libraries == Libraries::kTraced ? "LD_DEBUG=libs " : "") +
      "'" MIMKELV_CLI_PROGRAM "' " + args + " >'" + out + "' 2>'" + err + "'";
  const int status = std::system(command.c_str());
  ProgramRun run;
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadFile(out);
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

  ProgramRun run = RunProgram(dir, "pics pack --thumbnails -o t.pics p.bmp", Libraries::kTraced);
  ASSERT_EQ(run.code, 0) << run.err.substr(0, 2000);
  EXPECT_TRUE(LoadedQtGui(run));
  EXPECT_EQ(ReadFile(dir.File("t.pics")).substr(12, 3), "abc");  // the kind with thumbnails

  for (const char* args :
       {"encode --mime -o p.mime p.bmp", "decode -d out p.mime", "pics pack -o x.pics p.bmp"}) {
    if (std::string(args).starts_with("decode")) std::filesystem::create_directory(dir.File("out"));
    run = RunProgram(dir, args, Libraries::kTraced);
    EXPECT_EQ(run.code, 0) << args << "\n" << run.err.substr(0, 2000);
    EXPECT_FALSE(LoadedQtGui(run)) << args;
  }
  EXPECT_EQ(ReadFile(dir.File("out/p.bmp")), SmallBmp());
}

// Thumbnails are made on every core and through Qt, which starts threads and keeps state of its
// own; all of it must be gone, in the right order, before the program's exit handlers tear Qt
// down. A fault there corrupts the heap at exit in only some runs, after the file is complete:
// hence many pictures, to keep every worker busy, and several runs, each of which must end well.
TEST(CliProgram, EveryPackWithThumbnailsEndsCleanly) {
  TempDir dir;
  const std::string dc = MIMKELV_TEST_DATA "/pictures/dc/";
  // Readable JPEGs of every sort the test data has: subsamplings, grey, restarts, one at 1/8.
  const char* const sources[] = {"magick-420.jpg",
                                 "magick-422.jpg",
                                 "magick-440.jpg",
                                 "magick-444.jpg",
                                 "magick-grey.jpg",
                                 "magick-420-1001x777.jpg",
                                 "cjpeg-rgb.jpg",
                                 "cjpeg-restart-rows.jpg",
                                 "cjpeg-restart-blocks.jpg",
                                 "pil-420-optimized.jpg",
                                 "pil-422.jpg"};
  constexpr std::size_t kPictures = 64;
  std::string names, listing;
  for (std::size_t i = 0; i < kPictures; ++i) {
    const char* const source = sources[i % std::size(sources)];
    const std::string bytes = ReadFile(dc + source);
    ASSERT_FALSE(bytes.empty()) << source;
    const std::string name = "photo" + std::to_string(i) + ".jpg";
    WriteFile(dir.File(name), bytes);
    names += " " + name;
    listing += std::to_string(bytes.size()) + "\t" + name + "\n";
  }
  listing += std::to_string(kPictures) + " pictures, with thumbnails\n";

  for (int run = 0; run < 8; ++run) {
    const std::string out = "run" + std::to_string(run) + ".pics";
    const ProgramRun pack = RunProgram(dir, "pics pack --thumbnails -o " + out + names);
    ASSERT_EQ(pack.code, 0) << "run " << run << ": " << pack.err;
    EXPECT_EQ(pack.out, out + "\n");
    EXPECT_EQ(pack.err, "");

    const ProgramRun list = RunProgram(dir, "pics list " + out);
    ASSERT_EQ(list.code, 0) << list.err;
    EXPECT_EQ(list.out, listing);
    // Each picture got its bitmap, not the blank field of one that could not be read.
    const std::string file = ReadFile(dir.File(out));
    for (std::size_t j = 0; j < kPictures; ++j) {
      const std::size_t field = kPicsHeaderSize + j * kPicsStrideWithThumbnails + kPicsRecordSize;
      ASSERT_EQ(file.substr(field, 2), "BM") << "run " << run << ", picture " << j;
    }
  }
}

}  // namespace
}  // namespace mimkelv
