// Private to the part collector: one kind of split posting (yEnc, UUE and XXE, message/partial)
// as the collector drives it. A kind is offered each message Add looks at, keeps the parts it
// takes, and finishes its postings into outcomes; what the kinds share lives here too.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/atomic_file.h"
#include "base/byte_source.h"
#include "base/line_reader.h"
#include "decenc/mime_headers.h"
#include "decode/part_collector.h"

namespace mimkelv::part_collector_internal {

// A message is recognised as a part from its headers and the lines in this window; its end is
// looked at in the last kTail bytes.
constexpr std::uint64_t kWindow = 1 << 20;
constexpr std::uint64_t kTail = 64 << 10;
// Bytes copied or decoded at a time.
constexpr std::size_t kBlock = 1 << 20;
// Missing parts named per posting; a hostile total names no more.
constexpr std::size_t kMaxReported = 100;

inline LineReaderOptions Lines() { return {.max_line = 64 * 1024, .kept_chars = 4096}; }

struct Place {
  std::string path;
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  int added = 0;        // the order in which the parts were found
  int file = 0;         // the Add call it came from
  bool quoted = false;  // a message of a mailbox (Add was given its range)
};

// A message Add offers to each kind: its bytes alone, where it lies, and its own headers.
struct OfferedMessage {
  ByteSource* bytes = nullptr;
  Place at;
  std::uint64_t body = 0;  // where the body starts within the message
  std::string subject;
  decenc::HeaderValue content_type;
  std::uint64_t window = kWindow;  // how far the lines that make it a part are looked for
};

enum class Offer {
  kTaken,    // a part of this kind, now kept
  kNotMine,  // ask the next kind
  kNoPart,   // of this kind but no part (a whole posting, a broken header): ask no other
};

// What finishing a posting of any kind is given: where it goes, cancelling, progress.
class FinishContext {
 public:
  FinishContext(const std::string& out_dir, const std::atomic<bool>* cancel,
                const JoinProgress& progress, std::uint64_t total)
      : out_dir_(out_dir), cancel_(cancel), progress_(progress), total_(total) {}

  // The collector's directory, else the directory of the posting's first part.
  std::string OutDir(const Place& first) const;
  const std::string& CollectorDir() const { return out_dir_; }
  const std::atomic<bool>* cancel() const { return cancel_; }
  bool Cancelled() const { return cancel_ && cancel_->load(); }
  // The part's message has been dealt with.
  void Advance(const Place& at);

 private:
  const std::string& out_dir_;
  const std::atomic<bool>* cancel_;
  const JoinProgress& progress_;
  std::uint64_t done_ = 0;
  std::uint64_t total_;
};

// An outcome with the Add order of its posting's first part, by which Finish sorts them.
using OrderedOutcomes = std::vector<std::pair<int, PostingOutcome>>;

class PostingKind {
 public:
  virtual ~PostingKind() = default;
  // Looks at a message whose headers and place are read; keeps it when it is a part.
  virtual Offer OfferPart(const OfferedMessage& message) = 0;
  // Every part kept, in the order taken.
  virtual void ForEachPlace(const std::function<void(const Place&)>& visit) const = 0;
  // Forgets the parts of every posting none of file's parts belongs to.
  virtual void KeepPostingsOf(int file) = 0;
  // Decodes or rebuilds every posting, appends their outcomes, and forgets the parts.
  virtual void Finish(FinishContext& context, OrderedOutcomes& out) = 0;
};

// The problem lines of a posting: "NAME: part N of M missing", "NAME: part N" + what.
std::string Missing(const std::string& name, std::uint64_t n, std::optional<std::uint64_t> m);
std::string PartProblem(const std::string& name, std::uint64_t n, const char* what);

// Takes the first free variant of name in dir for the writer's file; the final path or empty.
std::string CommitFree(AtomicFileWriter& out, const std::string& dir, const std::string& name);

}  // namespace mimkelv::part_collector_internal
