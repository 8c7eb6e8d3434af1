/*
 * Runs a command from its option table: RunByTable has the arguments parsed, then prints help,
 * reports a usage error or calls the body with a progress line around it. Help text is laid out by
 * Wrap, which breaks text into lines, and PrintRows, which sets wrapped text beside a left column.
 */
#include "cli/command_run.h"

#include <algorithm>
#include <sstream>

namespace mimkelv::cli {
namespace {

constexpr std::size_t kHelpColumns = 79;

// text in lines of at most kHelpColumns, each after indent.
std::string Wrap(const std::string& text, const std::string& indent) {
  std::istringstream words(text);
  std::string out, line, word;
  while (words >> word) {
    // The 1 is the space before the word. With an indent of 20 and 50 characters on the line, a
    // word of 8 still fits (79) and one of 9 starts a new line. A word too long for any line is
    // not split but stands alone, past the limit.
    if (!line.empty() && indent.size() + line.size() + 1 + word.size() > kHelpColumns) {
      out += indent + line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) out += indent + line + "\n";
  return out;
}

std::string OptionForm(const Option& o) {
  std::string form = o.alias.empty() ? o.name : o.alias + ", " + o.name;
  return o.value.empty() ? form : form + " " + o.value;
}

}  // namespace

void PrintRows(std::ostream& out, const std::vector<std::pair<std::string, std::string>>& rows) {
  std::size_t width = 0;
  for (const auto& [left, right] : rows) width = std::max(width, left.size());
  for (const auto& [left, right] : rows) {
    const std::string head = "  " + left + std::string(width - left.size() + 2, ' ');
    const std::string wrapped = Wrap(right, std::string(head.size(), ' '));
    // Wrap indents the first line too; that indent is as long as head and is cut off so that head
    // takes its place. The min keeps substr from throwing when the right text is empty.
    out << head << wrapped.substr(std::min(head.size(), wrapped.size()));
  }
}

int UsageError(CommandIo& io, const std::string& path, const std::string& reason) {
  const std::string program = path.empty() ? "mimkelv-cli" : "mimkelv-cli " + path;
  io.err << program << ": " << reason << "\n";
  io.err << "Try '" << program << " --help'.\n";
  return kExitUsage;
}

void PrintHelp(std::ostream& out, const std::string& path, const CommandTable& table) {
  const std::vector<std::string> lines = UsageLines(path, table);
  for (std::size_t i = 0; i < lines.size(); ++i)
    out << (i == 0 ? "usage: " : "   or: ") << "mimkelv-cli " << lines[i] << "\n";
  if (!table.description.empty()) out << "\n" << Wrap(table.description, "");
  std::vector<std::pair<std::string, std::string>> rows;
  if (!table.actions.empty()) {
    out << "\nactions:\n";
    for (const CommandTable& action : table.actions) rows.emplace_back(action.name, action.summary);
    PrintRows(out, rows);
    out << "\n'mimkelv-cli " << path << " ACTION --help' shows the options of an action.\n";
    // A table with actions ends here, so its operands and options are not listed.
    return;
  }
  if (!table.operands.empty()) {
    out << "\noperands:\n";
    for (const Operand& p : table.operands)
      rows.emplace_back(p.max == kMany ? p.name + "..." : p.name, p.help);
    PrintRows(out, rows);
    rows.clear();
  }
  out << "\noptions:\n";
  for (const std::vector<Option>* list : {&table.options, &CommonOptions()}) {
    for (const Option& o : *list) rows.emplace_back(OptionForm(o), o.help);
  }
  PrintRows(out, rows);
}

int RunByTable(const std::string& path, const CommandTable& table,
               const std::vector<std::string>& args, CommandIo& io, const CommandBody& body) {
  const ParseOutcome parsed = ParseArgs(path, table, args);
  switch (parsed.kind) {
    case ParseOutcome::Kind::kHelp:
      // Path and table come from the parse result, not from the parameters, as does the path of a
      // usage error below.
      PrintHelp(io.out, parsed.path, *parsed.table);
      return kExitHelp;
    case ParseOutcome::Kind::kUsageError:
      return UsageError(io, parsed.path, parsed.reason);
    case ParseOutcome::Kind::kRun:
      break;
  }
  ConsoleProgress progress(io, io.err_terminal && !parsed.args.quiet());
  // The body must print through progress.io(), not io, or its output would land on the drawn line.
  // The line is cleared when progress goes out of scope, after the body has returned.
  return body(parsed.args, progress.io(), progress);
}

}  // namespace mimkelv::cli
