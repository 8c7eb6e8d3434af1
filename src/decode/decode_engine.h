// The decode run below the windows and the command line: the inspection of the file, the
// library decode in one read of it, the repair passes and their retries, bare data and yEnc, as
// one pipeline that tells a DecodeObserver what happens and asks it what to do. It never changes
// the current directory: paths are made absolute first.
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
#include "decenc/scanner.h"
#include "decode/decode_events.h"
#include "decode/work_folder.h"

namespace mimkelv {

class PartCollector;
struct MailboxRequest;
struct PostingOutcome;

struct DecodeRequest {
  std::string path;        // the file to decode
  std::string output_dir;  // where decoded files go; empty: the file's own directory
  // kInPlace: repairs rewrite the file itself and decode copies lie beside it (the program).
  // kPrivate: the file is never changed; repairs and copies stay in the run's work folder.
  enum class Repairs { kInPlace, kPrivate };
  Repairs repairs = Repairs::kInPlace;
  // The plain yEnc variant replaces a file of its target's name (the program); else it takes a
  // free name.
  bool replace_yenc_target = true;
  // New files are found by comparing the output directory's listing before and after.
  bool list_new_files = true;
  // A file that is cut off or fails its checksum is kept as "<name>.damaged" (never under its
  // own name); else it is dropped (an attachment) or kept under its name (yEnc, as the program
  // shows it on the status line).
  bool keep_damaged = false;
  // With keep_damaged: a damaged yEnc file still takes its own name, and the warning tells of it
  // (the program shows it on the status line).
  bool yenc_damaged_keeps_name = false;
  std::string command_tail;      // "&..." asks for the newsreader yEnc variant
  std::string decode_copy_name;  // a decode copy made earlier: never listed
  // An mbox file is decoded message by message, on `workers` threads (0: one per core).
  bool mailboxes = true;
  unsigned workers = 0;
  // Each message's files go into a folder of their own, named from its date and Subject.
  bool by_message = false;
  // A message file in a Maildir's cur/ or new/ decodes every message of the Maildir, into its
  // top folder unless output_dir says otherwise.
  bool whole_maildir = false;
  // The messages of a mailbox that are parts of split postings go to it (the command line's,
  // which joins them over all its files). Without it, join_split_postings joins the postings
  // among a mailbox's messages once the mailbox is read.
  PartCollector* parts = nullptr;
  // The messages are counted first, so that the progress has its total from the start.
  bool count_messages = false;
  // A part of a split posting is joined with its sibling parts in the same directory (the
  // program); the command line gathers the parts over all its files itself.
  bool join_split_postings = false;
};

// How the inspection ends.
enum class Inspected {
  kDecode,      // decode on with SourcePath()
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

  // The run's steps, for the program's window and for tests. Begin starts a run (the lists
  // taken, the counters reset); each step after it ends with OnEnd when called on its own.
  void Begin(const DecodeRequest& request);
  // with_header_scan: look at every Content-Transfer-Encoding line now (and repair); without it
  // the look is left to the library decode's one read.
  Inspected Inspect(const std::string& path, bool with_header_scan = true);
  // The library decode of path into the output directory: 1 when every attachment decoded.
  int LibraryDecode(const std::string& path);
  void ListNewFiles(ListedBy by);
  DecodeEnd RepairAndRetry(const std::string& path);
  DecodeEnd SkipBinaryLines(const std::string& path, std::uint64_t bytes);
  DecodeEnd DecodeYenc(const std::string& path);

  // The file decoding goes on with (the input, repaired, or a decode copy).
  const std::string& SourcePath() const { return source_; }
  const std::string& OutputDir() const { return out_dir_; }
  // The names the last library decode gave its attachments, in attachment order.
  const std::vector<std::string>& OutputNames() const { return output_names_; }
  int RepairAttempts() const { return repair_attempts_; }
  const std::vector<std::string>& BeforeList() const { return before_; }
  int SixtyCharParts() const { return sixty_char_parts_; }

 private:
  class Step;
  class PassWatch;
  std::unique_ptr<ByteSource> Open(const std::string& path);
  bool Cancelled() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }
  Inspected DecodeBareData(std::size_t first_length);
  bool ScanHeaders(const std::string& path);
  void RemoveDispositionLines();
  // Where a repair of the file at path writes: path itself, or a copy in the work folder.
  std::string RepairTarget(const std::string& path);
  void SetSource(const std::string& path, const std::string& copy_name = {});
  std::vector<std::string> NewNames(bool keep_copy) const;
  int Library(const std::string& path, DecodeStage stage, bool header_scan);
  // The attachments that no pass decoded: kept damaged when asked, then told to the observer.
  void ReportFailures();
  DecodeEnd Ended(DecodeEnd end);
  std::function<void(std::uint64_t, std::uint64_t)> JoinProgressToObserver();
  // The run of a part of a split posting: the whole posting; nullopt when path is no part.
  std::optional<DecodeEnd> JoinSplitPosting(const std::string& path);
  // The postings whose parts a mailbox's messages were, joined and told to the observer; a
  // message that was no part after all is decoded as the others were. end: the mailbox's own.
  DecodeEnd FinishMailboxPostings(PartCollector& parts, const MailboxRequest& mailbox,
                                  DecodeEnd end);
  // The postings told to the observer; the messages and stretches of files that were no part
  // decoded as a mailbox's messages are. end: the run's so far, kDone once anything was told.
  DecodeEnd TellPostings(const std::vector<PostingOutcome>& postings, const MailboxRequest& mailbox,
                         DecodeEnd end);
  // How this run's request decodes the messages of a mailbox.
  MailboxRequest MailboxFor() const;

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
  DecodeRequest request_;
  std::string path_;
  std::string out_dir_;
  std::string source_;
  std::string copy_name_;
  std::string maildir_;  // the Maildir decoded as a whole, or empty
  WorkFolder work_;
  std::vector<std::string> before_;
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
