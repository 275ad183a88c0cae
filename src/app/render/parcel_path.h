#pragma once
// The path of a lifted parcel, for every picture that draws one: the origin,
// the LCL, then the moist adiabat every 50 mb while at least 100 mb, then
// 100 mb itself. point(p, t, td) gets each point; above the origin the
// parcel is saturated (td is its t). Without an LCL only the origin is
// given.
#include "app/core/thermo.h"
#include "app/render/profile_traces.h"
#include "common/missing.h"

namespace broma {

template <typename Point>
void parcel_path(float p, float t, float td, Point&& point) {
  float pl = RMISSD, tl = RMISSD;
  drylift(pl, tl, p, t, td);
  point(p, t, td);
  if (!qc(pl) || !qc(tl)) return;
  point(pl, tl, tl);
  for (float q = pl - 50.0f; q >= 100.0f; q -= 50.0f) {
    const float tq = wetlift(pl, tl, q);
    point(q, tq, tq);
  }
  const float top = wetlift(pl, tl, 100.0f);
  point(100.0f, top, top);
}

// The parcel's trace on a picture: point(t shown, p) along its path, in
// virtual temperature or temperature. The screen passes over a point whose
// shown value is missing; the page draws nothing without a usable start
// and LCL.
template <typename Point>
void parcel_trace_points(float p, float t, float td, bool virt, LevelCheck check, Point&& point) {
  if (check == LevelCheck::kPage) {
    if (!qc(p) || !qc(t) || !qc(td) || p <= 0.0f) return;
    float plcl = RMISSD, tlcl = RMISSD;
    drylift(plcl, tlcl, p, t, td);
    if (!qc(plcl) || !qc(tlcl) || plcl <= 0.0f) return;
  }
  parcel_path(p, t, td, [&](float q, float tq, float tdq) {
    const float shown = virt ? virtemp(q, tq, tdq) : tq;
    if (check == LevelCheck::kScreen && !qc(shown)) return;
    point(shown, q);
  });
}

}  // namespace broma
