#include "decode/repair_passes.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

#include "base/atomic_file.h"
#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "decode/text_stream.h"
#include "decode/work_folder.h"

namespace mimkelv {
namespace {

bool FirstCharsAre(const std::string& text, std::string_view lower_prefix) {
  return text.size() >= lower_prefix.size() &&
         ToLowerAscii(std::string_view(text).substr(0, lower_prefix.size())) == lower_prefix;
}

// The length of the field where the data lines begin: past a Content-Transfer-Encoding header
// whose second field after it is long, three fields on.
std::size_t DataFieldLength(const std::string& path) {
  std::size_t k = 0;
  TextStream in(path);
  auto next = [&]() {
    auto f = in.NextField();
    if (f) k = f->size();
    return f;
  };
  while (auto f = next()) {
    if (f->size() > 14 && FirstCharsAre(*f, "content-transf")) {
      next();
      const auto second = next();
      if (second && second->size() > 59) break;
    }
  }
  for (int i = 0; i < 3; ++i) next();
  return k;
}

// A repair pass's copy of path into out: data lines with a stray character at their end are cut
// to 76 characters, else every line loses two trailing blanks. The bytes before the first line
// that begins with a binary character, when one stops the copy.
std::optional<std::uint64_t> WriteRepairCopy(const std::string& path, AtomicFileWriter& out) {
  static constexpr std::size_t kStrayLengths[] = {78, 77, 75, 74, 73, 72, 62, 60};
  const std::size_t k = DataFieldLength(path);
  TextStream in(path);
  if (std::find(std::begin(kStrayLengths), std::end(kStrayLengths), k) != std::end(kStrayLengths)) {
    int phase = 0;  // 0: headers, 1: the field after Content-Disposition, 2: data
    while (auto f = in.NextField()) {
      if (phase == 2) {
        PutLine(out, WithoutTwoTrailingBlanks(*f).substr(0, 76));
        continue;
      }
      PutLine(out, *f);
      if (phase == 1) {
        phase = 2;
      } else if (f->size() > 14 && StartsWith(*f, "Content-Dispos")) {
        phase = 1;
      }
    }
    return std::nullopt;
  }
  std::uint64_t bytes = 0;
  while (auto line = in.NextLine()) {
    // Counted with the line ends the file really has.
    bytes += line->text.size() + line->eol;
    if (!line->text.empty() && static_cast<unsigned char>(line->text[0]) > 128) return bytes;
    PutLine(out, WithoutTwoTrailingBlanks(line->text), IsPiece(*line));
  }
  return std::nullopt;
}

// The file at path from byte bytes on, at out; false when it could not be written.
bool CopyFrom(const std::string& path, std::uint64_t bytes, AtomicFileWriter& out) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(bytes));
  std::vector<char> block(1 << 20);
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    out.Write(block.data(), static_cast<std::size_t>(in.gcount()));
  }
  return out.KeepTemporary();
}

}  // namespace

DecodeEnd RepairPasses::Run(const std::string& file) {
  std::string path = file;
  // The rest of the file after its binary lines, kept while the passes read it.
  std::optional<AtomicFileWriter> rest;
  for (;;) {
    observer_.OnRepairPass(attempts_ + 1);
    if (++attempts_ > 2) {
      attempts_ = 0;
      return DecodeEnd::kNothing;
    }
    const std::string& work = work_.Path();
    if (work.empty()) return DecodeEnd::kNothing;

    AtomicFileWriter t1(JoinPath(work, "temp1.ntp"));
    if (const auto binary_from = WriteRepairCopy(path, t1)) {
      t1.Abandon();
      rest.emplace(JoinPath(work, "temp2.ntp"));
      if (!CopyFrom(path, *binary_from, *rest)) return DecodeEnd::kDone;
      path = rest->temp_path();
      TextStream lines(path);
      while (auto line = lines.NextLine()) {
        if (FirstCharsAre(line->text, "content-dispos") && CharCount(line->text) > 70 &&
            observer_.Ask({QuestionKind::kSuspiciousDisposition, line->text, {}}).choice ==
                DecodeAnswer::Choice::kStop) {
          return DecodeEnd::kStopped;
        }
      }
      continue;
    }
    if (!t1.KeepTemporary()) return DecodeEnd::kDone;
    const bool good = decode_(t1.temp_path());
    RemoveFile(t1.temp_path());
    if (Cancelled()) return DecodeEnd::kCancelled;
    return good ? DecodeEnd::kDone : DecodeEnd::kNothing;
  }
}

}  // namespace mimkelv
