#include "qpkelv/qp_content.h"

#include <string_view>
#include <utility>

#include "base/line_reader.h"
#include "base/text.h"
#include "decenc/mime_headers.h"
#include "decenc/names.h"

namespace mimkelv::qpkelv {
namespace {

// Bounds that keep hostile input from growing memory.
constexpr std::size_t kMaxParts = 1 << 16;
constexpr std::size_t kMaxBoundaries = 64;

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A line that may be a boundary whose declaration is missing ("--" and a token, no blanks).
bool LooksLikeBoundary(std::string_view t) {
  if (t.size() < 3 || !StartsWith(t, "--")) return false;
  for (const char c : t)
    if (c == ' ' || c == '\t') return false;
  return true;
}

class Finder {
 public:
  void Feed(const Line& line) {
    const std::string_view t = line.text;
    if (mode_ == Mode::kPart) {
      if (Boundary(t, line)) return;
      parts_.back().end = line.next_offset;
    } else if (mode_ == Mode::kText) {
      if (Boundary(t, line)) return;
      if (first_line_ && StartsWith(t, "From ")) {
        // a mailbox separator
      } else if (decenc::IsHeaderFieldLine(t)) {
        StartBlock(/*after_boundary=*/false);
        headers_.Add(t);
      } else {
        candidate_ = LooksLikeBoundary(t) ? std::string(TrimBlanks(t)) : std::string();
      }
    } else {
      HeaderLine(t, line);
    }
    first_line_ = false;
    last_eol_ = line.eol;
  }

  QpContent Finish() {
    QpContent content;
    content.mime = mime_;
    content.parts = std::move(parts_);
    return content;
  }

 private:
  enum class Mode { kText, kHeaders, kPart };

  void HeaderLine(std::string_view t, const Line& line) {
    if (t.empty()) {
      EndHeaders(line.next_offset);
      return;
    }
    if (headers_.Fold(t)) return;
    if (Boundary(t, line)) return;  // an empty part, or a boundary with ":" in it
    if (decenc::IsHeaderFieldLine(t)) {
      headers_.Add(t);
      return;
    }
    if (after_boundary_) {
      EndHeaders(line.offset);  // the body begins without an empty line
      Feed(line);
      return;
    }
    // Lines that only looked like headers: back to plain text.
    headers_.Clear();
    mode_ = Mode::kText;
    Feed(line);
  }

  void StartBlock(bool after_boundary) {
    mode_ = Mode::kHeaders;
    after_boundary_ = after_boundary;
    headers_.Clear();
  }

  void EndHeaders(std::uint64_t body_start) {
    const std::string content_type(headers_.Value("content-type"));
    const std::string disposition(headers_.Value("content-disposition"));
    const std::string cte =
        ToLowerAscii(TrimBlanks(headers_.Value("content-transfer-encoding", TrimBlanks)));
    const bool declares_mime = headers_.Has("content-type") ||
                               headers_.Has("content-transfer-encoding") ||
                               headers_.Has("mime-version");
    headers_.Clear();
    mode_ = Mode::kText;
    std::string candidate = std::move(candidate_);
    candidate_.clear();
    if (!declares_mime && !after_boundary_) return;
    mime_ = mime_ || declares_mime;
    // Lines above the headers were cut off: the line before them is this part's boundary.
    if (!after_boundary_ && !candidate.empty()) PushBoundary(candidate);
    decenc::HeaderValue ct = decenc::ParseHeaderValue(content_type);
    if (ct.value.empty() || ct.value.find('/') == std::string::npos) ct.value = "text/plain";
    if (StartsWith(ct.value, "multipart/")) {
      const std::string boundary = ct.Param("boundary");
      if (!boundary.empty()) PushBoundary("--" + boundary);
      return;
    }
    if (ct.value == "message/rfc822" || ct.value == "message/global") {
      StartBlock(/*after_boundary=*/true);  // the enclosed message's own headers follow
      return;
    }
    if (cte != "quoted-printable" || parts_.size() >= kMaxParts) return;
    const decenc::HeaderValue cd = decenc::ParseHeaderValue(disposition);
    std::string declared = cd.Param("filename");
    if (declared.empty()) declared = ct.Param("name");
    QpPart part;
    part.begin = part.end = body_start;
    part.name = decenc::PlainName(declared);
    part.content_type = ct.value;
    parts_.push_back(std::move(part));
    mode_ = Mode::kPart;
  }

  void PushBoundary(const std::string& b) {
    for (const auto& known : boundaries_)
      if (known == b) return;
    if (boundaries_.size() < kMaxBoundaries) boundaries_.push_back(b);
  }

  // A boundary line ends the open part (the line break before it belongs to the boundary);
  // headers follow unless it is a closing one.
  bool Boundary(std::string_view t, const Line& line) {
    const std::string_view trimmed = TrimBlanks(t);
    for (std::size_t i = boundaries_.size(); i-- > 0;) {
      const std::string& b = boundaries_[i];
      if (!StartsWith(trimmed, b)) continue;
      const std::string_view rest = trimmed.substr(b.size());
      if (!rest.empty() && rest != "--") continue;
      if (mode_ == Mode::kPart) {
        QpPart& part = parts_.back();
        part.end = line.offset;
        if (part.end - part.begin >= last_eol_) part.end -= last_eol_;
      }
      if (rest == "--") {
        boundaries_.resize(i);  // this multipart and those inside it are closed
        mode_ = Mode::kText;
      } else {
        StartBlock(/*after_boundary=*/true);
      }
      last_eol_ = line.eol;
      first_line_ = false;
      return true;
    }
    return false;
  }

  Mode mode_ = Mode::kText;
  bool first_line_ = true;
  bool after_boundary_ = false;
  bool mime_ = false;
  unsigned last_eol_ = 0;
  std::string candidate_;
  decenc::HeaderBlock headers_;
  std::vector<std::string> boundaries_;
  std::vector<QpPart> parts_;
};

}  // namespace

std::optional<QpContent> FindQuotedPrintable(ByteSource& source) {
  LineReader reader(source);
  Finder finder;
  Line line;
  while (reader.Next(&line)) finder.Feed(line);
  if (reader.error()) return std::nullopt;
  return finder.Finish();
}

}  // namespace mimkelv::qpkelv
