/*
 * Turns a matrix into the identity by row operations and applies the same operations to an
 * identity matrix, which thereby becomes the inverse. The argument is taken by value and used up
 * as working space.
 */
#include "par2/gf16_matrix.h"

#include <utility>

#include "par2/gf16.h"

namespace mimkelv::par2 {

std::optional<GfMatrix> Invert(GfMatrix m) {
  const std::size_t n = m.n;
  GfMatrix inv{n, std::vector<std::uint16_t>(n * n, 0)};
  for (std::size_t i = 0; i < n; ++i) inv(i, i) = 1;
  for (std::size_t col = 0; col < n; ++col) {
    // Any nonzero entry will do as pivot: field arithmetic is exact, so there is no rounding error
    // to keep small.
    std::size_t pivot = col;
    while (pivot < n && m(pivot, col) == 0) ++pivot;
    if (pivot == n) return std::nullopt;
    if (pivot != col) {
      for (std::size_t c = 0; c < n; ++c) {
        std::swap(m(pivot, c), m(col, c));
        std::swap(inv(pivot, c), inv(col, c));
      }
    }
    // Copied first, because the loop turns m(col, col) itself into 1.
    const std::uint16_t p = m(col, col);
    for (std::size_t c = 0; c < n; ++c) {
      m(col, c) = GfDiv(m(col, c), p);
      inv(col, c) = GfDiv(inv(col, c), p);
    }
    for (std::size_t r = 0; r < n; ++r) {
      const std::uint16_t f = m(r, col);
      if (r == col || f == 0) continue;
      // Subtraction is addition (XOR) in this field.
      for (std::size_t c = 0; c < n; ++c) {
        m(r, c) ^= GfMul(f, m(col, c));
        inv(r, c) ^= GfMul(f, inv(col, c));
      }
    }
  }
  return inv;
}

}  // namespace mimkelv::par2
