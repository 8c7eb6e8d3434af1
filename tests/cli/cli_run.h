// Runs mimkelv-cli in the test's process and keeps what it printed.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace mimkelv::cli::testing {

struct CliResult {
  int code = 0;
  std::string out;
  std::string err;
};

inline CliResult RunCliCaptured(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  CommandIo io{out, err};
  const int code = RunCli(args, io);
  return {code, out.str(), err.str()};
}

// The same, giving the exit status and, when asked, what was printed.
inline int RunTool(const std::vector<std::string>& args, std::string* out = nullptr,
                   std::string* err = nullptr) {
  const CliResult r = RunCliCaptured(args);
  if (out) *out = r.out;
  if (err) *err = r.err;
  return r.code;
}

}  // namespace mimkelv::cli::testing
