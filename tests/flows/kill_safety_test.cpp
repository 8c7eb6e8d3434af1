// Every long-running command of mimkelv-cli killed (SIGKILL) part way, many times: at any instant
// no half-made file carries a real name and nothing of the user's has changed, and the next run
// of the command leaves the folder as a clean run does, with nothing of ours left behind.
//
// The kill instants come from a seeded generator: each round kills its process once the files it
// holds open for writing have reached a drawn number of bytes (0 kills it at its start). Whether
// a round's process was still running then does not matter: the checks hold at any instant.
// MIMKELV_KILL_ROUNDS (default 4) sets the rounds per command, MIMKELV_KILL_SEED the seed; every
// second round runs as on a file system without unnamed files (MIMKELV_NO_TMPFILE=1).
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/leftovers.h"
#include "flows/flow_support.h"
#include "support/temp_dir.h"

extern char** environ;

namespace mimkelv::testing::flows {
namespace {

namespace fs = std::filesystem;

int EnvNumber(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// What a folder holds: every file below it by relative path, with a fingerprint of its content.
// Archives are compared by their listing without the dates (a book's pages are made at run time).
using Snapshot = std::map<std::string, std::string>;

bool IsArchive(const std::string& path) {
  return path.ends_with(".zip") || path.ends_with(".htx");
}

std::string Fingerprint(const TempDir& t, const std::string& path) {
  if (!IsArchive(path)) return ReadFile(path);
  const ProcessRun list = Cli(t, {"zip", "list", path});
  if (list.code != 0) return "unreadable archive: " + list.err;
  std::string rows;
  for (const std::string& line : Lines(list.out)) rows += line.substr(line.find('\t') + 1) + "\n";
  return rows;
}

Snapshot Take(const TempDir& t, const std::string& dir) {
  Snapshot s;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_symlink() && e.is_regular_file())
      s[fs::relative(e.path(), dir).string()] = Fingerprint(t, e.path().string());
  }
  return s;
}

// A name of ours for unfinished work: a temporary, a work folder (or what is inside one), a lock.
bool IsLeftover(const std::string& relative) {
  for (const auto& part : fs::path(relative)) {
    const std::string name = part.string();
    if (ParseLeftoverName(name) || name.starts_with(".mimkelv-zl-")) return true;
  }
  return false;
}

// "stem(N).ext" for "stem.ext": the free name a second run takes beside a finished output.
bool IsFreeVariantOf(const std::string& name, const std::string& original) {
  const fs::path o(original);
  const std::string stem = (o.parent_path() / o.stem()).string(), ext = o.extension().string();
  if (!name.starts_with(stem + "(") || !name.ends_with(")" + ext)) return false;
  const std::string n = name.substr(stem.size() + 1, name.size() - stem.size() - ext.size() - 2);
  return !n.empty() && std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct Command {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> updated;  // user files the command may replace whole (an archive)
};

void PrintTo(const Command& c, std::ostream* os) { *os << c.name; }

class KillSafety : public ::testing::TestWithParam<Command> {
 protected:
  static void SetUpTestSuite() {
    kills_ = 0;
    rounds_ = 0;
  }
  static void TearDownTestSuite() {
    std::cout << "kills: " << kills_ << " of " << rounds_ << " rounds (seed "
              << EnvNumber("MIMKELV_KILL_SEED", 2027) << ")" << std::endl;
  }

  // The case's folder as the command finds it: inputs in in/, the user's own things in out/
  // (one of them hidden and named much like ours, one a day and more old), a TMPDIR of its own.
  // Made once, then copied for each round.
  void Prepare(const TempDir& t) {
    static TempDir made;
    static bool ready = false;
    if (!ready) {
      Make(made);
      if (HasFatalFailure()) return;
      fs::remove_all(made.File("app"));
      ready = true;
    }
    fs::copy(made.path(), t.path(), fs::copy_options::recursive);
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
    fs::last_write_time(t.File("out/.mimkelv-my-notes"), old);
    fs::last_write_time(t.File("out/.mk-notes.part"), old);
  }

  void Make(const TempDir& t) {
    for (const char* d : {"in", "out", "tmp", "out/.mimkelv-my-notes"})
      fs::create_directories(t.File(d));
    WriteFile(t.File("out/mine.txt"), "the user's own");
    WriteFile(t.File("out/.mimkelv-my-notes/n.txt"), "notes");
    WriteFile(t.File("out/.mk-notes.part"), "not ours either");
    WriteFile(t.File("in/big1.bin"), Bytes(6 << 20, 1));
    WriteFile(t.File("in/big2.bin"), Bytes(3 << 20, 2));
    for (int i = 1; i <= 3; ++i)
      WriteFile(t.File("in/p" + std::to_string(i) + ".jpg"), Bytes(2 << 20, 10 + i));
    std::string box;
    for (int i = 1; i <= 5; ++i) {
      WriteFile(t.File("in/m.bin"), Bytes(800 << 10, 20 + i));
      ASSERT_EQ(Cli(t, {"encode", "--mime", "-o", t.File("in/m.MME"), t.File("in/m.bin")}).code,
                0);
      std::string message = ReadFile(t.File("in/m.MME"));
      std::string named = "att" + std::to_string(i) + ".bin";
      for (std::size_t at; (at = message.find("m.bin")) != std::string::npos;)
        message.replace(at, 5, named);
      box += "From someone@example.org Sat Jan  2 10:0" + std::to_string(i) + ":00 2027\n" +
             message + "\n";
      fs::remove(t.File("in/m.MME"));
      fs::remove(t.File("in/m.bin"));
    }
    WriteFile(t.File("in/box.mbox"), box);
    ASSERT_EQ(Cli(t, {"zip", "add", t.File("in/a.zip"), t.File("in/big1.bin"),
                      t.File("in/big2.bin")}).code, 0);
    ASSERT_EQ(Cli(t, {"zip", "add", t.File("out/a.zip"), t.File("out/mine.txt")}).code, 0);
    ASSERT_EQ(Cli(t, {"pics", "pack", "-o", t.File("in/x.pics"), t.File("in/p1.jpg"),
                      t.File("in/p2.jpg"), t.File("in/p3.jpg")}).code, 0);
    ASSERT_EQ(Cli(t, {"encode", "--uue", "-o", t.File("in/whole.UUE"), t.File("in/big2.bin")}).code,
              0);
    // The encoded file cut into three parts at line ends.
    const std::string uue = ReadFile(t.File("in/whole.UUE"));
    std::size_t from = 0;
    for (int part = 1; part <= 3; ++part) {
      std::size_t to = part == 3 ? uue.size() : uue.find('\n', uue.size() * part / 3) + 1;
      WriteFile(t.File("in/part" + std::to_string(part)), uue.substr(from, to - from));
      from = to;
    }
    fs::remove(t.File("in/whole.UUE"));
  }

  // MIMKELV_KILL_CLI runs another build of the program under the same checks.
  std::vector<std::string> Argv(const TempDir& t) const {
    const char* other = std::getenv("MIMKELV_KILL_CLI");
    std::vector<std::string> argv = {other && *other ? other : MIMKELV_CLI_PROGRAM};
    for (const std::string& a : GetParam().args)
      argv.push_back(a.starts_with("in/") || a.starts_with("out/") ? t.File(a) : a);
    return argv;
  }

  std::vector<std::string> Env(const TempDir& t, bool named) const {
    std::vector<std::string> env = {"MIMKELV_APPDIR=" + t.File("app"), "TMPDIR=" + t.File("tmp")};
    if (named) env.push_back("MIMKELV_NO_TMPFILE=1");
    return env;
  }

  // Starts the command, kills it once the files it writes hold `bytes` bytes; whether it was
  // killed.
  bool RunAndKill(const TempDir& t, std::uint64_t bytes, bool named) {
    fs::create_directories(t.File("app"));
    const std::vector<std::string> argv = Argv(t), env_changes = Env(t, named);
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (!entry.starts_with("TMPDIR=") && !entry.starts_with("MIMKELV_APPDIR=") &&
          !entry.starts_with("MIMKELV_NO_TMPFILE="))
        environment.push_back(entry);
    }
    environment.insert(environment.end(), env_changes.begin(), env_changes.end());
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const std::string cwd = t.path();
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int null = ::open("/dev/null", O_RDWR);
      if (::chdir(cwd.c_str()) != 0 || ::dup2(null, 0) < 0 || ::dup2(null, 1) < 0 ||
          ::dup2(null, 2) < 0)
        ::_exit(127);
      ::execve(args[0], args.data(), envp.data());
      ::_exit(127);
    }
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    for (;;) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) return false;
      if (WrittenBytes(fds, t) >= bytes) break;
      ::sched_yield();
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

  // The bytes in the regular files below the case's out/ and tmp/ that the process holds open.
  static std::uint64_t WrittenBytes(const std::string& fds, const TempDir& t) {
    std::uint64_t total = 0;
    DIR* d = ::opendir(fds.c_str());
    if (!d) return 0;
    while (const dirent* e = ::readdir(d)) {
      if (e->d_name[0] == '.') continue;
      const std::string link = fds + "/" + e->d_name;
      char target[4096];
      const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
      if (n <= 0) continue;
      const std::string to(target, static_cast<std::size_t>(n));
      if (!to.starts_with(t.File("out")) && !to.starts_with(t.File("tmp"))) continue;
      struct stat st;
      if (::stat(link.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        total += static_cast<std::uint64_t>(st.st_size);
    }
    ::closedir(d);
    return total;
  }

  // Every file is the user's as it was, a finished output as the clean run made it (or under a
  // free variant of its name), or, while leftovers are allowed, a name of ours for unfinished
  // work. Nothing of the user's is missing.
  void ExpectSound(const TempDir& t, const Snapshot& before, const Snapshot& clean,
                   bool leftovers_allowed, const std::string& when) {
    const Snapshot now = Take(t, t.path());
    for (const auto& entry : now) {
      const std::string& path = entry.first;
      const std::string& print = entry.second;
      if (path.starts_with("app/")) continue;  // the program's own folder
      const auto was = before.find(path);
      const auto made = clean.find(path);
      if (was != before.end() && was->second == print) continue;
      if (made != clean.end() && made->second == print) continue;
      const bool variant = std::any_of(clean.begin(), clean.end(), [&](const auto& c) {
        return !before.count(c.first) && IsFreeVariantOf(path, c.first) && c.second == print;
      });
      if (variant) continue;
      if (leftovers_allowed && IsLeftover(path)) continue;
      ADD_FAILURE() << when << ": " << path << " (" << print.size()
                    << " bytes) is neither the user's, nor finished, nor ours to sweep";
    }
    for (const auto& [path, print] : before) {
      if (path.starts_with("app/")) continue;
      const bool updated = std::find(GetParam().updated.begin(), GetParam().updated.end(),
                                     path) != GetParam().updated.end();
      const auto it = now.find(path);
      if (it == now.end()) {
        ADD_FAILURE() << when << ": the user's " << path << " is gone";
      } else if (it->second != print && !(updated && clean.at(path) == it->second)) {
        ADD_FAILURE() << when << ": the user's " << path << " changed";
      }
    }
  }

  static inline int kills_ = 0;
  static inline int rounds_ = 0;
};

TEST_P(KillSafety, AKilledRunLeavesNothingHalfMadeAndTheNextRunCleansUp) {
  // The clean run, for what each output should hold.
  Snapshot before, clean;
  {
    TempDir t;
    Prepare(t);
    if (HasFatalFailure()) return;
    before = Take(t, t.path());
    fs::create_directories(t.File("app"));
    const ProcessRun run = RunProcess(Argv(t), t.path(), {}, Env(t, false));
    ASSERT_EQ(run.code, 0) << Said(run);
    clean = Take(t, t.path());
    for (auto it = clean.begin(); it != clean.end();)
      it = it->first.starts_with("app/") ? clean.erase(it) : std::next(it);
    std::uint64_t written = 0;
    for (const auto& [path, print] : clean)
      if (!before.count(path) || before.at(path) != print) written += print.size();
    ASSERT_GT(written, 0u) << "the clean run wrote nothing";
    ASSERT_EQ(std::count_if(clean.begin(), clean.end(),
                            [](const auto& c) { return IsLeftover(c.first); }),
              0)
        << "a clean run leaves nothing of ours";
  }
  std::uint64_t total = 0;
  for (const auto& [path, print] : clean)
    if (!before.count(path)) total += print.size();

  const int rounds = EnvNumber("MIMKELV_KILL_ROUNDS", 4);
  std::mt19937_64 rng(static_cast<std::uint64_t>(EnvNumber("MIMKELV_KILL_SEED", 2027)) ^
                      std::hash<std::string>{}(GetParam().name));
  for (int round = 0; round < rounds; ++round) {
    const bool named = round % 2 == 1;
    const std::uint64_t at = round == 0 ? 0 : rng() % (total + 1);
    SCOPED_TRACE(std::string(GetParam().name) + ", round " + std::to_string(round) + ", at " +
                 std::to_string(at) + " bytes" + (named ? ", named temporaries" : ""));
    TempDir t;
    Prepare(t);
    if (HasFatalFailure()) return;
    const bool killed = RunAndKill(t, at, named);
    ++rounds_;
    if (killed) ++kills_;
    ExpectSound(t, before, clean, /*leftovers_allowed=*/true, "after the kill");
    const ProcessRun next = RunProcess(Argv(t), t.path(), {}, Env(t, false));
    ExpectSound(t, before, clean, /*leftovers_allowed=*/false, "after the next run");
    // Each output of the clean run is there, finished.
    const Snapshot after = Take(t, t.path());
    for (const auto& [path, print] : clean) {
      if (before.count(path) && before.at(path) == print) continue;
      EXPECT_TRUE(after.count(path) && after.at(path) == print)
          << path << " is not there as the clean run made it; " << Said(next);
    }
  }
}

const Command kCommands[] = {
    {"decode", {"decode", "-d", "out/", "in/box.mbox"}, {}},
    {"zip_add", {"zip", "add", "out/a.zip", "in/big1.bin", "in/big2.bin"}, {"out/a.zip"}},
    {"zip_extract", {"zip", "extract", "-d", "out/", "in/a.zip"}, {}},
    {"pics_pack", {"pics", "pack", "-o", "out/x.pics", "in/p1.jpg", "in/p2.jpg", "in/p3.jpg"}, {}},
    {"pics_unpack", {"pics", "unpack", "-d", "out/", "in/x.pics"}, {}},
    {"htx_album", {"htx", "album", "-o", "out/b.htx", "in/p1.jpg", "in/p2.jpg", "in/p3.jpg"}, {}},
    {"merge", {"merge", "-o", "out/joined.UUE", "in/part1", "in/part2", "in/part3"}, {}},
    {"encode", {"encode", "--yenc", "-o", "out/big1.ync", "in/big1.bin"}, {}},
};

INSTANTIATE_TEST_SUITE_P(Commands, KillSafety, ::testing::ValuesIn(kCommands),
                         [](const ::testing::TestParamInfo<Command>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace mimkelv::testing::flows
