/*
 * Turns a troubled file into a new one next to it and ends the program whatever the outcome. Both
 * public calls go through one routine, which settles the target name, announces it, writes through
 * the line rewrites and reports the result. The chosen kind alone decides the texts and the
 * writer, and no state is kept between calls.
 */
#include "decode/reformatters.h"

#include <algorithm>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "decode/reformat_lines.h"
#include "decode/trouble_texts.h"

namespace mimkelv {
namespace {

namespace t = trouble_texts;

enum class Kind { kJoinBr, kAddHeader };

// Changes only a to z; other bytes, such as those of accented letters, pass unchanged.
std::string ToUpperAscii(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  });
  return s;
}

void Reformat(Kind kind, const std::string& source, Dialogs& dialogs, ProgramControl& program) {
  const SplitResult split = SplitPath(source);
  // A bare file name keeps an empty prefix, so dir + name stays a bare name too.
  const std::string dir = split.dir.empty() ? std::string() : DirPrefix(split.dir);
  // Another file already called new.mim is never replaced: the output takes a free name.
  const bool is_output = EqualsNoCase(dir + t::kOutputName, source);
  const std::string name = is_output ? t::kOutputName : FreeFileName(split.dir, t::kOutputName);
  const std::string target = dir + name;
  dialogs.Message(std::string(t::kReformatStart1) + source +
                      (kind == Kind::kJoinBr ? t::kJoinMiddle : t::kHeaderMiddle) + target +
                      t::kReformatStart2,
                  {});
  if (is_output) {
    dialogs.Message(t::kAlreadyNewMim, {});
    program.EndProgramNow();
    return;
  }
  // The writers need a target that does not exist, which is why a free name was picked above; a
  // name taken since then ends as a failed write.
  const bool written = kind == Kind::kJoinBr ? WriteBrLinesSplit(source, target)
                                             : WriteWithMimeHeader(source, target, "TEMP");
  if (!written) {
    dialogs.Message(std::string(t::kWriteFailed) + target, {});
    program.EndProgramNow();
    return;
  }
  dialogs.Message(
      std::string(t::kFinished1) + ToUpperAscii(name) + t::kFinished2 + dir + t::kFinished3, {});
  if (kind == Kind::kAddHeader) dialogs.Message(t::kNamedTemp, {});
  program.EndProgramNow();
}

}  // namespace

void JoinBrLines(const std::string& source_path, Dialogs& dialogs, ProgramControl& program) {
  Reformat(Kind::kJoinBr, source_path, dialogs, program);
}

void AddMimeHeader(const std::string& source_path, Dialogs& dialogs, ProgramControl& program) {
  Reformat(Kind::kAddHeader, source_path, dialogs, program);
}

}  // namespace mimkelv
