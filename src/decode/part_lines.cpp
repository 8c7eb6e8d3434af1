/*
 * Tests of single lines, each judged by its text alone with no state kept, so the caller must
 * track which block or header a line stands in.
 */
#include "decode/part_lines.h"

#include "base/text.h"

namespace mimkelv::part_collector_internal {

bool ParseBegin(std::string_view t, std::string* name, bool* executable) {
  if (!StartsWith(t, "begin ")) return false;
  std::string_view rest = t.substr(6);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  std::size_t digits = 0;
  int mode = 0;
  // A fifth digit already makes it no mode: no more are read.
  while (digits < rest.size() && digits < 5 && rest[digits] >= '0' && rest[digits] <= '7') {
    mode = mode * 8 + (rest[digits] - '0');
    ++digits;
  }
  // Three or four octal digits with a space right after: "644 a.bin" passes, "64 a.bin" and "10644
  // a.bin" do not, and then neither output is written.
  if (digits < 3 || digits > 4 || digits >= rest.size() || rest[digits] != ' ') return false;
  *executable = (mode & 0111) != 0;
  *name = std::string(TrimBlanks(rest.substr(digits)));
  return true;
}

bool IsUuZeroLine(std::string_view t, decenc::UuAlphabet alphabet) {
  t = TrimBlanks(t);
  if (alphabet == decenc::UuAlphabet::kXxe) return t == "+";
  return t == "`" || (t.empty() ? false : t == " ");
}

bool IsUuFragment(std::string_view t, decenc::UuAlphabet alphabet) {
  if (t.empty()) return false;
  const auto& table = decenc::UuDecodeTable(alphabet);
  for (unsigned char c : t)
    if (table[c] == decenc::kUuInvalid) return false;
  return true;
}

// The name runs to the first colon and must not be empty. A blank in it refuses the line:
// "Subject: x" passes, "a b: x" does not.
bool LooksLikeMailHeader(std::string_view t) {
  const std::size_t colon = t.find(':');
  if (colon == 0 || colon == std::string_view::npos) return false;
  for (char c : t.substr(0, colon)) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'))
      return false;
  }
  return true;
}

}  // namespace mimkelv::part_collector_internal
