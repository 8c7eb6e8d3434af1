#include "cli/man_page.h"

#include <sstream>

#include "cli/command_run.h"

namespace mimkelv::cli {
namespace {

// Text as roff prints it: backslashes and hyphens escaped, no line taken for a request.
std::string Roff(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

bool IsMetaName(const std::string& word) {
  if (word.empty()) return false;
  for (char c : word) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_')) return false;
  }
  return word[0] >= 'A' && word[0] <= 'Z';
}

// One word of a usage line: options bold, names of values and operands in italics, the
// brackets, bars and dots of the form upright.
std::string FormWord(const std::string& word) {
  std::size_t begin = 0, end = word.size();
  while (begin < end && (word[begin] == '[' || word[begin] == '(')) ++begin;
  while (end > begin && (word[end - 1] == ']' || word[end - 1] == ')' || word[end - 1] == '.'))
    --end;
  // "SET.par2" keeps its dot: only a trailing "..." is the form's.
  if (word.compare(end, 3, "...") != 0) {
    while (end < word.size() && word[end] == '.') ++end;
  }
  const std::string core = word.substr(begin, end - begin);
  std::string styled = Roff(core);
  if (!core.empty() && core[0] == '-') {
    styled = "\\fB" + styled + "\\fR";
  } else if (IsMetaName(core)) {
    styled = "\\fI" + styled + "\\fR";
  } else if (core != "|") {
    styled = "\\fB" + styled + "\\fR";  // a command or action name
  }
  return Roff(word.substr(0, begin)) + styled + Roff(word.substr(end));
}

std::string Form(const std::string& line) {
  std::istringstream words(line);
  std::string out, word;
  while (words >> word) out += (out.empty() ? "" : " ") + FormWord(word);
  return out;
}

std::string OptionHead(const Option& o) {
  std::string head = "\\fB" + Roff(o.name) + "\\fR";
  if (!o.alias.empty()) head = "\\fB" + Roff(o.alias) + "\\fR, " + head;
  if (!o.value.empty()) head += " \\fI" + Roff(o.value) + "\\fR";
  return head;
}

void Options(std::ostringstream& out, const std::vector<Option>& options) {
  for (const Option& o : options) out << ".TP\n" << OptionHead(o) << "\n" << Roff(o.help) << "\n";
}

void Leaf(std::ostringstream& out, const std::string& path, const CommandTable& table) {
  out << ".SS \"" << Roff("mimkelv-cli " + path) << "\"\n";
  out << Form("mimkelv-cli " + UsageLine(path, table)) << "\n";
  out << ".PP\n" << Roff(table.description) << "\n";
  for (const Operand& p : table.operands) {
    out << ".TP\n\\fI" << Roff(p.name) << "\\fR" << (p.max == kMany ? "..." : "") << "\n"
        << Roff(p.help) << "\n";
  }
  Options(out, table.options);
}

}  // namespace

std::string ManPage(const CommandTable& program, const std::string& version) {
  std::ostringstream out;
  out << ".\\\" Made from mimkelv-cli's option tables when the program is built.\n";
  out << ".TH MIMKELV\\-CLI 1 \"\" \"MIM Kelvora " << Roff(version) << "\" \"User Commands\"\n";
  out << ".SH NAME\n" << Roff(program.name) << " \\- " << Roff(program.summary) << "\n";
  out << ".SH SYNOPSIS\n.nf\n";
  for (const CommandTable& c : program.actions) {
    for (const std::string& line : UsageLines(c.name, c))
      out << Form("mimkelv-cli " + line) << "\n";
  }
  out << Form("mimkelv-cli --version") << "\n" << Form("mimkelv-cli COMMAND --help") << "\n";
  out << ".fi\n.SH DESCRIPTION\n" << Roff(program.description) << "\n";
  out << ".SH COMMANDS\n";
  for (const CommandTable& c : program.actions) {
    if (c.actions.empty()) {
      Leaf(out, c.name, c);
      continue;
    }
    for (const CommandTable& action : c.actions) Leaf(out, c.name + " " + action.name, action);
  }
  out << ".SH OPTIONS\nEvery command takes these besides its own:\n";
  Options(out, CommonOptions());
  out << ".PP\nThe program alone takes:\n";
  Options(out, program.options);
  out << ".TP\n\\fB\\-h\\fR, \\fB\\-\\-help\\fR\nlist every command's forms and exit\n";
  out << ".PP\nOptions may stand before, between and after the operands; \\fB\\-\\-\\fR ends "
         "them, so that an operand may begin with \\fB\\-\\fR. A password is read from "
         "standard input only (\\fB\\-\\-password\\-stdin\\fR, one line), never from an "
         "argument.\n";
  out << ".SH \"EXIT STATUS\"\n";
  for (const ExitCodeMeaning& e : kExitCodes)
    out << ".TP\n.B " << e.code << "\n" << Roff(e.meaning) << "\n";
  return out.str();
}

}  // namespace mimkelv::cli
