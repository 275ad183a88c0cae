#pragma once
// Numeric helpers of the conversion library (pr_, pt_, and the engine's pc_
// and ps_ routines). Arithmetic stays in float; library functions run in
// double on widened operands and are rounded back to float, so results
// match the 32-bit reference.
#include <cmath>

#include "common/missing.h"

namespace broma::pr_detail {

// An overflow, a zero divisor or a NaN never leaves a routine as a value.
inline float fin(float v) { return std::isfinite(v) ? v : RMISSD; }

inline float fexp(float x) { return static_cast<float>(std::exp(static_cast<double>(x))); }
inline float flog(float x) { return static_cast<float>(std::log(static_cast<double>(x))); }
inline float fpow(float x, float y) {
  return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
}
inline float fsin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
inline float fcos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
inline float ftan(float x) { return static_cast<float>(std::tan(static_cast<double>(x))); }
inline float fasin(float x) { return static_cast<float>(std::asin(static_cast<double>(x))); }
inline float fatan2(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
inline float fsqrt(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }
inline float ffmod(float x, float y) {
  return static_cast<float>(std::fmod(static_cast<double>(x), static_cast<double>(y)));
}

// Nearest integer, halves away from zero, formed in 32 bits.
inline float rnd(float x) { return x >= 0.0f ? std::trunc(x + 0.5f) : std::trunc(x - 0.5f); }

// Integer steps (truncation, remainder with the dividend's sign, division
// toward zero) on integral doubles: exact wherever a 32-bit integer would
// be, and defined where one would overflow.
inline double itrunc(float x) { return std::trunc(static_cast<double>(x)); }
inline double imod(double a, double b) { return std::fmod(a, b); }
inline double idiv(double a, double b) { return std::trunc(a / b); }

// The integer part of x when it lies in 0..hi, else -1 (also for NaN).
inline int index_of(double x, int hi) {
  if (!(x > -1.0 && x < hi + 1.0)) return -1;
  return static_cast<int>(x);
}

// An integral double as a 32-bit integer; false when it does not fit.
inline bool to_int(double x, int& n) {
  if (!(x >= -2147483648.0 && x <= 2147483647.0)) return false;
  n = static_cast<int>(x);
  return true;
}

}  // namespace broma::pr_detail
