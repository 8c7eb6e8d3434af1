/*
 * Runs the zip command against real archives and checks exit codes, messages and the files on
 * disk. Zip calls it in this process with string streams. Where separate processes, a terminal or
 * a memory measurement matter, Spawn forks a child and ExitCode collects it. The fixture gives
 * each test two small files and a private settings folder through MIMKELV_APPDIR, so the settings
 * of the machine stay out of the results. The archive does not exist until a test creates it.
 */
#include "cli/zip_command.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "archive/archive_settings.h"
#include "archive/zip_fixtures.h"
#include "support/hang_guard.h"
#include "support/temp_dir.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature, GCC through the macro further down. The tests are nested
// because a preprocessor without __has_feature could not parse the inner condition on the same
// line.
#define MIMKELV_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MIMKELV_UNDER_ASAN 1
#endif

namespace mimkelv::cli {
namespace {

using mimkelv::testing::BuildZip;
using mimkelv::testing::DeflatedItem;
using mimkelv::testing::MakeZipWithNames;
using mimkelv::testing::RawItem;
using mimkelv::testing::ReadFile;
using mimkelv::testing::TempDir;
using mimkelv::testing::WriteFile;

struct CliRun {
  int code;
  std::string out, err;
};

// The password line is handed over as the input text; without one the command sees an empty
// stream.
CliRun Zip(const std::vector<std::string>& args, const std::string& input = {}) {
  std::ostringstream out, err;
  std::istringstream in(input);
  CommandIo io{out, err};
  const int code = RunZip(args, io, in);
  return {code, out.str(), err.str()};
}

// The settings folder lies in a temporary folder of its own, so listings and default extraction in
// the working folder do not meet it. The variable is removed after each test because it belongs to
// the whole process.
class ZipCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // The mixed-case name lets the tests tell the listed form, hello.txt, from the stored one,
    // which extraction brings back.
    WriteFile(dir.File("Hello.TXT"), std::string(1000, 'h'));
    WriteFile(dir.File("b.bin"), "bbb");
    std::filesystem::create_directory(app_dir.File("app"));
    ::setenv("MIMKELV_APPDIR", app_dir.File("app").c_str(), 1);
  }
  void TearDown() override { ::unsetenv("MIMKELV_APPDIR"); }
  TempDir app_dir;
  std::string Archive() const { return dir.File("t.zip"); }
  TempDir dir;
};

TEST_F(ZipCli, AddThenListPrintsRowsAndTotals) {
  ASSERT_EQ(Zip({"add", Archive(), dir.File("Hello.TXT"), dir.File("b.bin")}).code, 0);
  const CliRun r = Zip({"list", Archive()});
  ASSERT_EQ(r.code, 0) << r.err;
  std::istringstream lines(r.out);
  std::string first, second, last;
  std::getline(lines, first);
  std::getline(lines, second);
  std::getline(lines, last);
  // date-time, compressed, uncompressed, ratio, lower-case name
  EXPECT_NE(first.find("\thello.txt"), std::string::npos);
  EXPECT_NE(first.find("\t1000\t"), std::string::npos);
  // Four tabs separate the five columns.
  EXPECT_EQ(std::count(first.begin(), first.end(), '\t'), 4);
  EXPECT_NE(second.find("\t3\t0%\tb.bin"), std::string::npos) << second;
  // The compressed total is the size of the whole archive file, headers included, and not the sum
  // of the rows. The uncompressed total is 1000 + 3.
  EXPECT_EQ(last, "2 items, " + std::to_string(std::filesystem::file_size(Archive())) +
                      " compressed, 1003 uncompressed");
}

TEST_F(ZipCli, PasswordComesFromStandardInputOnly) {
  ASSERT_EQ(Zip({"add", "--password-stdin", Archive(), dir.File("b.bin")}, "pass word\n").code, 0);
  const std::string out = dir.File("out");
  std::filesystem::create_directory(out);
  // Without the password the run must fail and leave no file at the target name, not even a
  // partial one.
  CliRun r = Zip({"extract", "-d", out, Archive()});
  EXPECT_EQ(r.code, 1);
  EXPECT_FALSE(std::filesystem::exists(out + "/b.bin"));
  // A password among the arguments counts as wrong usage, hence 2 and not 1.
  EXPECT_EQ(Zip({"extract", "--password", "x", Archive()}).code, 2);
  // The line end may be CRLF although the password was set with a bare LF; both are stripped,
  // while the space inside is part of the password.
  r = Zip({"extract", "--password-stdin", "-d", out, Archive()}, "pass word\r\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, out + "/b.bin\n");
  EXPECT_EQ(ReadFile(out + "/b.bin"), "bbb");
  EXPECT_EQ(r.err.find("pass word"), std::string::npos);
}

TEST_F(ZipCli, ExtractKeepsExistingFilesAndHostileNamesInside) {
  // Three names, three outcomes: the first loses its folders and lands inside the target, the
  // second meets an existing file and is left out, and the third has no usable name at all.
  ASSERT_TRUE(
      MakeZipWithNames(Archive(), {{"../../evil.txt", "e"}, {"b.bin", "new"}, {"..", "x"}}));
  const std::string out = dir.File("out");
  std::filesystem::create_directory(out);
  WriteFile(out + "/b.bin", "mine");
  const CliRun r = Zip({"extract", "-d", out, Archive()});
  // One file was extracted, yet the two that were left out still make the run count as failed.
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(ReadFile(out + "/b.bin"), "mine");
  EXPECT_EQ(ReadFile(out + "/evil.txt"), "e");
  EXPECT_FALSE(std::filesystem::exists(dir.File("evil.txt")));
  EXPECT_NE(r.err.find("not a safe file name"), std::string::npos);
  EXPECT_NE(r.err.find("already exists"), std::string::npos);
}

TEST_F(ZipCli, ExtractNamedItemsIntoTheArchivesDirectoryByDefault) {
  ASSERT_EQ(Zip({"add", Archive(), dir.File("Hello.TXT"), dir.File("b.bin")}).code, 0);
  // The original must go first, because the default target is the archive's own folder and
  // existing files are not replaced.
  std::filesystem::remove(dir.File("Hello.TXT"));
  // Items are matched without regard to case, and the file comes back as Hello.TXT. The unknown
  // name does not stop the found one, but it makes the exit code 1.
  const CliRun r = Zip({"extract", Archive(), "hello.txt", "none"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, dir.File("Hello.TXT") + "\n");
  EXPECT_NE(r.err.find("none"), std::string::npos);
}

TEST_F(ZipCli, DeleteAndErrors) {
  ASSERT_EQ(Zip({"add", Archive(), dir.File("Hello.TXT"), dir.File("b.bin")}).code, 0);
  // The name is matched without regard to case here too. The second delete of the same item finds
  // nothing and returns 2.
  EXPECT_EQ(Zip({"delete", Archive(), "B.BIN"}).code, 0);
  EXPECT_EQ(Zip({"list", Archive()}).out.find("b.bin"), std::string::npos);
  EXPECT_EQ(Zip({"delete", Archive(), "b.bin"}).code, 2);
  WriteFile(dir.File("junk.zip"), "not a zip");
  const CliRun r = Zip({"list", dir.File("junk.zip")});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, dir.File("junk.zip") + ": this is not a valid ZIP file\n");
  EXPECT_EQ(Zip({"list"}).code, 2);
  EXPECT_EQ(Zip({"frobnicate", Archive()}).code, 2);
  EXPECT_EQ(Zip({"add", Archive(), dir.File("missing")}).code, 2);
}

// Runs body in a child process; its exit code.
template <typename Body>
pid_t Spawn(Body body) {
  const pid_t pid = ::fork();
  // The child leaves through _exit, so it neither returns into the test framework nor runs the
  // parent's exit handlers or flushes its inherited stdio buffers. It works on a copy of the
  // parent's memory, so what it changes is lost to the test except for its exit code and files.
  if (pid == 0) ::_exit(body());
  return pid;
}

// Waits for one particular child and, on request, gives the resource usage of that child alone. A
// child ended by a signal yields -1. Call it once per child, since a collected one cannot be
// waited for again.
int ExitCode(pid_t pid, rusage* usage = nullptr) {
  int status = 0;
  rusage ignored;
  ::wait4(pid, &status, 0, usage ? usage : &ignored);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ZipCli, ConcurrentAddsFromSeveralProcessesAllArrive) {
  constexpr int kProcesses = 8;
  std::vector<std::string> names;
  for (int i = 0; i < kProcesses; ++i) {
    names.push_back("part" + std::to_string(i) + ".txt");
    // Each file has its own length and letter, so no two parts are alike.
    WriteFile(dir.File(names.back()), std::string(20000 + i, 'a' + i));
  }
  std::vector<pid_t> children;
  // All children are started before the first is waited for, so that their runs can overlap. They
  // also compete to create the archive, which does not exist yet.
  for (int i = 0; i < kProcesses; ++i)
    children.push_back(Spawn([&, i] { return Zip({"add", Archive(), dir.File(names[i])}).code; }));
  for (pid_t pid : children) EXPECT_EQ(ExitCode(pid), 0);
  std::vector<std::string> stored = mimkelv::testing::ZipNames(Archive());
  // The order of arrival is up to the scheduler. The expected names are already sorted, because
  // the part numbers have a single digit.
  std::sort(stored.begin(), stored.end());
  EXPECT_EQ(stored, names);
}

TEST_F(ZipCli, AnEmptyPasswordIsRefused) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"add", "--password-stdin", Archive(), dir.File("b.bin")},
        std::vector<std::string>{"extract", "--password-stdin", Archive()},
        std::vector<std::string>{"list", "--password-stdin", Archive()}}) {
    // A bare line end in either style and no input at all count as the same empty password. The
    // archive does not exist, yet the message is about the password, so that check comes first.
    for (const char* input : {"\n", "\r\n", ""}) {
      const CliRun r = Zip(args, input);
      EXPECT_EQ(r.code, 2) << args[0];
      EXPECT_EQ(r.err, Archive() + ": the password read from standard input is empty\n");
    }
  }
  EXPECT_FALSE(std::filesystem::exists(Archive()));
}

TEST_F(ZipCli, APasswordTypedOnATerminalIsNotShown) {
  // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test program
  // itself.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) GTEST_SKIP() << "no pseudo-terminal here: " << std::strerror(errno);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string slave = ::ptsname(master);
  const pid_t child = Spawn([&] {
    ::setsid();
    // After setsid the child has no controlling terminal, and opening this one as session leader
    // gives it one on Linux. It then takes the place of standard input.
    const int fd = ::open(slave.c_str(), O_RDWR);
    ::dup2(fd, STDIN_FILENO);
    std::ostringstream out, err;
    CommandIo io{out, err};
    // This goes through the command object and not through RunZip with a string stream, so the
    // password is read from the real standard input.
    return ZipCommand().run({"add", "--password-stdin", Archive(), dir.File("b.bin")}, io);
  });
  // Typing starts once the command has turned the terminal's echo off; a command that never
  // does fails here, however long it took.
  termios t{};
  bool echo_off = false;
  // The terminal does the echoing, so typing too early would show the password whatever the
  // command does later. The settings are polled through the master side every 10 ms up to the
  // guard's limit.
  for (int waited = 0; !echo_off && waited < testing::kHangGuardMs; waited += 10) {
    echo_off = ::tcgetattr(master, &t) == 0 && !(t.c_lflag & ECHO);
    if (!echo_off) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(echo_off) << "the terminal kept echoing";
  ASSERT_EQ(::write(master, "s3cret\n", 7), 7);
  EXPECT_EQ(ExitCode(child), 0);
  std::string shown;
  pollfd p{master, POLLIN, 0};
  char buf[256];
  // Collects what the terminal displayed. Reading ends after 100 ms of silence, or when read fails
  // because the child has closed the other side.
  while (::poll(&p, 1, 100) > 0 && (p.revents & POLLIN)) {
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;
    shown.append(buf, static_cast<std::size_t>(n));
  }
  ::close(master);
  EXPECT_EQ(shown.find("s3cret"), std::string::npos) << shown;
  const std::string out = dir.File("out");
  std::filesystem::create_directory(out);
  // Extracting with the same word proves that the typed line became the password, and without its
  // line end.
  EXPECT_EQ(Zip({"extract", "--password-stdin", "-d", out, Archive()}, "s3cret\n").code, 0);
  EXPECT_EQ(ReadFile(out + "/b.bin"), "bbb");
}

TEST_F(ZipCli, ListingStreamsItsRows) {
#ifdef MIMKELV_UNDER_ASAN
  GTEST_SKIP() << "the sanitizer's own bookkeeping hides the listing's memory";
#else
  constexpr int kMany = 200000;
  {
    // The inner block frees the items and archive bytes before the first fork. A child starts with
    // its parent's pages, so memory still held here would count towards its peak.
    std::vector<RawItem> items(kMany);
    for (int i = 0; i < kMany; ++i) items[i].name = "dir/item" + std::to_string(i) + ".txt";
    WriteFile(dir.File("many.zip"), BuildZip(items));
    WriteFile(dir.File("one.zip"), BuildZip({DeflatedItem("one.txt", "1")}));
  }
  auto list = [&](const std::string& archive, long* max_rss_kb) {
    const std::string listing = dir.File(archive + ".txt");
    // Each listing runs in its own process because peak memory is recorded per process and never
    // falls. The rows go to a file, since collecting them in a string would itself use the memory
    // being measured. The stream closes when the body returns, before _exit.
    const pid_t pid = Spawn([&] {
      std::ofstream out(listing);
      std::ostringstream err;
      CommandIo io{out, err};
      return RunZip({"list", dir.File(archive)}, io, std::cin);
    });
    rusage usage{};
    EXPECT_EQ(ExitCode(pid, &usage), 0);
    *max_rss_kb = usage.ru_maxrss;
    std::ifstream in(listing);
    return std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
  };
  long small_kb = 0, large_kb = 0;
  // One row and the line of totals. This small archive gives the baseline that the large one is
  // compared with.
  EXPECT_EQ(list("one.zip", &small_kb), 2);
  EXPECT_EQ(list("many.zip", &large_kb), kMany + 1);
  // The rows alone would take far more than this.
  EXPECT_LT(large_kb - small_kb, 16 * 1024) << small_kb << " kB against " << large_kb << " kB";
#endif
}

TEST_F(ZipCli, ExtractRefusesBombsNamingEachItem) {
  const std::string zeros(1 << 20, '\0');
  RawItem first = DeflatedItem("first.bin", zeros);
  RawItem again = first;
  again.name = "again.bin";
  // The second item points at the data of item 0 instead of having its own, so the two overlap in
  // the archive.
  again.same_data_as = 0;
  WriteFile(dir.File("bomb.zip"), BuildZip({first, again}));
  const std::string out = dir.File("out");
  std::filesystem::create_directory(out);
  const CliRun r = Zip({"extract", "-d", out, dir.File("bomb.zip")});
  EXPECT_EQ(r.code, 1);
  // The first item is refused as well, not just the one that repeats its data; nothing is printed
  // or written.
  EXPECT_EQ(r.out, "");
  for (const char* name : {"first.bin", "again.bin"})
    EXPECT_NE(r.err.find(dir.File("bomb.zip") + ": " + name + ": its data overlaps"),
              std::string::npos)
        << r.err;
  EXPECT_TRUE(std::filesystem::is_empty(out));
}

TEST_F(ZipCli, ExtractionLimitsComeFromTheSettings) {
  WriteFile(dir.File("text.zip"),
            BuildZip({DeflatedItem("text.txt", mimkelv::testing::SampleContent(4, 100000))}));
  const std::string out = dir.File("out");
  std::filesystem::create_directory(out);
  // The limits file goes into the folder named by MIMKELV_APPDIR. With a ratio of 2 the ordinary
  // sample text is already refused.
  WriteFile(app_dir.File("app/") + kZipLimitsFile, "max-ratio=2\nratio-floor=1000\n");
  CliRun r = Zip({"extract", "-d", out, dir.File("text.zip")});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("text.txt: it would unpack to more than the ratio limit allows"),
            std::string::npos)
      << r.err;
  std::filesystem::remove(app_dir.File("app/") + kZipLimitsFile);
  // With the file gone the same archive unpacks, so the limits are looked up anew for each run and
  // the built-in ones allow this text.
  r = Zip({"extract", "-d", out, dir.File("text.zip")});
  EXPECT_EQ(r.code, 0) << r.err;
}

}  // namespace
}  // namespace mimkelv::cli
