// The progress line of long work: drawn on standard error when it is a terminal, never on a
// pipe, never with --quiet; output and messages are never mixed into it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/console_progress.h"
#include "support/hang_guard.h"
#include "support/temp_dir.h"

namespace mimkelv::cli {
namespace {

using mimkelv::testing::ReadFile;
using mimkelv::testing::TempDir;
using mimkelv::testing::WriteFile;

TEST(ConsoleProgress, OutputAndMessagesClearTheLineFirstAndTheEndClearsIt) {
  // Both streams into one buffer, as both reach one terminal.
  std::ostringstream terminal;
  CommandIo io{terminal, terminal, true};
  {
    ConsoleProgress progress(io, true);
    progress.Show("working: 10%");
    progress.Show("working: 10%");  // the same text is not drawn again
    progress.io().out << "/out/a.bin\n";
    progress.io().err << "a.zip: b.bin: damaged\n";
    progress.Show("working: 100%");
    progress.Show("working: 99%");  // a shorter text covers the longer one
  }
  EXPECT_EQ(terminal.str(),
            "\rworking: 10%\r            \r/out/a.bin\na.zip: b.bin: damaged\n"
            "\rworking: 100%\rworking: 99% \r             \r");
}

TEST(ConsoleProgress, NotShownItDrawsNothingAndPassesTheStreamsOn) {
  std::ostringstream out, err;
  CommandIo io{out, err, true};
  ConsoleProgress progress(io, false);
  progress.Show("working: 10%");
  EXPECT_EQ(&progress.io().out, &out);
  EXPECT_EQ(&progress.io().err, &err);
  EXPECT_EQ(err.str(), "");
}

TEST(ConsoleProgress, TheLineStaysWithinATerminalsWidth) {
  std::ostringstream terminal;
  CommandIo io{terminal, terminal, true};
  ConsoleProgress progress(io, true);
  const std::string name =
      ShortName("/m/" + std::string(30, 'a') + "\x1b\xc3\xa9" + std::string(30, 'b') + ".bin");
  EXPECT_EQ(name, std::string(19, 'a') + "..." + std::string(14, 'b') + ".bin");
  EXPECT_EQ(ShortName("/m/\x1b[2Jx\xc3\xa9.bin"), "?[2Jx\xc3\xa9.bin");
  progress.Show(std::string(100, 'x'));
  EXPECT_EQ(terminal.str(), "\r" + std::string(79, 'x'));
}

struct ProgramRun {
  int code = -1;
  std::string out;  // standard output, with the folder of the run written as DIR
  std::string err;
};

enum class ErrorsTo { kTerminal, kPipe };

// mimkelv-cli as a whole process in dir, its standard error a pseudo-terminal or a pipe.
ProgramRun RunProgram(const std::string& dir, const std::vector<std::string>& args, ErrorsTo to) {
  int reader = -1, writer = -1;
  std::string terminal;
  if (to == ErrorsTo::kTerminal) {
    reader = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (reader < 0 || ::grantpt(reader) != 0 || ::unlockpt(reader) != 0) return {};
    terminal = ::ptsname(reader);
  } else {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    reader = fds[0];
    writer = fds[1];
  }
  ::fcntl(reader, F_SETFD, FD_CLOEXEC);
  std::vector<std::string> words = {MIMKELV_CLI_PROGRAM};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const std::string out_file = dir + "/.stdout";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    const int err = writer >= 0 ? writer : ::open(terminal.c_str(), O_RDWR);
    const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = ::open("/dev/null", O_RDONLY);
    if (err < 0 || out < 0 || in < 0 || ::chdir(dir.c_str()) != 0) ::_exit(99);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::setenv("MIMKELV_APPDIR", (dir + "/.app").c_str(), 1);
    ::execv(argv[0], argv.data());
    ::_exit(98);
  }
  if (writer >= 0) ::close(writer);
  ProgramRun run;
  // Read while the program runs, until the last writer is gone (EIO for a terminal).
  char buf[4096];
  for (;;) {
    pollfd p{reader, POLLIN, 0};
    if (::poll(&p, 1, testing::kHangGuardMs) <= 0) break;
    const ssize_t n = ::read(reader, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    run.err.append(buf, static_cast<std::size_t>(n));
  }
  ::close(reader);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadFile(out_file);
  for (std::size_t at; (at = run.out.find(dir)) != std::string::npos;)
    run.out.replace(at, dir.size(), "DIR");
  return run;
}

std::string YencPart(int k, const std::string& data) {
  return "=ybegin part=" + std::to_string(k) + " total=2 line=128 size=6 name=x.bin\r\n" +
         "=ypart begin=" + std::to_string(3 * k - 2) + " end=" + std::to_string(3 * k) + "\r\n" +
         data + "\r\n=yend size=3 part=" + std::to_string(k) + "\r\n";
}

// The files the long commands below work on.
void MakeInputs(const TempDir& dir) {
  WriteFile(dir.File("in.uue"), "begin 644 note.txt\n#86)C\n`\nend\n");
  WriteFile(
      dir.File("box"),
      "From a@b Mon Jan  1 00:00:00 2024\nSubject: one\n\nbegin 644 one.txt\n#86)C\n`\nend\n\n"
      "From a@b Mon Jan  1 00:00:00 2024\nSubject: two\n\nbegin 644 two.txt\n#86)C\n`\nend\n");
  WriteFile(dir.File("p1.ync"), YencPart(1, "kl\x8c"));
  WriteFile(dir.File("p2.ync"), YencPart(2, "kl\x8c"));
  WriteFile(dir.File("pic.bmp"), std::string(5000, 'P'));
  std::filesystem::create_directory(dir.File("out"));
  std::filesystem::create_directory(dir.File(".app"));
}

// Each long command, in an order in which each finds what the ones before made.
const struct {
  std::vector<std::string> args;
  std::string shown;  // a text its progress line shows
} kLongWork[] = {
    {{"decode", "-d", "out", "in.uue"}, "decoding in.uue: 100%"},
    {{"decode", "-d", "out", "box"}, "decoding box: 100% of 2 messages"},  // counted first
    {{"merge", "--yenc", "-o", "merged.ync", "p2.ync", "p1.ync"}, "merging part 2 of 2"},
    {{"zip", "add", "a.zip", "pic.bmp", "in.uue"}, "adding to a.zip: "},
    {{"zip", "extract", "-d", "out", "a.zip"}, "extracting a.zip: 100%"},
    {{"pics", "pack", "-o", "p.pics", "pic.bmp", "in.uue"}, "making p.pics: 100%"},
    {{"pics", "unpack", "-d", "out", "p.pics"}, "unpacking p.pics: 100%"},
    {{"htx", "album", "-o", "b.htx", "pic.bmp"}, "making b.htx: "},
};

std::string Joined(const std::vector<std::string>& words) {
  std::string s;
  for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
  return s;
}

TEST(CliProgress, ShownOnATerminalNeverOnAPipeNorWithQuiet) {
  TempDir on_terminal, on_pipe, quiet;
  for (const TempDir* dir : {&on_terminal, &on_pipe, &quiet}) MakeInputs(*dir);
  for (const auto& work : kLongWork) {
    SCOPED_TRACE(Joined(work.args));
    const ProgramRun shown = RunProgram(on_terminal.path(), work.args, ErrorsTo::kTerminal);
    if (shown.code == -1) GTEST_SKIP() << "no pseudo-terminal here: " << std::strerror(errno);
    const ProgramRun piped = RunProgram(on_pipe.path(), work.args, ErrorsTo::kPipe);
    std::vector<std::string> quiet_args = work.args;
    quiet_args.push_back("--quiet");
    const ProgramRun silenced = RunProgram(quiet.path(), quiet_args, ErrorsTo::kTerminal);

    for (const ProgramRun* run : {&shown, &piped, &silenced}) EXPECT_EQ(run->code, 0) << run->err;
    EXPECT_NE(shown.err.find("\r" + work.shown), std::string::npos) << shown.err;
    // Nothing but the line was written, and it was wiped at the end.
    EXPECT_EQ(shown.err.find('\n'), std::string::npos) << shown.err;
    const std::size_t last = shown.err.find_last_not_of(' ', shown.err.size() - 2);
    EXPECT_EQ(shown.err.back(), '\r');
    EXPECT_EQ(shown.err[last], '\r') << shown.err;
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(silenced.err, "");
    EXPECT_EQ(shown.out, piped.out);
    EXPECT_EQ(silenced.out, piped.out);
  }
}

// A message in the middle of the work stands on a line of its own, the line drawn again after.
TEST(CliProgress, AMessageDuringTheWorkStandsOnItsOwnLine) {
  TempDir dir;
  MakeInputs(dir);
  ASSERT_EQ(
      RunProgram(dir.path(), {"zip", "add", "a.zip", "pic.bmp", "in.uue"}, ErrorsTo::kPipe).code,
      0);
  WriteFile(dir.File("out/pic.bmp"), "mine");  // the first item cannot be extracted
  const ProgramRun run =
      RunProgram(dir.path(), {"zip", "extract", "-d", "out", "a.zip"}, ErrorsTo::kTerminal);
  if (run.code == -1) GTEST_SKIP() << "no pseudo-terminal here";
  EXPECT_EQ(run.code, 1);
  // The terminal turns each line end into CR LF.
  const std::string message = "a.zip: pic.bmp: a file of that name already exists\r\n";
  const std::size_t at = run.err.find(message);
  ASSERT_NE(at, std::string::npos) << run.err;
  EXPECT_EQ(run.err.substr(0, at), "\rextracting a.zip: 50%\r" + std::string(21, ' ') + "\r");
  EXPECT_EQ(run.err.substr(at + message.size()).rfind("\rextracting a.zip: 100%", 0), 0u);
  EXPECT_EQ(run.out, "out/in.uue\n");
}

}  // namespace
}  // namespace mimkelv::cli
