#pragma once
// What the seam routines share.
#include <cstdio>
#include <new>
#include <vector>

#include "common/missing.h"

namespace broma::cgr_detail {

inline constexpr double kHalfTurn = 1.570796325;  // east or west of the middle; the pole line
inline constexpr double kSeam = 3.14159265;
inline constexpr double kTurn = 6.2831853;
inline constexpr int kMaxTurn = 2147483647;
inline constexpr int kMinTurn = -2147483647;

inline bool missing_pt(double x, double y) {
  return ermiss(static_cast<float>(x)) || ermiss(static_cast<float>(y));
}

inline bool no_crossing(float c) { return ermiss(c); }

// Grows v to n entries; false, with the allocator's message for label,
// when there is no memory for them.
template <class T>
bool grow(std::vector<T>& v, std::size_t n, const char* label) {
  if (v.size() >= n) return true;
  try {
    v.resize(n);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "TIRVEX malloc failure: %s\n", label);
    return false;
  }
  return true;
}

}  // namespace broma::cgr_detail
