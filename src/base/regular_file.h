// Inputs named by the user may be FIFOs or devices, whose reading blocks or never ends; they are
// refused before they are opened (stat does not block where open would).
#pragma once

#include <string>

namespace mimkelv {

// The reason given for such an input, after its name.
inline constexpr char kNotARegularFile[] = "not a regular file";

// path names something that exists and is neither a regular file nor a folder: a FIFO, a
// device, a socket. Symbolic links are followed.
bool IsSpecialFile(const std::string& path);

}  // namespace mimkelv
