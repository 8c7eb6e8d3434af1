#include "cli/option_table.h"

namespace mimkelv::cli {

const std::vector<Option>& CommonOptions() {
  static const std::vector<Option> options = {
      {.name = "--quiet", .help = "show no progress (it is shown only on a terminal)"},
      {.name = "--help", .help = "show this help and exit", .alias = "-h"},
  };
  return options;
}

std::string UsageLine(const std::string& path, const CommandTable& table) {
  std::string line = path;
  const auto& options = table.options;
  for (std::size_t i = 0; i < options.size(); ++i) {
    const Option& o = options[i];
    const std::string form = o.value.empty() ? o.name : o.name + " " + o.value;
    if (o.choice > 0) {
      // The alternatives are listed together where the first of them stands.
      bool first = true;
      for (std::size_t j = 0; j < i; ++j) first = first && options[j].choice != o.choice;
      if (!first) continue;
      std::string group;
      for (const Option& alt : options) {
        if (alt.choice != o.choice) continue;
        group += (group.empty() ? "" : " | ") +
                 (alt.value.empty() ? alt.name : alt.name + " " + alt.value);
      }
      line += " (" + group + ")";
    } else {
      line += o.required ? " " + form : " [" + form + "]";
    }
  }
  for (const Operand& p : table.operands) {
    const std::string form = p.max == 1 ? p.name : p.name + "...";
    line += p.min == 0 ? " [" + form + "]" : " " + form;
  }
  return line;
}

std::vector<std::string> UsageLines(const std::string& path, const CommandTable& table) {
  if (table.actions.empty()) return {UsageLine(path, table)};
  std::vector<std::string> lines;
  for (const CommandTable& action : table.actions) {
    for (std::string& line : UsageLines(path + " " + action.name, action))
      lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace mimkelv::cli
