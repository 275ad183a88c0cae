#pragma once
#include <cmath>

namespace broma {

inline constexpr float RMISSD = -9999.0f;
inline constexpr int IMISSD = -9999;

// The library's test for a missing real (the analysis core uses qc instead).
inline bool ermiss(float x) { return std::fabs(x - RMISSD) < 0.1f; }

// A value that is not finite once in 32 bits (NaN, infinite, beyond the
// float range) is missing: no routine hands on a non-finite value.
inline float finite_or_missing(double x) {
  const float f = static_cast<float>(x);
  return std::isfinite(f) ? f : RMISSD;
}

}  // namespace broma
