// A file as the built-in text editor holds it: its text with "\n" line breaks, the file's own
// line breaks to save it with again, and whether its bytes are UTF-8 or Latin-1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mimkelv {

// Larger files are not opened: the editor holds the whole text in memory.
inline constexpr std::int64_t kMaxEditorFileBytes = std::int64_t{64} << 20;

enum class LineBreak : std::uint8_t { kCrLf, kLf, kCr };

struct TextDocument {
  std::string text;               // the file's bytes with every line break made "\n"
  std::string line_break = "\n";  // the first line break of the file: "\r\n", "\n" or "\r"
  // The file's line breaks in order: the k-th "\n" of text is saved as breaks[k], so mixed
  // line ends survive an edit; breaks past the file's own are line_break.
  std::vector<LineBreak> breaks;
  bool utf8 = true;     // false: the bytes are Latin-1
  bool binary = false;  // NUL bytes or control codes: not a text file, shown read-only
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

// True when bytes are not text: a NUL byte, or control codes (other than tab, line ends, form
// feed and escape) in more than one byte of a hundred.
bool LooksBinary(const std::string& bytes);

}  // namespace mimkelv
