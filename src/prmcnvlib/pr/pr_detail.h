#pragma once
// Numeric helpers of the conversion library (pr_, pt_, and the engine's pc_
// and ps_ routines). Arithmetic stays in float.
#include <cmath>

#include "common/fmath.h"
#include "common/missing.h"

namespace broma::pr_detail {

// An overflow, a zero divisor or a NaN never leaves a routine as a value.
inline float fin(float v) { return std::isfinite(v) ? v : RMISSD; }

// The widened library calls live in common/fmath.h.
using broma::fasin;
using broma::fatan2;
using broma::fcos;
using broma::fexp;
using broma::ffmod;
using broma::flog;
using broma::fpow;
using broma::fsin;
using broma::fsqrt;
using broma::ftan;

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
