/*
 * Turns a file's bytes into text with uniform "\n" breaks for editing, and back again. Loading
 * records the kind of each break in order, and saving walks that list in step with the text, so an
 * unedited document is written back byte for byte. The checks for UTF-8 and for binary data run on
 * the raw bytes, before the breaks are changed.
 */
#include "decode/text_editor_document.h"

#include <fstream>
#include <iterator>

#include "base/file_ops.h"
#include "base/text.h"

namespace mimkelv {

bool LooksBinary(const std::string& bytes) {
  std::size_t controls = 0;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == 0) return true;
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1b) || c == 0x7f) {
      ++controls;
    }
  }
  // Whole numbers suffice: in 200 bytes, 2 controls give 200 and still pass as text, while 3 give
  // 300 and count as binary. Empty input gives 0 > 0 and is text.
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
    // Steps over the LF, which would otherwise be recorded as a second break.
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
        // Indexed by the value of LineBreak, so the order here must follow that enum.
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
