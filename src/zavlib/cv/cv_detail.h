#pragma once
// Steps the curve routines share.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

namespace broma::cv_detail {

// Points a routine may read: the count it is told, never more than the
// spans hold.
inline std::size_t usable(int np, std::span<const float> x, std::span<const float> y) {
  return std::min({static_cast<std::size_t>(std::max(np, 0)), x.size(), y.size()});
}

// Copies the first n points into ox, oy, skipping every point equal (both
// coordinates) to the last one kept; dropped(i) is told the 0-based input
// position of each point skipped.
template <class OnDrop>
void drop_repeats(std::size_t n, std::span<const float> x, std::span<const float> y,
                  std::vector<float>& ox, std::vector<float>& oy, OnDrop dropped) {
  ox.clear();
  oy.clear();
  for (std::size_t i = 0; i < n; ++i) {
    if (!ox.empty() && x[i] == ox.back() && y[i] == oy.back()) {
      dropped(i);
      continue;
    }
    ox.push_back(x[i]);
    oy.push_back(y[i]);
  }
}

// Hands the input back as the output, as much of it as fits; nout = the
// points written.
inline void hand_back(std::size_t n, std::span<const float> x, std::span<const float> y,
                      std::span<float> xo, std::span<float> yo, int& nout) {
  const std::size_t k = std::min({n, xo.size(), yo.size()});
  std::copy_n(x.begin(), k, xo.begin());
  std::copy_n(y.begin(), k, yo.begin());
  nout = static_cast<int>(k);
}

// Length of the segment from (x0, y0) to (x1, y1): squares summed in 32
// bits, the root taken in 64.
inline float seglen(float x0, float y0, float x1, float y1) {
  const float dx = x1 - x0;
  const float dy = y1 - y0;
  const float s = dx * dx + dy * dy;
  return static_cast<float>(std::sqrt(static_cast<double>(s)));
}

}  // namespace broma::cv_detail
