// Runs a helper program (update-mime-database) and waits for it, without a shell.
#pragma once

#include <string>
#include <vector>

namespace mimkelv {

// The exit status of argv[0] (looked up in PATH) run with argv, or -1 when it could not run or
// was killed. Standard input is empty; standard output goes to output when given, else nowhere.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

// The program a command name stands for: the name itself when it holds a "/", else the first
// executable of that name in PATH; empty when there is none.
std::string FindInPath(const std::string& name);

}  // namespace mimkelv
