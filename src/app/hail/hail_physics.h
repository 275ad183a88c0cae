#pragma once
// The physical constants the cloud model and the hailstone model share, and
// the saturation vapour pressure both build on, in the float arithmetic and
// order of operations their results depend on to the last bit.
#include "app/hail/hail_math.h"

namespace broma::hailphys {

inline constexpr float kT0 = 273.16f;  // K at 0 C
inline constexpr float kRd = 287.04f;  // dry air, J/kg/K
inline constexpr float kRv = 461.48f;  // water vapour, J/kg/K
inline constexpr float kG = 9.78956f;  // m/s2

// Saturation vapour pressure (Pa) at t (K) for the latent heat l (J/kg).
inline float saturation_pressure(float t, float l) {
  return 611.0f * hailmath::fexp((1.0f / kT0 - 1.0f / t) * l / kRv);
}

}  // namespace broma::hailphys
