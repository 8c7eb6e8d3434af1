// CRC-32 (the polynomial of zip and yEnc), eight bytes a step, or folded with carry-less
// multiplication where the processor has it; both give the same value.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mimkelv {

// The CRC of data continued from crc (0 to start).
std::uint32_t Crc32(std::uint32_t crc, const unsigned char* data, std::size_t n);

// The CRC of a piece followed by one of length2 bytes, from crc1 and crc2, the CRCs of each.
std::uint32_t Crc32Combine(std::uint32_t crc1, std::uint32_t crc2, std::uint64_t length2);

// The table-driven form alone, for tests.
std::uint32_t Crc32Tables(std::uint32_t crc, const unsigned char* data, std::size_t n);

}  // namespace mimkelv
