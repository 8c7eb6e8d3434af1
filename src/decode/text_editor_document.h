// A file as the built-in text editor holds it: its text with "\n" line breaks, the line break
// it is saved with again, and whether its bytes are UTF-8 or Latin-1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mimkelv {

// Larger files are not opened: the editor holds the whole text in memory.
inline constexpr std::int64_t kMaxEditorFileBytes = std::int64_t{64} << 20;

struct TextDocument {
  std::string text;               // the file's bytes with every line break made "\n"
  std::string line_break = "\n";  // the first line break of the file: "\r\n", "\n" or "\r"
  bool utf8 = true;               // false: the bytes are Latin-1
};

enum class LoadStatus { kOk, kMissing, kUnreadable, kTooLarge };

struct LoadedDocument {
  LoadStatus status = LoadStatus::kOk;
  TextDocument document;
};

LoadedDocument LoadTextDocument(const std::string& path);

// The document's text with its own line breaks, written to path through a new file renamed over
// the old one.
bool SaveTextDocument(const std::string& path, const TextDocument& document);

// True when every byte sequence of s is well-formed UTF-8.
bool IsValidUtf8(const std::string& s);

}  // namespace mimkelv
