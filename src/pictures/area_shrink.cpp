#include "pictures/area_shrink.h"

#include <algorithm>
#include <vector>

namespace mimkelv {

namespace {

// How the old pixels 0..n-1 fall into the new ones 0..m-1 (m <= n): for each new pixel its
// first old pixel and the weights of the old pixels it covers, in units of 1/m of an old pixel,
// so that each new pixel's weights add up to n (its width in those units).
struct Spans {
  std::vector<int> first;
  std::vector<int> count;
  std::vector<std::uint32_t> weights;  // count[i] weights for new pixel i, one after another
  std::vector<std::size_t> at;         // where new pixel i's weights begin
};

Spans MakeSpans(int n, int m) {
  Spans s;
  s.first.resize(m);
  s.count.resize(m);
  s.at.resize(m);
  for (int i = 0; i < m; ++i) {
    // New pixel i covers [i*n, (i+1)*n) in units of 1/m of an old pixel.
    const long long lo = static_cast<long long>(i) * n;
    const long long hi = lo + n;
    const int a = static_cast<int>(lo / m);
    const int b = static_cast<int>((hi + m - 1) / m);  // one past the last old pixel touched
    s.first[i] = a;
    s.count[i] = b - a;
    s.at[i] = s.weights.size();
    for (int j = a; j < b; ++j) {
      const long long from = std::max(lo, static_cast<long long>(j) * m);
      const long long to = std::min(hi, static_cast<long long>(j + 1) * m);
      s.weights.push_back(static_cast<std::uint32_t>(to - from));
    }
  }
  return s;
}

}  // namespace

void ShrinkByArea(const std::uint8_t* from, int w, int h, std::size_t stride, int channels,
                  std::uint8_t* to, int to_w, int to_h, std::size_t to_stride) {
  if (w <= 0 || h <= 0 || to_w <= 0 || to_h <= 0 || to_w > w || to_h > h) return;
  const Spans xs = MakeSpans(w, to_w);
  const Spans ys = MakeSpans(h, to_h);
  const std::size_t row_values = static_cast<std::size_t>(w) * channels;
  // The old rows under one new row added up first, down each column (at most 255 * h each, in
  // units of 1/to_h): one pass over whole rows, which the compiler turns into vector code.
  std::vector<std::uint32_t> down(row_values);
  // Each new pixel's weights add up to w * h; a multiplication by its inverse is far quicker
  // than a division per value, and rounds the same but for exact halves.
  const double inverse = 1.0 / (static_cast<double>(w) * static_cast<double>(h));
  for (int oy = 0; oy < to_h; ++oy) {
    std::fill(down.begin(), down.end(), 0);
    for (int k = 0; k < ys.count[oy]; ++k) {
      const std::uint8_t* row = from + static_cast<std::size_t>(ys.first[oy] + k) * stride;
      const std::uint32_t wy = ys.weights[ys.at[oy] + static_cast<std::size_t>(k)];
      for (std::size_t i = 0; i < row_values; ++i) down[i] += wy * row[i];
    }
    // Then across: each new pixel's columns, in units of 1/(to_w * to_h) of an old pixel.
    std::uint8_t* out = to + static_cast<std::size_t>(oy) * to_stride;
    for (int ox = 0; ox < to_w; ++ox) {
      const std::uint32_t* col = down.data() + static_cast<std::size_t>(xs.first[ox]) * channels;
      const std::uint32_t* wt = xs.weights.data() + xs.at[ox];
      for (int c = 0; c < channels; ++c) {
        std::uint64_t v = 0;
        for (int j = 0; j < xs.count[ox]; ++j)
          v += static_cast<std::uint64_t>(wt[j]) * col[static_cast<std::size_t>(j) * channels + c];
        out[static_cast<std::size_t>(ox) * channels + c] =
            static_cast<std::uint8_t>(static_cast<double>(v) * inverse + 0.5);
      }
    }
  }
}

}  // namespace mimkelv
