#pragma once
// What the point formulas share: the point loop with the missing rule, and
// the saturation vapour pressure and enhancement factor.
#include <algorithm>
#include <cmath>

#include "common/fmath.h"
#include "common/missing.h"
#include "diaglib/pd/pd.h"

namespace broma::pd_detail {

inline constexpr float kKappa = 0.2857143f;
inline constexpr float kEps = 0.62197f;
inline constexpr float kKelvin = 273.15f;
inline constexpr float kKnots = 1.9425f;

// A value that would not be finite is stored as missing.
inline float finite(float v) { return std::isfinite(v) ? v : RMISSD; }

inline std::size_t points(int np, std::size_t n) { return std::min(np > 0 ? static_cast<std::size_t>(np) : 0, n); }

// out[i] = f(in[i]...) for every point whose inputs are all present; each
// point is read before it is written, so out may be an input.
template <class F, class... In>
void each_point(int np, PdOut out, F f, In... in) {
  const std::size_t n = points(np, std::min({out.size(), in.size()...}));
  for (std::size_t i = 0; i < n; ++i) out[i] = (ermiss(in[i]) || ...) ? RMISSD : finite(f(in[i]...));
}

// Saturation vapour pressure over water (hPa) of t in C.
inline float es(float t) { return 6.112f * fexp(17.67f * t / (t + 243.5f)); }
// Enhancement factor at p hPa.
inline float enhancement(float p) { return 1.001f + (p - 100.0f) / 900.0f * 0.0034f; }
// Dew point (C) of a vapour pressure e (hPa).
inline float dewpoint_of(float e) {
  const float l = flog(e / 6.112f);
  return 243.5f * l / (17.67f - l);
}

// Equivalent potential temperature (K) of one point; RMISSD outside the
// formula's domain.
float thte_point(float p, float t, float td);
// Temperature (K) on the saturated adiabat thte at p; RMISSD when the
// secant steps fail or do not converge.
float tmst_point(float thte, float p);

}  // namespace broma::pd_detail
