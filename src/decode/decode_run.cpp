#include "decode/decode_run.h"

#include <algorithm>
#include <filesystem>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "decode/decode_texts.h"
#include "decode/file_list.h"
#include "decode/mailbox_run.h"

namespace mimkelv {
namespace {

constexpr int kStripTwips = 5055;

bool AskStop(Dialogs& dialogs) {
  return dialogs.Ask(decode_texts::kSuspiciousName, {}, Buttons::kYesNo, Icon::kNone,
                     Answer::kYes) == Answer::kYes;
}

// A JPEG picture passed in instead of an encoded file: named as one (never over another
// picture) and opened.
std::string NamedAsPicture(const std::string& path) {
  const std::string suffix = ToLowerAscii(LastChars(SplitPath(path).name, 4));
  if (suffix == ".jpg" || suffix == "jpeg") return path;
  const SplitResult parts = SplitPath(path);
  std::string renamed = path + ".jpg";
  // A picture already named so is not replaced: the next free numbered name is taken.
  if (!RenameOntoFreeName(path, renamed)) {
    renamed = JoinPath(parts.dir, NextFreeJpgName(parts.dir, parts.name) + ".jpg");
    if (!RenameOntoFreeName(path, renamed)) renamed = path;
  }
  return renamed;
}

}  // namespace

DecodeAnswer DecodeDialogsObserver::Ask(const DecodeQuestion& q) {
  using Choice = DecodeAnswer::Choice;
  switch (q.kind) {
    case QuestionKind::kSuspiciousHeader:
      c_.dialogs.Message(q.text);
      return {AskStop(c_.dialogs) ? Choice::kStop : Choice::kGoOn, {}};
    case QuestionKind::kSuspiciousDisposition:
      return {AskStop(c_.dialogs) ? Choice::kStop : Choice::kGoOn, {}};
    case QuestionKind::kDecodeFromCopy: {
      const std::string question =
          decode_texts::kNamedLikeTarget1 + q.text + decode_texts::kNamedLikeTarget2;
      const Answer a = c_.dialogs.Ask(question, {}, Buttons::kYesNo, Icon::kNone, Answer::kYes);
      return {a == Answer::kYes ? Choice::kGoOn : Choice::kStop, {}};
    }
    case QuestionKind::kNameBareData: {
      const char* hint = q.hint == PictureHint::kJpg   ? decode_texts::kJpgHint
                         : q.hint == PictureHint::kGif ? decode_texts::kGifHint
                                                       : "";
      c_.handovers.OpenNamingWindow(hint);
      return {Choice::kHandedOver, {}};
    }
  }
  return {Choice::kStop, {}};
}

void DecodeDialogsObserver::OnSourceChanged(const std::string& path, const std::string& copy_name) {
  c_.state.DecodeSourcePath = path;
  c_.state.DecodeCopyName = copy_name;
}

void DecodeDialogsObserver::OnEnd(DecodeEnd end) {
  switch (end) {
    case DecodeEnd::kPicture:
      c_.shell.OpenDocument(NamedAsPicture(c_.state.DecodeSourcePath));
      c_.program.EndProgramNow();
      return;
    case DecodeEnd::kStopped:
      c_.program.EndProgramNow();
      return;
    default:
      return;
  }
}

DecodeRequest DecodeRun::RequestFor(const std::string& path) const {
  DecodeRequest r;
  r.path = path;
  r.repairs = DecodeRequest::Repairs::kInPlace;
  r.replace_yenc_target = true;
  r.list_new_files = true;
  r.command_tail = c_.state.CommandTail;
  r.decode_copy_name = c_.state.DecodeCopyName;
  r.whole_maildir = true;
  r.count_messages = true;
  r.join_split_postings = true;
  // What was cut off or failed its check is kept as NAME.damaged and listed, never dropped.
  r.keep_damaged = true;
  r.yenc_damaged_keeps_name = true;
  return r;
}

void DecodeRun::PrepareRun(const std::string& path) {
  // A Maildir's messages are decoded into its top folder.
  const std::string maildir = MaildirOf(path);
  dir_ = AbsolutePath(maildir.empty() ? SplitPath(path).dir : maildir);
  // The decoded-files panel finds the listed files in the current directory.
  std::error_code ec;
  std::filesystem::current_path(dir_, ec);
  in_yenc_ = false;
  kept_damaged_ = false;
  message_line_shown_ = false;
  problem_told_ = false;
  listed_in_run_ = 0;
  kept_names_.clear();
  progress_.ShowAndRepaint();
}

void DecodeRun::BeginRun(const std::string& path) {
  engine_.Begin(RequestFor(path));
  PrepareRun(path);
}

void DecodeRun::StartDecode(const std::string& path) {
  PrepareRun(path);
  engine_.Run(RequestFor(path));
}

int DecodeRun::LibraryDecode(const std::string& path) { return engine_.LibraryDecode(path); }

void DecodeRun::ListNewFiles(bool from_yenc) {
  engine_.ListNewFiles(from_yenc ? ListedBy::kYenc : ListedBy::kDecode);
}

void DecodeRun::RepairAndRetry(const std::string& path) { engine_.RepairAndRetry(path); }

void DecodeRun::SkipBinaryLines(const std::string& path, std::uint64_t bytes) {
  engine_.SkipBinaryLines(path, bytes);
}

void DecodeRun::DecodeYencFile(const std::string& path) { engine_.DecodeYenc(path); }

void DecodeRun::OnProgress(const DecodeProgress& p) {
  std::uint64_t total = yenc_length_;
  // A mailbox's messages and the joining of split postings have a strip of their own.
  if (p.stage == DecodeStage::kMailbox || p.stage == DecodeStage::kJoin) {
    if (!mailbox_strip_) {
      mailbox_strip_ = true;
      shown_left_ = 0;
      progress_.ShowProgressStrip(true);
      progress_.SetProgressLeft(0);
      progress_.SetBusyPointer(true);
    }
    total = p.total;
    // A problem the run has told of keeps the status line.
    if (p.stage == DecodeStage::kMailbox && !problem_told_) {
      main_.SetStatusLine(decode_texts::kMessageOf1 + std::to_string(p.done) +
                          decode_texts::kMessageOf2 + std::to_string(p.total));
      message_line_shown_ = true;
    }
  } else if (p.stage != DecodeStage::kYenc) {
    return;
  }
  if (total == 0) return;
  const int left =
      static_cast<int>(static_cast<double>(p.done) / static_cast<double>(total) * kStripTwips);
  if (left == shown_left_) return;
  shown_left_ = left;
  progress_.SetProgressLeft(left);
  if (repaint_on_progress_) progress_.ShowAndRepaint();
}

void DecodeRun::SetStatusLine(const std::string& text) {
  message_line_shown_ = false;
  problem_told_ = !text.empty();
  main_.SetStatusLine(text);
}

void DecodeRun::OnWarning(const DecodeWarning& w) {
  // The status line tells of the yEnc check only, in its own words.
  if (w.kind == WarningKind::kYencCrcMismatch) {
    SetStatusLine(decode_texts::kCrcError + w.file_name);
  } else if (w.kind == WarningKind::kYencSizeMismatch) {
    SetStatusLine(decode_texts::kSizeError + w.file_name);
  }
}

void DecodeRun::OnDamagedFileKept(const std::string& path, decenc::DecodeStatus) {
  if (in_yenc_) return;
  kept_damaged_ = true;
  const std::string name = SplitPath(path).name;
  OnListed(ListedBy::kDecode, {name});
  kept_names_.push_back(name);
}

void DecodeRun::OnFailure(const std::string& name, decenc::DecodeStatus why) {
  // A file kept as damaged is told in the words of the yEnc check: its size or its checksum.
  if (why == decenc::DecodeStatus::kBadCrc) {
    SetStatusLine(decode_texts::kCrcError + name);
  } else if (why == decenc::DecodeStatus::kTruncated || why == decenc::DecodeStatus::kWrongSize) {
    SetStatusLine(decode_texts::kSizeError + name);
  }
}

void DecodeRun::OnRepairPass(int) { main_.SetFileLabel(""); }

void DecodeRun::OnYencStarted(std::uint64_t posting_size) {
  progress_.ShowAndRepaint();
  yenc_length_ = posting_size;
  shown_left_ = 0;
  in_yenc_ = true;
  main_.SetFileLabel(std::to_string(posting_size));
  progress_.ShowProgressStrip(true);
  progress_.SetProgressLeft(0);
  progress_.SetBusyPointer(true);
}

void DecodeRun::OnYencFinished() {
  in_yenc_ = false;
  progress_.ShowProgressStrip(false);
  progress_.SetBusyPointer(false);
}

void DecodeRun::OnListed(ListedBy by, const std::vector<std::string>& names) {
  if (by == ListedBy::kRepair) {
    for (const std::string& name : names) c_.dialogs.Message(name);
    return;
  }
  for (const std::string& name : names) {
    if (std::find(kept_names_.begin(), kept_names_.end(), name) != kept_names_.end()) continue;
    progress_.ShowProgressStrip(false);
    if (by == ListedBy::kYenc) {
      progress_.SetBusyPointer(false);
    } else {
      main_.SetFileLabel("");
    }
    files_.AddEntry(name);
    ++listed_in_run_;
    // Showing a control raises it here, so the option panel goes first and the list on top.
    main_.ShowOptionPanel();
    files_.ShowPanelOnTop();
    RenameSnapshots();
  }
}

void DecodeRun::OnPostingIncomplete(const std::vector<std::string>& problems) {
  if (problems.empty()) return;
  SetStatusLine(problems.front());
  std::string text;
  for (const std::string& p : problems) text += (text.empty() ? "" : "\n") + p;
  c_.dialogs.Message(text);
}

void DecodeRun::OnEnd(DecodeEnd end) {
  // What the run found wrong stays on the status line; else it says how the run went, in place
  // of the count of messages.
  const std::size_t damaged = kept_names_.size();
  const std::size_t decoded = listed_in_run_ > damaged ? listed_in_run_ - damaged : 0;
  if (!problem_told_ && listed_in_run_ > 0 && (end == DecodeEnd::kDone || kept_damaged_)) {
    std::string line = std::to_string(decoded) +
                       (decoded == 1 ? decode_texts::kFileDecoded : decode_texts::kFilesDecoded);
    if (damaged > 0) line += ", " + std::to_string(damaged) + decode_texts::kDamagedCount;
    SetStatusLine(line);
  } else if (message_line_shown_) {
    SetStatusLine("");
  }
  if (mailbox_strip_) {
    mailbox_strip_ = false;
    progress_.ShowProgressStrip(false);
    progress_.SetBusyPointer(false);
  }
  // A directory that takes no file gives nothing, as it always did.
  // A run that kept only damaged files listed them: the status line says what is wrong.
  if ((end == DecodeEnd::kNothing && !kept_damaged_) || end == DecodeEnd::kUnwritable) {
    files_.HidePanel();
    reset_.ResetMainOptions();
    c_.handovers.OpenTroubleAssistant();
    return;
  }
  DecodeDialogsObserver::OnEnd(end);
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

}  // namespace mimkelv
