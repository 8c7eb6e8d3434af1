/*
 * Reads and writes small line-based files in binary mode, so line breaks are handled as the bytes
 * they are. ReadLines splits a whole file, while the field functions all go through NextField,
 * which moves a position along one line. Rewriting a file goes through WriteFileAtomic; appending
 * writes to the file in place.
 */
#include "base/text_files.h"

#include <fstream>
#include <iterator>

#include "base/file_ops.h"

namespace mimkelv {

bool CreateIfMissing(const std::string& path) {
  if (FileExists(path)) return true;
  // Append mode creates the file but does not truncate it, so content that appeared since the test
  // is kept.
  std::ofstream out(path, std::ios::binary | std::ios::app);
  return static_cast<bool>(out);
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  if (!in) return lines;
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t start = 0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] != '\r' && data[i] != '\n') continue;
    lines.emplace_back(data, start, i - start);
    // CR LF is one break: without this skip "a\r\nb" would give an empty line between "a" and "b".
    if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Keeps a last line that has no break; a file ending in a break gets no extra empty line.
  if (start < data.size()) lines.emplace_back(data, start, std::string::npos);
  return lines;
}

namespace {

// Reads one field starting at pos; leaves pos after the field's comma (or at the end).
std::string NextField(std::string_view line, std::size_t& pos) {
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  std::string field;
  if (pos < line.size() && line[pos] == '"') {
    const auto close = line.find('"', pos + 1);
    // A quote that is never closed takes the rest of the line.
    const auto end = close == std::string_view::npos ? line.size() : close;
    field.assign(line.substr(pos + 1, end - pos - 1));
    pos = end == line.size() ? end : end + 1;
    // Text between the closing quote and the comma is dropped: "a,b" x,c gives a,b and then c.
    const auto comma = line.find(',', pos);
    pos = comma == std::string_view::npos ? line.size() : comma + 1;
    return field;
  }
  const auto comma = line.find(',', pos);
  const auto end = comma == std::string_view::npos ? line.size() : comma;
  field.assign(line.substr(pos, end - pos));
  pos = comma == std::string_view::npos ? line.size() : comma + 1;
  return field;
}

}  // namespace

std::string FirstField(std::string_view line) {
  std::size_t pos = 0;
  return NextField(line, pos);
}

std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t pos = 0;
  // Runs at least once, so an empty line gives one empty field.
  do {
    fields.push_back(NextField(line, pos));
  } while (pos < line.size());
  return fields;
}

std::optional<std::string> ReadFirstField(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string line;
  std::getline(in, line);
  // getline stops at LF, so a CR LF file leaves the CR on the line.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return FirstField(line);
}

bool WriteLinesCrLf(const std::string& path, const std::vector<std::string>& lines) {
  std::string content;
  for (const auto& l : lines) {
    content += l;
    content += "\r\n";
  }
  return WriteFileAtomic(path, content);
}

bool AppendLineCrLf(const std::string& path, std::string_view line) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (!out) return false;
  out << line << "\r\n";
  // Flushes before testing, so that a failed write of buffered text is reported.
  return static_cast<bool>(out.flush());
}

}  // namespace mimkelv
