// Arithmetic in GF(2^16) with the generator 0x1100B of PAR2 recovery sets: the field in which
// recovery slices are sums of input slices times constants.
#pragma once

#include <cstdint>

namespace mimkelv::par2 {

std::uint16_t GfMul(std::uint16_t a, std::uint16_t b);
// a / b; b is not 0.
std::uint16_t GfDiv(std::uint16_t a, std::uint16_t b);
std::uint16_t GfPow(std::uint16_t base, std::uint32_t exponent);

// The constant of input slice index (0-based, across the files of the set in their order):
// 2 to the power of the index-th number coprime to 65535. index is below kMaxInputSlices.
std::uint16_t InputConstant(std::uint32_t index);
// How many input slices a set can have: the numbers below 65535 coprime to it.
inline constexpr std::uint32_t kMaxInputSlices = 32768;

}  // namespace mimkelv::par2
