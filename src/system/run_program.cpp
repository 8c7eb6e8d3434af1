/*
 * Spawns a helper with its standard streams tied to /dev/null or a pipe, drains the pipe to its
 * end and only then waits for the exit status. The order matters, since a helper with much to
 * print could not finish while nobody reads. FindInPath is a separate lookup that starts nothing.
 */
#include "system/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/unique_fd.h"

extern char** environ;

namespace mimkelv {

int RunProgram(const std::vector<std::string>& argv, std::string* output) {
  if (argv.empty()) return -1;
  int pipe_fds[2] = {-1, -1};
  // Close-on-exec keeps both pipe ends out of the helper; the dup2 below gives it a copy that
  // stays open as descriptor 1.
  if (output && ::pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (output) {
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's own write end must be closed before the loop: while it is open, read never
  // reports the end of the output.
  if (output) {
    ::close(pipe_fds[1]);
    UniqueFd read_end(pipe_fds[0]);
    if (spawned == 0) {
      char buffer[4096];
      for (;;) {
        const ssize_t n = ::read(read_end.get(), buffer, sizeof buffer);
        if (n > 0) {
          // Helpers answer in a line or two; a runaway one is not kept in memory.
          if (output->size() < (1 << 20)) output->append(buffer, static_cast<std::size_t>(n));
          // Reading goes on past the limit, because a full pipe would block the helper and then
          // the wait below.
          continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
      }
    }
  }
  if (spawned != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string FindInPath(const std::string& name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  const std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    // An empty entry means the current directory: "/usr/bin::/bin" tries "./name" second.
    std::string candidate = end > start ? dirs.substr(start, end - start) : std::string(".");
    candidate.push_back('/');
    candidate.append(name);
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

}  // namespace mimkelv
