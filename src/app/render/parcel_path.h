#pragma once
// The path of a lifted parcel, for every picture that draws one: the origin,
// the LCL, then the moist adiabat every 50 mb while at least 100 mb, then
// 100 mb itself. point(p, t, td) gets each point; above the origin the
// parcel is saturated (td is its t). Without an LCL only the origin is
// given.
#include "app/core/thermo.h"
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

}  // namespace broma
