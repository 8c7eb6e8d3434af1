// Mailboxes kept as one file: the messages of an mbox (its "From " separator lines, the
// Content-Length of the kind that counts its bodies, the ">From " quoting of bodies) as byte
// ranges of the file, and a source that reads one message with its quoting undone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_source.h"
#include "base/line_reader.h"

namespace mimkelv::decenc {

// "From " followed by a sender (or "-", or nothing) and a date as the mailbox writers put it:
// weekday, month, day, time, year, a time zone before or after the year allowed; or a date
// as a Date field writes it.
bool IsMboxSeparator(std::string_view line);

// text begins with a mail's header block: field lines (and their folds) up to an empty line, a
// "From " line or the end, one of them a field that mail headers carry. When whole is false text
// was cut from a longer source, and its last unfinished line is not looked at.
bool HeaderBlockBegins(std::string_view text, bool whole);

// The same for the bytes of source from offset on (the first few KiB of them).
bool HeaderBlockAt(ByteSource& source, std::uint64_t offset);

// The first line of source is a separator: one with a date, or any "From " line followed by
// a header block.
bool LooksLikeMbox(ByteSource& source);

struct MboxMessage {
  std::uint64_t index = 0;  // 1 for the first message
  std::uint64_t begin = 0;  // after the separator line
  std::uint64_t end = 0;    // before the next separator and the empty line that precedes it
  // ">From " quoting is undone in the body; off when Content-Length marked the end of a body
  // that holds bare "From " lines (such a writer quotes nothing).
  bool unquote = true;
  std::string subject;    // decoded to UTF-8, as written
  std::string date;       // the Date field as written, else the separator's date
  std::string separator;  // the separator line (cut to its first characters)
};

// The Subject (decoded to UTF-8) and the Date field of the header block that head begins with.
void ReadSubjectAndDate(std::string_view head, std::string* subject, std::string* date);

// The messages one after the other, in one read of the source and bounded memory.
class MboxReader {
 public:
  explicit MboxReader(ByteSource& source);
  // False at the end (or on a read error, see error()).
  bool Next(MboxMessage* message);
  bool error() const { return reader_.error(); }

 private:
  bool ContentLengthFits(std::uint64_t end) const;
  // line separates messages: it has a separator's date, or it is a "From " line after an empty
  // line with a header block after it.
  bool SeparatorAt(const Line& line) const;
  ByteSource& source_;
  LineReader reader_;
  std::uint64_t count_ = 0;
  bool started_ = false;
  bool pending_ = false;  // line_ is the next message's separator
  Line line_;
  std::string separator_;
};

// One message of an mbox as its own source: bytes [begin, end) of raw, with one ">" taken from
// each body line that is ">From ", ">>From ", ... when unquote is set. Offsets are those of the
// unquoted text; reading back costs at most a stretch of kCheckpointBytes.
class MboxMessageSource : public ByteSource {
 public:
  static constexpr std::uint64_t kCheckpointBytes = 1 << 20;
  MboxMessageSource(ByteSource& raw, std::uint64_t begin, std::uint64_t end, bool unquote);
  long long ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override;
  std::uint64_t SizeHint() const override { return end_ - begin_; }

 private:
  struct Position {
    std::uint64_t raw = 0;  // offset in raw
    std::uint64_t out = 0;  // offset in the unquoted text
    bool line_start = true;
  };
  int QuotedFrom(std::uint64_t raw_offset);  // 1 when a quoted From line begins there, -1 error
  ByteSource& raw_;
  const std::uint64_t begin_;
  const std::uint64_t end_;
  const bool unquote_;
  Position at_;
  std::vector<Position> checkpoints_;
  std::unique_ptr<char[]> block_;  // made on the first read, not cleared
};

}  // namespace mimkelv::decenc
