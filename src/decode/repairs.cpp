/*
 * Repairs encoded text by streaming a source through a line or field reader into an atomic writer.
 * Each rewrite opens its source first, so an unreadable one ends the call before any output is
 * begun, and it commits only after the last line has been read. That order is what lets a result
 * take the place of its own source.
 */
#include "decode/repairs.h"

#include "base/atomic_file.h"
#include "base/file_ops.h"
#include "base/path_rules.h"
#include "decode/reformat_lines.h"
#include "decode/text_stream.h"

namespace mimkelv {
namespace {

constexpr std::size_t kWrapWidth = 76;

}  // namespace

// The count is tested first because the lines are indexed. Lengths 76, 76, 76, 76 and 61, 60, 60,
// 60 pass; 60, 61, 61, 61 fails, since only the first line may be longer, and by one at most.
bool LooksLikeBareData(const std::vector<std::string>& l) {
  if (l.size() < 4 || l[0].size() <= 55) return false;
  const bool lines_2_to_4_equal = l[1].size() == l[2].size() && l[2].size() == l[3].size();
  return lines_2_to_4_equal && (l[0].size() == l[1].size() || l[0].size() == l[1].size() + 1);
}

bool RewrapInto(const std::string& source, const std::string& target) {
  TextStream in(source);
  if (!in.ok()) return false;
  AtomicFileWriter out(target, 0666, Overwrite::kReplace);
  std::string carry;
  while (auto field = in.NextField()) {
    // Between fields carry holds fewer than 76 characters: 70 left over plus a field of 100 give
    // two full lines and 18 to carry on.
    carry += WithoutTwoTrailingBlanks(*field);
    std::size_t pos = 0;
    for (; carry.size() - pos >= kWrapWidth; pos += kWrapWidth) {
      PutLine(out, std::string_view(carry).substr(pos, kWrapWidth));
    }
    carry.erase(0, pos);
  }
  PutLine(out, carry);
  return out.Commit(Overwrite::kReplace) == CommitResult::kDone;
}

std::string MakeDecodeCopyIn(const std::string& source, const std::string& dir,
                             const std::string& target) {
  TextStream in(source);
  if (!in.ok()) return {};
  AtomicFileWriter out(JoinPath(dir, "temp.tmp"));
  for (const std::string& header : MimeHeaderLines(target)) PutLine(out, header);
  bool data = false;
  while (auto line = in.NextLine()) {
    // Stays true once set: of lines with 20, 60 and 12 characters the first is dropped and the
    // other two are copied.
    data = data || line->text.size() > 50;
    if (data) PutLine(out, line->text, IsPiece(*line));
  }
  // An earlier copy of the same name is the user's file now: it is kept.
  const std::string copy =
      JoinPath(dir, FreeFileName(dir, FitFileName("1" + SplitPath(source).name)));
  return out.CommitAs(copy, Overwrite::kNever) == CommitResult::kDone ? copy : std::string();
}

bool RewriteLinesInto(const std::string& source, const std::string& target,
                      const std::function<std::optional<std::string>(const std::string&)>& edit) {
  TextStream in(source);
  if (!in.ok()) return false;
  AtomicFileWriter out(target, 0666, Overwrite::kReplace);
  while (auto line = in.NextLine()) {
    const auto edited = edit(line->text);
    if (edited) PutLine(out, *edited, IsPiece(*line));
  }
  return out.Commit(Overwrite::kReplace) == CommitResult::kDone;
}

}  // namespace mimkelv
