/*
 * Turns raw header lines into decoded values. Callers feed a HeaderBlock line by line, with Fold
 * tried before IsHeaderFieldLine and Add, and then ask for a field by its lower-case name.
 * ParseHeaderValue splits such a value into its main part and parameters, joining parameters that
 * were written in numbered sections, and DecodeEncodedWords converts encoded words to UTF-8.
 * ReadMessagePartial runs the whole chain over the start of a message to recognise a
 * message/partial piece and find its body.
 */
#include "decenc/mime_headers.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/line_reader.h"
#include "base/text.h"
#include "decenc/charset.h"

namespace mimkelv::decenc {
namespace {

constexpr int kMaxSections = 1000;
constexpr std::size_t kMaxWordLength = 1024;

bool IsWs(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsWs(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsWs(s.back())) s.remove_suffix(1);
  return s;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A "%" without two hex digits after it stays as it is: "%41" gives "A", "100%" is unchanged.
std::string PercentDecode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && Hex(s[i + 1]) >= 0 && Hex(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(Hex(s[i + 1]) * 16 + Hex(s[i + 2])));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// Characters outside the alphabet, "=" and blanks among them, are passed over, and leftover bits
// are dropped. "TWE=" brings 18 bits, which give the two bytes "Ma" and leave 2 bits unused. Old
// bits shifted out of the top of bits have been written by then.
std::string LenientBase64(std::string_view s) {
  static constexpr char kAlpha[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : s) {
    const char* p = c ? std::char_traits<char>::find(kAlpha, 64, c) : nullptr;
    if (!p) continue;
    bits = (bits << 6) | static_cast<std::uint32_t>(p - kAlpha);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<char>((bits >> count) & 0xFF));
    }
  }
  return out;
}

// An "=" that doesn't start a valid hex pair is kept as text, so damaged words lose nothing.
std::string QDecode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '_') {
      out.push_back(' ');
    } else if (s[i] == '=' && i + 2 < s.size() && Hex(s[i + 1]) >= 0 && Hex(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(Hex(s[i + 1]) * 16 + Hex(s[i + 2])));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// One encoded word at s[pos] ("=?cs?e?text?="): its end, charset and bytes.
bool EncodedWordAt(std::string_view s, std::size_t pos, std::size_t* end, std::string* charset,
                   std::string* bytes) {
  if (s.compare(pos, 2, "=?") != 0) return false;
  // A word is at most 75 characters; a longer bound keeps hostile headers linear.
  s = s.substr(0, std::min(s.size(), pos + kMaxWordLength));
  const std::size_t q1 = s.find('?', pos + 2);
  if (q1 == std::string_view::npos || q1 + 2 >= s.size() || s[q1 + 2] != '?') return false;
  const char enc = s[q1 + 1];
  const std::size_t text_start = q1 + 3;
  // The search starts after the "?" that opens the text. In "=?utf-8?Q?=41?=" that "?" and the "="
  // of "=41" would otherwise be taken for the closing mark.
  const std::size_t close = s.find("?=", text_start);
  if (close == std::string_view::npos) return false;
  const std::string_view text = s.substr(text_start, close - text_start);
  if (enc == 'B' || enc == 'b') {
    *bytes = LenientBase64(text);
  } else if (enc == 'Q' || enc == 'q') {
    *bytes = QDecode(text);
  } else {
    return false;
  }
  *charset = std::string(s.substr(pos + 2, q1 - pos - 2));
  *end = close + 2;
  return true;
}

struct Section {
  bool encoded = false;
  std::string value;
};

}  // namespace

// Bytes of neighbouring words in one charset are collected and converted together, because writers
// may split a multibyte character: "=?utf-8?Q?=C3?= =?utf-8?Q?=A9?=" is one letter, and each half
// alone would be invalid. An encoded word that can't be parsed passes through as plain text,
// character by character.
std::string DecodeEncodedWords(std::string_view s, std::string* unknown_charset) {
  std::string out;
  std::string plain;       // bytes outside encoded words, pending
  std::string word_bytes;  // bytes of adjacent words in one charset, pending
  std::string word_charset;
  auto flush_words = [&] {
    bool unknown = false;
    if (!word_bytes.empty()) out += CharsetToUtf8(word_bytes, word_charset, &unknown);
    // With several unknown charsets the last one converted is reported; the caller's string is
    // left alone when there was none.
    if (unknown && unknown_charset) *unknown_charset = word_charset;
    word_bytes.clear();
  };
  std::size_t i = 0;
  bool after_word = false;
  while (i < s.size()) {
    std::size_t end;
    std::string charset, bytes;
    if (s[i] == '=' && EncodedWordAt(s, i, &end, &charset, &bytes)) {
      // White space between two encoded words is not part of the text.
      if (!(after_word && Trim(plain).empty())) {
        flush_words();
        out += GuessToUtf8(plain);
      }
      plain.clear();
      // Has to come before word_charset is replaced, since the pending bytes are converted with
      // the old one.
      if (!EqualsNoCase(charset, word_charset)) flush_words();
      word_charset = charset;
      word_bytes += bytes;
      after_word = true;
      i = end;
      continue;
    }
    plain.push_back(s[i]);
    ++i;
  }
  // The pending words stand before the pending plain text, so they go out first. Blanks after the
  // last word are kept here.
  flush_words();
  out += GuessToUtf8(plain);
  return out;
}

// The name must be printable ASCII directly followed by the colon. A separator like "From joe Mon
// Dec 20 10:00:00 2026" fails at its first blank, although it has colons later.
bool IsHeaderFieldLine(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size()) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c <= ' ' || c >= 127 || c == ':') break;
    ++i;
  }
  return i > 0 && i < line.size() && line[i] == ':';
}

void HeaderBlock::Clear() {
  fields_.clear();
  bytes_ = 0;
}

bool HeaderBlock::Fold(std::string_view line) {
  if (line.empty() || (line[0] != ' ' && line[0] != '\t') || fields_.empty()) return false;
  // Beyond the size limit the text is dropped, yet the result is still true: the line was a fold,
  // and callers must not go on to test it as a field.
  if (bytes_ + line.size() <= kMaxHeaderBytes) {
    fields_.back().second.append(line);
    bytes_ += line.size();
  }
  return true;
}

// The line must have passed IsHeaderFieldLine, which guarantees the colon. The value keeps the
// blank after the colon, so users trim it. A field over either limit is left out whole.
void HeaderBlock::Add(std::string_view line) {
  if (fields_.size() >= kMaxHeaderFields || bytes_ + line.size() > kMaxHeaderBytes) return;
  const auto colon = line.find(':');
  fields_.emplace_back(ToLowerAscii(line.substr(0, colon)), std::string(line.substr(colon + 1)));
  bytes_ += line.size();
}

// Returns the first field of that name that isn't empty, so an empty duplicate doesn't hide a
// filled one. trim only serves the test: the value comes back untrimmed, as a view into this block
// that changes to the block may invalidate.
std::string_view HeaderBlock::Value(std::string_view name, Trimmer trim) const {
  for (const auto& [field, value] : fields_)
    if (field == name && !(trim ? trim(value) : std::string_view(value)).empty()) return value;
  return {};
}

bool HeaderBlock::Has(std::string_view name) const {
  for (const auto& field : fields_)
    if (field.first == name) return true;
  return false;
}

HeaderValue ParseHeaderValue(std::string_view raw) {
  HeaderValue result;
  std::size_t i = raw.find(';');
  result.value = ToLowerAscii(Trim(raw.substr(0, i)));
  std::map<std::string, std::string> plain;
  // Ordered by section number, so sections are joined correctly in whatever order the header lists
  // them.
  std::map<std::string, std::map<int, Section>> extended;
  while (i != std::string_view::npos && i < raw.size()) {
    ++i;  // past ';'
    while (i < raw.size() && IsWs(raw[i])) ++i;
    const std::size_t name_start = i;
    while (i < raw.size() && raw[i] != '=' && raw[i] != ';') ++i;
    std::string name = ToLowerAscii(Trim(raw.substr(name_start, i - name_start)));
    std::string value;
    if (i < raw.size() && raw[i] == '=') {
      ++i;
      while (i < raw.size() && IsWs(raw[i])) ++i;
      if (i < raw.size() && raw[i] == '"') {
        ++i;
        // A ";" inside the quotes belongs to the value, and a backslash makes the next character
        // literal, a quote included.
        while (i < raw.size() && raw[i] != '"') {
          if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
          value.push_back(raw[i]);
          ++i;
        }
        if (i < raw.size()) ++i;  // closing quote
        while (i < raw.size() && raw[i] != ';') ++i;
      } else {
        const std::size_t v = i;
        while (i < raw.size() && raw[i] != ';') ++i;
        value = std::string(Trim(raw.substr(v, i - v)));
      }
    }
    if (i >= raw.size()) i = std::string_view::npos;
    if (name.empty()) continue;
    const auto star = name.find('*');
    if (star == std::string::npos) {
      // emplace keeps the first of two parameters with the same name; the sections below are
      // treated alike.
      plain.emplace(name, std::move(value));
      continue;
    }
    // name*, name*N or name*N*
    const std::string base = name.substr(0, star);
    std::string rest = name.substr(star + 1);
    Section section;
    int number = 0;
    if (rest.empty()) {
      // "name*" stands for a whole value in one piece, so it is stored as section 0 and joined
      // like the rest.
      section.encoded = true;
    } else {
      if (rest.back() == '*') {
        section.encoded = true;
        rest.pop_back();
      }
      if (rest.empty() || rest.size() > 3 ||
          rest.find_first_not_of("0123456789") != std::string::npos)
        continue;
      // One to three digits are certain here, so stoi can't throw.
      number = std::stoi(rest);
    }
    if (number >= kMaxSections) continue;
    section.value = std::move(value);
    extended[base].emplace(number, std::move(section));
  }
  for (auto& [name, value] : plain) {
    std::string unknown;
    result.params[name] = DecodeEncodedWords(value, &unknown);
    if (!unknown.empty()) result.unknown_charsets[name] = unknown;
  }
  // Runs after the plain parameters so that "filename*" replaces a "filename" given beside it,
  // along with its entry in unknown_charsets.
  for (auto& [name, sections] : extended) {
    std::string bytes;
    std::string charset;
    int expected = 0;
    for (auto& [number, section] : sections) {
      if (number != expected++) break;  // a gap ends the value
      std::string_view v = section.value;
      // Section 0 alone carries the charset and language, as in utf-8'en'text. Without two quotes
      // the value is taken whole and the charset stays empty.
      if (number == 0 && section.encoded) {
        const auto q1 = v.find('\'');
        const auto q2 = q1 == std::string_view::npos ? q1 : v.find('\'', q1 + 1);
        if (q2 != std::string_view::npos) {
          charset = std::string(v.substr(0, q1));
          v = v.substr(q2 + 1);
        }
      }
      // Each section says for itself whether it is percent-encoded: title*0*=utf-8''%41 and
      // title*1=b%41 join to "Ab%41". The charset is applied after the joining, as a character may
      // be split between sections.
      bytes += section.encoded ? PercentDecode(v) : std::string(v);
    }
    if (expected == 0) continue;
    bool unknown = false;
    result.params[name] = CharsetToUtf8(bytes, charset, &unknown);
    if (unknown) {
      result.unknown_charsets[name] = charset;
    } else {
      result.unknown_charsets.erase(name);
    }
  }
  return result;
}

namespace {

std::optional<std::uint64_t> PartialNumber(const std::string& text) {
  // Seven digits at most keep v far from overflow; zero and numbers above the limit are refused
  // further down.
  if (text.empty() || text.size() > 7) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (v < 1 || v > kMaxPartialNumber) return std::nullopt;
  return v;
}

}  // namespace

std::optional<MessagePartial> ParseMessagePartial(const HeaderValue& content_type) {
  if (content_type.value != "message/partial") return std::nullopt;
  MessagePartial p;
  p.id = content_type.Param("id");
  const auto number = PartialNumber(content_type.Param("number"));
  if (p.id.empty() || !number) return std::nullopt;
  p.number = *number;
  p.total = PartialNumber(content_type.Param("total"));
  // A total below the piece's own number contradicts it, so 3 of 2 is kept as piece 3 with the
  // total unknown.
  if (p.total && *p.total < p.number) p.total.reset();
  return p;
}

std::optional<MessagePartial> ReadMessagePartial(ByteSource& message) {
  LineReader reader(message, {.max_line = 64 * 1024, .kept_chars = 4096});
  HeaderBlock headers;
  Line line;
  // Allows one "From " line at the very top, as an mbox puts before the header. Further down such
  // a line means that this is no header block.
  bool first = true;
  while (reader.Next(&line)) {
    // The empty line is required: a message that ends within its header gives no result, as there
    // would be no body offset to return.
    if (line.text.empty()) {
      auto p = ParseMessagePartial(ParseHeaderValue(headers.Value("content-type")));
      if (p) p->body = line.next_offset;
      return p;
    }
    if (headers.Fold(line.text)) continue;
    if (IsHeaderFieldLine(line.text)) {
      headers.Add(line.text);
    } else if (!(first && line.text.substr(0, 5) == "From ")) {
      return std::nullopt;  // no header block: no message/partial either
    }
    first = false;
  }
  return std::nullopt;
}

}  // namespace mimkelv::decenc
