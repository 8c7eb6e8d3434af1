#include "decode/decode_run.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/main_controls.h"
#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "decenc/decenc.h"
#include "decode/decode_texts.h"
#include "decode/encoded_file_checks.h"
#include "decode/file_list.h"
#include "decode/text_stream.h"
#include "decode/yenc_decoder.h"
#include "decode/yenc_header.h"
#include "decode/yenc_trailer.h"

namespace mimkelv {
namespace {

namespace m = main_controls;

constexpr int kStripTwips = 5055;

bool Contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

bool FirstCharsAre(const std::string& text, std::string_view lower_prefix) {
  return text.size() >= lower_prefix.size() &&
         ToLowerAscii(std::string_view(text).substr(0, lower_prefix.size())) == lower_prefix;
}

std::string AbsoluteDir(const std::string& dir) {
  std::error_code ec;
  const auto abs = std::filesystem::absolute(dir.empty() ? "." : dir, ec);
  return ec ? dir : abs.lexically_normal().string();
}

void MakeCurrent(const std::string& dir) {
  std::error_code ec;
  std::filesystem::current_path(dir, ec);
}

}  // namespace

void DecodeRun::BeginRun(const std::string& path) {
  dir_ = AbsoluteDir(SplitPath(path).dir);
  before_ = ListOrdinaryFiles(dir_);
  after_ = before_;
  c_.state.DecodeSourcePath = path;
  repair_attempts_ = 0;
  RemoveWorkFiles();
  MakeCurrent(dir_);
  progress_.ShowAndRepaint();
}

void DecodeRun::StartDecode(const std::string& path) {
  BeginRun(path);

  EncodedFileInspection inspection(c_);
  switch (inspection.InspectEncodedFile(path)) {
    case InspectOutcome::kHandled:
    case InspectOutcome::kEnded:
      return;
    case InspectOutcome::kYenc:
      DecodeYencFile(path);
      return;
    case InspectOutcome::kDecode:
      break;
  }
  const std::string source = c_.state.DecodeSourcePath;
  if (LibraryDecode(source) != 0) {
    ListNewFiles();
  } else {
    RepairAndRetry(source);
  }
}

int DecodeRun::LibraryDecode(const std::string& path) {
  output_names_.clear();
  const int n = GetNumFilesToDecode(path);
  for (int i = 0; i < n; ++i) {
    std::string buffer;
    GetEncodedFile(buffer, i);
    GetUniqueFileName(buffer);
    output_names_.push_back(buffer);
  }
  std::string joined;
  for (std::size_t i = 0; i < output_names_.size(); ++i) {
    if (i > 0) joined += ";";
    joined += output_names_[i];
  }
  return DecodeFile(path, joined, 1);
}

std::vector<std::string> DecodeRun::NewNames(bool keep_copy) const {
  std::vector<std::string> names;
  for (const std::string& name : after_) {
    if (Contains(before_, name)) continue;
    if (!keep_copy && ToLowerAscii(name) == c_.state.DecodeCopyName) continue;
    names.push_back(name);
  }
  return names;
}

void DecodeRun::ListNewFiles(bool from_yenc) {
  after_ = ListOrdinaryFiles(dir_);
  if (after_.size() < before_.size()) {
    after_ = ListOrdinaryFiles(dir_);
    return;
  }
  if (after_.size() == before_.size()) return;
  for (const std::string& name : NewNames(from_yenc)) {
    progress_.ShowProgressStrip(false);
    if (from_yenc) {
      progress_.SetBusyPointer(false);
    } else {
      main_.SetText(m::kFileLabel, "");
    }
    files_.AddEntry(name);
    // Showing a control raises it here, so the option panel goes first and the list on top.
    main_.SetVisible(m::kOptionPanel, true);
    files_.ShowPanelOnTop();
    RenameSnapshots();
  }
}

void DecodeRun::RenameSnapshots() {
  const std::vector<std::string> entries = files_.Entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& entry = entries[i];
    if (CharCount(entry) <= 10 || ToLowerAscii(FirstChars(entry, 10)) != "snapshot-f" ||
        ToLowerAscii(LastChars(entry, 3)) == "jpg") {
      continue;
    }
    const std::string renamed = NextFreeJpgName(dir_, entry) + ".jpg";
    if (RenameOntoFreeName(JoinPath(dir_, entry), JoinPath(dir_, renamed))) {
      files_.ReplaceEntry(static_cast<int>(i), renamed);
    }
  }
}

void DecodeRun::OpenAssistant() {
  files_.HidePanel();
  reset_.ResetMainOptions();
  c_.handovers.OpenTroubleAssistant();
}

void DecodeRun::RemoveWorkFiles() {
  for (const std::string& f : work_files_) RemoveFile(f);
  work_files_.clear();
}

void DecodeRun::RepairAndRetry(const std::string& path) {
  main_.SetText(m::kFileLabel, "");
  if (++repair_attempts_ > 2) {
    repair_attempts_ = 0;
    RemoveWorkFiles();
    OpenAssistant();
    return;
  }

  // Where the data lines begin: past a Content-Transfer-Encoding header whose second field
  // after it is long, three fields on.
  std::size_t k = 0;
  {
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
  }

  AtomicFileWriter t1(JoinPath(dir_, "temp1.ntp"));
  static constexpr std::size_t kStrayLengths[] = {78, 77, 75, 74, 73, 72, 62, 60};
  if (std::find(std::begin(kStrayLengths), std::end(kStrayLengths), k) != std::end(kStrayLengths)) {
    TextStream in(path);
    int phase = 0;  // 0: headers, 1: the field after Content-Disposition, 2: data
    while (auto f = in.NextField()) {
      if (phase == 2) {
        PutLine(t1, WithoutTwoTrailingBlanks(*f).substr(0, 76));
        continue;
      }
      PutLine(t1, *f);
      if (phase == 1) {
        phase = 2;
      } else if (f->size() > 14 && StartsWith(*f, "Content-Dispos")) {
        phase = 1;
      }
    }
  } else {
    TextStream in(path);
    std::uint64_t bytes = 0;
    bool binary = false;
    while (auto line = in.NextLine()) {
      // Counted with the line ends the file really has.
      bytes += line->text.size() + line->eol;
      if (!line->text.empty() && static_cast<unsigned char>(line->text[0]) > 128) {
        binary = true;
        break;
      }
      PutLine(t1, WithoutTwoTrailingBlanks(line->text), IsPiece(*line));
    }
    if (binary) {
      t1.Abandon();
      SkipBinaryLines(path, bytes);
      return;
    }
  }
  if (!t1.KeepTemporary()) return;
  work_files_.push_back(t1.temp_path());

  MakeCurrent(dir_);
  progress_.ShowAndRepaint();
  LibraryDecode(t1.temp_path());
  RemoveWorkFiles();

  after_ = ListOrdinaryFiles(dir_);
  if (after_.size() < before_.size()) return;
  const std::vector<std::string> added = NewNames(false);
  if (added.empty()) {
    OpenAssistant();
    return;
  }
  for (const std::string& name : added) c_.dialogs.Message(name);
}

void DecodeRun::SkipBinaryLines(const std::string& path, std::uint64_t bytes) {
  AtomicFileWriter t2(JoinPath(dir_, "temp2.ntp"));
  {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(bytes));
    std::vector<char> block(1 << 20);
    while (in) {
      in.read(block.data(), static_cast<std::streamsize>(block.size()));
      t2.Write(std::string_view(block.data(), static_cast<std::size_t>(in.gcount())));
    }
  }
  if (!t2.KeepTemporary()) return;
  work_files_.push_back(t2.temp_path());

  TextStream lines(t2.temp_path());
  while (auto line = lines.NextLine()) {
    if (FirstCharsAre(line->text, "content-dispos") && CharCount(line->text) > 70 &&
        AskStopForSuspiciousName(c_)) {
      RemoveWorkFiles();
      return;
    }
  }
  RepairAndRetry(t2.temp_path());
}

void DecodeRun::DecodeYencFile(const std::string& path) {
  progress_.ShowAndRepaint();
  const YencHeader header = ScanYencHeader(path);
  if (!header.found) return;
  const bool newsreader = UseNewsreaderVariant(header.newsreader, c_.state.CommandTail);
  if (!newsreader) {
    // The target is replaced, so it counts as new: the before-list is taken without it.
    before_ = ListOrdinaryFiles(dir_);
    const std::string target = SafeFileName(header.target_name);
    before_.erase(std::remove(before_.begin(), before_.end(), target), before_.end());
  }

  const std::int64_t length = FileSize(path);
  main_.SetText(m::kFileLabel, std::to_string(length < 0 ? 0 : length));
  progress_.ShowProgressStrip(true);
  progress_.SetProgressLeft(0);
  progress_.SetBusyPointer(true);
  int shown = 0;
  const YencDecodeResult result =
      ::mimkelv::DecodeYencFile(path, c_.state.CommandTail, [&](std::uint64_t done, std::uint64_t) {
        if (length <= 0) return;
        const int left =
            static_cast<int>(static_cast<double>(done) / static_cast<double>(length) * kStripTwips);
        if (left == shown) return;
        shown = left;
        progress_.SetProgressLeft(left);
        progress_.ShowAndRepaint();
      });

  if (result.status == YencDecodeStatus::kWritten) {
    const YencCheck check = CheckYencTrailer(path, header.data_start, result.output_path);
    const std::string name = SplitPath(result.output_path).name;
    if (check == YencCheck::kCrcMismatch)
      main_.SetText(m::kStatusLine, decode_texts::kCrcError + name);
    if (check == YencCheck::kSizeMismatch) {
      main_.SetText(m::kStatusLine, decode_texts::kSizeError + name);
    }
  }
  ListNewFiles(true);
  progress_.ShowProgressStrip(false);
  progress_.SetBusyPointer(false);
}

}  // namespace mimkelv
