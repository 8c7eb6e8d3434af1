#include "decode/encoded_file_checks.h"

#include <fstream>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "decode/decode_texts.h"
#include "decode/file_list.h"
#include "decode/reformat_lines.h"
#include "decode/text_stream.h"

namespace mimkelv {
namespace {

constexpr std::size_t kWrapWidth = 76;

bool FirstCharsAre(const std::string& text, std::string_view lower_prefix) {
  return text.size() >= lower_prefix.size() &&
         ToLowerAscii(std::string_view(text).substr(0, lower_prefix.size())) == lower_prefix;
}

int FirstByte(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const auto c = in.rdbuf()->sgetc();
  return c == std::char_traits<char>::eof() ? -1 : static_cast<unsigned char>(c);
}

std::string LastFourLower(const std::string& name) { return ToLowerAscii(LastChars(name, 4)); }

}  // namespace

bool AskStopForSuspiciousName(DecodeContext& c) {
  if (c.dialogs.Ask(decode_texts::kSuspiciousName, {}, Buttons::kYesNo, Icon::kNone,
                    Answer::kYes) != Answer::kYes) {
    return false;
  }
  c.program.EndProgramNow();
  return true;
}

bool LooksLikeBareData(const std::vector<std::string>& l) {
  if (l.size() < 4 || l[0].size() <= 55) return false;
  const bool lines_2_to_4_equal = l[1].size() == l[2].size() && l[2].size() == l[3].size();
  return lines_2_to_4_equal && (l[0].size() == l[1].size() || l[0].size() == l[1].size() + 1);
}

bool RewrapTo76(const std::string& path) {
  TextStream in(path);
  if (!in.ok()) return false;
  AtomicFileWriter out(path);
  std::string carry;
  while (auto field = in.NextField()) {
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

std::string MakeDecodeCopy(const std::string& path, const std::string& target) {
  const SplitResult parts = SplitPath(path);
  TextStream in(path);
  if (!in.ok()) return {};
  AtomicFileWriter out(JoinPath(parts.dir, "temp.tmp"));
  for (const std::string& header : MimeHeaderLines(target)) PutLine(out, header);
  bool data = false;
  while (auto line = in.NextLine()) {
    data = data || line->text.size() > 50;
    if (data) PutLine(out, line->text, IsPiece(*line));
  }
  // An earlier copy of the same name is the user's file now: it is kept.
  const std::string copy = JoinPath(parts.dir, FreeFileName(parts.dir, "1" + parts.name));
  return out.CommitAs(copy, Overwrite::kNever) == CommitResult::kDone ? copy : std::string();
}

bool EncodedFileInspection::IsYencPosting(const std::string& path) {
  TextStream in(path);
  for (int i = 0; i < 50; ++i) {
    const auto field = in.NextField();
    if (!field) return false;
    if (field->size() > 6 && StartsWith(*field, "=ybegi")) return true;
  }
  return false;
}

InspectOutcome EncodedFileInspection::InspectEncodedFile(const std::string& path) {
  sixty_char_parts_ = 0;
  if (FirstByte(path) == 255) {
    std::string picture = path;
    const std::string suffix = LastFourLower(SplitPath(path).name);
    if (suffix != ".jpg" && suffix != "jpeg") {
      const SplitResult parts = SplitPath(path);
      std::string renamed = path + ".jpg";
      // A picture already named so is not replaced: the next free numbered name is taken.
      if (!RenameOntoFreeName(path, renamed)) {
        renamed = JoinPath(parts.dir, NextFreeJpgName(parts.dir, parts.name) + ".jpg");
        if (!RenameOntoFreeName(path, renamed)) renamed = path;
      }
      picture = renamed;
    }
    c_.shell.OpenDocument(picture);
    c_.program.EndProgramNow();
    return InspectOutcome::kEnded;
  }

  if (IsYencPosting(path)) return InspectOutcome::kYenc;

  const std::vector<std::string> first = FirstLines(path, 4);
  if (LooksLikeBareData(first)) {
    const InspectOutcome bare = DecodeBareData(first[0].size());
    if (bare != InspectOutcome::kDecode) return bare;
  }

  const std::string source = c_.state.DecodeSourcePath;
  if (EndsWith(first[0], "  ") && EndsWith(first[1], "  ") && EndsWith(first[2], "  ")) {
    RewriteLines(source, [](const std::string& l) { return WithoutTwoTrailingBlanks(l); });
  }
  const std::vector<std::string> again = FirstLines(source, 3);
  if (EndsWith(again[0], "<BR>") || EndsWith(again[1], "<BR>") || EndsWith(again[2], "<BR>")) {
    RewriteLines(source, [](const std::string& l) {
      return EndsWith(l, "<BR>") ? l.substr(0, l.size() - 4) : l;
    });
  }

  if (ScanHeaders(source) == InspectOutcome::kEnded) return InspectOutcome::kEnded;

  if (sixty_char_parts_ > 1) {
    RewriteLines(source, [](const std::string& l) -> std::optional<std::string> {
      if (FirstCharsAre(l, "content-dispos")) return std::nullopt;
      return l;
    });
  }
  return InspectOutcome::kDecode;
}

InspectOutcome EncodedFileInspection::ScanHeaders(const std::string& path) {
  TextStream in(path);
  while (auto line = in.NextLine()) {
    if (!FirstCharsAre(line->text, "content-transf")) continue;
    std::string fourth;
    for (int i = 0; i < 4; ++i) {
      const auto field = in.NextField();
      if (!field) break;
      if (i == 3) fourth = *field;
    }
    if (CharCount(line->text) > 70) {
      c_.dialogs.Message(line->text);
      if (AskStopForSuspiciousName(c_)) return InspectOutcome::kEnded;
    }
    if (CharCount(fourth) == 60) ++sixty_char_parts_;
  }
  return InspectOutcome::kDecode;
}

InspectOutcome EncodedFileInspection::DecodeBareData(std::size_t first_length) {
  const std::string path = c_.state.DecodeSourcePath;
  const SplitResult parts = SplitPath(path);
  if (first_length != kWrapWidth) RewrapTo76(path);

  const std::string s5 = LastChars(path, 5);
  const bool has_extension = s5.size() == 5 && (s5[0] == '.' || s5[1] == '.');
  if (has_extension && LastFourLower(path) != ".mim") {
    const std::string question =
        decode_texts::kNamedLikeTarget1 + parts.name + decode_texts::kNamedLikeTarget2;
    if (c_.dialogs.Ask(question, {}, Buttons::kYesNo, Icon::kNone, Answer::kYes) != Answer::kYes) {
      c_.program.EndProgramNow();
      return InspectOutcome::kEnded;
    }
    const std::string copy = MakeDecodeCopy(path, parts.name);
    if (!copy.empty()) {
      c_.state.DecodeSourcePath = copy;
      c_.state.DecodeCopyName = ToLowerAscii(SplitPath(copy).name);
    }
    return InspectOutcome::kDecode;
  }

  TextStream in(path);
  const std::string first_field = in.NextField().value_or("");
  std::string hint;
  if (StartsWith(first_field, "/9j")) hint = decode_texts::kJpgHint;
  if (StartsWith(first_field, "R0l")) hint = decode_texts::kGifHint;
  c_.handovers.OpenNamingWindow(hint);
  return InspectOutcome::kHandled;
}

}  // namespace mimkelv
