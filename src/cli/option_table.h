// The declarative table of one mimkelv-cli command: its options, its operands and, for a
// command with actions (zip, pics, htx), the table of each action. The parser, the usage lines,
// --help, the man page and the bash completion are all read from these tables.
#pragma once

#include <string>
#include <vector>

namespace mimkelv::cli {

// What the shell offers for a value or an operand.
enum class Complete { kNothing, kFile, kDirectory };

struct Option {
  std::string name = {};   // "-d", "--by-message"
  std::string value = {};  // the value's name ("DIR"); empty for a flag
  std::string help = {};   // one line
  Complete complete = Complete::kNothing;
  bool required = false;
  // Options sharing a choice above 0 are alternatives of which exactly one is given.
  int choice = 0;
  std::string alias = {};  // another name of the same option ("-h" for "--help")
};

// Operands in their order; only the last may repeat or be left out (min 0).
inline constexpr int kMany = -1;
struct Operand {
  std::string name = {};  // "FILE"
  int min = 1;
  int max = 1;  // kMany: no limit
  std::string help = {};
  Complete complete = Complete::kFile;
};

struct CommandTable {
  std::string name = {};         // "decode", or the action's own name ("add")
  std::string summary = {};      // one line, for the list of commands
  std::string description = {};  // a paragraph for --help and the man page
  std::vector<Option> options = {};
  std::vector<Operand> operands = {};
  std::vector<CommandTable> actions = {};  // not empty: the first operand chooses one
};

// The options every command takes besides its own, in the order --help lists them.
const std::vector<Option>& CommonOptions();

// "zip extract [--password-stdin] [-d DIR] ARCHIVE [NAME...]": the form of a command without
// actions, after the words that lead to it (path: "zip extract").
std::string UsageLine(const std::string& path, const CommandTable& table);

// Every form of the command at path, one line each: one for a command without actions, one
// per action for the others.
std::vector<std::string> UsageLines(const std::string& path, const CommandTable& table);

}  // namespace mimkelv::cli
