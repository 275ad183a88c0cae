/*
 * Converts one point between polar and Cartesian form, working in radians between degree arguments
 * and results.
 */
#include "plot/transform/polar.h"

#include <cmath>

#include "plot/transform/transform_detail.h"

namespace broma {

void rttoxy(float r, float theta, float& x, float& y, int& iret) {
  const float a = theta * transform_detail::kDtr;
  x = r * std::cos(a);
  y = r * std::sin(a);
  iret = 0;
}

void xytort_(float x, float y, float& r, float& theta, int& iret) {
  const float rad = std::sqrt(x * x + y * y);
  float t = 0.0f;
  if (x != 0.0f || y != 0.0f) {
    t = std::atan2(y, x) * transform_detail::kRtd;
    // atan2 gives -180..180, so (0, -1) comes as -90 and leaves as 270.
    if (t < 0.0f) t = t + 360.0f;
  }
  r = rad;
  theta = t;
  iret = 0;
}

}  // namespace broma
