// Where a decoded yEnc file goes: a plain name inside the posting's directory.
#pragma once

#include <string>

namespace mimkelv {

// The name used when a posting's target name has nothing usable left.
inline constexpr char kYencMadeName[] = "yenc-decoded.bin";

// The newsreader variant's probe: name itself, then "-a" before its extension (pic.jpg,
// pic-a.jpg, pic-a-a.jpg, ...) until the name is free in dir or names an empty file.
std::string NewsreaderOutputName(const std::string& dir, const std::string& name);

// True when path is missing or an empty regular file, so writing it loses nothing.
bool IsFreeOrEmptyFile(const std::string& path);

}  // namespace mimkelv
