#pragma once
// Shared by the transform sources only: the package's single-precision
// constants and the point-array helpers.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <span>

#include "common/missing.h"

namespace broma::transform_detail {

inline constexpr float kDtr = 0.017453292f;  // degrees to radians
inline constexpr float kRtd = 57.295776f;    // radians to degrees
inline constexpr float kHalfPi = 1.5707964f;
inline constexpr float kPi = 3.1415927f;
inline constexpr float kQuarterPi = 0.7853982f;

// Points to process: np, but never more than every array holds.
inline std::size_t points(int np, std::initializer_list<std::size_t> sizes) {
  if (np <= 0) return 0;
  std::size_t n = static_cast<std::size_t>(np);
  for (std::size_t s : sizes) n = std::min(n, s);
  return n;
}

inline bool missing_pt(float x, float y) { return ermiss(x) || ermiss(y); }

inline void set_missing(std::span<float> xo, std::span<float> yo, std::size_t i) {
  xo[i] = RMISSD;
  yo[i] = RMISSD;
}

// A point whose image is not a finite number has no image.
inline void put(std::span<float> xo, std::span<float> yo, std::size_t i, float x, float y) {
  if (std::isfinite(x) && std::isfinite(y)) {
    xo[i] = x;
    yo[i] = y;
  } else {
    set_missing(xo, yo, i);
  }
}

// Runs fn(x, y, out x, out y) on each point; fn returns false for a point
// without image. Each point is read before it is written.
template <class Fn>
void map_points(std::size_t n, std::span<const float> xi, std::span<const float> yi,
                std::span<float> xo, std::span<float> yo, Fn fn) {
  for (std::size_t i = 0; i < n; ++i) {
    float u = 0.0f;
    float v = 0.0f;
    if (fn(xi[i], yi[i], u, v)) {
      put(xo, yo, i, u, v);
    } else {
      set_missing(xo, yo, i);
    }
  }
}

// Element-wise, so the output may be the input itself.
inline void copy_points(std::size_t n, std::span<const float> xi, std::span<const float> yi,
                        std::span<float> xo, std::span<float> yo) {
  for (std::size_t i = 0; i < n; ++i) {
    const float x = xi[i];
    const float y = yi[i];
    xo[i] = x;
    yo[i] = y;
  }
}

}  // namespace broma::transform_detail
