// The CRC-32 of a window that slides one byte at a time over a file: a byte comes in at the end,
// one goes out at the front, each step a few table look-ups, so that a slice that moved inside a
// damaged file is found at whatever byte it now starts.
#pragma once

#include <cstdint>

namespace mimkelv::par2 {

class RollingCrc {
 public:
  explicit RollingCrc(std::uint64_t window);

  // Windows are followed in the CRC's register, the inverted CRC: Register(crc) gives it.
  static std::uint32_t Register(std::uint32_t crc) { return ~crc; }
  // The register of the window one byte on: out leaves at the front, in comes at the end.
  std::uint32_t Slide(std::uint32_t reg, std::uint8_t out, std::uint8_t in) const {
    return (reg >> 8) ^ table_[(reg ^ in) & 0xff] ^ leave_[out] ^ constant_;
  }

 private:
  std::uint32_t table_[256];
  std::uint32_t leave_[256];  // a byte's weight a window's length before the end
  std::uint32_t constant_;    // the start value's share, which moves with the window
};

// The CRC after n more zero bytes (as if they had been fed to it one by one).
std::uint32_t Crc32Zeros(std::uint32_t crc, std::uint64_t n);

}  // namespace mimkelv::par2
