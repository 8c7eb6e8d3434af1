// The program's own yEnc encoder: a file becomes "=ybegin" header, escaped data lines of 128
// characters and an "=yend" trailer, written beside the input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mimkelv {

// The output path for an input: the path with its file name's last three characters replaced by
// "ync" (cat.jpg gives cat.ync). A name of fewer than three characters gets ".ync" appended, so
// the output never leaves the input's directory.
std::string YencOutputPath(const std::string& input_path);

// The header line (without its line end) and the trailer line for a file of size bytes.
std::string YencHeaderLine(std::uint64_t size, std::string_view name);
std::string YencTrailerLine(std::uint64_t size);

enum class YencEncodeStatus {
  kWritten,          // the whole input was encoded
  kInputUnreadable,  // the input could not be opened: header and trailer only were written
  kInputChanged,     // the input could not be read to its end or changed size; nothing written
  kSameFile,         // the output would replace the input itself; nothing written
  kOutputFailed,     // the output could not be written; nothing changed
};

struct YencEncodeResult {
  YencEncodeStatus status = YencEncodeStatus::kOutputFailed;
  std::string output_path;
  std::uint64_t input_size = 0;
};

// Encodes input_path into output_path. The output is written to a work file in the output's
// directory and renamed into place when complete, replacing an older file of that name.
YencEncodeResult YencEncodeToFile(const std::string& input_path, const std::string& output_path);

}  // namespace mimkelv
