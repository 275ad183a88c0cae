#pragma once
// The hail model computes in 32-bit floats and calls the mathematics library
// in double precision on the widened operands (common/fmath.h), rounding the
// result back. Powers with a fixed exponent or base take an equivalent
// double-precision form that is cheaper than pow (the trajectory calls them
// every 0.2 s).
#include <cmath>
#include <numbers>

#include "common/fmath.h"

namespace broma::hailmath {

using broma::fexp;
using broma::flog10;
using broma::fpow;
using broma::fsqrt;

// x^1.5
inline float fpow15(float x) {
  const double v = static_cast<double>(x);
  return static_cast<float>(v * std::sqrt(v));
}
// 10^y
inline float fexp10(float y) { return static_cast<float>(std::exp(static_cast<double>(y) * std::numbers::ln10)); }
// base^y for a fixed base: pass log_base = log(base) of the widened base.
inline float fpow_base(double log_base, float y) {
  return static_cast<float>(std::exp(static_cast<double>(y) * log_base));
}

}  // namespace broma::hailmath
