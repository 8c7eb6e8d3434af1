#include "cli/option_parser.h"

#include <algorithm>

namespace mimkelv::cli {
namespace {

bool LooksLikeOption(const std::string& a) { return a.size() > 1 && a[0] == '-'; }

bool IsHelp(const std::string& a) { return a == "--help" || a == "-h"; }

// "list, add, extract or delete"
std::string NamesOf(const std::vector<CommandTable>& actions) {
  std::string names;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    if (i > 0) names += i + 1 == actions.size() ? " or " : ", ";
    names += actions[i].name;
  }
  return names;
}

const Option* Find(const CommandTable& table, const std::string& a) {
  for (const std::vector<Option>* list : {&table.options, &CommonOptions()}) {
    for (const Option& o : *list) {
      if (o.name == a || (!o.alias.empty() && o.alias == a)) return &o;
    }
  }
  return nullptr;
}

// Whether a --help stands among args before "--".
bool AsksForHelp(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
    if (IsHelp(args[i])) return true;
  }
  return false;
}

// The first thing wrong with what was given, after the arguments themselves were read.
std::string CheckGiven(const CommandTable& table, const ParsedArgs& p) {
  for (const Option& o : table.options) {
    if (o.choice > 0) {
      // The group is checked once, where its first alternative stands.
      if (&o != &*std::find_if(table.options.begin(), table.options.end(),
                               [&](const Option& x) { return x.choice == o.choice; }))
        continue;
      std::string names;
      int given = 0;
      for (const Option& alt : table.options) {
        if (alt.choice != o.choice) continue;
        names += (names.empty() ? "" : ", ") + alt.name;
        given += p.Has(alt.name) ? 1 : 0;
      }
      if (given == 0) return "missing one of " + names;
      if (given > 1) return "more than one of " + names;
    } else if (o.required && !p.Has(o.name)) {
      return "missing option " + o.name + (o.value.empty() ? "" : " " + o.value);
    }
  }
  std::size_t at = 0;  // operands taken so far by the operands before
  const std::size_t n = p.operands().size();
  for (std::size_t k = 0; k < table.operands.size(); ++k) {
    const Operand& operand = table.operands[k];
    const std::size_t min = static_cast<std::size_t>(operand.min);
    // Each operand takes what it needs; a repeated one at the end takes the rest.
    const std::size_t left = n - std::min(n, at);
    if (left < min) {
      return "missing " + operand.name +
             (min > 1 ? " (at least " + std::to_string(min) + " are needed)" : "");
    }
    at += operand.max == kMany ? left : std::min(left, static_cast<std::size_t>(operand.max));
  }
  if (at < n) return "unexpected operand " + p.operands()[at];
  return {};
}

}  // namespace

std::optional<std::string> ParsedArgs::Value(const std::string& option) const {
  const auto it = given_.find(option);
  if (it == given_.end()) return std::nullopt;
  return it->second;
}

ParseOutcome ParseArgs(const std::string& path, const CommandTable& table,
                       const std::vector<std::string>& args) {
  ParseOutcome r;
  r.table = &table;
  r.path = path;
  const auto fail = [&](std::string reason) {
    if (AsksForHelp(args)) {
      r.kind = ParseOutcome::Kind::kHelp;
    } else {
      r.kind = ParseOutcome::Kind::kUsageError;
      r.reason = std::move(reason);
    }
    return r;
  };

  if (!table.actions.empty()) {
    const std::string names = NamesOf(table.actions);
    if (args.empty() || LooksLikeOption(args[0])) return fail("missing action (" + names + ")");
    for (const CommandTable& action : table.actions) {
      if (action.name != args[0]) continue;
      ParseOutcome inner =
          ParseArgs(path + " " + action.name, action, {args.begin() + 1, args.end()});
      inner.args.action_ = action.name;
      return inner;
    }
    return fail("unknown action " + args[0]);
  }

  std::string error;
  bool options_done = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!options_done && a == "--") {
      options_done = true;
      continue;
    }
    if (options_done || !LooksLikeOption(a)) {
      r.args.operands_.push_back(a);
      continue;
    }
    const Option* o = Find(table, a);
    if (!o) {
      if (error.empty()) error = "unknown option " + a;
      continue;
    }
    if (o->name == "--help") {
      r.kind = ParseOutcome::Kind::kHelp;
      return r;
    }
    if (o->value.empty()) {
      r.args.given_[o->name];
    } else if (i + 1 < args.size()) {
      r.args.given_[o->name] = args[++i];
    } else if (error.empty()) {
      error = "missing " + o->value + " after " + a;
    }
  }
  if (error.empty()) error = CheckGiven(table, r.args);
  if (!error.empty()) {
    r.kind = ParseOutcome::Kind::kUsageError;
    r.reason = std::move(error);
  }
  return r;
}

}  // namespace mimkelv::cli
