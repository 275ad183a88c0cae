#pragma once
// The mathematics library on 32-bit values: each call runs in double on the
// widened operands and is rounded back to float, as the 32-bit reference
// results of the analysis, hail and conversion routines are defined.
#include <cmath>

namespace broma {

inline float fexp(float x) { return static_cast<float>(std::exp(static_cast<double>(x))); }
inline float flog(float x) { return static_cast<float>(std::log(static_cast<double>(x))); }
inline float flog10(float x) { return static_cast<float>(std::log10(static_cast<double>(x))); }
inline float fpow(float x, float y) {
  return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
}
inline float fsqrt(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }
inline float fsin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
inline float fcos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
inline float ftan(float x) { return static_cast<float>(std::tan(static_cast<double>(x))); }
inline float fasin(float x) { return static_cast<float>(std::asin(static_cast<double>(x))); }
inline float facos(float x) { return static_cast<float>(std::acos(static_cast<double>(x))); }
inline float fatan(float x) { return static_cast<float>(std::atan(static_cast<double>(x))); }
inline float fatan2(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
inline float ffmod(float x, float y) {
  return static_cast<float>(std::fmod(static_cast<double>(x), static_cast<double>(y)));
}

}  // namespace broma
