// The parts of split postings gathered over all the messages of one decode: MIME
// message/partial, multi-part yEnc and multi-part UUE, in any order, several postings mixed,
// several parts in one file. Add finds where the parts of a file lie, looks only at each one's
// headers and first lines and keeps where it lies; Finish decodes each complete posting once,
// part after part, into a hidden temporary that takes its name only when every check passed. A
// part is never decoded into a file of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mimkelv {

enum class SplitKind { kMimePartial, kYenc, kUue };

// What became of one split posting.
struct PostingOutcome {
  SplitKind kind = SplitKind::kYenc;
  std::string name;  // the posting's file name, as the reports name it
  // kYenc, kUue: the file written (a full path), empty when none was. kMimePartial: the message
  // rebuilt from its parts, a temporary of the collector, to be decoded as any message is.
  std::string path;
  // Why the posting was not written under its name: "holiday.bin: part 2 of 5 missing",
  // "holiday.bin: part 3 CRC error", ...; empty when path was made.
  std::vector<std::string> problems;
  // kYenc: what was joined of a posting with problems, kept as NAME.damaged (a full path);
  // empty when nothing was kept.
  std::string damaged;
  std::vector<std::string> inputs;  // the paths of the messages that were its parts, as added
  // A lone message that looked like the first or a later part of a UUE posting without numbers
  // but found no other part: no split posting after all. It is to be decoded as usual: the
  // message in bytes [begin, end) of inputs[0]. Nothing was written for it.
  bool not_split = false;
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  // With not_split: a stretch of a file whose other stretches held parts, to be decoded as
  // usual; that it holds nothing is no failure.
  bool rest = false;
  // With not_split: bytes [begin, end) are a message of a mailbox, whose ">From " quoting is
  // undone when it is decoded.
  bool quoted = false;
};

// How far Finish has come: bytes of the parts' messages dealt with, of all the parts added.
using JoinProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

class PartCollector {
 public:
  static constexpr std::uint64_t kToEnd = UINT64_MAX;

  // Postings are written into output_dir (an existing directory); so are the hidden
  // temporaries.
  explicit PartCollector(std::string output_dir);
  ~PartCollector();
  PartCollector(const PartCollector&) = delete;
  PartCollector& operator=(const PartCollector&) = delete;

  // Looks at the message in bytes [begin, end) of the file at path (a message of a mailbox
  // when a range is given), and at each article or part in it when it holds more than one.
  // True when it holds a part of a split posting: the collector keeps where each lies (the file
  // must stay until Finish), and Finish hands back the rest of it as not_split stretches. False
  // when it holds none, to be decoded as usual.
  bool Add(const std::string& path, std::uint64_t begin = 0, std::uint64_t end = kToEnd);

  // Decodes every complete posting and reports the rest, in the order their first parts came.
  // The rebuilt messages of message/partial stay until the collector goes. progress hears of
  // each part dealt with.
  std::vector<PostingOutcome> Finish(const std::atomic<bool>* cancel = nullptr,
                                     const JoinProgress& progress = {});

  // How far Add looks into a message for the lines that make it a part (1 MiB unless set).
  void SetWindow(std::uint64_t bytes);

  // With keep set, Finish keeps what there is of a yEnc posting with parts missing as
  // NAME.damaged, the missing parts' bytes as zeros (off unless set).
  void SetKeepPartial(bool keep);

  // Add looks no further into a file for its parts once cancel is set.
  void SetCancel(const std::atomic<bool>* cancel);

  // Keeps only the parts of the postings that the parts of the first file added belong to (the
  // same id, or the same name), and that file's stretches that were no part; the rest are
  // forgotten. For a file chosen alone and its siblings.
  void KeepFirstPosting();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// The whole posting a part chosen alone belongs to: when the file at path is a part of a split
// posting, the other files of its directory (up to kMaxSiblings, each looked at as Add does)
// that are parts of the same posting join it, and the posting is finished into output_dir
// (path's directory when empty). nullopt when path is no part.
inline constexpr std::size_t kMaxSiblings = 5000;
std::optional<std::vector<PostingOutcome>> JoinWithSiblings(
    PartCollector& collector, const std::string& path, const std::atomic<bool>* cancel = nullptr,
    const JoinProgress& progress = {});

// The "part N of M", "(N/M)" or "[N/M]" of a subject or part marker line; false when it has
// none. Numbers start at 1 and N never exceeds M.
bool FindPartNumbers(const std::string& text, std::uint64_t* n, std::uint64_t* m,
                     bool brackets = true);

}  // namespace mimkelv
