// The decode run below the windows and the command line: a mailbox's messages, the joins of
// split postings, the inspection of the file, the library decode in one read of it, the repair
// passes and their retries, bare data and yEnc, as one pipeline that tells a DecodeObserver what
// happens (each file it writes among it) and asks it what to do. The request's policy says
// whose run it is, the program's or the command line's. It never changes the current
// directory: paths are made absolute first.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/byte_source.h"
#include "decenc/one_pass.h"
#include "decenc/scanner.h"
#include "decode/decode_events.h"
#include "decode/decode_policy.h"
#include "decode/work_folder.h"

namespace mimkelv {

class PostingJoin;
struct MailboxRequest;
struct YencDecodeResult;
struct YencHeader;

// How the inspection ends.
enum class Inspected {
  kDecode,      // decode on with the file (repaired, or its decode copy)
  kYenc,        // a yEnc posting
  kPicture,     // a JPEG picture, not an encoded file
  kHandedOver,  // the naming window took the data
  kStopped,     // a question was answered with stop
  kCancelled,
};

class DecodeEngine {
 public:
  using SourceOpener = std::function<std::unique_ptr<ByteSource>(const std::string&)>;

  explicit DecodeEngine(DecodeObserver& observer, const std::atomic<bool>* cancel = nullptr);
  ~DecodeEngine();
  DecodeEngine(const DecodeEngine&) = delete;
  DecodeEngine& operator=(const DecodeEngine&) = delete;

  // How the file is opened (tests count what is read).
  void SetSourceOpener(SourceOpener opener) { open_ = std::move(opener); }

  // The whole run; the observer's OnEnd comes last.
  DecodeEnd Run(const DecodeRequest& request);
  // The look at the file alone, with the repairs it makes, before a decode (the program's
  // checks of an encoded file); no OnEnd.
  Inspected InspectOnly(const DecodeRequest& request);

  // What the last run came to: where it wrote, and its repair passes (0 again when the last
  // one failed).
  const std::string& OutputDir() const { return out_dir_; }
  int RepairAttempts() const { return repair_attempts_; }
  // Parts whose fourth field after their Content-Transfer-Encoding line has 60 characters.
  int SixtyCharParts() const { return sixty_char_parts_; }

 private:
  class Step;
  class PassWatch;
  // Begin starts a run (the folders found, the counters reset); each step after it ends the run
  // when it is the outermost one.
  void Begin(const DecodeRequest& request);
  // The mailbox or Maildir at path_ decoded message by message; nullopt when it is none.
  std::optional<DecodeEnd> DecodeMailbox();
  // with_header_scan: look at every Content-Transfer-Encoding line now (and repair); without it
  // the look is left to the library decode's one read.
  Inspected Inspect(const std::string& path, bool with_header_scan);
  // A JPEG picture passed in, or a yEnc posting within its first fifty fields.
  std::optional<Inspected> PictureOrYenc(ByteSource& source);
  // Two trailing blanks on the first three lines, or "<BR>" ends, as mail programs leave them:
  // gone from the file being decoded. first: its first lines; changed: it is already a copy.
  void RepairSpoiledLines(const std::vector<std::string>& first, bool changed);
  // The repair passes on the file, once the library decode gave nothing good.
  DecodeEnd Repair();
  DecodeEnd DecodeYenc(const std::string& path);
  // The yEnc decoder's result told to the observer.
  void TellYenc(const YencHeader& header, const YencDecodeResult& result, bool keep_as_damaged);

  std::unique_ptr<ByteSource> Open(const std::string& path);
  bool Cancelled() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }
  Inspected DecodeBareData(std::size_t first_length);
  bool ScanHeaders(const std::string& path);
  void RemoveDispositionLines();
  // Where a repair of the file at path writes: path itself, or a copy in the work folder.
  std::string RepairTarget(const std::string& path);
  void SetSource(const std::string& path, const std::string& copy_name = {});
  // The library decode of path in one read: 1 when every attachment decoded.
  int Library(const std::string& path, DecodeStage stage, bool header_scan);
  // The attachments of a pass put in place under free names, or held when they failed (a later
  // pass may decode them); true when every one decoded.
  bool Place(const decenc::PassResult& pass, DecodeStage stage);
  // The header look at the coded data of the failed attachments, which the read passed over;
  // false when a question stopped the run.
  bool LookAtFailedParts(const decenc::PassResult& pass, PassWatch& watch);
  void RemoveWorkFiles(const decenc::PassResult& pass);
  // The bounds of the scan met by a pass, each told once.
  void TellBounds(const decenc::ScanBounds& bounds);
  // The attachments that no pass decoded: kept damaged, then told to the observer.
  void ReportFailures();
  DecodeEnd Ended(DecodeEnd end);
  // How this run's request decodes the messages of a mailbox.
  MailboxRequest MailboxFor() const;
  // The joins of split postings, telling this run's observer.
  PostingJoin Joins();

  // What became of one attachment, known by its name and how many of that name came before it,
  // so that a repair pass decodes again only what failed.
  struct Outcome {
    std::string name;
    int occurrence = 0;
    decenc::DecodeStatus status = decenc::DecodeStatus::kOk;
    std::string placed;  // the output's name when decoded
    std::string held;    // a damaged work file waiting to be kept
  };
  Outcome* FindOutcome(const std::string& name, int occurrence);

  DecodeObserver& observer_;
  const std::atomic<bool>* cancel_;
  SourceOpener open_;
  DecodeRequest request_{DecodePolicy::ForCommandLine()};
  std::string path_;
  std::string out_dir_;
  std::string source_;
  std::string copy_name_;  // the decode copy this run made, or empty
  std::string maildir_;    // the Maildir decoded as a whole, or empty
  WorkFolder work_;
  std::vector<std::string> output_names_;
  std::vector<Outcome> outcomes_;
  std::map<std::pair<std::string, int>, std::size_t> outcome_index_;  // into outcomes_
  decenc::ScanBounds bounds_met_;
  int repair_attempts_ = 0;
  int sixty_char_parts_ = 0;
  bool header_scan_pending_ = false;  // the library decode still owes the header look
  bool stopped_ = false;              // a question said stop
  int depth_ = 0;
};

}  // namespace mimkelv
