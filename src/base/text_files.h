// Reading and writing the program's small text files (lists and settings).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mimkelv {

// Creates an empty file when none exists. Returns false when the file is still missing.
bool CreateIfMissing(const std::string& path);

// Every whole line of the file without its line break (CR LF, LF or CR); empty when unreadable.
std::vector<std::string> ReadLines(const std::string& path);

// The first field of a comma-separated line: up to a comma or the end of the line, leading
// blanks skipped; a field that begins with a double quote runs to the closing quote.
std::string FirstField(std::string_view line);

// All fields of a line read one after another as FirstField reads one.
std::vector<std::string> SplitFields(std::string_view line);

// The first field of the file's first line; nullopt when the file cannot be read.
std::optional<std::string> ReadFirstField(const std::string& path);

// Writes the lines, each ended by CR LF, replacing the file atomically. Returns success.
bool WriteLinesCrLf(const std::string& path, const std::vector<std::string>& lines);

// Appends one line ended by CR LF (the file is created when missing). Returns success.
bool AppendLineCrLf(const std::string& path, std::string_view line);

}  // namespace mimkelv
