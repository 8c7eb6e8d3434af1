#include "decode/decode_run.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "decode/decode_job.h"
#include "decode/decode_texts.h"
#include "decode/file_list.h"
#include "decode/mailbox_run.h"

namespace mimkelv {
namespace {

// The strip's position at full progress; OnProgress scales done/total to it, so 300 of 1200 bytes
// gives 1263 (1263.75 cut down).
constexpr int kStripTwips = 5055;

// True means stop: Yes ends the run, any other answer lets it go on.
bool AskStop(Dialogs& dialogs) {
  return dialogs.Ask(decode_texts::kSuspiciousName, {}, Buttons::kYesNo, Icon::kNone,
                     Answer::kYes) == Answer::kYes;
}

// A JPEG picture passed in instead of an encoded file: named as one (never over another
// picture) and opened.
std::string NamedAsPicture(const std::string& path) {
  // Four characters cover both endings: "A.JPG" gives ".jpg" and "a.jpeg" gives "jpeg", so neither
  // is renamed.
  const std::string suffix = ToLowerAscii(LastChars(SplitPath(path).name, 4));
  if (suffix == ".jpg" || suffix == "jpeg") return path;
  const SplitResult parts = SplitPath(path);
  // The ending is added, not exchanged: "scan.txt" becomes "scan.txt.jpg".
  std::string renamed = path + ".jpg";
  // A picture already named so is not replaced: the next free numbered name is taken.
  if (!RenameOntoFreeName(path, renamed)) {
    renamed = JoinPath(parts.dir, NextFreeJpgName(parts.dir, parts.name) + ".jpg");
    if (!RenameOntoFreeName(path, renamed)) renamed = path;
  }
  // Whatever happened above, this is the name the picture now has; if both renames failed it is
  // the old one.
  return renamed;
}

// A snapshot file's name, given a free ".jpg" name on the disk in dir.
std::string WithSnapshotRenamed(const std::string& dir, std::string name) {
  if (name.find('/') != std::string::npos || CharCount(name) <= 10 ||
      ToLowerAscii(FirstChars(name, 10)) != "snapshot-f" ||
      ToLowerAscii(LastChars(name, 3)) == "jpg") {
    return name;
  }
  const std::string renamed = NextFreeJpgName(dir, name) + ".jpg";
  return RenameOntoFreeName(JoinPath(dir, name), JoinPath(dir, renamed)) ? renamed : name;
}

}  // namespace

DecodeAnswer DecodeDialogsObserver::Ask(const DecodeQuestion& q) {
  using Choice = DecodeAnswer::Choice;
  switch (q.kind) {
    // The doubtful line is shown in a message of its own first, so that the user has read it when
    // the question comes.
    case QuestionKind::kSuspiciousHeader:
      c_.dialogs.Message(q.text);
      return {AskStop(c_.dialogs) ? Choice::kStop : Choice::kGoOn, {}};
    case QuestionKind::kSuspiciousDisposition:
      return {AskStop(c_.dialogs) ? Choice::kStop : Choice::kGoOn, {}};
    case QuestionKind::kDecodeFromCopy: {
      const std::string question =
          decode_texts::kNamedLikeTarget1 + q.text + decode_texts::kNamedLikeTarget2;
      const Answer a = c_.dialogs.Ask(question, {}, Buttons::kYesNo, Icon::kNone, Answer::kYes);
      // Without a copy there is no way on here, so any answer but Yes stops the run.
      return {a == Answer::kYes ? Choice::kGoOn : Choice::kStop, {}};
    }
    case QuestionKind::kNameBareData: {
      const char* hint = q.hint == PictureHint::kJpg   ? decode_texts::kJpgHint
                         : q.hint == PictureHint::kGif ? decode_texts::kGifHint
                                                       : "";
      // The window takes over the naming, so the answer carries no name and the run counts as
      // handed over.
      c_.handovers.OpenNamingWindow(hint);
      return {Choice::kHandedOver, {}};
    }
  }
  // Reached only by a kind outside the enum; stopping is the answer then.
  return {Choice::kStop, {}};
}

// OnEnd and the windows behind DecodeHandovers read the path from the state, so it has to follow
// each change. The copy's name goes into the next request through RequestFor, which keeps that
// copy from being listed as a decoded file.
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

DecodeRun::DecodeRun(DecodeContext& context, MainWindowParts& main, DecodedFilesView& files,
                     DecodeProgressView& progress, MainOptionsReset& reset, JobRunner& jobs)
    : DecodeDialogsObserver(context),
      main_(main),
      files_(files),
      progress_(progress),
      reset_(reset),
      jobs_(jobs) {}

DecodeRun::~DecodeRun() { job_.reset(); }

bool DecodeRun::StartDecode(const std::string& path) {
  if (Running()) return false;
  PrepareRun(path);
  DecodeRequest request(DecodePolicy::ForProgram(), path);
  request.command_tail = c_.state.CommandTail;
  request.progress_watched = true;
  job_ = jobs_.Start([this, request, open = open_](
                         JobContext& context) { RunDecodeJob(context, *this, request, open); },
                     [this] { Finished(); });
  return true;
}

void DecodeRun::Cancel() {
  if (job_) job_->Cancel();
}

void DecodeRun::WhenOver(std::function<void()> then) {
  if (!Running()) {
    then();
    return;
  }
  when_over_.push_back(std::move(then));
}

void DecodeRun::Finished() {
  std::vector<std::function<void()>> waiting;
  waiting.swap(when_over_);
  for (const auto& then : waiting) then();
}

void DecodeRun::PrepareRun(const std::string& path) {
  // A Maildir's messages are decoded into its top folder.
  const std::string maildir = MaildirOf(path);
  dir_ = AbsolutePath(maildir.empty() ? SplitPath(path).dir : maildir);
  // The decoded-files panel finds the listed files in the current directory.
  std::error_code ec;
  std::filesystem::current_path(dir_, ec);
  in_yenc_ = false;
  from_yenc_ = false;
  kept_damaged_ = false;
  repair_passes_ = 0;
  decoded_.clear();
  to_list_.clear();
  message_line_shown_ = false;
  problem_told_ = false;
  damaged_in_run_ = 0;
  progress_.ShowAndRepaint();
}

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
}

void DecodeRun::SetStatusLine(const std::string& text) {
  message_line_shown_ = false;
  problem_told_ = !text.empty();
  main_.SetStatusLine(text);
}

void DecodeRun::OnWarning(const DecodeWarning& w) {
  // The status line tells of the yEnc check in its own words, and names a Maildir's message
  // that was not read.
  if (w.kind == WarningKind::kYencCrcMismatch) {
    SetStatusLine(decode_texts::kCrcError + w.file_name);
  } else if (w.kind == WarningKind::kYencSizeMismatch) {
    SetStatusLine(decode_texts::kSizeError + w.file_name);
  } else if (w.kind == WarningKind::kCloseDelimiterMissing) {
    SetStatusLine(w.file_name + decode_texts::kCloseDelimiterMissing);
  } else if (w.kind == WarningKind::kUnknownNameCharset) {
    SetStatusLine(w.file_name + decode_texts::kUnknownCharset1 + w.detail +
                        decode_texts::kUnknownCharset2);
  } else if (w.kind == WarningKind::kOutsideMaildir) {
    SetStatusLine(w.file_name + decode_texts::kOutsideMaildir);
  }
}

void DecodeRun::OnFileDecoded(const std::string& path) {
  decoded_.push_back(path);
  // Kept in name order as they come, so that the end of a long run has only to list them.
  const SplitResult parts = SplitPath(path);
  to_list_.insert(parts.dir == dir_ ? parts.name : path);
}

void DecodeRun::OnDamagedFileKept(const std::string& path, decenc::DecodeStatus) {
  if (in_yenc_) return;
  kept_damaged_ = true;
  ++damaged_in_run_;
  List([name = std::optional<std::string>(SplitPath(path).name)]() mutable {
    return std::exchange(name, std::nullopt);
  });
}

void DecodeRun::OnFailure(const std::string& name, decenc::DecodeStatus why) {
  // A file kept as damaged is told in the words of the yEnc check: its size or its checksum.
  if (why == decenc::DecodeStatus::kBadCrc) {
    SetStatusLine(decode_texts::kCrcError + name);
  } else if (why == decenc::DecodeStatus::kTruncated || why == decenc::DecodeStatus::kWrongSize) {
    SetStatusLine(decode_texts::kSizeError + name);
  } else if (why == decenc::DecodeStatus::kDamaged) {
    SetStatusLine(decode_texts::kDamagedError + name);
  }
}

void DecodeRun::OnRepairPass(int attempt) {
  repair_passes_ = attempt;
  main_.SetFileLabel("");
}

void DecodeRun::OnYencStarted(std::uint64_t posting_size) {
  progress_.ShowAndRepaint();
  yenc_length_ = posting_size;
  shown_left_ = 0;
  in_yenc_ = true;
  from_yenc_ = true;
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
  const std::size_t decoded = to_list_.size();
  if (!problem_told_ && decoded + damaged_in_run_ > 0 &&
      (end == DecodeEnd::kDone || kept_damaged_)) {
    std::string line = std::to_string(decoded) +
                       (decoded == 1 ? decode_texts::kFileDecoded : decode_texts::kFilesDecoded);
    if (damaged_in_run_ > 0) line += ", " + std::to_string(damaged_in_run_) + decode_texts::kDamagedCount;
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
  if (end == DecodeEnd::kDone) ListDecoded();
  DecodeDialogsObserver::OnEnd(end);
}

void DecodeRun::ListDecoded() {
  if (to_list_.empty()) return;
  if (repair_passes_ > 0) {
    // What a repair pass made is shown file by file.
    for (const std::string& name : to_list_) c_.dialogs.Message(name);
    to_list_.clear();
    return;
  }
  // The panel takes the names as it shows them, a long list a slice at a time.
  auto names = std::make_shared<std::set<std::string>>();
  names->swap(to_list_);
  List([names, dir = dir_]() -> std::optional<std::string> {
    if (names->empty()) return std::nullopt;
    return WithSnapshotRenamed(dir, std::move(names->extract(names->begin()).value()));
  });
}

void DecodeRun::List(DecodedFilesView::EntrySource names) {
  progress_.ShowProgressStrip(false);
  if (from_yenc_) {
    progress_.SetBusyPointer(false);
  } else {
    main_.SetFileLabel("");
  }
  files_.AddEntries(std::move(names));
  // Showing a control raises it here, so the option panel goes first and the list on top.
  main_.ShowOptionPanel();
  files_.ShowPanelOnTop();
}

}  // namespace mimkelv
