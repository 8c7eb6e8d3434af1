// What the flow tests share: whole programs run as processes (the built mimkelv-cli and the peer
// tools), the files the peers make, and the checks of what came out.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace mimkelv::testing::flows {

struct ProcessRun {
  int code = -1;  // the exit status; 128 + the signal when it was killed, as a shell shows it
  std::string out;
  std::string err;
};

// The program's full path found on PATH (argv[0] itself when it names a path), or empty text.
inline std::string FindProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate))
      return candidate;
  }
  return {};
}

inline bool Have(const std::string& program) { return !FindProgram(program).empty(); }

inline std::string ReadAll(int fd) {
  std::string text;
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    at += got;
  }
  return text;
}

// Runs argv as its own process in cwd (the test's own when empty), with input on its standard
// input and the environment's variables changed by env ("NAME=value"); keeps what it printed.
inline ProcessRun RunProcess(const std::vector<std::string>& argv, const std::string& cwd = {},
                             const std::string& input = {},
                             const std::vector<std::string>& env = {}) {
  ProcessRun run;
  const std::string program = FindProgram(argv.at(0));
  if (program.empty()) {
    run.err = argv[0] + ": not found";
    return run;
  }
  const int in = ::memfd_create("stdin", 0), out = ::memfd_create("stdout", 0),
            err = ::memfd_create("stderr", 0);
  if (in < 0 || out < 0 || err < 0) {
    run.err = std::string("memfd_create: ") + std::strerror(errno);
    return run;
  }
  if (!input.empty() && ::write(in, input.data(), input.size()) != ssize_t(input.size())) {
    run.err = "cannot write the standard input";
    return run;
  }
  ::lseek(in, 0, SEEK_SET);
  // Everything the child needs is made here: between fork and exec it only calls what is safe.
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    const bool replaced = std::any_of(env.begin(), env.end(), [&](const std::string& v) {
      return v.compare(0, name.size() + 1, name + "=") == 0;
    });
    if (!replaced) environment.push_back(entry);
  }
  environment.insert(environment.end(), env.begin(), env.end());
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if ((!cwd.empty() && ::chdir(cwd.c_str()) != 0) || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
        ::dup2(err, 2) < 0)
      ::_exit(127);
    ::execve(program.c_str(), args.data(), envp.data());
    ::_exit(127);
  }
  int status = 0;
  while (pid > 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.code = pid < 0               ? -1
             : WIFEXITED(status)   ? WEXITSTATUS(status)
             : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                   : -1;
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  ::close(in);
  ::close(out);
  ::close(err);
  return run;
}

// A shell command line, for the peers whose own usage is easiest written as one.
inline ProcessRun RunShell(const std::string& command, const std::string& cwd = {}) {
  return RunProcess({"/bin/sh", "-c", command}, cwd);
}

// The built mimkelv-cli, as a user runs it, with a program folder of the test's own.
inline ProcessRun Cli(const TempDir& t, const std::vector<std::string>& args,
                      const std::string& input = {}) {
  std::filesystem::create_directories(t.File("app"));
  std::vector<std::string> argv = {MIMKELV_CLI_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv, t.path(), input, {"MIMKELV_APPDIR=" + t.File("app")});
}

// Printable on a failure: the exit status and what the process said.
inline std::string Said(const ProcessRun& r) {
  return "exit " + std::to_string(r.code) + "\nstdout: " + r.out.substr(0, 2000) +
         "\nstderr: " + r.err.substr(0, 2000);
}

// n bytes of every value, from a seed.
inline std::string Bytes(std::size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (char& c : s) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 16);
  }
  return s;
}

// The lines of a text, without their ends.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every regular file below dir, by its path relative to dir, with its bytes; sorted.
inline std::vector<std::pair<std::string, std::string>> Tree(const std::string& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    if (e.is_regular_file())
      files.emplace_back(std::filesystem::relative(e.path(), dir).string(),
                         ReadFile(e.path().string()));
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The names of a tree, for a readable failure.
inline std::vector<std::string> TreeNames(
    const std::vector<std::pair<std::string, std::string>>& t) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : t)
    names.push_back(name + " (" + std::to_string(bytes.size()) + ")");
  return names;
}

// A JPEG of one colour made by cjpeg from a PPM written here; empty text when cjpeg is missing.
inline std::string Jpeg(const TempDir& t, int width, int height, unsigned char r, unsigned char g,
                        unsigned char b) {
  std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (int i = 0; i < width * height; ++i)
    ppm += {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
  const std::string in = t.File("colour.ppm");
  WriteFile(in, ppm);
  const ProcessRun run = RunProcess({"cjpeg", "-quality", "90", in});
  std::filesystem::remove(in);
  return run.code == 0 ? run.out : std::string();
}

}  // namespace mimkelv::testing::flows
