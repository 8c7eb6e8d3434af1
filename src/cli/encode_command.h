// mimkelv-cli encode (--uue | --mime | --binhex | --xxe | --yenc) [-o OUT] FILE: the encoded file
// beside FILE (cat.jpg gives cat.UUE, cat.MME, cat.HQX, cat.XXE, cat.ync) or at OUT; prints its
// path.
#pragma once

#include <string>
#include <vector>

#include "cli/command.h"

namespace mimkelv::cli {

// An output format of encode: its option, its output extension and the function that writes
// it (false with a reason on failure). Never replaces an existing output.
struct EncodeFormat {
  std::string option;     // "--uue"
  std::string extension;  // "UUE"
  bool (*encode)(const std::string& input, const std::string& output, std::string* error);
  // Where the output goes without -o; nullptr: EncodedOutputPath with the extension.
  std::string (*output_path)(const std::string& input) = nullptr;
  std::string help = {};  // the format's name for --help ("MIME Base64"); else the extension
};

// Adds a format to the library's four and yEnc (tests add formats of their own).
void AddEncodeFormat(EncodeFormat format);

// The input path up to and including the first "." of its file name, then the extension;
// a name without a "." (a leading one does not count) gets "." and the extension.
std::string EncodedOutputPath(const std::string& input, const std::string& extension);

Command EncodeCommand();

}  // namespace mimkelv::cli
