#include "decode/decode_engine.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "base/atomic_file.h"
#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "decenc/mbox.h"
#include "decenc/names.h"
#include "decenc/one_pass.h"
#include "decode/file_list.h"
#include "decode/header_scan.h"
#include "decode/mailbox_run.h"
#include "decode/part_collector.h"
#include "decode/repairs.h"
#include "decode/source_text.h"
#include "decode/text_stream.h"
#include "yenc/yenc_decoder.h"
#include "yenc/yenc_header.h"
#include "yenc/yenc_output_name.h"

namespace mimkelv {
namespace {

constexpr std::size_t kWrapWidth = 76;
// The yEnc look at the first fields reads no further than this.
constexpr std::uint64_t kYencWindow = 1 << 20;

bool Contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

bool FirstCharsAre(const std::string& text, std::string_view lower_prefix) {
  return text.size() >= lower_prefix.size() &&
         ToLowerAscii(std::string_view(text).substr(0, lower_prefix.size())) == lower_prefix;
}

std::string LastFourLower(const std::string& name) { return ToLowerAscii(LastChars(name, 4)); }

}  // namespace

// Counts the steps in progress, so that the outermost one ends the run's work folder.
class DecodeEngine::Step {
 public:
  explicit Step(DecodeEngine& e) : e_(e) { ++e_.depth_; }
  ~Step() {
    if (--e_.depth_ != 0) return;
    e_.ReportFailures();  // before the work folder goes: it holds the damaged files
    e_.work_.Remove();
  }
  Step(const Step&) = delete;
  Step& operator=(const Step&) = delete;

 private:
  DecodeEngine& e_;
};

// What the library decode's one read passes on: progress, the cancel flag and, when the
// inspection left it to this read, the look at the header lines.
class DecodeEngine::PassWatch : public decenc::PassWatcher {
 public:
  PassWatch(DecodeEngine& e, ByteSource& source, DecodeStage stage, bool header_scan,
            std::uint64_t total)
      : e_(e), stage_(stage), total_(total) {
    if (header_scan) {
      scan_.emplace(source, [this](const std::string& line) {
        const DecodeAnswer a = e_.observer_.Ask({QuestionKind::kSuspiciousHeader, line, {}});
        stopped_by_question_ = a.choice == DecodeAnswer::Choice::kStop;
        return stopped_by_question_;
      });
    }
  }
  bool See(std::uint64_t offset, const char* data, std::size_t n,
           std::span<const decenc::CodedSpan> coded) override {
    if (e_.Cancelled()) return false;
    if (scan_ && !scan_->See(offset, data, n, coded)) return false;
    e_.observer_.OnProgress({stage_, std::min(offset + n, total_), total_});
    return true;
  }
  // The coded data of an attachment that failed was passed over; look at it now.
  bool LookAtFailed(const decenc::Attachment& a) {
    return !scan_ || scan_->ScanRange(a.begin, a.end);
  }
  bool stopped_by_question() const { return stopped_by_question_; }
  int SixtyCharParts() const { return scan_ ? scan_->SixtyCharParts() : 0; }

 private:
  DecodeEngine& e_;
  DecodeStage stage_;
  std::uint64_t total_;
  std::optional<HeaderScan> scan_;
  bool stopped_by_question_ = false;
};

DecodeEngine::DecodeEngine(DecodeObserver& observer, const std::atomic<bool>* cancel)
    : observer_(observer), cancel_(cancel) {}

DecodeEngine::~DecodeEngine() = default;

std::unique_ptr<ByteSource> DecodeEngine::Open(const std::string& path) {
  if (open_) return open_(path);
  auto source = std::make_unique<FileSource>(path);
  if (!source->ok()) return nullptr;
  return source;
}

DecodeEnd DecodeEngine::Ended(DecodeEnd end) {
  if (depth_ != 1) return end;
  ReportFailures();
  observer_.OnEnd(end);
  return end;
}

void DecodeEngine::SetSource(const std::string& path, const std::string& copy_name) {
  source_ = path;
  if (!copy_name.empty()) copy_name_ = copy_name;
  observer_.OnSourceChanged(source_, copy_name_);
}

std::string DecodeEngine::RepairTarget(const std::string& path) {
  if (request_.repairs == DecodeRequest::Repairs::kInPlace) return path;
  const std::string& work = work_.Path();
  if (work.empty()) return {};
  if (SplitPath(path).dir == work) return path;
  std::string name = SafeFileName(SplitPath(path).name);
  return JoinPath(work, name.empty() ? "input" : name);
}

void DecodeEngine::Begin(const DecodeRequest& request) {
  request_ = request;
  path_ = AbsolutePath(request.path);
  maildir_ = request.mailboxes && request.whole_maildir ? MaildirOf(path_) : std::string();
  out_dir_ = request.output_dir.empty() ? SplitPath(path_).dir : AbsolutePath(request.output_dir);
  if (!maildir_.empty() && request.output_dir.empty()) out_dir_ = maildir_;
  if (out_dir_.empty()) out_dir_ = std::string(1, '/');
  work_.SetDirectory(out_dir_);
  RemoveStaleWorkFolders(out_dir_);
  before_ = request.list_new_files ? ListOrdinaryFiles(out_dir_) : std::vector<std::string>();
  copy_name_ = request.decode_copy_name;
  repair_attempts_ = 0;
  sixty_char_parts_ = 0;
  header_scan_pending_ = false;
  stopped_ = false;
  output_names_.clear();
  outcomes_.clear();
  outcome_index_.clear();
  bounds_met_ = {};
  SetSource(path_);
}

DecodeEnd DecodeEngine::Run(const DecodeRequest& request) {
  Begin(request);
  Step step(*this);
  if (request.mailboxes) {
    MailboxRequest mailbox = MailboxFor();
    // The program's run joins the split postings among the mailbox's messages itself.
    std::unique_ptr<PartCollector> own_parts;
    if (!mailbox.parts && request.join_split_postings) {
      own_parts = std::make_unique<PartCollector>(out_dir_);
      own_parts->SetCancel(cancel_);
      mailbox.parts = own_parts.get();
    }
    std::optional<DecodeEnd> end;
    if (!maildir_.empty()) {
      std::vector<std::string> outside;
      const std::vector<std::string> messages = MessageFilesOf(maildir_, &outside);
      for (const std::string& path : outside)
        observer_.OnWarning({WarningKind::kOutsideMaildir, path});
      end = DecodeMessageFiles(messages, mailbox, observer_, cancel_);
    } else if (auto source = Open(path_); source && decenc::LooksLikeMbox(*source)) {
      source.reset();
      end = DecodeMboxFile(path_, mailbox, observer_, cancel_);
    }
    if (end && own_parts && (*end == DecodeEnd::kDone || *end == DecodeEnd::kNothing)) {
      mailbox.parts = nullptr;
      end = FinishMailboxPostings(*own_parts, mailbox, *end);
    }
    if (end) {
      if (*end == DecodeEnd::kDone) ListNewFiles(ListedBy::kDecode);
      return Ended(*end);
    }
  }
  if (request_.join_split_postings) {
    if (const auto joined = JoinSplitPosting(path_)) return Ended(*joined);
  }
  switch (Inspect(path_, false)) {
    case Inspected::kPicture:
      return Ended(DecodeEnd::kPicture);
    case Inspected::kHandedOver:
      return Ended(DecodeEnd::kHandedOver);
    case Inspected::kStopped:
      return Ended(DecodeEnd::kStopped);
    case Inspected::kCancelled:
      return Ended(DecodeEnd::kCancelled);
    case Inspected::kYenc:
      return Ended(DecodeYenc(path_));
    case Inspected::kDecode:
      break;
  }
  if (work_.Path().empty()) return Ended(DecodeEnd::kUnwritable);
  const int r = Library(source_, DecodeStage::kLibrary, header_scan_pending_);
  if (stopped_) return Ended(DecodeEnd::kStopped);
  if (Cancelled()) return Ended(DecodeEnd::kCancelled);
  if (r != 0) {
    ListNewFiles(ListedBy::kDecode);
    return Ended(DecodeEnd::kDone);
  }
  return Ended(RepairAndRetry(source_));
}

std::function<void(std::uint64_t, std::uint64_t)> DecodeEngine::JoinProgressToObserver() {
  return [this](std::uint64_t done, std::uint64_t total) {
    observer_.OnProgress({DecodeStage::kJoin, done, total});
  };
}

MailboxRequest DecodeEngine::MailboxFor() const {
  MailboxRequest mailbox;
  mailbox.output_dir = out_dir_;
  mailbox.workers = request_.workers;
  mailbox.by_message = request_.by_message;
  mailbox.count_messages = request_.count_messages;
  mailbox.keep_damaged = request_.keep_damaged;
  mailbox.parts = request_.parts;
  return mailbox;
}

std::optional<DecodeEnd> DecodeEngine::JoinSplitPosting(const std::string& path) {
  PartCollector collector(out_dir_);
  const auto postings = JoinWithSiblings(collector, path, cancel_, JoinProgressToObserver());
  if (!postings) return std::nullopt;
  if (Cancelled()) return DecodeEnd::kCancelled;
  // A lone message that only looked like a part is decoded as any file is.
  if (postings->size() == 1 && postings->front().not_split) return std::nullopt;
  MailboxRequest mailbox = MailboxFor();
  mailbox.parts = nullptr;
  const DecodeEnd end = TellPostings(*postings, mailbox, DecodeEnd::kNothing);
  if (end == DecodeEnd::kDone) ListNewFiles(ListedBy::kDecode);
  return end;
}

DecodeEnd DecodeEngine::FinishMailboxPostings(PartCollector& parts, const MailboxRequest& mailbox,
                                              DecodeEnd end) {
  const std::vector<PostingOutcome> postings = parts.Finish(cancel_, JoinProgressToObserver());
  return TellPostings(postings, mailbox, end);
}

DecodeEnd DecodeEngine::TellPostings(const std::vector<PostingOutcome>& postings,
                                     const MailboxRequest& mailbox, DecodeEnd end) {
  if (Cancelled()) return DecodeEnd::kCancelled;
  const auto told = [&end](DecodeEnd e) {
    if (e == DecodeEnd::kDone) end = DecodeEnd::kDone;
  };
  for (const PostingOutcome& p : postings) {
    if (Cancelled()) return DecodeEnd::kCancelled;
    if (p.not_split) {
      // A message of an mbox, or a stretch of a file that held parts, is copied out to be
      // decoded as any file of messages is.
      std::string message = p.inputs.front();
      if (p.end != PartCollector::kToEnd) {
        if (work_.Path().empty()) return DecodeEnd::kUnwritable;
        message = JoinPath(work_.Path(), "message-" + std::to_string(p.begin));
        const MessageCopy copy =
            CopyMboxMessage(p.inputs.front(), p.begin, p.end, message, p.quoted);
        if (copy != MessageCopy::kDone) {
          observer_.OnMessageFailure({}, {},
                                     copy == MessageCopy::kUnreadable
                                         ? decenc::DecodeStatus::kReadError
                                         : decenc::DecodeStatus::kWriteError);
          continue;
        }
      }
      told(DecodeMessageFiles({message}, mailbox, observer_, cancel_));
    } else if (!p.problems.empty()) {
      // The problems are the run's answer: nothing else is to be looked for.
      observer_.OnPostingIncomplete(p.problems);
      end = DecodeEnd::kDone;
    } else if (p.kind == SplitKind::kMimePartial) {
      // The rebuilt message is decoded as any message is, while the collector keeps it.
      Library(p.path, DecodeStage::kLibrary, false);
      end = DecodeEnd::kDone;
    } else {
      observer_.OnFileDecoded(p.path);
      end = DecodeEnd::kDone;
    }
  }
  return end;
}

Inspected DecodeEngine::Inspect(const std::string& path, bool with_header_scan) {
  Step step(*this);
  sixty_char_parts_ = 0;
  header_scan_pending_ = false;
  const auto source = Open(path);
  if (source) {
    char first = 0;
    if (source->ReadAt(0, &first, 1) == 1 && static_cast<unsigned char>(first) == 255) {
      return Inspected::kPicture;
    }
    SourceText fields(*source, 0, kYencWindow);
    for (int i = 0; i < 50; ++i) {
      const auto field = fields.NextField();
      if (!field) break;
      if (field->size() > 6 && StartsWith(*field, "=ybegi")) return Inspected::kYenc;
    }
  }
  std::vector<std::string> first(4);
  if (source) first = FirstLines(*source, 4);
  if (LooksLikeBareData(first)) {
    const Inspected bare = DecodeBareData(first[0].size());
    if (bare != Inspected::kDecode) return bare;
  }

  bool changed = source_ != path;
  if (EndsWith(first[0], "  ") && EndsWith(first[1], "  ") && EndsWith(first[2], "  ")) {
    const std::string target = RepairTarget(source_);
    if (!target.empty() && RewriteLinesInto(source_, target, [](const std::string& l) {
          return WithoutTwoTrailingBlanks(l);
        })) {
      if (target != source_) SetSource(target);
      changed = true;
    }
  }
  std::vector<std::string> again = first;
  if (changed) {
    const auto now = Open(source_);
    again = now ? FirstLines(*now, 3) : std::vector<std::string>(3);
  }
  if (EndsWith(again[0], "<BR>") || EndsWith(again[1], "<BR>") || EndsWith(again[2], "<BR>")) {
    const std::string target = RepairTarget(source_);
    if (!target.empty() && RewriteLinesInto(source_, target, [](const std::string& l) {
          return EndsWith(l, "<BR>") ? l.substr(0, l.size() - 4) : l;
        })) {
      if (target != source_) SetSource(target);
    }
  }

  if (Cancelled()) return Inspected::kCancelled;
  if (!with_header_scan) {
    header_scan_pending_ = true;
    return Inspected::kDecode;
  }
  if (!ScanHeaders(source_)) return stopped_ ? Inspected::kStopped : Inspected::kCancelled;
  if (sixty_char_parts_ > 1) RemoveDispositionLines();
  return Inspected::kDecode;
}

bool DecodeEngine::ScanHeaders(const std::string& path) {
  const auto source = Open(path);
  if (!source) return true;
  HeaderScan scan(*source, [this](const std::string& line) {
    stopped_ = observer_.Ask({QuestionKind::kSuspiciousHeader, line, {}}).choice ==
               DecodeAnswer::Choice::kStop;
    return stopped_;
  });
  const bool done = scan.ScanAll();
  sixty_char_parts_ = scan.SixtyCharParts();
  return done;
}

void DecodeEngine::RemoveDispositionLines() {
  const std::string target = RepairTarget(source_);
  if (target.empty()) return;
  const bool done =
      RewriteLinesInto(source_, target, [](const std::string& l) -> std::optional<std::string> {
        if (FirstCharsAre(l, "content-dispos")) return std::nullopt;
        return l;
      });
  if (done && target != source_) SetSource(target);
}

Inspected DecodeEngine::DecodeBareData(std::size_t first_length) {
  const std::string path = source_;
  const SplitResult parts = SplitPath(path);
  if (first_length != kWrapWidth) {
    const std::string target = RepairTarget(path);
    if (!target.empty() && RewrapInto(path, target) && target != path) SetSource(target);
  }
  const bool in_place = request_.repairs == DecodeRequest::Repairs::kInPlace;
  const std::string copy_dir = in_place ? parts.dir : work_.Path();

  const std::string s5 = LastChars(path, 5);
  const bool has_extension = s5.size() == 5 && (s5[0] == '.' || s5[1] == '.');
  if (has_extension && LastFourLower(path) != ".mim") {
    if (observer_.Ask({QuestionKind::kDecodeFromCopy, parts.name, {}}).choice !=
        DecodeAnswer::Choice::kGoOn) {
      stopped_ = true;
      return Inspected::kStopped;
    }
    const std::string copy = MakeDecodeCopyIn(source_, copy_dir, parts.name);
    if (!copy.empty()) SetSource(copy, ToLowerAscii(SplitPath(copy).name));
    return Inspected::kDecode;
  }

  std::string first_field;
  if (const auto now = Open(source_)) first_field = SourceText(*now).NextField().value_or("");
  PictureHint hint = PictureHint::kNone;
  if (StartsWith(first_field, "/9j")) hint = PictureHint::kJpg;
  if (StartsWith(first_field, "R0l")) hint = PictureHint::kGif;
  const DecodeAnswer a = observer_.Ask({QuestionKind::kNameBareData, parts.name, hint});
  if (a.choice == DecodeAnswer::Choice::kStop) {
    stopped_ = true;
    return Inspected::kStopped;
  }
  if (a.choice == DecodeAnswer::Choice::kHandedOver || a.name.empty()) {
    return Inspected::kHandedOver;
  }
  const std::string copy = MakeDecodeCopyIn(source_, copy_dir, a.name);
  if (copy.empty()) return Inspected::kHandedOver;
  SetSource(copy, ToLowerAscii(SplitPath(copy).name));
  return Inspected::kDecode;
}

int DecodeEngine::LibraryDecode(const std::string& path) {
  Step step(*this);
  return Library(path, DecodeStage::kLibrary, false);
}

int DecodeEngine::Library(const std::string& path, DecodeStage stage, bool header_scan) {
  output_names_.clear();
  const auto source = Open(path);
  if (!source) return 0;
  const std::string& work = work_.Path();
  if (work.empty()) return 0;
  PassWatch watch(*this, *source, stage, header_scan, source->SizeHint());
  const auto pass = decenc::DecodeInOnePass(*source, work, &watch, request_.keep_damaged);
  if (!pass) return 0;
  if (pass->stopped) {
    stopped_ = watch.stopped_by_question();
    return 0;
  }
  if (header_scan) {
    for (const decenc::DecodedPart& p : pass->parts) {
      if (p.status == decenc::DecodeStatus::kOk || !decenc::HoldsNoText(p.attachment.encoding)) {
        continue;
      }
      if (!watch.LookAtFailed(p.attachment)) {
        for (const auto& q : pass->parts) {
          if (!q.work_path.empty()) RemoveFile(q.work_path);
        }
        stopped_ = watch.stopped_by_question();
        return 0;
      }
    }
    header_scan_pending_ = false;
    sixty_char_parts_ = watch.SixtyCharParts();
    if (sixty_char_parts_ > 1) {
      // The parts lose their Content-Disposition lines first: decode again from the repair.
      for (const auto& p : pass->parts) {
        if (!p.work_path.empty()) RemoveFile(p.work_path);
      }
      RemoveDispositionLines();
      return Library(source_, stage, false);
    }
  }
  if (pass->bounds.too_many_attachments && !bounds_met_.too_many_attachments) {
    observer_.OnWarning({WarningKind::kTooManyAttachments, {}});
  }
  if (pass->bounds.too_deep && !bounds_met_.too_deep) {
    observer_.OnWarning({WarningKind::kNestedTooDeep, {}});
  }
  if (pass->bounds.ended_early && !bounds_met_.ended_early) {
    observer_.OnWarning({WarningKind::kInputShrank, {}});
  }
  bounds_met_.too_many_attachments |= pass->bounds.too_many_attachments;
  bounds_met_.too_deep |= pass->bounds.too_deep;
  bounds_met_.ended_early |= pass->bounds.ended_early;
  bool all_ok = !pass->parts.empty();
  std::map<std::string, int> seen;  // attachments of each name so far
  for (const decenc::DecodedPart& p : pass->parts) {
    const std::string& name = p.attachment.name;
    const int occurrence = seen[name]++;
    Outcome* known = FindOutcome(name, occurrence);
    if (known && !known->placed.empty()) {
      // An earlier pass wrote this one: a repair decodes only what failed.
      if (!p.work_path.empty()) RemoveFile(p.work_path);
      output_names_.push_back(known->placed);
      continue;
    }
    decenc::DecodeStatus status = p.status;
    std::string placed;
    if (status == decenc::DecodeStatus::kOk) {
      placed = MoveToFreeName(p.work_path, out_dir_, name);
      if (placed.empty()) status = decenc::DecodeStatus::kWriteError;
    }
    if (!known) {
      outcome_index_[{name, occurrence}] = outcomes_.size();
      outcomes_.push_back({name, occurrence, status, {}, {}});
      known = &outcomes_.back();
    }
    if (status == decenc::DecodeStatus::kOk) {
      if (!known->held.empty()) RemoveFile(known->held);
      known->held.clear();
      known->placed = SplitPath(placed).name;
      output_names_.push_back(known->placed);
      observer_.OnFileDecoded(placed);
      continue;
    }
    all_ok = false;
    output_names_.push_back(FreeFileName(out_dir_, name));
    // The first pass's reason and bytes stand: a repair that fails too says less.
    if (known->held.empty() && !p.work_path.empty() && stage == DecodeStage::kLibrary) {
      known->held = p.work_path;
      known->status = status;
    } else if (!p.work_path.empty()) {
      RemoveFile(p.work_path);
    }
  }
  return all_ok ? 1 : 0;
}

DecodeEngine::Outcome* DecodeEngine::FindOutcome(const std::string& name, int occurrence) {
  const auto it = outcome_index_.find({name, occurrence});
  return it == outcome_index_.end() ? nullptr : &outcomes_[it->second];
}

void DecodeEngine::ReportFailures() {
  std::vector<Outcome> outcomes;
  outcomes.swap(outcomes_);
  outcome_index_.clear();
  if (stopped_ || Cancelled()) {
    // Nothing is kept of a run that was stopped.
    for (const Outcome& o : outcomes) {
      if (!o.held.empty()) RemoveFile(o.held);
    }
    return;
  }
  for (Outcome& o : outcomes) {
    if (!o.placed.empty()) continue;
    if (!o.held.empty()) {
      const std::string kept = MoveToFreeName(o.held, out_dir_, decenc::DamagedFileName(o.name));
      if (!kept.empty()) observer_.OnDamagedFileKept(kept, o.status);
    }
    observer_.OnFailure(o.name, o.status);
  }
}

std::vector<std::string> DecodeEngine::NewNames(bool keep_copy) const {
  std::vector<std::string> names;
  for (const std::string& name : ListOrdinaryFiles(out_dir_)) {
    if (Contains(before_, name)) continue;
    if (!keep_copy && ToLowerAscii(name) == copy_name_) continue;
    names.push_back(name);
  }
  return names;
}

void DecodeEngine::ListNewFiles(ListedBy by) {
  if (!request_.list_new_files) return;
  const std::vector<std::string> after = ListOrdinaryFiles(out_dir_);
  if (after.size() <= before_.size()) return;
  const std::vector<std::string> names = NewNames(by == ListedBy::kYenc);
  if (!names.empty()) observer_.OnListed(by, names);
}

DecodeEnd DecodeEngine::RepairAndRetry(const std::string& path) {
  Step step(*this);
  observer_.OnRepairPass(repair_attempts_ + 1);
  if (++repair_attempts_ > 2) {
    repair_attempts_ = 0;
    return Ended(DecodeEnd::kNothing);
  }
  const std::string& work = work_.Path();
  if (work.empty()) return Ended(DecodeEnd::kNothing);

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

  AtomicFileWriter t1(JoinPath(work, "temp1.ntp"));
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
      return Ended(SkipBinaryLines(path, bytes));
    }
  }
  if (!t1.KeepTemporary()) return Ended(DecodeEnd::kDone);

  const int r = Library(t1.temp_path(), DecodeStage::kRepair, false);
  RemoveFile(t1.temp_path());
  if (Cancelled()) return Ended(DecodeEnd::kCancelled);
  if (!request_.list_new_files) {
    const bool any = std::any_of(output_names_.begin(), output_names_.end(),
                                 [&](const auto& n) { return FileExists(JoinPath(out_dir_, n)); });
    return Ended(r != 0 || any ? DecodeEnd::kDone : DecodeEnd::kNothing);
  }
  if (ListOrdinaryFiles(out_dir_).size() < before_.size()) return Ended(DecodeEnd::kDone);
  const std::vector<std::string> added = NewNames(false);
  if (added.empty()) return Ended(DecodeEnd::kNothing);
  observer_.OnListed(ListedBy::kRepair, added);
  return Ended(DecodeEnd::kDone);
}

DecodeEnd DecodeEngine::SkipBinaryLines(const std::string& path, std::uint64_t bytes) {
  Step step(*this);
  const std::string& work = work_.Path();
  if (work.empty()) return Ended(DecodeEnd::kNothing);
  AtomicFileWriter t2(JoinPath(work, "temp2.ntp"));
  {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(bytes));
    std::vector<char> block(1 << 20);
    while (in) {
      in.read(block.data(), static_cast<std::streamsize>(block.size()));
      t2.Write(block.data(), static_cast<std::size_t>(in.gcount()));
    }
  }
  if (!t2.KeepTemporary()) return Ended(DecodeEnd::kDone);

  TextStream lines(t2.temp_path());
  while (auto line = lines.NextLine()) {
    if (FirstCharsAre(line->text, "content-dispos") && CharCount(line->text) > 70 &&
        observer_.Ask({QuestionKind::kSuspiciousDisposition, line->text, {}}).choice ==
            DecodeAnswer::Choice::kStop) {
      stopped_ = true;
      return Ended(DecodeEnd::kStopped);
    }
  }
  return Ended(RepairAndRetry(t2.temp_path()));
}

DecodeEnd DecodeEngine::DecodeYenc(const std::string& path) {
  Step step(*this);
  const YencHeader header = ScanYencHeader(path);
  if (!header.found) return Ended(DecodeEnd::kDone);
  const bool newsreader = UseNewsreaderVariant(header.newsreader, request_.command_tail);
  if (request_.list_new_files && !newsreader && request_.replace_yenc_target) {
    // The target is replaced, so it counts as new: the before-list is taken without it.
    before_ = ListOrdinaryFiles(out_dir_);
    const std::string target = SafeFileName(header.target_name);
    before_.erase(std::remove(before_.begin(), before_.end(), target), before_.end());
  }
  observer_.OnYencStarted(header.file_size);
  YencDecodeOptions options;
  options.output_dir = out_dir_;
  options.never_replace = !request_.replace_yenc_target;
  options.header = &header;
  options.cancel = cancel_;
  // Read as every other step reads: through the run's own opener.
  const auto source = Open(path);
  options.source = source.get();
  const bool keep_as_damaged = request_.keep_damaged && !request_.yenc_damaged_keeps_name;
  if (keep_as_damaged) options.damaged_suffix = decenc::kDamagedSuffix;
  const YencDecodeResult result = DecodeYencFile(
      path, request_.command_tail,
      [this](std::uint64_t done, std::uint64_t total) {
        observer_.OnProgress({DecodeStage::kYenc, done, total});
      },
      options);
  if (result.status == YencDecodeStatus::kCancelled) {
    observer_.OnYencFinished();
    return Ended(DecodeEnd::kCancelled);
  }
  std::string target_name = FitFileName(SafeFileName(header.target_name));
  if (target_name.empty()) target_name = kYencMadeName;
  if (result.status == YencDecodeStatus::kWritten) {
    const bool crc = result.check == YencCheck::kCrcMismatch;
    const bool size = result.check == YencCheck::kSizeMismatch;
    // The warning names the file the posting meant, also when it was kept under another name.
    const std::string name = keep_as_damaged ? target_name : SplitPath(result.output_path).name;
    if (crc) observer_.OnWarning({WarningKind::kYencCrcMismatch, name});
    if (size) observer_.OnWarning({WarningKind::kYencSizeMismatch, name});
    if (keep_as_damaged && (crc || size)) {
      const decenc::DecodeStatus why = crc                  ? decenc::DecodeStatus::kBadCrc
                                       : result.ended_early ? decenc::DecodeStatus::kTruncated
                                                            : decenc::DecodeStatus::kWrongSize;
      observer_.OnDamagedFileKept(result.output_path, why);
      observer_.OnFailure(target_name, why);
    } else {
      observer_.OnFileDecoded(result.output_path);
    }
  } else {
    observer_.OnFailure(target_name, result.status == YencDecodeStatus::kInputUnreadable
                                         ? decenc::DecodeStatus::kReadError
                                         : decenc::DecodeStatus::kWriteError);
  }
  ListNewFiles(ListedBy::kYenc);
  observer_.OnYencFinished();
  return Ended(DecodeEnd::kDone);
}

}  // namespace mimkelv
