// Reads a command's arguments by its table. Options may come before, between and after the
// operands; "--" ends them, so that a file named "-x" is an operand after it; a lone "-" is an
// operand. A value is the next argument, whatever it looks like. Given twice, the last value
// counts.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/option_table.h"

namespace mimkelv::cli {

struct ParseOutcome;

class ParsedArgs {
 public:
  // Whether the option (a flag, or an option with a value) was given.
  bool Has(const std::string& option) const { return given_.count(option) > 0; }
  // The option's value when it was given.
  std::optional<std::string> Value(const std::string& option) const;
  // The operands, the action's name not among them.
  const std::vector<std::string>& operands() const { return operands_; }
  // The action chosen (empty for a command without actions).
  const std::string& action() const { return action_; }
  bool quiet() const { return Has("--quiet"); }

 private:
  friend ParseOutcome ParseArgs(const std::string&, const CommandTable&,
                                const std::vector<std::string>&);
  std::map<std::string, std::string> given_;
  std::vector<std::string> operands_;
  std::string action_;
};

struct ParseOutcome {
  enum class Kind { kRun, kHelp, kUsageError };
  Kind kind = Kind::kRun;
  // The command or action the outcome is about, and the words that lead to it ("zip add").
  const CommandTable* table = nullptr;
  std::string path;
  ParsedArgs args;     // kRun
  std::string reason;  // kUsageError: "unknown option -x"
};

// args excludes the words of path. --help (or -h) wins over any usage error around it, so that a
// wrong command line with --help added shows how to write it.
ParseOutcome ParseArgs(const std::string& path, const CommandTable& table,
                       const std::vector<std::string>& args);

}  // namespace mimkelv::cli
