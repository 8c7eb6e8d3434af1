// MD5 (RFC 1321), for names that other programs compute the same way (the shared thumbnail
// cache names its files by the MD5 of a URI). Not for anything that needs security.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mimkelv {

std::array<std::uint8_t, 16> Md5(std::string_view bytes);
// 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view bytes);

}  // namespace mimkelv
