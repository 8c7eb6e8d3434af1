// Private to the part collector: the records of the parts Add keeps, the collector's state, and
// what the finishing of each kind of split posting shares.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/atomic_file.h"
#include "base/line_reader.h"
#include "decenc/uu.h"
#include "decode/part_collector.h"
#include "decode/work_folder.h"
#include "yenc/yenc_header.h"

namespace mimkelv {
namespace part_collector_internal {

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

struct YencPart {
  Place at;
  YencHeader header;        // data_start within the message
  std::uint64_t first = 0;  // byte positions from 1, both included
  std::uint64_t last = 0;
  std::optional<std::uint64_t> number;
  std::optional<std::uint64_t> total;
  std::uint64_t cut = 0;  // the bytes of one part, as its "=ypart" line says
  // Parts joined into one by a merge (the first one's "=ybegin" and "=ypart" lines, the data
  // of them all, the last one's "=yend"): the last part's size, which that line gives, and
  // its number. 0 for a part as it was posted.
  std::uint64_t tail_bytes = 0;
  std::uint64_t tail_number = 0;
};

struct MimePart {
  Place at;
  std::uint64_t number = 0;
  std::optional<std::uint64_t> total;
  std::uint64_t body = 0;  // where the body starts within the message
  std::string subject;
  std::string id;
};

struct UuePart {
  Place at;
  decenc::UuAlphabet alphabet = decenc::UuAlphabet::kUue;  // the parts of one posting share it
  std::optional<std::uint64_t> number;
  std::optional<std::uint64_t> total;
  std::string name;         // from the "begin" line or a part marker
  std::string subject_key;  // the subject less its numbers
  bool has_begin = false;
  bool has_end = false;
  bool executable = false;
  std::uint64_t data = 0;  // its data lines within the message: [data, data_end)
  std::uint64_t data_end = 0;
  // The last line has no line end and is no whole data line: the next part continues it.
  bool cut_at_end = false;
  bool starts_cut = false;  // the first data line is the rest of a cut line
  std::string head;         // the rest of the cut line it starts with
  std::string tail;         // the cut line it ends with
};

// A subject less its part numbers: what the parts of one posting share.
std::string SubjectKey(std::string_view subject);

// The problem lines of a posting: "NAME: part N of M missing", "NAME: part N" + what.
std::string Missing(const std::string& name, std::uint64_t n, std::optional<std::uint64_t> m);
std::string PartProblem(const std::string& name, std::uint64_t n, const char* what);

// Takes the first free variant of name in dir for the writer's file; the final path or empty.
std::string CommitFree(AtomicFileWriter& out, const std::string& dir, const std::string& name);

}  // namespace part_collector_internal

// The parts added so far, by kind, in the order of Add.
struct PartCollector::State {
  explicit State(std::string dir) : out_dir(std::move(dir)), work(out_dir) {}

  std::string out_dir;
  WorkFolder work;
  int added = 0;
  std::vector<part_collector_internal::YencPart> yenc;
  std::vector<part_collector_internal::MimePart> mime;
  std::vector<part_collector_internal::UuePart> uue;
  // The stretches of files that held parts but are no part themselves, to be decoded as usual.
  std::vector<part_collector_internal::Place> rest;
  int files = 0;  // Add calls so far
  const std::atomic<bool>* cancel = nullptr;
  int made_messages = 0;
  std::uint64_t window = part_collector_internal::kWindow;
  // Finish's progress: the bytes of the parts' messages dealt with, of all of them.
  JoinProgress progress;
  std::uint64_t done = 0;
  std::uint64_t total = 0;
  void Advance(const part_collector_internal::Place& at) {
    done += at.end - at.begin;
    if (progress) progress(done, total);
  }

  // Where a posting goes: the collector's directory, else its first part's.
  std::string OutDir(const part_collector_internal::Place& first);
  std::size_t Count() const { return yenc.size() + mime.size() + uue.size() + rest.size(); }
  // Looks at the stretch at of file as at one message; true when it is a part, now kept.
  bool Classify(ByteSource& file, part_collector_internal::Place at);
  // Each finisher appends its postings' outcomes, each with the Add order of its first part.
  void FinishYenc(std::vector<std::pair<int, PostingOutcome>>& out,
                  const std::atomic<bool>* cancel);
  void FinishMime(std::vector<std::pair<int, PostingOutcome>>& out);
  void FinishUue(std::vector<std::pair<int, PostingOutcome>>& out, const std::atomic<bool>* cancel);
};

}  // namespace mimkelv
