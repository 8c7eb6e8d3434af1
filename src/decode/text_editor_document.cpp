#include "decode/text_editor_document.h"

#include <fstream>
#include <iterator>

#include "base/file_ops.h"

namespace mimkelv {

bool IsValidUtf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len;
    std::uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

bool LooksBinary(const std::string& bytes) {
  std::size_t controls = 0;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == 0) return true;
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1b) || c == 0x7f) {
      ++controls;
    }
  }
  return controls * 100 > bytes.size();
}

LoadedDocument LoadTextDocument(const std::string& path) {
  LoadedDocument loaded;
  if (!FileExists(path)) {
    loaded.status = LoadStatus::kMissing;
    return loaded;
  }
  const std::int64_t size = FileSize(path);
  if (size < 0) {
    loaded.status = LoadStatus::kUnreadable;
    return loaded;
  }
  if (size > kMaxEditorFileBytes) {
    loaded.status = LoadStatus::kTooLarge;
    return loaded;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    loaded.status = LoadStatus::kUnreadable;
    return loaded;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    loaded.status = LoadStatus::kUnreadable;
    return loaded;
  }
  TextDocument& doc = loaded.document;
  doc.utf8 = IsValidUtf8(bytes);
  doc.binary = LooksBinary(bytes);
  doc.text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n') {
      doc.text.push_back(c);
      continue;
    }
    const bool crlf = c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
    if (doc.breaks.empty()) doc.line_break = crlf ? "\r\n" : std::string(1, c);
    doc.breaks.push_back(crlf ? LineBreak::kCrLf : c == '\n' ? LineBreak::kLf : LineBreak::kCr);
    if (crlf) ++i;
    doc.text.push_back('\n');
  }
  return loaded;
}

bool SaveTextDocument(const std::string& path, const TextDocument& document) {
  std::string bytes;
  bytes.reserve(document.text.size() + document.breaks.size());
  std::size_t k = 0;
  for (const char c : document.text) {
    if (c == '\n') {
      if (k < document.breaks.size()) {
        static constexpr const char* kText[] = {"\r\n", "\n", "\r"};
        bytes += kText[static_cast<int>(document.breaks[k])];
      } else {
        bytes += document.line_break;
      }
      ++k;
    } else {
      bytes.push_back(c);
    }
  }
  return WriteFileAtomic(path, bytes);
}

}  // namespace mimkelv
