/*
 * Turns a stream of lines into a list of attachments given as byte ranges of the source, each with
 * its encoding and name. Scan pulls lines from a LineReader and feeds them to a Scanner, which is
 * either in headers or in a body; a body is one attachment's data, text searched for embedded
 * blocks, or ignored. Open multiparts form a stack of boundaries that is tested before a line is
 * read as anything else. Ranges are half-open and grow as lines arrive. Before each read, Scan
 * asks the Scanner which lines may be skipped unseen. EndOfInput must come before Finish, which
 * closes the open block and moves the list out.
 */
#include "decenc/scanner.h"

#include <memory>
#include <string_view>
#include <utility>

#include "base/line_reader.h"
#include "base/text.h"
#include "decenc/binhex.h"
#include "decenc/charset.h"
#include "decenc/mime_headers.h"
#include "decenc/names.h"
#include "decenc/uu.h"

namespace mimkelv::decenc {
namespace {

// Lines allowed between the BinHex announcement and the ":" that starts its data; the 21st without
// one drops the block.
constexpr int kBinHexSearchLines = 20;

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return TrimRight(s);
}

// "begin 644 name" or "begin-base64 644 name"; executable when the mode lets anyone run it.
bool ParseBeginLine(std::string_view t, bool* base64, std::string* name, bool* executable) {
  std::string_view rest;
  // On a false return *base64 may already be set, but name and executable are untouched.
  if (StartsWith(t, "begin ")) {
    *base64 = false;
    rest = t.substr(6);
  } else if (StartsWith(t, "begin-base64 ")) {
    *base64 = true;
    rest = t.substr(13);
  } else {
    return false;
  }
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  std::size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '7') ++digits;
  // "644" and "0644" pass; "648" fails because 8 is no octal digit, which leaves only two.
  if (digits < 3 || digits > 4) return false;
  if (digits < rest.size() && rest[digits] != ' ') return false;
  int mode = 0;
  // "644" builds 6, 52, 420, which shares no bit with 0111; "755" gives 493, which does.
  for (std::size_t i = 0; i < digits; ++i) mode = mode * 8 + (rest[i] - '0');
  *executable = (mode & 0111) != 0;
  *name = std::string(Trim(rest.substr(digits)));
  return true;
}

// How well a data line fits an alphabet: its count character against its length.
int UuFit(std::string_view t, UuAlphabet alphabet) {
  // Reads t[0], so t must not be empty; GuessUuEncoding sees to that.
  const auto& table = UuDecodeTable(alphabet);
  const std::uint8_t count = table[static_cast<unsigned char>(t[0])];
  if (count == kUuInvalid) return 0;
  for (unsigned char c : t.substr(1))
    if (table[c] == kUuInvalid) return 0;
  // Three bytes become four characters, the last group rounded up: 45 bytes need 60 characters, 1
  // byte needs 4.
  const std::size_t needed = (count + 2u) / 3u * 4u;
  const std::size_t have = t.size() - 1;
  if (have == needed || have == needed + 1) return 3;
  if (alphabet == UuAlphabet::kUue && have < needed) return 2;  // stripped trailing blanks
  // The characters all belong to the alphabet, but the length does not match the count.
  return 1;
}

Encoding GuessUuEncoding(std::string_view t) {
  t = TrimRight(t);
  if (t.empty()) return Encoding::kUue;
  // XXE has to fit strictly better: a tie, also one where neither fits, goes to UUE.
  return UuFit(t, UuAlphabet::kXxe) > UuFit(t, UuAlphabet::kUue) ? Encoding::kXxe : Encoding::kUue;
}

bool IsIdentityEncoding(const std::string& cte) {
  return cte.empty() || cte == "7bit" || cte == "8bit" || cte == "binary";
}

// The data lines tell UUE from XXE: uuenview marks its xxencoded parts "x-xxencode".
bool IsUuEncoding(const std::string& cte) {
  return cte == "x-uuencode" || cte == "x-uue" || cte == "uuencode" || cte == "x-uu" ||
         cte == "x-xxencode" || cte == "x-xxe";
}

// Keeps offsets, not data. At most one of leaf_ and block_ is set; both refer to out_ by index,
// because adding an attachment may move the elements. body_ has a meaning only while mode_ is
// kBody.
class Scanner {
 public:
  void Feed(const Line& line);
  // The input ended; cut: before the size the source had when the scan began.
  void EndOfInput(bool cut);
  std::vector<Attachment> Finish();
  const ScanBounds& Bounds() const { return bounds_; }
  // Inside a body that is decoded as a whole, only lines that begin with "-" can matter.
  bool WantsSkip() const {
    return mode_ == Mode::kBody && (body_ == Body::kAttachment || body_ == Body::kIgnore) &&
           !block_;
  }
  // Inside a uuencoded block, lines like its first full data line need no look.
  bool WantsAlikeSkip(char* c, std::size_t* length) const {
    // full_length stays 0 until BlockLine has met a full data line; before that there is no
    // pattern to skip by.
    if (mode_ != Mode::kBody || !block_ || block_->type != BlockType::kUu ||
        block_->full_length == 0)
      return false;
    *c = block_->full_char;
    *length = block_->full_length;
    return true;
  }
  // Inside BinHex data, only the line with the closing ":" matters.
  bool WantsColonSkip() const {
    // The peek decoder needs the lines until it has the header or has failed, so skipping starts
    // only then.
    return mode_ == Mode::kBody && block_ && block_->type == BlockType::kBinHex && block_->peek &&
           (block_->peek->header_done() || block_->peek->status() != DecodeStatus::kOk);
  }
  // The attachment whose data is being read, and whether its start and encoding are final.
  int OpenIndex() const {
    if (mode_ != Mode::kBody) return -1;
    // A block in its BinHex intro has index -1, so nothing counts as open until its data starts.
    if (block_) return block_->index;
    return body_ == Body::kAttachment ? leaf_ : -1;
  }
  bool OpenSettled() const {
    if (!block_) return true;
    // Until the first data line, blank lines still move the start of a uu block, a part's own
    // "begin" line may switch it to base64, and the choice between UUE and XXE is pending.
    return block_->type != BlockType::kUu || !block_->awaiting_first;
  }
  const std::vector<Attachment>& Found() const { return out_; }
  void SkippedAlike(std::uint64_t after) {
    if (after > 0) out_[block_->index].end = after;
  }
  void Skipped(std::uint64_t gap_end, unsigned gap_eol) {
    // When nothing was skipped, end and last_eol_ stay as the last fed line left them; they must
    // describe the same line for CloseLeaf.
    if (body_ == Body::kAttachment && leaf_ >= 0 && gap_end > out_[leaf_].end) {
      out_[leaf_].end = gap_end;
      last_eol_ = gap_eol;
    }
  }

 private:
  enum class Mode { kHeaders, kBody };
  // kText is searched for embedded blocks; in kIgnore only a boundary has an effect.
  enum class Body { kAttachment, kText, kIgnore };
  enum class BlockType { kUu, kBase64, kBinHexIntro, kBinHex };
  struct Block {
    BlockType type;
    // Index in out_; -1 while only the BinHex announcement has been seen.
    int index = -1;
    // Cleared by the first data line or the closing line; a uu or base64 block closed before that
    // is unterminated.
    bool awaiting_first = true;
    bool in_part = false;  // opened by an x-uuencode part, before any "begin" line
    int lines = 0;
    // Decodes just enough of the BinHex data to learn the file name; its output is thrown away.
    std::unique_ptr<BinHexDecoder> peek;
    char full_char = 0;  // a full data line: its count character and length
    std::size_t full_length = 0;
  };

  bool Boundary(const Line& line);
  void HeaderLine(const Line& line);
  void EndHeaders(std::uint64_t body_start);
  void BodyLine(const Line& line);
  void BlockLine(const Line& line);
  void TextLine(const Line& line);
  void CloseBlock();
  void CloseLeaf();
  int Add(Attachment a);

  std::vector<Attachment> out_;
  std::vector<std::string> boundaries_;  // "--" + boundary, outermost first
  // Runs parallel to boundaries_ and must change size with it: whether that multipart is a digest.
  std::vector<bool> digest_;
  Mode mode_ = Mode::kHeaders;
  bool first_line_ = true;
  // The headers being read belong to a direct part of a digest, whose default type is
  // message/rfc822.
  bool digest_part_ = false;
  HeaderBlock headers_;
  Body body_ = Body::kText;
  int leaf_ = -1;
  // Length of the line break that ends the leaf's data so far.
  unsigned last_eol_ = 0;
  std::optional<Block> block_;
  ScanBounds bounds_;
};

int Scanner::Add(Attachment a) {
  // Callers must handle -1: they then ignore the body or open no block.
  if (out_.size() >= kMaxAttachments) {
    bounds_.too_many_attachments = true;
    return -1;
  }
  out_.push_back(std::move(a));
  return static_cast<int>(out_.size()) - 1;
}

void Scanner::Feed(const Line& line) {
  // Tested in both modes, so a boundary also ends headers that lack their blank line.
  if (!boundaries_.empty() && line.text.size() >= 2 && line.text[0] == '-' && line.text[1] == '-' &&
      Boundary(line))
    return;
  if (mode_ == Mode::kHeaders) {
    HeaderLine(line);
  } else {
    BodyLine(line);
  }
  first_line_ = false;
}

bool Scanner::Boundary(const Line& line) {
  const std::string_view t = TrimRight(line.text);
  // Innermost first; a match further out also closes the inner multiparts whose own closing line
  // never came.
  for (std::size_t k = boundaries_.size(); k-- > 0;) {
    const std::string& b = boundaries_[k];
    if (!StartsWith(t, b)) continue;
    const std::string_view rest = t.substr(b.size());
    // The whole line must match: with boundary "--A" open, "--AB" is not taken for it.
    if (!rest.empty() && rest != "--") continue;
    CloseBlock();
    CloseLeaf();
    boundaries_.resize(k + 1);
    digest_.resize(k + 1);
    if (rest == "--") {
      boundaries_.pop_back();
      digest_.pop_back();
      mode_ = Mode::kBody;
      body_ = Body::kText;  // the epilogue
    } else {
      mode_ = Mode::kHeaders;
      headers_.Clear();
      digest_part_ = digest_[k];
    }
    first_line_ = false;
    return true;
  }
  return false;
}

void Scanner::HeaderLine(const Line& line) {
  const std::string_view t = line.text;
  if (t.empty()) {
    EndHeaders(line.next_offset);
    return;
  }
  if (headers_.Fold(t)) return;
  if (IsHeaderFieldLine(t)) {
    headers_.Add(t);
    return;
  }
  if (first_line_ && StartsWith(t, "From ")) return;  // mailbox separator
  // Not a header: the headers end here and this line is the first of the body.
  EndHeaders(line.offset);
  BodyLine(line);
}

void Scanner::EndHeaders(std::uint64_t body_start) {
  HeaderValue ct = ParseHeaderValue(headers_.Value("content-type"));
  const HeaderValue cd = ParseHeaderValue(headers_.Value("content-disposition"));
  const std::string cte = ToLowerAscii(Trim(headers_.Value("content-transfer-encoding", Trim)));
  // An enclosed message returns to header mode without passing through Boundary, so the old fields
  // must be dropped here.
  headers_.Clear();
  if (ct.value.empty() || ct.value.find('/') == std::string::npos)
    ct.value = digest_part_ ? "message/rfc822" : "text/plain";
  digest_part_ = false;
  mode_ = Mode::kBody;
  leaf_ = -1;
  if (StartsWith(ct.value, "multipart/")) {
    const std::string boundary = ct.Param("boundary");
    // With 64 multiparts open, a further one is not pushed: its delimiter lines are read as text,
    // while the outer boundaries still work.
    if (!boundary.empty() && boundaries_.size() < kMaxNesting) {
      boundaries_.push_back("--" + boundary);
      digest_.push_back(ct.value == "multipart/digest");
    } else if (!boundary.empty()) {
      bounds_.too_deep = true;
    }
    // The preamble; without a usable boundary the whole body is read as text.
    body_ = Body::kText;
    return;
  }
  // The enclosed message's own headers follow; that takes no memory, so it needs no bound.
  if ((ct.value == "message/rfc822" || ct.value == "message/global") && IsIdentityEncoding(cte)) {
    // A message with a base64 encoding, say, does not come here; it becomes an attachment further
    // down.
    mode_ = Mode::kHeaders;
    return;
  }
  // Only a header of a file kept elsewhere: there is nothing to decode in it.
  if (ct.value == "message/external-body") {
    body_ = Body::kIgnore;
    return;
  }
  std::string name = cd.Param("filename");
  // Remembers which header gave the name, so that the unknown charset is looked up for that same
  // parameter.
  const HeaderValue* named = &cd;
  if (name.empty()) {
    name = ct.Param("name");
    named = &ct;
  }
  const auto unknown = named->unknown_charsets.find(named == &cd ? "filename" : "name");
  // An unnamed image/png counts as an attachment, an unnamed text/plain does not, unless it is
  // uuencoded or its disposition says so.
  const bool attachment = !name.empty() || cd.value == "attachment" ||
                          !StartsWith(ct.value, "text/") || IsUuEncoding(cte);
  if (!attachment) {
    // Blocks inside encoded text would not show in its raw lines, so there is nothing to search
    // for.
    body_ = IsIdentityEncoding(cte) ? Body::kText : Body::kIgnore;
    return;
  }
  Attachment a;
  a.declared_name = name;
  a.content_type = ct.value;
  if (unknown != named->unknown_charsets.end()) a.name_charset = unknown->second;
  a.begin = a.end = body_start;
  if (cte == "base64") {
    a.encoding = Encoding::kBase64;
  } else if (cte == "quoted-printable") {
    a.encoding = Encoding::kQuotedPrintable;
  } else if (IsUuEncoding(cte)) {
    a.encoding = Encoding::kUue;
    a.terminated = false;
  }
  const int index = Add(std::move(a));
  if (index < 0) {
    body_ = Body::kIgnore;
    return;
  }
  if (out_[index].encoding == Encoding::kUue) {
    // Read as a block rather than a leaf, so that its lines are checked for "begin", the alphabet
    // and "end"; what follows "end" is searched as text.
    body_ = Body::kText;
    block_ = Block{BlockType::kUu, index, true, true, 0, nullptr, 0, 0};
    return;
  }
  body_ = Body::kAttachment;
  leaf_ = index;
}

void Scanner::CloseLeaf() {
  if (leaf_ < 0) return;
  // The line break before a boundary belongs to the boundary.
  Attachment& a = out_[leaf_];
  // Data from 100 to 105 with a CR LF at its end closes at 103. An empty part keeps its range, as
  // last_eol_ may stem from an earlier part.
  if (a.end - a.begin >= last_eol_) a.end -= last_eol_;
  leaf_ = -1;
}

void Scanner::CloseBlock() {
  if (!block_) return;
  if (block_->index >= 0) {
    Attachment& a = out_[block_->index];
    if (block_->type == BlockType::kBinHex && block_->peek && block_->peek->header_done())
      a.declared_name = GuessToUtf8(block_->peek->header().name);
    // "end" and "====" clear awaiting_first before closing, so an empty but properly ended block
    // stays terminated.
    if (block_->type != BlockType::kBinHex) a.terminated = a.terminated && !block_->awaiting_first;
  }
  block_.reset();
}

void Scanner::BodyLine(const Line& line) {
  switch (body_) {
    case Body::kAttachment:
      out_[leaf_].end = line.next_offset;
      last_eol_ = line.eol;
      return;
    case Body::kText:
      if (block_) {
        BlockLine(line);
      } else {
        TextLine(line);
      }
      return;
    case Body::kIgnore:
      return;
  }
}

void Scanner::TextLine(const Line& line) {
  const std::string_view t = line.text;
  // The shortest marker, "begin ", has 6 characters.
  if (t.size() < 6) return;
  bool base64 = false;
  bool executable = false;
  std::string name;
  if (t[0] == 'b' && ParseBeginLine(t, &base64, &name, &executable)) {
    Attachment a;
    a.encoding = base64 ? Encoding::kUueBase64 : Encoding::kUue;
    a.executable = executable;
    a.declared_name = GuessToUtf8(name);
    a.begin = a.end = line.next_offset;
    a.terminated = false;
    const int index = Add(std::move(a));
    if (index >= 0)
      block_ =
          Block{base64 ? BlockType::kBase64 : BlockType::kUu, index, true, false, 0, nullptr, 0, 0};
    return;
  }
  if (t[0] == '(' && StartsWith(t, "(This file must be converted"))
    block_ = Block{BlockType::kBinHexIntro, -1, true, false, 0, nullptr, 0, 0};
}

void Scanner::BlockLine(const Line& line) {
  Block& b = *block_;
  const std::string_view t = line.text;
  switch (b.type) {
    case BlockType::kBinHexIntro: {
      if (!t.empty() && t[0] == ':') {
        Attachment a;
        a.encoding = Encoding::kBinHex;
        // The opening ":" is part of the BinHex data, whereas a "begin" line stays outside its
        // range.
        a.begin = line.offset;
        a.end = line.next_offset;
        b.index = Add(std::move(a));
        if (b.index < 0) {
          block_.reset();
          return;
        }
        b.type = BlockType::kBinHex;
        b.peek = std::make_unique<BinHexDecoder>();
        NullSink sink;
        b.peek->Feed(t.data(), t.size(), sink);
        // Searching from 1 passes over the opening ":", so data that fits on one line closes at
        // once.
        if (t.find(':', 1) != std::string_view::npos) CloseBlock();
      } else if (++b.lines > kBinHexSearchLines) {
        block_.reset();
      }
      return;
    }
    case BlockType::kBinHex: {
      out_[b.index].end = line.next_offset;
      if (!b.peek->header_done() && b.peek->status() == DecodeStatus::kOk) {
        NullSink sink;
        b.peek->Feed(t.data(), t.size(), sink);
      }
      if (t.find(':') != std::string_view::npos) CloseBlock();
      return;
    }
    case BlockType::kBase64: {
      Attachment& a = out_[b.index];
      if (TrimRight(t) == "====") {
        // The closing line itself stays out of the range.
        a.end = line.offset;
        a.terminated = true;
        b.awaiting_first = false;
        CloseBlock();
        return;
      }
      b.awaiting_first = false;
      a.end = line.next_offset;
      return;
    }
    case BlockType::kUu: {
      Attachment& a = out_[b.index];
      const std::string_view tt = TrimRight(t);
      bool base64 = false;
      std::string name;
      if (b.awaiting_first && tt.empty()) {
        a.begin = a.end = line.next_offset;  // blank lines before the data
        return;
      }
      if (tt == "end") {
        a.end = line.offset;
        a.terminated = true;
        b.awaiting_first = false;
        CloseBlock();
        return;
      }
      bool executable = false;
      if (t.size() >= 6 && t[0] == 'b' && ParseBeginLine(t, &base64, &name, &executable)) {
        if (b.in_part && b.awaiting_first) {
          a.executable = executable;
          // The part's own "begin" line; the MIME name, when there is one, wins.
          if (a.declared_name.empty()) a.declared_name = GuessToUtf8(name);
          if (base64) a.encoding = Encoding::kUueBase64;
          if (base64) b.type = BlockType::kBase64;
          a.begin = a.end = line.next_offset;
          // A second "begin" line now starts a new block instead of being taken for the part's
          // own.
          b.in_part = false;
          return;
        }
        // A new block begins: the open one was cut off.
        CloseBlock();
        // Closing comes first because TextLine may set block_ anew. Neither a nor b may be used
        // afterwards: the block is gone and Add may have moved the attachments.
        TextLine(line);
        return;
      }
      if (b.awaiting_first) {
        a.encoding = GuessUuEncoding(t);
        b.awaiting_first = false;
      }
      if (b.full_length == 0 && !t.empty() && t.size() > 40) {
        const auto& table =
            UuDecodeTable(a.encoding == Encoding::kXxe ? UuAlphabet::kXxe : UuAlphabet::kUue);
        // A count of 45 marks the usual full line, normally 61 characters with the count. The
        // length kept is the one seen, so extra trailing characters become part of the pattern.
        if (table[static_cast<unsigned char>(t[0])] == 45) {
          b.full_char = t[0];
          b.full_length = t.size();
        }
      }
      a.end = line.next_offset;
      return;
    }
  }
}

void Scanner::EndOfInput(bool cut) {
  // A part whose closing boundary never came, or any data the shrinking input cut short.
  if (leaf_ >= 0 && (cut || !boundaries_.empty())) {
    out_[leaf_].terminated = false;
    out_[leaf_].input_cut = cut;
  }
  // An open uu or base64 block is unterminated already; this matters for BinHex.
  if (cut && block_ && block_->index >= 0) out_[block_->index].terminated = false;
}

std::vector<Attachment> Scanner::Finish() {
  CloseBlock();
  int made = 0;
  for (Attachment& a : out_) {
    // Counts named attachments too: if only the third lacks a usable name, its made name gets 3.
    ++made;
    a.name = PlainName(a.declared_name);
    if (a.name.empty()) a.name = MadeName(made, a.content_type);
  }
  return std::move(out_);
}

}  // namespace

std::optional<std::vector<Attachment>> Scan(ByteSource& source, ScanTap* tap, ScanBounds* bounds) {
  const std::uint64_t size_at_start = source.SizeHint();
  LineReader reader(source);
  Scanner scanner;
  if (tap) {
    reader.SetPassedHook([&](std::uint64_t offset, const char* data, std::size_t n) {
      // The view refers to the scanner's own list, so it holds only during the call.
      return tap->Passed(offset, data, n,
                         ScanView{scanner.Found(), scanner.OpenIndex(), scanner.OpenSettled()});
    });
  }
  Line line;
  for (;;) {
    bool got;
    char alike_char = 0;
    std::size_t alike_length = 0;
    // Only passes over lines; the next one is still read and fed below.
    if (scanner.WantsAlikeSkip(&alike_char, &alike_length))
      scanner.SkippedAlike(reader.SkipAlike(alike_char, alike_length));
    if (scanner.WantsColonSkip()) {
      std::uint64_t gap_end = 0;
      got = reader.SkipToContaining(':', &line, &gap_end);
    } else if (scanner.WantsSkip()) {
      std::uint64_t gap_end = 0;
      unsigned gap_eol = 0;
      got = reader.SkipTo('-', &line, &gap_end, &gap_eol);
      // Also needed when no further line was found: the skipped bytes up to the end of the input
      // belong to the attachment.
      scanner.Skipped(gap_end, gap_eol);
    } else {
      got = reader.Next(&line);
    }
    if (!got) break;
    scanner.Feed(line);
  }
  if (reader.error()) return std::nullopt;
  const std::uint64_t read_end = reader.HeldOffset() + reader.Held().size();
  // UINT64_MAX stands for an unknown size and never counts as cut. With 1000 bytes at the start,
  // 50 held from offset 900 give 950, so the input was cut.
  const bool cut = size_at_start != UINT64_MAX && read_end < size_at_start;
  scanner.EndOfInput(cut);
  if (bounds) {
    *bounds = scanner.Bounds();
    // Must follow the copy of the scanner's bounds, which would overwrite it.
    bounds->ended_early = cut;
  }
  std::vector<Attachment> found = scanner.Finish();
  if (tap) {
    const std::string_view rest = reader.Held();
    // Passes found, since Finish has moved the scanner's own list away.
    tap->Passed(reader.HeldOffset(), rest.data(), rest.size(), ScanView{found, -1, true});
  }
  return found;
}

std::optional<std::vector<Attachment>> ScanFile(const std::string& path) {
  FileSource source(path);
  if (!source.ok()) return std::nullopt;
  // No bounds are asked for, so a caller does not learn here that a limit was met.
  return Scan(source);
}

}  // namespace mimkelv::decenc
