/*
 * Splits an mbox into messages and reads one of them back with its quoting undone.
 * MboxReader::Next works one separator ahead: it hands out the message after the separator that
 * the call before it found, gathers the header block, then searches the body for the next
 * separator and keeps that in line_, separator_ and pending_ for the following call. Text tests
 * decide what separates; when a "From " line has no date, the bytes around it are fetched by
 * offset, beside the forward reading. The begin, end and unquote of a message are what
 * MboxMessageSource takes to serve it as a source of its own.
 */
#include "decenc/mbox.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/text.h"
#include "decenc/mime_headers.h"

namespace mimkelv::decenc {
namespace {

constexpr std::size_t kBlock = 1 << 16;
// How far a Content-Length end is looked at for the next separator.
constexpr std::size_t kSeparatorLook = 1024;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// The next blank-separated word of *rest.
std::string_view Word(std::string_view* rest) {
  std::string_view& r = *rest;
  while (!r.empty() && (r.front() == ' ' || r.front() == '\t')) r.remove_prefix(1);
  std::size_t n = 0;
  while (n < r.size() && r[n] != ' ' && r[n] != '\t') ++n;
  const std::string_view w = r.substr(0, n);
  r.remove_prefix(n);
  return w;
}

// names is a run of three-letter lower-case names without gaps. The step of 3 keeps a match on a
// name's start, so "ont", which spans "mon" and "tue", is not found.
bool IsIn(std::string_view word, std::string_view names) {
  if (word.size() != 3) return false;
  const std::string lower = ToLowerAscii(word);
  for (std::size_t i = 0; i + 3 <= names.size(); i += 3) {
    if (names.substr(i, 3) == lower) return true;
  }
  return false;
}

bool AllDigits(std::string_view w, std::size_t min, std::size_t max) {
  if (w.size() < min || w.size() > max) return false;
  return std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "hh:mm" or "hh:mm:ss".
bool IsTime(std::string_view w) {
  // Only the form is tested, not the range of the numbers. With five characters the loop ends
  // before index 5, so the second colon is asked for only in the long form.
  if (w.size() != 5 && w.size() != 8) return false;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const bool colon = i == 2 || i == 5;
    if (colon ? w[i] != ':' : (w[i] < '0' || w[i] > '9')) return false;
  }
  return true;
}

// "+0100", "-0500", "UTC", "PST", ...
bool IsZone(std::string_view w) {
  if (w.size() == 5 && (w[0] == '+' || w[0] == '-')) return AllDigits(w.substr(1), 4, 4);
  return w.size() >= 2 && w.size() <= 5 &&
         std::all_of(w.begin(), w.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

constexpr std::string_view kDays = "montuewedthufrisatsun";
constexpr std::string_view kMonths = "janfebmaraprmayjunjulaugsepoctnovdec";

// The date of a separator: "Thu Dec 20 11:00:00 2026", a zone before or after the year; or the
// form of a Date field, "Sat, 20 Dec 2026 10:00:00 +0000", as some writers put it there.
bool IsSeparatorDate(std::string_view rest) {
  // rest is a copy, so a failed try leaves the caller's view where it was; IsMboxSeparator relies
  // on that. Word returns an empty view once the text is used up, and each test below rejects an
  // empty word, so a date that breaks off early fails without a check of its own.
  std::string_view day = Word(&rest);
  if (day.size() == 4 && day.back() == ',') {
    day.remove_suffix(1);
    if (!IsIn(day, kDays) || !AllDigits(Word(&rest), 1, 2)) return false;
    if (!IsIn(Word(&rest), kMonths) || !AllDigits(Word(&rest), 4, 4)) return false;
    return IsTime(Word(&rest));
  }
  if (!IsIn(day, kDays)) return false;
  if (!IsIn(Word(&rest), kMonths)) return false;
  if (!AllDigits(Word(&rest), 1, 2)) return false;
  if (!IsTime(Word(&rest))) return false;
  // In "11:00:00 PST 2026" the word is a zone, and the year is the word after it. In "11:00:00
  // 2026 +0100" the word is the year itself, and what follows it is not looked at.
  std::string_view w = Word(&rest);
  if (IsZone(w)) w = Word(&rest);
  return AllDigits(w, 4, 4);
}

// Field names that a mail's header has and prose hardly begins a line with.
bool IsMailFieldName(std::string_view line) {
  static constexpr std::string_view kNames[] = {
      "from",         "to",           "cc",
      "subject",      "date",         "message-id",
      "received",     "return-path",  "reply-to",
      "sender",       "mime-version", "content-type",
      "status",       "delivered-to", "in-reply-to",
      "references",   "newsgroups",   "path",
      "organization", "user-agent",   "content-transfer-encoding",
      "envelope-to",  "lines"};
  const std::string name = ToLowerAscii(line.substr(0, line.find(':')));
  if (StartsWith(name, "x-")) return true;
  for (std::string_view n : kNames) {
    if (name == n) return true;
  }
  return false;
}

// How far a "From " line that carries no separator's date is looked past for a header block.
constexpr std::size_t kHeaderLook = 4096;

}  // namespace

bool IsMboxSeparator(std::string_view line) {
  if (!StartsWith(line, "From ")) return false;
  std::string_view rest = line.substr(5);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  if (rest.empty()) return false;
  if (rest.front() == '"') {
    // A quoted sender may hold blanks.
    const std::size_t close = rest.find('"', 1);
    if (close == std::string_view::npos) return false;
    rest.remove_prefix(close + 1);
    // In "a b"@host the rest of the address sticks to the closing quote and has to go before the
    // date is read. After a blank there is nothing to drop, and Word would take the weekday.
    if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t') Word(&rest);  // "@host"
  } else if (line.size() > 5 && line[5] == ' ' && IsSeparatorDate(rest)) {
    return true;  // an empty sender: "From  Mon Dec 20 10:00:00 2026"
  } else if (Word(&rest).empty()) {
    // The test consumes the sender as it runs, which leaves the date for the last line. It also
    // takes the sender of a line with two blanks after "From" whose next words are no date.
    return false;
  }
  return IsSeparatorDate(rest);
}

// A single line that is neither field nor fold rejects the text, even after good fields.
// Well-formed fields alone are not enough: "Note: see below" followed by an empty line gives
// false, since no name in it is one that mail headers carry.
bool HeaderBlockBegins(std::string_view text, bool whole) {
  bool mail_field = false;
  bool fields = false;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    // The cut may fall inside a field name, before its colon, and such a piece would wrongly fail
    // the field test below.
    if (nl == std::string_view::npos && !whole) break;  // cut by the look
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || (fields && StartsWith(line, "From "))) break;
    if (fields && (line.front() == ' ' || line.front() == '\t')) continue;
    if (!IsHeaderFieldLine(line)) return false;
    fields = true;
    mail_field = mail_field || IsMailFieldName(line);
  }
  return mail_field;
}

void ReadSubjectAndDate(std::string_view head, std::string* subject, std::string* date) {
  HeaderBlock headers;
  while (!head.empty()) {
    const std::size_t nl = head.find('\n');
    std::string_view line = head.substr(0, nl);
    head.remove_prefix(nl == std::string_view::npos ? head.size() : nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) break;
    // Folds come first: they begin with a blank, so IsHeaderFieldLine would refuse them and end
    // the block early.
    if (headers.Fold(line)) continue;
    if (!IsHeaderFieldLine(line)) break;
    headers.Add(line);
  }
  *subject = DecodeEncodedWords(Trim(headers.Value("subject", Trim)));
  *date = std::string(Trim(headers.Value("date", Trim)));
}

bool LooksLikeMbox(ByteSource& source) {
  LineReader reader(source, LineReaderOptions{.max_line = 4096});
  Line line;
  if (!reader.Next(&line)) return false;
  if (IsMboxSeparator(line.text)) return true;
  return StartsWith(line.text, "From ") && HeaderBlockAt(source, line.next_offset);
}

bool HeaderBlockAt(ByteSource& source, std::uint64_t offset) {
  std::array<char, kHeaderLook> look{};
  const long long n = source.ReadAt(offset, look.data(), look.size());
  if (n <= 0) return false;
  // A read that fills the array may have stopped in the middle of a line; a shorter one is taken
  // to have reached the end of the source, so its last line counts even without a line break.
  return HeaderBlockBegins(std::string_view(look.data(), static_cast<std::size_t>(n)),
                           static_cast<std::size_t>(n) < look.size());
}

bool MboxReader::SeparatorAt(const Line& line) const {
  if (IsMboxSeparator(line.text)) return true;
  if (!StartsWith(line.text, "From ")) return false;
  // Any other "From " line separates when it follows an empty line and a header block follows.
  std::array<char, 4> before{};
  // The line itself doesn't tell what came before it, so the bytes are read back from the source:
  // two for LF files, four for CRLF files. The offset tests keep the subtraction from wrapping
  // near the start.
  const bool after_empty =
      (line.offset >= 2 && source_.ReadAt(line.offset - 2, before.data(), 2) == 2 &&
       before[0] == '\n' && before[1] == '\n') ||
      (line.offset >= 4 && source_.ReadAt(line.offset - 4, before.data(), 4) == 4 &&
       std::string_view(before.data(), 4) == "\r\n\r\n");
  return after_empty && HeaderBlockAt(source_, line.next_offset);
}

// Both members use the same source: reader_ goes through it once from front to back, while source_
// is read at absolute offsets for looks behind and ahead. Only a reference is kept, so the source
// must outlive the reader.
MboxReader::MboxReader(ByteSource& source)
    : source_(source),
      reader_(source, LineReaderOptions{.max_line = 1 << 20, .kept_chars = 1024}) {}

// Tests whether a body that ends at end is followed by the end of the source or by up to two line
// breaks and a dated separator. A wrong Content-Length normally lands in the middle of text and
// fails here, and Next then falls back to searching for the separator.
bool MboxReader::ContentLengthFits(std::uint64_t end) const {
  std::array<char, kSeparatorLook> look{};
  if (end > 0) {
    char last = 0;
    // Without this a count far past the end would read 0 bytes below and look like a body that
    // ends exactly with the source.
    if (source_.ReadAt(end - 1, &last, 1) != 1) return false;  // beyond the source
  }
  const long long n = source_.ReadAt(end, look.data(), look.size());
  if (n < 0) return false;
  if (n == 0) return true;
  std::string_view t(look.data(), static_cast<std::size_t>(n));
  for (int i = 0; i < 2; ++i) {
    if (StartsWith(t, "\r\n")) {
      t.remove_prefix(2);
    } else if (StartsWith(t, "\n")) {
      t.remove_prefix(1);
    }
  }
  // Only line breaks were left. That is the end of the source if the read came back short.
  if (t.empty()) return static_cast<std::size_t>(n) < look.size();
  const std::size_t nl = t.find('\n');
  // The separator has to be complete within the look; Trim takes the "\r" of a CRLF line off.
  return nl != std::string_view::npos && IsMboxSeparator(Trim(t.substr(0, nl)));
}

bool MboxReader::Next(MboxMessage* m) {
  if (!started_) {
    started_ = true;
    // If the first line is no separator, pending_ stays false and this and later calls return
    // false: text before a first separator is not skipped.
    pending_ = reader_.Next(&line_) &&
               (IsMboxSeparator(line_.text) ||
                (StartsWith(line_.text, "From ") && HeaderBlockAt(source_, line_.next_offset)));
    if (pending_) separator_.assign(line_.text);
  }
  if (!pending_) return false;
  *m = MboxMessage{};
  m->index = ++count_;
  m->separator = separator_;
  m->begin = line_.next_offset;
  // Cleared until the search below finds another separator, so that a return at the end of the
  // source makes the next call return false.
  pending_ = false;

  // The header block; a separator may follow it at once.
  HeaderBlock headers;
  std::uint64_t body = m->begin;
  Line line;
  // Set when the header loop has already consumed a line that belongs to the body or is the next
  // separator. The reader doesn't go back, so that line has to be passed to look by hand before
  // the search goes on.
  bool first_body_line = false;
  bool at_end = true;
  while (reader_.Next(&line)) {
    if (line.text.empty()) {
      body = line.next_offset;
      at_end = false;
      break;
    }
    // Only the dated form is tested here. The other form needs an empty line before it, and an
    // empty line has already ended this loop.
    if (IsMboxSeparator(line.text)) {
      body = line.offset;
      at_end = false;
      first_body_line = true;
      break;
    }
    if (headers.Fold(line.text)) continue;
    if (IsHeaderFieldLine(line.text)) {
      headers.Add(line.text);
      continue;
    }
    body = line.offset;
    first_body_line = true;
    at_end = false;
    break;
  }
  m->subject = DecodeEncodedWords(Trim(headers.Value("subject", Trim)));
  m->date = std::string(Trim(headers.Value("date", Trim)));
  if (m->date.empty()) {
    // separator_ still holds this message's own separator, as it is replaced only once the next
    // one is found. It begins with "From ", which both ways of setting pending_ make sure of, so
    // five characters can be cut off.
    std::string_view rest = std::string_view(separator_).substr(5);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == '"') {
      rest.remove_prefix(std::min(rest.size(), rest.find('"', 1) + 1));
    } else {
      Word(&rest);
    }
    m->date = std::string(Trim(rest));
  }
  if (at_end) {
    // The source ended inside the header block, so the message reaches to the end of the last
    // bytes the reader holds, and there is no body to search.
    m->end = reader_.HeldOffset() + reader_.Held().size();
    m->end = std::max(m->end, m->begin);
    return true;
  }

  // Content-Length counts the body when the next separator (or the end) comes right after it.
  std::uint64_t counted_end = 0;
  bool counted = false;
  const std::string_view length = Trim(headers.Value("content-length", Trim));
  // Eighteen digits stay below 10^18, which fits 64 bits with room for the body's offset, so
  // neither stoull nor the sum can overflow.
  if (!length.empty() && length.size() <= 18 && AllDigits(length, 1, 18)) {
    const std::uint64_t end = body + std::stoull(std::string(length));
    if (ContentLengthFits(end)) {
      counted_end = end;
      counted = true;
    }
  }

  bool bare_from = false;
  std::uint64_t separator_at = 0;
  bool found = false;
  auto look = [&](const Line& l) {
    // Inside a counted body a "From " line is text and separates nothing. It does show that the
    // writer leaves such lines unquoted, so a ">From " there is genuine and unquote is turned off
    // further down.
    const bool past = !counted || l.offset >= counted_end;
    if (past && SeparatorAt(l)) {
      separator_at = l.offset;
      found = true;
      return;
    }
    if (!past && StartsWith(l.text, "From ")) bare_from = true;
  };
  if (first_body_line) look(line);
  std::uint64_t source_end = 0;
  while (!found) {
    std::uint64_t gap_end = 0;
    unsigned gap_eol = 0;
    // A separator begins with "From ", so lines with another first character need no look. Even
    // with a counted end the search has to run, to place the reader on the next separator and to
    // notice bare "From " lines.
    if (!reader_.SkipTo('F', &line, &gap_end, &gap_eol)) {
      source_end = gap_end;
      break;
    }
    look(line);
  }
  if (found) {
    // The text of a Line is only a view, so it is copied to separator_. The next call needs no
    // more of line_ than next_offset.
    line_ = line;
    separator_.assign(line.text);
    pending_ = true;
  }
  if (counted) {
    m->end = counted_end;
    m->unquote = !bare_from;
    return true;
  }
  if (!found) {
    m->end = std::max(source_end, body);
    return true;
  }
  // The empty line before a separator belongs to it.
  m->end = separator_at;
  std::array<char, 4> before{};
  // Limits the look back to this message's own bytes. For "hi\n\nFrom ..." the end moves back by
  // 1, which drops the empty line and keeps the break that ends "hi"; with CRLF it moves back by
  // 2.
  const std::uint64_t room = separator_at - m->begin;
  if (room >= 2 && source_.ReadAt(separator_at - 2, before.data(), 2) == 2 && before[0] == '\n' &&
      before[1] == '\n') {
    m->end -= 1;
  } else if (room >= 4 && source_.ReadAt(separator_at - 4, before.data(), 4) == 4 &&
             std::string_view(before.data(), 4) == "\r\n\r\n") {
    m->end -= 2;
  }
  return true;
}

MboxMessageSource::MboxMessageSource(ByteSource& raw, std::uint64_t begin, std::uint64_t end,
                                     bool unquote)
    : raw_(raw), begin_(begin), end_(std::max(begin, end)), unquote_(unquote) {
  // The checkpoint at output offset 0 means that a step back in ReadAt finds at least one entry at
  // or before the offset asked for.
  at_.raw = begin_;
  checkpoints_.push_back(at_);
}

int MboxMessageSource::QuotedFrom(std::uint64_t at) {
  std::array<char, 64> chunk{};
  // The run of ">" first, however long.
  for (;;) {
    // Reads stop at end_, so a "From " that begins in this message but runs beyond its end is not
    // counted.
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(64, end_ - at));
    if (want == 0) return 0;
    const long long n = raw_.ReadAt(at, chunk.data(), want);
    if (n < 0) return -1;
    if (n == 0) return 0;
    std::size_t i = 0;
    while (i < static_cast<std::size_t>(n) && chunk[i] == '>') ++i;
    at += i;
    if (i < static_cast<std::size_t>(n)) break;
  }
  if (end_ - at < 5) return 0;
  const long long n = raw_.ReadAt(at, chunk.data(), 5);
  if (n < 0) return -1;
  return n == 5 && std::memcmp(chunk.data(), "From ", 5) == 0 ? 1 : 0;
}

long long MboxMessageSource::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  // Without unquoting, output and raw offsets differ only by begin_, so neither position nor
  // checkpoints are needed.
  if (!unquote_) {
    const std::uint64_t length = end_ - begin_;
    if (offset >= length) return 0;
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(size, length - offset));
    return raw_.ReadAt(begin_ + offset, buffer, n);
  }
  if (offset < at_.out) {
    // Finds the first checkpoint past the offset; the one before it is the nearest to restart
    // from. For an offset ahead of at_, the loop below simply decodes forward and discards what
    // comes first.
    const auto it = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), offset,
                                     [](std::uint64_t o, const Position& p) { return o < p.out; });
    at_ = *(it - 1);
  }
  if (!block_) block_ = std::make_unique_for_overwrite<char[]>(kBlock);
  std::size_t written = 0;
  while (written < size && at_.raw < end_) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, end_ - at_.raw));
    const long long got_n = raw_.ReadAt(at_.raw, block_.get(), want);
    if (got_n < 0) return -1;
    if (got_n == 0) break;
    const auto got = static_cast<std::size_t>(got_n);
    const char* b = block_.get();
    std::size_t i = 0;
    while (i < got && written < size) {
      if (at_.line_start && b[i] == '>') {
        // QuotedFrom reads raw_ itself instead of the block, since the run of ">" or the "From "
        // may continue past the block's end.
        const int q = QuotedFrom(at_.raw);
        if (q < 0) return -1;
        // Cleared before the ">" is dropped, so that in ">>From " the second one is copied as text
        // and only one is lost. Dropping moves raw but not out.
        at_.line_start = false;
        if (q == 1) {
          ++i;
          ++at_.raw;
          continue;
        }
      }
      // A stretch up to the next line that begins with ">" (a ">" is rare, a line break not).
      std::size_t j = got;
      for (std::size_t from = i + 1; from < got;) {
        const void* hit = std::memchr(b + from, '>', got - from);
        if (!hit) break;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - b);
        if (b[at - 1] == '\n') {
          j = at;
          break;
        }
        from = at + 1;
      }
      const std::size_t span = j - i;
      std::size_t skip = 0;
      // With out at 100, offset 130 and a stretch of 50 bytes, 30 are skipped and up to 20 copied.
      // Both positions then advance by skipped and copied bytes together.
      if (at_.out < offset)
        skip = static_cast<std::size_t>(std::min<std::uint64_t>(span, offset - at_.out));
      const std::size_t n = std::min(span - skip, size - written);
      std::memcpy(buffer + written, b + i + skip, n);
      written += n;
      const std::size_t used = skip + n;
      at_.raw += used;
      at_.out += used;
      // Taken from the last byte used, so a ">" that opens the next block or the next call is
      // still known to begin a line.
      if (used > 0) at_.line_start = b[i + used - 1] == '\n';
      i += used;
    }
    // After a step back at_.raw lies below the last checkpoint, so nothing is added until new
    // ground is reached. That keeps the list in ascending order, which upper_bound needs.
    if (at_.raw >= checkpoints_.back().raw + kCheckpointBytes) checkpoints_.push_back(at_);
  }
  return static_cast<long long>(written);
}

}  // namespace mimkelv::decenc
