/*
 * Builds a grid of bearings in radians, clockwise from north, from the grid points to centres
 * given point by point in two slots, in degrees. dg_azst has dg_ltln supply the grid's own
 * latitudes and longitudes, already in radians, and fills a new slot with missing values. Over the
 * subset range it then hands colatitudes and a wrapped longitude difference to bearing.
 */
#include <cmath>

#include "common/fmath.h"
#include "common/missing.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_geom.h"
#include "diaglib/dg/dg_igrid_detail.h"

namespace broma {

namespace {

constexpr float kHalfPi = 1.570796325f;
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;
constexpr float kAtCentre = 99.0f;

// Longitude difference brought into [-pi, pi].
float wrapped(float c) {
  if (c > kPi) c -= kTwoPi;
  else if (c < -kPi) c += kTwoPi;
  if (c > kPi || c < -kPi) c = static_cast<float>(std::remainder(static_cast<double>(c), 6.2831853));
  return c;
}

// Bearing from a point (colatitude b, radians) to a centre (colatitude a)
// c1 radians of longitude west of it.
float bearing(float a, float b, float c1) {
  if (std::fabs(c1) <= 1.0e-5f) {
    if (a - b > 1.0e-5f) return 3.1415927f;  // the centre lies south
    if (a - b < -1.0e-5f) return 0.0f;
    return kAtCentre;
  }
  const float x = fcos(c1) * fsin(a) * fsin(b) + fcos(a) * fcos(b);
  const float d = fsin(b) * fsqrt(1.0f - x * x);
  // Near the south pole or the point opposite the centre, d vanishes and 0 is returned; the
  // negated test also catches a NaN.
  if (!(std::fabs(d) >= 1.0e-6f)) return 0.0f;
  const float k = (fcos(a) - fcos(b) * x) / d;
  float az = k >= -1.0f && k <= 1.0f ? static_cast<float>(std::acos(static_cast<double>(k))) : 0.0f;
  // acos covers only 0 to pi, the eastern half; a centre to the west is mirrored, so pi/2 becomes
  // 3pi/2.
  if (c1 > 0.0f) az = kTwoPi - az;
  return az;
}

}  // namespace

void dg_azst(int ilat, int ilon, int& iazst, int& iret) {
  iret = 0;
  if (!dg_is_slot(ilat) || !dg_is_slot(ilon)) {
    iret = DG_BAD_SLOT;
    return;
  }
  dg_ltln(iret);
  if (iret != 0) return;
  dg_nxts(iazst, iret);
  if (iret != 0) return;
  const std::span<const float> clat = dg_detail::slot_span(ilat), clon = dg_detail::slot_span(ilon);
  const std::span<const float> lat = dg_detail::slot_span(_dgfile.idglat);
  const std::span<const float> lon = dg_detail::slot_span(_dgfile.idglon);
  const std::span<float> out = dg_detail::slot_span(iazst);
  std::fill(out.begin(), out.end(), RMISSD);
  const int last = std::min(_dgarea.ksub2, static_cast<int>(out.size()));
  for (int p = std::max(_dgarea.ksub1, 1); p <= last; ++p) {
    const std::size_t k = static_cast<std::size_t>(p - 1);
    if (ermiss(clat[k]) || ermiss(clon[k]) || ermiss(lat[k]) || ermiss(lon[k])) continue;
    const float a = kHalfPi - clat[k] * dg_detail::kDegToRad;
    const float b = kHalfPi - lat[k];
    float c1 = wrapped(lon[k] - clon[k] * dg_detail::kDegToRad);
    // At the north pole longitude has no meaning; zero sends bearing down its same-meridian
    // branch, which gives south unless the centre is there too.
    if (std::fabs(b) < 1.0e-5f) c1 = 0.0f;
    out[k] = bearing(a, b, c1);
  }
}

}  // namespace broma
