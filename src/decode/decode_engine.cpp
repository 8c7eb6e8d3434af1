/*
 * Takes one input from inspection to finished files. A run first tries the input as a mailbox and
 * as part of a split posting, then inspects it, which may replace source_ by a repaired copy, and
 * then decodes it with the library or as yEnc, with repair passes if the library pass did not
 * fully succeed. Library passes record each attachment in outcomes_, so later passes leave
 * finished files alone and failures are told once, at the end. Nested steps share a depth count;
 * only the outermost reports the end and removes the work folder.
 */
#include "decode/decode_engine.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "decenc/mbox.h"
#include "decenc/names.h"
#include "decenc/one_pass.h"
#include "decode/decoded_file_warnings.h"
#include "decode/header_scan.h"
#include "decode/mailbox_run.h"
#include "decode/part_collector.h"
#include "decode/posting_join.h"
#include "decode/repair_passes.h"
#include "decode/repairs.h"
#include "decode/source_text.h"
#include "yenc/yenc_decoder.h"
#include "yenc/yenc_header.h"
#include "yenc/yenc_output_name.h"

namespace mimkelv {
namespace {

constexpr std::size_t kWrapWidth = 76;
// The yEnc look at the first fields reads no further than this.
constexpr std::uint64_t kYencWindow = 1 << 20;

// The prefix has to be given in lower case, since only the text is lowered. A text shorter than
// the prefix does not match.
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
    // Run holds depth 1, and Inspect or DecodeYenc inside it makes 2, so their return leaves the
    // work folder in place for the steps that follow. Called alone through InspectOnly, Inspect is
    // itself the outermost step.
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
  // The scan's callback holds this object's address, so a PassWatch has to stay where it was made.
  // The callback returns true to stop the scan, and the flag it sets later tells a stop by answer
  // from a cancelled run.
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
  // Returning false ends the library's read. The cancel flag is looked at first, so a cancelled
  // run asks no further question. Progress is capped at the total, which is only a size hint: with
  // a total of 1200, a block of 500 bytes at 1000 reports 1200 and not 1500.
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

// Inner steps just pass their result up, so the observer hears OnEnd once per run. Failures are
// told first, so nothing about an attachment arrives after the end.
DecodeEnd DecodeEngine::Ended(DecodeEnd end) {
  if (depth_ != 1) return end;
  ReportFailures();
  observer_.OnEnd(end);
  return end;
}

// An empty copy_name keeps the name set before, so a repair that only moves the source does not
// lose the name of the decode copy.
void DecodeEngine::SetSource(const std::string& path, const std::string& copy_name) {
  source_ = path;
  if (!copy_name.empty()) copy_name_ = copy_name;
  observer_.OnSourceChanged(source_, copy_name_);
}

// Gives the file that a line repair should write. With in-place repairs that is the file itself;
// otherwise it is a file in the work folder, so the user's input stays unchanged. A source already
// in the work folder is rewritten where it is, which lets several repairs build on each other.
// Empty means there is no work folder, and callers then skip the repair.
std::string DecodeEngine::RepairTarget(const std::string& path) {
  if (request_.policy.repairs_in_place()) return path;
  const std::string& work = work_.Path();
  if (work.empty()) return {};
  if (SplitPath(path).dir == work) return path;
  std::string name = SafeFileName(SplitPath(path).name);
  return JoinPath(work, name.empty() ? "input" : name);
}

// Resets everything a previous run may have left, since one engine can run again. The output
// folder is the requested one, else the Maildir when the whole of it is to be decoded, else the
// input's own folder. It has to be settled before the work folder is placed in it, and SetSource
// comes last because it tells the observer.
void DecodeEngine::Begin(const DecodeRequest& request) {
  request_ = request;
  path_ = AbsolutePath(request.path);
  maildir_ = request.policy.reads_mailboxes() && request.policy.whole_maildir() ? MaildirOf(path_)
                                                                                : std::string();
  out_dir_ = request.output_dir.empty() ? SplitPath(path_).dir : AbsolutePath(request.output_dir);
  if (!maildir_.empty() && request.output_dir.empty()) out_dir_ = maildir_;
  if (out_dir_.empty()) out_dir_ = std::string(1, '/');
  work_.SetDirectory(out_dir_);
  RemoveStaleWorkFolders(out_dir_);
  copy_name_.clear();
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

// The order matters: a mailbox or a joined posting ends the run before the single-file inspection
// can change the source. The inspection leaves the header look to the library pass, so an ordinary
// file is not read in full twice.
DecodeEnd DecodeEngine::Run(const DecodeRequest& request) {
  Begin(request);
  Step step(*this);
  if (request_.policy.reads_mailboxes()) {
    if (const auto end = DecodeMailbox()) return Ended(*end);
  }
  if (request_.policy.joins_postings()) {
    if (const auto joined = Joins().JoinWithSiblingsOf(path_)) return Ended(*joined);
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
  // Library also returns 0 when it was stopped or cancelled, so both are ruled out before 0 is
  // taken as a reason to repair.
  if (stopped_) return Ended(DecodeEnd::kStopped);
  if (Cancelled()) return Ended(DecodeEnd::kCancelled);
  if (r != 0) return Ended(DecodeEnd::kDone);
  return Ended(Repair());
}

// Each rewritten copy goes through Library as a repair pass. The callback also answers true when a
// name from that pass exists in the output folder, even if not all attachments succeeded. A stop
// is copied into stopped_, because ReportFailures then removes the held files instead of keeping
// them.
DecodeEnd DecodeEngine::Repair() {
  RepairPasses repairs(observer_, work_, cancel_, [this](const std::string& copy) {
    const int good = Library(copy, DecodeStage::kRepair, false);
    return good != 0 || std::any_of(output_names_.begin(), output_names_.end(), [&](const auto& n) {
             return FileExists(JoinPath(out_dir_, n));
           });
  });
  const DecodeEnd end = repairs.Run(source_);
  repair_attempts_ = repairs.Attempts();
  if (end == DecodeEnd::kStopped) stopped_ = true;
  return end;
}

Inspected DecodeEngine::InspectOnly(const DecodeRequest& request) {
  Begin(request);
  return Inspect(source_, true);
}

// An empty result means the input is no mailbox, and the run goes on with it as a single file. A
// collector passed in by the caller is left for the caller to finish; only one made here is joined
// here, after the messages are done.
std::optional<DecodeEnd> DecodeEngine::DecodeMailbox() {
  MailboxRequest mailbox = MailboxFor();
  // The program's run joins the split postings among the mailbox's messages itself.
  std::unique_ptr<PartCollector> own_parts;
  if (!mailbox.parts && request_.policy.joins_postings()) {
    own_parts = std::make_unique<PartCollector>(out_dir_);
    own_parts->SetCancel(cancel_);
    mailbox.parts = own_parts.get();
  }
  std::optional<DecodeEnd> end;
  if (!maildir_.empty()) {
    std::vector<std::string> outside;
    const std::vector<std::string> messages = MessageFilesOf(maildir_, &outside);
    for (const std::string& path : outside) observer_.OnWarning({WarningKind::kOutsideMaildir, path});
    end = DecodeMessageFiles(messages, mailbox, observer_, cancel_);
  } else if (auto source = Open(path_); source && decenc::LooksLikeMbox(*source)) {
    // The file is closed first, as DecodeMboxFile is given the path and not this source.
    source.reset();
    end = DecodeMboxFile(path_, mailbox, observer_, cancel_);
  }
  // A run that was stopped, was cancelled or could not write joins nothing. kNothing still counts,
  // since all the messages may have gone to the collector as parts.
  if (end && own_parts && (*end == DecodeEnd::kDone || *end == DecodeEnd::kNothing)) {
    end = Joins().Finish(*own_parts, *end);
  }
  return end;
}

MailboxRequest DecodeEngine::MailboxFor() const {
  MailboxRequest mailbox;
  mailbox.output_dir = out_dir_;
  mailbox.workers = request_.workers;
  mailbox.by_message = request_.by_message;
  mailbox.count_messages = request_.progress_watched;
  mailbox.keep_damaged = true;
  mailbox.parts = request_.parts;
  return mailbox;
}

// Library's return value is dropped on purpose: what became of each attachment is already in
// outcomes_, which ReportFailures reads at the end. The callback holds this engine, so the join
// must not outlive it.
PostingJoin DecodeEngine::Joins() {
  return PostingJoin(observer_, cancel_, MailboxFor(), work_, [this](const std::string& message) {
    Library(message, DecodeStage::kLibrary, false);
  });
}

// Decides how the input is to be decoded and mends what would keep the library from reading it.
// Pictures and yEnc are recognised first, before any rewriting. Bare data comes next, then spoiled
// lines, and the header look last, so that it sees the repaired source. Without with_header_scan
// that look is only marked as pending for the library pass.
Inspected DecodeEngine::Inspect(const std::string& path, bool with_header_scan) {
  Step step(*this);
  sixty_char_parts_ = 0;
  header_scan_pending_ = false;
  const auto source = Open(path);
  if (source) {
    if (const auto kind = PictureOrYenc(*source)) return *kind;
  }
  // Starts with empty lines so that the checks below can index them even when the source did not
  // open.
  std::vector<std::string> first(4);
  if (source) first = FirstLines(*source, 4);
  if (LooksLikeBareData(first)) {
    const Inspected bare = DecodeBareData(first[0].size());
    if (bare != Inspected::kDecode) return bare;
  }
  RepairSpoiledLines(first, source_ != path);

  if (Cancelled()) return Inspected::kCancelled;
  if (!with_header_scan) {
    header_scan_pending_ = true;
    return Inspected::kDecode;
  }
  if (!ScanHeaders(source_)) return stopped_ ? Inspected::kStopped : Inspected::kCancelled;
  // A single part with sixty-character lines is left alone; from two on, the disposition lines are
  // taken out.
  if (sixty_char_parts_ > 1) RemoveDispositionLines();
  return Inspected::kDecode;
}

// Byte 255 is 0xFF, the first byte of a JPEG file and not a character of ASCII mail text. The yEnc
// look stops at 50 fields or 1 MiB, whichever comes first, so a large file without yEnc costs
// little here. No result means neither was found.
std::optional<Inspected> DecodeEngine::PictureOrYenc(ByteSource& source) {
  char first = 0;
  if (source.ReadAt(0, &first, 1) == 1 && static_cast<unsigned char>(first) == 255) {
    return Inspected::kPicture;
  }
  SourceText fields(source, 0, kYencWindow);
  for (int i = 0; i < 50; ++i) {
    const auto field = fields.NextField();
    if (!field) break;
    if (field->size() > 6 && StartsWith(*field, "=ybegi")) return Inspected::kYenc;
  }
  return std::nullopt;
}

// Mends two kinds of spoiled text. Trailing blanks must be on all three first lines, while one
// "<BR>" among them is enough. Blanks go first, because a line such as "Hi<BR>  " does not end in
// "<BR>" until they are gone; that is also why the lines are read again after a change. When
// changed is set, the caller has already replaced the source and the lines in first may be out of
// date.
void DecodeEngine::RepairSpoiledLines(const std::vector<std::string>& first, bool changed) {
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
}

// Returns false only when the scan was broken off. A source that does not open counts as done, so
// the run goes on to the library pass. The sixty-character count is stored for the caller even
// then the scan ended early.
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
        // Returning no value drops the line, while returning the line keeps it.
        if (FirstCharsAre(l, "content-dispos")) return std::nullopt;
        return l;
      });
  if (done && target != source_) SetSource(target);
}

// Prepares encoded data that has no mail headers. Lines of another width than 76 are rewrapped
// first, and then a copy is made under a name that tells the decoder what to call the result. An
// input with an extension other than ".mim" keeps its name; for the rest the observer is asked for
// one.
Inspected DecodeEngine::DecodeBareData(std::size_t first_length) {
  // Taken as a copy because SetSource changes source_ further down, while the checks below are
  // about the path as it was on entry.
  const std::string path = source_;
  const SplitResult parts = SplitPath(path);
  if (first_length != kWrapWidth) {
    const std::string target = RepairTarget(path);
    if (!target.empty() && RewrapInto(path, target) && target != path) SetSource(target);
  }
  const std::string copy_dir = request_.policy.repairs_in_place() ? parts.dir : work_.Path();

  const std::string s5 = LastChars(path, 5);
  // Looks for an extension of three or four characters: "photo.jpg" ends in "o.jpg" with the dot
  // second, and "photo.jpeg" ends in ".jpeg" with the dot first. A shorter one such as ".uu" does
  // not count, so the observer is asked for a name.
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
  // In Base64 the bytes FF D8 FF that open a JPEG begin with "/9j", and the letters "GIF" begin
  // with "R0l". Three characters are therefore enough for a hint without decoding.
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

// Decodes path once into the work folder and hands the parts to Place. Returns 1 only when every
// attachment has been written; 0 covers failure, a stop, a cancel and a source that does not open,
// so callers check stopped_ and Cancelled() before trusting it. The work files of a pass that is
// given up after the header look are removed, since nothing has been recorded for them yet.
int DecodeEngine::Library(const std::string& path, DecodeStage stage, bool header_scan) {
  output_names_.clear();
  const auto source = Open(path);
  if (!source) return 0;
  const std::string& work = work_.Path();
  if (work.empty()) return 0;
  PassWatch watch(*this, *source, stage, header_scan, source->SizeHint());
  // What a damaged attachment gave is kept, never thrown away.
  const auto pass = decenc::DecodeInOnePass(*source, work, &watch, true);
  if (!pass) return 0;
  if (pass->stopped) {
    stopped_ = watch.stopped_by_question();
    return 0;
  }
  if (header_scan) {
    // The header look the inspection left to this read: failed parts, then sixty-column ones.
    if (!LookAtFailedParts(*pass, watch)) {
      RemoveWorkFiles(*pass);
      stopped_ = watch.stopped_by_question();
      return 0;
    }
    header_scan_pending_ = false;
    sixty_char_parts_ = watch.SixtyCharParts();
    if (sixty_char_parts_ > 1) {
      // The parts lose their Content-Disposition lines first: decode again from the repair.
      RemoveWorkFiles(*pass);
      RemoveDispositionLines();
      // The header look is switched off for the second pass, so this happens at most once. The
      // bounds of the abandoned pass are not told, as the new pass finds its own.
      return Library(source_, stage, false);
    }
  }
  TellBounds(pass->bounds);
  return Place(*pass, stage) ? 1 : 0;
}

// Moves good parts to the output folder and records the rest. An attachment is known across passes
// by its name and its place among equal names: two called "a.jpg" are occurrences 0 and 1, so a
// repair pass matches each to its own outcome. A part placed earlier counts as good, so a repair
// returns true once the last failed one is written. A pass without parts returns false.
bool DecodeEngine::Place(const decenc::PassResult& pass, DecodeStage stage) {
  bool all_ok = !pass.parts.empty();
  std::map<std::string, int> seen;  // attachments of each name so far
  for (const decenc::DecodedPart& p : pass.parts) {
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
    // A repair mends lines, not data that is missing or fails its check: what the first pass
    // found cut short or wrong stays so, whatever a rewritten copy seems to give.
    if (known && stage == DecodeStage::kRepair && !known->held.empty() &&
        known->status != decenc::DecodeStatus::kDamaged) {
      status = known->status;
    }
    std::string placed;
    if (status == decenc::DecodeStatus::kOk) {
      placed = MoveToFreeName(p.work_path, out_dir_, name);
      if (placed.empty()) status = decenc::DecodeStatus::kWriteError;
    }
    if (!known) {
      outcome_index_[{name, occurrence}] = outcomes_.size();
      outcomes_.push_back({name, occurrence, status, {}, {}});
      // This pointer, like the one from FindOutcome, points into a vector that may move when it
      // grows, so it is used only until the next part is looked up.
      known = &outcomes_.back();
    }
    // A successful repair replaces the damaged bytes held from the first pass, which are removed
    // so that ReportFailures has nothing left to keep.
    if (status == decenc::DecodeStatus::kOk) {
      if (!known->held.empty()) RemoveFile(known->held);
      known->held.clear();
      known->placed = SplitPath(placed).name;
      output_names_.push_back(known->placed);
      observer_.OnFileDecoded(placed);
      for (const DecodeWarning& w : WarningsOfDecodedFile(p.attachment, known->placed)) {
        observer_.OnWarning(w);
      }
      continue;
    }
    all_ok = false;
    // No file has this name yet; the list is what Repair checks against the output folder.
    output_names_.push_back(FreeFileName(out_dir_, name));
    // The first pass's reason and bytes stand: a repair that fails too says less.
    if (known->held.empty() && !p.work_path.empty() && stage == DecodeStage::kLibrary) {
      // Held under a name of its own, so that a repair pass can write its work file again.
      const std::string held = p.work_path + ".held";
      known->held = std::rename(p.work_path.c_str(), held.c_str()) == 0 ? held : p.work_path;
      known->status = status;
    } else if (!p.work_path.empty()) {
      RemoveFile(p.work_path);
    }
  }
  return all_ok;
}

// Only attachments that failed and whose encoding HoldsNoText accepts are scanned again, because
// their range was passed over as coded data during the read. False means that the scan was
// stopped.
bool DecodeEngine::LookAtFailedParts(const decenc::PassResult& pass, PassWatch& watch) {
  for (const decenc::DecodedPart& p : pass.parts) {
    if (p.status == decenc::DecodeStatus::kOk || !decenc::HoldsNoText(p.attachment.encoding)) {
      continue;
    }
    if (!watch.LookAtFailed(p.attachment)) return false;
  }
  return true;
}

void DecodeEngine::RemoveWorkFiles(const decenc::PassResult& pass) {
  for (const decenc::DecodedPart& p : pass.parts) {
    if (!p.work_path.empty()) RemoveFile(p.work_path);
  }
}

// Repair passes read much the same content and meet the same bounds again, so each kind is told
// once per run. Begin clears the record.
void DecodeEngine::TellBounds(const decenc::ScanBounds& bounds) {
  if (bounds.too_many_attachments && !bounds_met_.too_many_attachments) {
    observer_.OnWarning({WarningKind::kTooManyAttachments, {}});
  }
  if (bounds.too_deep && !bounds_met_.too_deep) {
    observer_.OnWarning({WarningKind::kNestedTooDeep, {}});
  }
  if (bounds.ended_early && !bounds_met_.ended_early) {
    observer_.OnWarning({WarningKind::kInputShrank, {}});
  }
  bounds_met_.too_many_attachments |= bounds.too_many_attachments;
  bounds_met_.too_deep |= bounds.too_deep;
  bounds_met_.ended_early |= bounds.ended_early;
}

DecodeEngine::Outcome* DecodeEngine::FindOutcome(const std::string& name, int occurrence) {
  const auto it = outcome_index_.find({name, occurrence});
  return it == outcome_index_.end() ? nullptr : &outcomes_[it->second];
}

// Moves the held bytes of each failed attachment out of the work folder under a damaged name, then
// tells the failure. That order lets an observer tie the kept path to the failure that follows.
// Must run while the work folder still exists.
void DecodeEngine::ReportFailures() {
  std::vector<Outcome> outcomes;
  // Emptied before anything is told, so the second call, from the outermost Step after Ended,
  // finds nothing and no failure is told twice.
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

// Decodes a yEnc file directly, without the library or outcomes_. Run calls it one step down, so
// the calls to Ended here only return the result and Run reports the end. Once OnYencStarted has
// been told, OnYencFinished follows on the cancelled path too.
DecodeEnd DecodeEngine::DecodeYenc(const std::string& path) {
  Step step(*this);
  const YencHeader header = ScanYencHeader(path);
  if (!header.found) return Ended(DecodeEnd::kDone);
  observer_.OnYencStarted(header.file_size);
  YencDecodeOptions options;
  options.output_dir = out_dir_;
  // A file of the target's name is the user's: the posting takes a free name, as attachments do.
  options.never_replace = true;
  options.header = &header;
  options.cancel = cancel_;
  // Read as every other step reads: through the run's own opener.
  const auto source = Open(path);
  // The options hold bare pointers to the source and the header, so both have to live until
  // DecodeYencFile returns.
  options.source = source.get();
  const bool keep_as_damaged = !request_.policy.damaged_yenc_keeps_name();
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
  TellYenc(header, result, keep_as_damaged);
  observer_.OnYencFinished();
  return Ended(DecodeEnd::kDone);
}

// Turns the decoder's result into events. A file that could not be written is a failure and
// nothing more. One that fails its check gets a warning and then, depending on keep_as_damaged, is
// either told as kept and failed or still counted as decoded under its normal name.
void DecodeEngine::TellYenc(const YencHeader& header, const YencDecodeResult& result,
                            bool keep_as_damaged) {
  std::string target_name = FitFileName(SafeFileName(header.target_name));
  if (target_name.empty()) target_name = kYencMadeName;
  if (result.status != YencDecodeStatus::kWritten) {
    observer_.OnFailure(target_name, result.status == YencDecodeStatus::kInputUnreadable
                                         ? decenc::DecodeStatus::kReadError
                                         : decenc::DecodeStatus::kWriteError);
    return;
  }
  const bool crc = result.check == YencCheck::kCrcMismatch;
  const bool size = result.check == YencCheck::kSizeMismatch;
  // The warning names the file the posting meant, also when it was kept under another name.
  const std::string name = keep_as_damaged ? target_name : SplitPath(result.output_path).name;
  if (crc) observer_.OnWarning({WarningKind::kYencCrcMismatch, name});
  if (size) observer_.OnWarning({WarningKind::kYencSizeMismatch, name});
  if (keep_as_damaged && (crc || size)) {
    // The checksum goes before the length as the reason. A size mismatch is called truncated when
    // the data ended early, and a wrong size otherwise.
    const decenc::DecodeStatus why = crc                  ? decenc::DecodeStatus::kBadCrc
                                     : result.ended_early ? decenc::DecodeStatus::kTruncated
                                                          : decenc::DecodeStatus::kWrongSize;
    observer_.OnDamagedFileKept(result.output_path, why);
    observer_.OnFailure(target_name, why);
  } else {
    observer_.OnFileDecoded(result.output_path);
  }
}

}  // namespace mimkelv
