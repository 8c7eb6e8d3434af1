/*
 * Turns the command table into a bash completion script, returned as one string. The table is
 * first flattened into leaves and case patterns. The script printed from them finds the command
 * path typed so far, picks the words and options for it, counts the operands and then offers
 * candidates. The path strings written in these sections must agree, since each later case matches
 * on them.
 */
#include "cli/bash_completion.h"

#include <sstream>

namespace mimkelv::cli {
namespace {

const char* KindOf(Complete c) {
  switch (c) {
    case Complete::kFile:
      return "file";
    case Complete::kDirectory:
      return "directory";
    case Complete::kNothing:
      break;
  }
  return "nothing";
}

std::string Words(const std::vector<CommandTable>& tables) {
  std::string words;
  for (const CommandTable& t : tables) words += (words.empty() ? "" : " ") + t.name;
  return words;
}

// The options of a command without actions: its own and the common ones.
std::string OptionWords(const std::vector<Option>& own) {
  std::string words;
  for (const std::vector<Option>* list : {&own, &CommonOptions()}) {
    for (const Option& o : *list) {
      words += (words.empty() ? "" : " ") + o.name;
      if (!o.alias.empty()) words += " " + o.alias;
    }
  }
  return words;
}

// The options of the program itself or of a command with actions: its own and --help alone.
std::string HelpWords(const std::vector<Option>& own) {
  std::string words;
  for (const Option& o : own) words += o.name + " ";
  return words + "--help -h";
}

// A leaf is a command without actions, with the words that lead to it.
struct Leaf {
  std::string path;
  const CommandTable* table;
};

}  // namespace

std::string BashCompletion(const CommandTable& program) {
  // The leaves point into program, which outlives them.
  std::vector<Leaf> leaves;
  std::string steps;  // the case patterns that take one more word of the path
  for (const CommandTable& c : program.actions) {
    // The path is still empty at the first word, so the commands a and b give the pattern :a|:b.
    // An action x of a adds a:x in the next loop.
    steps += (steps.empty() ? "" : "|") + std::string(":") + c.name;
    if (c.actions.empty()) leaves.push_back({c.name, &c});
  }
  std::string action_steps;
  for (const CommandTable& c : program.actions) {
    for (const CommandTable& a : c.actions) {
      action_steps += (action_steps.empty() ? "" : "|") + c.name + ":" + a.name;
      leaves.push_back({c.name + " " + a.name, &a});
    }
  }

  std::ostringstream out;
  out << "# bash completion for mimkelv-cli, made from its option tables when it is built.\n";
  out << "_mimkelv_cli() {\n";
  out << "  local cur=${COMP_WORDS[COMP_CWORD]} path= w i=1\n";
  out << "  # The command and the action typed so far.\n";
  out << "  while ((i < COMP_CWORD)); do\n";
  out << "    w=${COMP_WORDS[i]}\n";
  out << "    case \"$path:$w\" in\n";
  out << "      " << steps << ") path=$w ;;\n";
  // Without actions there is no pattern, and an empty one would be a syntax error in the script.
  if (!action_steps.empty()) out << "      " << action_steps << ") path=\"$path $w\" ;;\n";
  out << "      *) break ;;\n";
  out << "    esac\n";
  out << "    i=$((i + 1))\n";
  out << "  done\n";

  out << "  local options= words= valued=' ' kind=nothing\n";
  out << "  case $path in\n";
  out << "    '') words='" << Words(program.actions) << "'; options='" << HelpWords(program.options)
      << "' ;;\n";
  for (const CommandTable& c : program.actions) {
    if (!c.actions.empty()) {
      out << "    '" << c.name << "') words='" << Words(c.actions) << "'; options='"
          << HelpWords(c.options) << "' ;;\n";
    }
  }
  for (const Leaf& leaf : leaves) {
    // Spaces on both sides let the script match whole words, so that --out is not found inside
    // --output.
    std::string valued = " ";
    for (const Option& o : leaf.table->options) {
      if (!o.value.empty()) valued += o.name + " ";
    }
    // A leaf sets no words, which sends the script on to the operand branch.
    out << "    '" << leaf.path << "') options='" << OptionWords(leaf.table->options)
        << "'; valued='" << valued << "' ;;\n";
  }
  out << "  esac\n";

  out << "  # The operands typed after it; options and their values do not count.\n";
  out << "  local n=0 ended=0 value_of=\n";
  out << "  for ((; i < COMP_CWORD; i++)); do\n";
  out << "    w=${COMP_WORDS[i]}\n";
  out << "    if [[ -n $value_of ]]; then value_of=; continue; fi\n";
  out << "    if ((!ended)) && [[ $w == -- ]]; then ended=1; continue; fi\n";
  out << "    if ((!ended)) && [[ $w == -?* ]]; then\n";
  out << "      [[ $valued == *\" $w \"* ]] && value_of=$w\n";
  out << "      continue\n";
  out << "    fi\n";
  out << "    n=$((n + 1))\n";
  out << "  done\n";

  // A value_of left over from the loop means that the cursor stands on the value of that option.
  out << "  if [[ -n $value_of ]]; then\n";
  out << "    case \"$path:$value_of\" in\n";
  for (const Leaf& leaf : leaves) {
    for (const Option& o : leaf.table->options) {
      if (!o.value.empty())
        out << "      '" << leaf.path << ":" << o.name << "') kind=" << KindOf(o.complete)
            << " ;;\n";
    }
  }
  out << "    esac\n";
  out << "  elif ((!ended)) && [[ $cur == -* ]]; then\n";
  out << "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n";
  out << "    return\n";
  out << "  elif [[ -n $words ]]; then\n";
  out << "    COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n";
  out << "    return\n";
  out << "  else\n";
  out << "    case \"$path:$n\" in\n";
  for (const Leaf& leaf : leaves) {
    // Positions run on across operands: with maxima 2 and 1 the first takes 0 and 1, the second 2.
    // An operand without limit takes every count; its pattern comes after the numbered ones, as
    // bash uses the first match, and nothing can follow it.
    int position = 0;
    for (const Operand& p : leaf.table->operands) {
      if (p.max == kMany) {
        out << "      '" << leaf.path << ":'*) kind=" << KindOf(p.complete) << " ;;\n";
        break;
      }
      for (int k = 0; k < p.max; ++k) {
        out << "      '" << leaf.path << ":" << position++ << "') kind=" << KindOf(p.complete)
            << " ;;\n";
      }
    }
  }
  out << "    esac\n";
  out << "  fi\n";

  // Splitting at newlines keeps file names with spaces whole. It is set only here because the word
  // lists above are separated by spaces, and those branches have already returned.
  out << "  local IFS=$'\\n'\n";
  out << "  case $kind in\n";
  out << "    file)\n";
  out << "      compopt -o filenames 2>/dev/null\n";
  out << "      COMPREPLY=($(compgen -f -- \"$cur\")) ;;\n";
  out << "    directory)\n";
  out << "      compopt -o filenames 2>/dev/null\n";
  out << "      COMPREPLY=($(compgen -d -- \"$cur\")) ;;\n";
  out << "    *) COMPREPLY=() ;;\n";
  out << "  esac\n";
  out << "}\n";
  out << "complete -F _mimkelv_cli mimkelv-cli\n";
  return out.str();
}

}  // namespace mimkelv::cli
