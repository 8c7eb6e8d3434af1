#include "decode/part_finder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/line_reader.h"
#include "base/text.h"
#include "decenc/mbox.h"
#include "decenc/mime_headers.h"
#include "decenc/uu.h"
#include "decode/part_collector.h"
#include "decode/part_lines.h"
#include "yenc/yenc_header.h"
#include "yenc/yenc_trailer.h"

namespace mimkelv {
namespace {

using part_collector_internal::IsUuDataLine;
using part_collector_internal::IsUuZeroLine;
using part_collector_internal::LooksLikeMailHeader;
using part_collector_internal::ParseBegin;
using part_collector_internal::TrimBlanks;

constexpr LineReaderOptions kLines{.max_line = 64 * 1024, .kept_chars = 4096};
// The "=yend" line is read this far to see whether it ends the part it should.
constexpr std::size_t kTrailerLook = 256;
// A yEnc part's data is read up to this far; the rest of a larger part is passed over.
constexpr std::uint64_t kReadInline = 64 << 10;

// Fields of an article's or a mail's header that the header of a MIME body part never has.
bool IsArticleField(std::string_view lower_name) {
  static constexpr std::array<std::string_view, 20> kFields = {
      "from",  "subject", "newsgroups", "message-id",   "date",     "path",       "references",
      "to",    "cc",      "received",   "return-path",  "reply-to", "sender",     "organization",
      "lines", "xref",    "user-agent", "x-newsreader", "x-mailer", "followup-to"};
  return std::find(kFields.begin(), kFields.end(), lower_name) != kFields.end();
}

bool IsUuLine(std::string_view t, bool* full) {
  return IsUuDataLine(t, decenc::UuAlphabet::kUue, full) ||
         IsUuDataLine(t, decenc::UuAlphabet::kXxe, full);
}

// The most a yEnc part of bytes takes: every byte escaped, a line break of two after each line
// (and a character more on a line that ends in an escape), and room for what encoders add.
std::uint64_t MostEncoded(std::uint64_t bytes, std::uint64_t line_length) {
  const std::uint64_t coded = 2 * bytes;
  const std::uint64_t lines = coded / std::max<std::uint64_t>(line_length, 1) + 2;
  return coded + 3 * lines + 4096;
}

// A run of header lines that may begin an article.
struct HeaderRun {
  std::uint64_t start = 0;
  std::optional<std::uint64_t> blank_before;  // the empty line right before it
  bool separator = false;                     // it begins with a "From " line
  bool enclosed = false;                      // right after the header of a message that holds one
  bool after_boundary = false;                // right after a line that may be a MIME boundary
  std::size_t fields = 0;
  std::size_t bytes = 0;
  int known = 0;  // article fields
  bool partial = false;
  bool structured = false;  // multipart or message: only another article ends its body
  bool encloses = false;    // message/*
};

// The data of a yEnc part begins at start: bytes of it when known, else 0.
struct YencData {
  std::uint64_t start = 0;
  std::uint64_t bytes = 0;
};

// Reads what is asked in pieces that start small and double: a reader started after a yEnc
// part's data often needs a line or two before the next part's data is passed over.
class GrowingReads : public ByteSource {
 public:
  explicit GrowingReads(ByteSource& source) : source_(source) {}
  long long ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    const long long n = source_.ReadAt(offset, buffer, std::min(size, next_));
    next_ = std::min<std::size_t>(next_ * 2, std::size_t{1} << 30);
    return n;
  }
  std::uint64_t SizeHint() const override { return source_.SizeHint(); }

 private:
  ByteSource& source_;
  std::size_t next_ = 4096;
};

class Finder {
 public:
  Finder(ByteSource& source, std::uint64_t window, std::size_t max, const std::atomic<bool>* cancel)
      : source_(source),
        size_(source.SizeHint()),
        window_(window),
        max_(std::max<std::size_t>(max, 1)),
        cancel_(cancel) {}

  std::vector<PartStretch> Run() {
    for (std::uint64_t from = 0; from < size_ && !done_;) {
      SliceSource rest(source_, from, size_);
      GrowingReads reads(rest);
      LineReader reader(reads, kLines);
      Line line;
      resume_.reset();
      while (!done_ && !resume_ && reader.Next(&line)) {
        if (Cancelled()) return {{0, size_}};
        const std::uint64_t at = from + line.offset;
        // A file whose first stretch shows nothing of a posting in parts, a whole block in a
        // file of its own say, is looked at no further than a message is.
        if (at >= window_ && (!any_part_ || (out_.empty() && !several_))) return {{0, size_}};
        Step(line.text, at, from + line.next_offset);
        // The rest of a run of full data lines at the reader's own pace, once the file is to
        // be read to its end.
        if (alike_ && (several_ || !out_.empty())) {
          const std::uint64_t after = reader.SkipAlike(alike_->first, alike_->second);
          if (after > 0) quiet_from_ = from + after;
        }
        alike_.reset();
        PassYencData(reader, from);
      }
      if (!resume_) break;
      from = *resume_;
    }
    if (Cancelled()) return {{0, size_}};
    out_.push_back({begin_, size_});
    return out_;
  }

 private:
  // kEnclosing: the empty line after the header of a message/partial or message/rfc822, whose
  // body begins with the header of the message it holds.
  enum class Prev { kOther, kBlank, kEnclosing, kBoundary };

  bool Cancelled() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }

  void Step(std::string_view text, std::uint64_t at, std::uint64_t next) {
    if (ypart_pending_) {
      // The "=ypart" line after "=ybegin", or the data itself.
      ypart_pending_ = false;
      if (StartsWith(text, "=ypart ")) {
        const std::string l(text);
        const auto b = YencKeywordNumber(l, "begin=");
        const auto e = YencKeywordNumber(l, "end=");
        data_ = YencData{next, b && e && *b >= 1 && *e >= *b ? *e - *b + 1 : 0};
        return;
      }
      if (!StartsWith(text, "=y")) {
        data_ = YencData{at, yenc_part_ ? 0 : yenc_size_.value_or(0)};
        return;
      }
      // A keyword line at once ("=yend" after no data): looked at as any.
    }
    const bool blank = text.empty();
    if (run_) {
      if (blank) {
        EndRun(at);
        return;
      }
      if (text.front() == ' ' || text.front() == '\t') {
        if (run_->fields > 0 && Grow(text.size())) return;
      } else if (!StartsWith(text, "From ") && IsFieldLine(text)) {
        if (AddField(text)) return;
      }
      run_.reset();  // no header block after all: the line is looked at as any other
    }
    if (!blank && MayBeginRun(text)) {
      BeginRun(text, at);
      return;
    }
    Content(text, blank, at, next);
  }

  static bool IsFieldLine(std::string_view t) {
    return decenc::IsHeaderFieldLine(t) && LooksLikeMailHeader(t);
  }

  bool MayBeginRun(std::string_view t) const {
    if (StartsWith(t, "From ")) return decenc::IsMboxSeparator(t);
    if (!IsFieldLine(t)) return false;
    // Within a uuencoded block, a data line may have a colon where a field name would end.
    bool full = false;
    return !(data_line_ && IsUuLine(t, &full));
  }

  void BeginRun(std::string_view t, std::uint64_t at) {
    run_.emplace();
    run_->start = at;
    if (prev_ == Prev::kBlank || prev_ == Prev::kEnclosing) run_->blank_before = blank_at_;
    run_->enclosed = prev_ == Prev::kEnclosing;
    run_->after_boundary = prev_ == Prev::kBoundary;
    if (StartsWith(t, "From ")) {
      run_->separator = true;
    } else if (!AddField(t)) {
      run_.reset();
    }
  }

  bool Grow(std::size_t n) {
    run_->bytes += n + 1;
    return run_->bytes <= decenc::kMaxHeaderBytes;
  }

  bool AddField(std::string_view t) {
    if (++run_->fields > decenc::kMaxHeaderFields || !Grow(t.size())) return false;
    const std::size_t colon = t.find(':');
    const std::string name = ToLowerAscii(t.substr(0, colon));
    if (IsArticleField(name)) ++run_->known;
    std::uint64_t n = 0, m = 0;
    if (name == "subject" && FindPartNumbers(std::string(t.substr(colon + 1)), &n, &m)) {
      several_ = true;
    }
    if (name == "content-type") {
      const std::string value = ToLowerAscii(TrimBlanks(t.substr(colon + 1)));
      run_->partial = run_->partial || StartsWith(value, "message/partial");
      run_->encloses = run_->encloses || StartsWith(value, "message/");
      run_->structured = run_->structured || run_->encloses || StartsWith(value, "multipart/");
    }
    return true;
  }

  // The empty line after a run of header lines: the stretch's own header, another article, or
  // neither.
  void EndRun(std::uint64_t at) {
    const HeaderRun r = *run_;
    run_.reset();
    prev_ = r.encloses ? Prev::kEnclosing : Prev::kBlank;
    blank_at_ = at;
    if (r.fields == 0) return;
    if (fresh_) {
      fresh_ = false;
    } else if ((r.known > 0 || (r.partial && !r.after_boundary)) && !r.enclosed) {
      // Another article. A body part's header has content fields only, so one with article
      // fields after a boundary line follows a closing boundary. The empty line before a
      // "From " line belongs to the separator, as in a mailbox.
      Cut(r.separator && r.blank_before ? *r.blank_before : r.start, r.start);
      fresh_ = false;
    } else {
      return;
    }
    structured_ = r.structured;
    if (r.partial) has_part_ = any_part_ = several_ = true;
  }

  void Content(std::string_view text, bool blank, std::uint64_t at, std::uint64_t next) {
    if (blank) {
      blank_at_ = at;
      prev_ = Prev::kBlank;
      return;
    }
    prev_ = StartsWith(text, "--") ? Prev::kBoundary : Prev::kOther;
    fresh_ = false;
    // A MIME article's body is its own: only another article ends it.
    if (structured_) return;
    if (StartsWith(text, "=y")) {
      Keyword(text, next);
      return;
    }
    if (in_yenc_) return;
    std::string name;
    bool executable = false;
    if (ParseBegin(text, &name, &executable)) {
      if (has_part_) Cut(quiet_from_, quiet_from_);
      has_part_ = any_part_ = true;
      in_block_ = uu_data_ = true;
      uu_full_ = 0;
      quiet_from_ = next;
      return;
    }
    const std::string_view trimmed = TrimBlanks(text);
    if ((in_block_ || uu_data_) && trimmed == "end") {
      in_block_ = uu_data_ = data_line_ = false;
      uu_full_ = 0;
      quiet_from_ = next;
      return;
    }
    bool full = false;
    if (IsUuLine(text, &full)) {
      uu_full_ = full ? uu_full_ + 1 : 0;
      if (uu_full_ >= 2 && !uu_data_) {
        uu_data_ = true;  // a piece of a block, without its "begin"
        has_part_ = any_part_ = true;
      }
      if (uu_data_ || in_block_) {
        quiet_from_ = next;
        if (full) alike_.emplace(text.front(), text.size());
      }
      data_line_ = true;
      return;
    }
    data_line_ = false;
    uu_full_ = 0;
    if (uu_data_ && (IsUuZeroLine(text, decenc::UuAlphabet::kUue) ||
                     IsUuZeroLine(text, decenc::UuAlphabet::kXxe))) {
      quiet_from_ = next;
      return;
    }
    uu_data_ = false;
    // A part marker before a part's data, "_=_ Part 002 of 012 of file holiday.bin": the data
    // before it was another part's.
    std::uint64_t n = 0, m = 0;
    if (FindPartNumbers(std::string(text), &n, &m, false)) {
      several_ = true;
      if (has_part_) {
        Cut(quiet_from_, quiet_from_);
        return;
      }
    }
    // Any other line of a block up to its "end" is still its own, damaged or not.
    if (in_block_) quiet_from_ = next;
  }

  void Keyword(std::string_view text, std::uint64_t next) {
    if (StartsWith(text, "=ybegin ")) {
      // A second part here (after the first one's "=yend", or in its place when cut off).
      if (has_part_) Cut(quiet_from_, quiet_from_);
      has_part_ = any_part_ = true;
      in_yenc_ = true;
      in_block_ = uu_data_ = false;
      const std::string l(text);
      yenc_size_ = YencKeywordNumber(l, "size=");
      yenc_part_ = YencKeywordNumber(l, "part=");
      several_ = several_ || yenc_part_.has_value();
      yenc_line_ = YencLineLength(l);
      ypart_pending_ = true;
      return;
    }
    if (StartsWith(text, "=yend")) {
      in_yenc_ = false;
      quiet_from_ = next;
      return;
    }
    if (in_yenc_) data_ = YencData{next, 0};
  }

  // Passes over the data of a yEnc part to the keyword line that ends it ("=yend", or the next
  // "=ybegin" when it has none): in valid data only keyword lines begin with "=y". The reader
  // goes from one line that begins with "=" to the next; a large part is passed over without
  // reading once it is seen to be large.
  void PassYencData(LineReader& reader, std::uint64_t from) {
    while (data_ && !done_ && !resume_) {
      const YencData d = *data_;
      data_.reset();
      if (d.bytes > kReadInline && !HoldsKeywordLine(reader, d.start - from)) {
        Jump(d, d.start);
        return;
      }
      Line line;
      std::uint64_t gap_end = 0;
      unsigned gap_eol = 0;
      while (!Cancelled() && reader.SkipTo('=', &line, &gap_end, &gap_eol)) {
        const std::uint64_t at = from + line.offset;
        if (StartsWith(line.text, "=y")) {
          quiet_from_ = at;
          Step(line.text, at, from + line.next_offset);
          break;
        }
        if (d.bytes > kReadInline && at - d.start >= kReadInline) {
          Jump(d, at);
          break;
        }
      }
    }
  }

  // The bytes the reader holds have a line that begins with "=y" at or after offset (of its
  // source): the part ends there, so reading on costs nothing more.
  static bool HoldsKeywordLine(LineReader& reader, std::uint64_t offset) {
    const std::string_view held = reader.Held();
    const std::uint64_t base = reader.HeldOffset();
    if (offset < base || offset - base > held.size()) return false;
    for (std::size_t at = static_cast<std::size_t>(offset - base);
         (at = held.find("=y", at)) != std::string_view::npos; ++at) {
      if (at == 0 || held[at - 1] == '\n' || held[at - 1] == '\r') return true;
    }
    return false;
  }

  // A part of known size is at least that long: its "=yend" line is looked for from there, and
  // from the line at when what was found there ends no such part. What such misses read again
  // is bounded by the size of the source, so that parts that lie about their sizes cost no more
  // than a second read of it.
  void Jump(const YencData& d, std::uint64_t at) {
    const std::uint64_t limit = std::min(size_, d.start + MostEncoded(d.bytes, yenc_line_));
    const std::uint64_t ahead = d.start + d.bytes;
    std::optional<std::uint64_t> hit;
    if (ahead > at && ahead < limit && rereads_ < size_) {
      hit = FindYencKeywordLine(source_, ahead, limit);
      if (!hit || !EndsPart(*hit, d.bytes)) {
        rereads_ += hit.value_or(limit) - ahead;
        hit.reset();
      }
    }
    if (!hit) hit = FindYencKeywordLine(source_, at, limit);
    resume_ = hit.value_or(limit);
    quiet_from_ = *resume_;
    if (*resume_ >= size_) done_ = true;
  }

  // The line at offset is the "=yend" of a part of bytes with this part's number.
  bool EndsPart(std::uint64_t offset, std::uint64_t bytes) {
    std::array<char, kTrailerLook> look{};
    const long long n = source_.ReadAt(offset, look.data(), look.size());
    if (n <= 0) return false;
    std::string line(look.data(), static_cast<std::size_t>(n));
    line.resize(std::min(line.size(), line.find_first_of("\r\n")));
    if (!StartsWith(line, "=yend")) return false;
    return YencKeywordNumber(line, "size=") == bytes &&
           YencKeywordNumber(line, "part=") == yenc_part_;
  }

  void Cut(std::uint64_t end, std::uint64_t next_begin) {
    if (end > begin_) {
      out_.push_back({begin_, end});
      if (out_.size() + 1 >= max_) done_ = true;
    }
    begin_ = std::max(begin_, next_begin);
    quiet_from_ = begin_;
    has_part_ = false;
    structured_ = false;
    fresh_ = true;
    in_block_ = uu_data_ = false;
    data_line_ = false;
    in_yenc_ = false;
    ypart_pending_ = false;
    uu_full_ = 0;
  }

  ByteSource& source_;
  const std::uint64_t size_;
  const std::uint64_t window_;
  const std::size_t max_;
  const std::atomic<bool>* cancel_;
  std::vector<PartStretch> out_;
  bool done_ = false;
  std::optional<std::uint64_t> resume_;  // where reading goes on after a jump
  std::optional<YencData> data_;
  std::optional<std::pair<char, std::size_t>> alike_;
  std::uint64_t rereads_ = 0;  // bytes looked at ahead of a part's data in vain

  // The stretch being read.
  std::uint64_t begin_ = 0;
  std::uint64_t quiet_from_ = 0;  // where the lines since the last part's data began
  bool fresh_ = true;             // no line of its own yet but empty ones
  bool has_part_ = false;
  bool structured_ = false;
  bool in_block_ = false;  // after a "begin" line, before its "end"
  bool uu_data_ = false;   // in the data of a UUE or XXE block or piece
  bool in_yenc_ = false;
  bool ypart_pending_ = false;
  std::optional<std::uint64_t> yenc_size_;
  std::optional<std::uint64_t> yenc_part_;
  std::uint64_t yenc_line_ = 0;
  int uu_full_ = 0;         // full data lines in a row
  bool data_line_ = false;  // the last line was a data line
  bool any_part_ = false;   // some stretch so far holds a part
  bool several_ = false;    // a part number or marker, message/partial: a posting in parts

  std::optional<HeaderRun> run_;
  Prev prev_ = Prev::kBlank;
  std::uint64_t blank_at_ = 0;
};

}  // namespace

std::vector<PartStretch> FindPartStretches(ByteSource& source, std::uint64_t window,
                                           std::size_t max, const std::atomic<bool>* cancel) {
  return Finder(source, window, max, cancel).Run();
}

}  // namespace mimkelv
