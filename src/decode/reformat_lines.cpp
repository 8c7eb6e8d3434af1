#include "decode/reformat_lines.h"

#include <fstream>
#include <string_view>

#include "base/atomic_file.h"
#include "base/file_ops.h"

namespace mimkelv {
namespace {

constexpr std::string_view kBr = "<BR>";
constexpr std::size_t kLeadChars = 50;  // data starts at the first line longer than this
constexpr std::size_t kBlock = 1 << 16;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Turns a byte stream into lines ended by CR LF (CR LF, LF and CR all end a line), optionally
// ending a line at each "<BR>" too and dropping the lines before the first long one.
class LineRewriter {
 public:
  LineRewriter(bool split_br, bool skip_lead) : split_br_(split_br), skipping_(skip_lead) {}

  void Feed(std::string_view data, std::string& out) {
    for (const char c : data) Byte(c, out);
  }

  void Finish(std::string& out) {
    if (skipping_) return;  // no long line came: nothing is kept
    out.append(kBr.substr(0, br_matched_));
    br_matched_ = 0;
    if (line_open_) EndLine(out);
  }

 private:
  void Byte(char c, std::string& out) {
    if (after_cr_) {
      after_cr_ = false;
      if (c == '\n') return;  // the LF of a CR LF
    }
    if (c == '\r' || c == '\n') {
      after_cr_ = c == '\r';
      if (skipping_) {
        lead_.clear();
        lead_chars_ = 0;
        return;
      }
      out.append(kBr.substr(0, br_matched_));
      br_matched_ = 0;
      EndLine(out);
      return;
    }
    if (skipping_) {
      lead_.push_back(c);
      if (!IsContinuation(static_cast<unsigned char>(c)) && ++lead_chars_ > kLeadChars) {
        skipping_ = false;
        out.append(lead_);
        line_open_ = true;
        lead_.clear();
      }
      return;
    }
    line_open_ = true;
    if (!split_br_) {
      out.push_back(c);
      return;
    }
    if (c == kBr[br_matched_]) {
      if (++br_matched_ == kBr.size()) {
        br_matched_ = 0;
        EndLine(out);
        line_open_ = true;  // what follows "<BR>" is a line, even when empty
      }
      return;
    }
    out.append(kBr.substr(0, br_matched_));
    br_matched_ = 0;
    if (c == kBr[0]) {
      br_matched_ = 1;
    } else {
      out.push_back(c);
    }
  }

  void EndLine(std::string& out) {
    out.append("\r\n");
    line_open_ = false;
  }

  const bool split_br_;
  bool skipping_;
  bool after_cr_ = false;
  bool line_open_ = false;
  std::size_t br_matched_ = 0;
  std::string lead_;
  std::size_t lead_chars_ = 0;
};

// Streams source through the rewriter into an AtomicFileWriter that never replaces target.
bool Rewrite(const std::string& source, const std::string& target, const std::string& header,
             LineRewriter rewriter) {
  if (FileExists(target)) return false;
  std::ifstream in(source, std::ios::binary);
  if (!in) return false;
  AtomicFileWriter out(target);
  if (!out.ok()) return false;
  std::string buffer(kBlock, '\0');
  std::string produced = header;
  for (;;) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got == 0) break;
    rewriter.Feed(std::string_view(buffer.data(), got), produced);
    out.Write(produced);
    produced.clear();
    if (!out.ok()) break;
  }
  if (in.bad()) return false;
  rewriter.Finish(produced);
  out.Write(produced);
  return out.Commit(Overwrite::kNever) == CommitResult::kDone;
}

}  // namespace

std::vector<std::string> MimeHeaderLines(const std::string& name) {
  return {"Content-Type: application/octet-stream; name=\"" + name + "\"",
          "Content-Transfer-Encoding: Base64",
          "Content-Disposition: attachment; filename=\"" + name + "\"", ""};
}

bool WriteBrLinesSplit(const std::string& source, const std::string& target) {
  return Rewrite(source, target, {}, LineRewriter(/*split_br=*/true, /*skip_lead=*/false));
}

bool WriteWithMimeHeader(const std::string& source, const std::string& target,
                         const std::string& name) {
  std::string header;
  for (const auto& line : MimeHeaderLines(name)) header += line + "\r\n";
  return Rewrite(source, target, header, LineRewriter(/*split_br=*/false, /*skip_lead=*/true));
}

}  // namespace mimkelv
