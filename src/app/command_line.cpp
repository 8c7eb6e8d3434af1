#include "app/command_line.h"

#include "base/text.h"

namespace mimkelv {
namespace {

constexpr std::size_t kSwitchLength = 4;  // the switch and one separator

void StripSwitch(std::string& s) { s.erase(0, std::min(kSwitchLength, s.size())); }

}  // namespace

CommandLine ParseCommandTail(const std::string& tail) {
  CommandLine cl;
  std::string s = tail == "?" ? std::string() : tail;
  if (s.empty()) cl.no_command_file = true;
  if (!s.empty() && s.back() == '"') s.pop_back();
  if (!s.empty() && s.front() == '"') s.erase(0, 1);
  if (StartsWith(s, "/ue")) {
    cl.create_panel = true;
    return cl;
  }
  bool had_switch = false;
  if (StartsWith(s, "/un")) {
    StripSwitch(s);
    cl.open_archive = true;
    had_switch = true;
  }
  if (StartsWith(s, "/vi")) {
    StripSwitch(s);
    cl.view_only = true;
    had_switch = true;
  }
  // A quoted path after a switch: its closing quote went above, so its opening one goes too.
  if (had_switch && !s.empty() && s.front() == '"') s.erase(0, 1);
  cl.path = s;
  return cl;
}

std::string CommandTailFromArguments(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

}  // namespace mimkelv
