#include "decode/repairs.h"

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "decode/reformat_lines.h"
#include "decode/text_stream.h"

namespace mimkelv {
namespace {

constexpr std::size_t kWrapWidth = 76;

}  // namespace

bool LooksLikeBareData(const std::vector<std::string>& l) {
  if (l.size() < 4 || l[0].size() <= 55) return false;
  const bool lines_2_to_4_equal = l[1].size() == l[2].size() && l[2].size() == l[3].size();
  return lines_2_to_4_equal && (l[0].size() == l[1].size() || l[0].size() == l[1].size() + 1);
}

bool RewrapInto(const std::string& source, const std::string& target) {
  TextStream in(source);
  if (!in.ok()) return false;
  WorkFileWriter out(target);
  std::string carry;
  while (auto field = in.NextField()) {
    carry += WithoutTwoTrailingBlanks(*field);
    std::size_t pos = 0;
    for (; carry.size() - pos >= kWrapWidth; pos += kWrapWidth) {
      out.PutLine(std::string_view(carry).substr(pos, kWrapWidth));
    }
    carry.erase(0, pos);
  }
  out.PutLine(carry);
  return out.ReplaceInto(target);
}

std::string MakeDecodeCopyIn(const std::string& source, const std::string& dir,
                             const std::string& target) {
  TextStream in(source);
  if (!in.ok()) return {};
  WorkFileWriter out(JoinPath(dir, "temp.tmp"));
  for (const std::string& header : MimeHeaderLines(target)) out.PutLine(header);
  bool data = false;
  while (auto line = in.NextLine()) {
    data = data || line->text.size() > 50;
    if (data) out.PutLine(line->text, IsPiece(*line));
  }
  // An earlier copy of the same name is the user's file now: it is kept.
  const std::string copy = JoinPath(dir, FreeFileName(dir, "1" + SplitPath(source).name));
  return out.MoveTo(copy) ? copy : std::string();
}

std::string MakeDecodeCopy(const std::string& path, const std::string& target) {
  return MakeDecodeCopyIn(path, SplitPath(path).dir, target);
}

bool RewriteLinesInto(const std::string& source, const std::string& target,
                      const std::function<std::optional<std::string>(const std::string&)>& edit) {
  TextStream in(source);
  if (!in.ok()) return false;
  WorkFileWriter out(target);
  while (auto line = in.NextLine()) {
    const auto edited = edit(line->text);
    if (edited) out.PutLine(*edited, IsPiece(*line));
  }
  return out.ReplaceInto(target);
}

}  // namespace mimkelv
