#pragma once
// What the grid utilities share: the plotting package's failure message,
// block words as integers, and grid sizes that fit in an int.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>

#include "zavlib/er/er.h"

namespace broma::gr_detail {

// The plotting package's status under its own group.
inline void vudere(int status) {
  int ier = 0;
  er_wmsg_("VUDERE", status, " ", ier);
}

// A block word truncated to an integer; what does not fit (NaN included)
// is 0.
inline int word_int(float v) {
  if (!(std::fabs(v) < 2.0e9f)) return 0;
  return static_cast<int>(v);
}

// Word w (from 1) of a block, 0 beyond it.
inline float word(std::span<const float> blk, std::size_t w) {
  return w >= 1 && w <= blk.size() ? blk[w - 1] : 0.0f;
}

// The four characters of a name word.
inline std::string name_of(float w) {
  char c[4];
  std::memcpy(c, &w, 4);
  return std::string(c, 4);
}

// kx * ky, or -1 when a side is below 1 or the product exceeds an int.
inline std::int64_t points(int kx, int ky) {
  if (kx < 1 || ky < 1) return -1;
  const std::int64_t n = static_cast<std::int64_t>(kx) * ky;
  return n > std::numeric_limits<int>::max() ? -1 : n;
}

// Nearest integer, halves away from zero; values beyond an int clamp.
inline int nint(float v) {
  const float r = std::trunc(v >= 0.0f ? v + 0.5f : v - 0.5f);
  if (!(std::fabs(r) < 2.0e9f)) return r > 0 ? 2000000000 : -2000000000;
  return static_cast<int>(r);
}

}  // namespace broma::gr_detail
