// Square matrices over GF(2^16), inverted by Gauss-Jordan elimination: the recovery matrix of a
// repair, whose rows are the chosen recovery slices and whose columns the missing input slices.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace mimkelv::par2 {

struct GfMatrix {
  std::size_t n = 0;
  std::vector<std::uint16_t> at;  // row-major, n * n
  std::uint16_t& operator()(std::size_t r, std::size_t c) { return at[r * n + c]; }
  std::uint16_t operator()(std::size_t r, std::size_t c) const { return at[r * n + c]; }
};

// The inverse, or nullopt when m is singular.
std::optional<GfMatrix> Invert(GfMatrix m);

}  // namespace mimkelv::par2
