/*
 * Computes distance, direction and destination on a sphere with the spherical law of cosines and
 * its relatives. The three entry points stand alone and keep no state between calls: each one
 * checks its points, converts degrees to radians, works in double and narrows the result to float.
 * Distance and direction share central_cos, whose result can stray just outside -1..1 by rounding,
 * so both deal with that before acos; the destination routine relies on wrap to bring its
 * longitude back into range.
 */
#include "czavlib/clo/clo.h"

#include <algorithm>
#include <cmath>

#include "common/missing.h"

namespace broma {

namespace {

constexpr double kDtr = 0.0174532925;
constexpr double kRtd = 57.29577957855229;
constexpr double kHalfPi = 1.570796325;
constexpr double kPi = 3.14159265;
constexpr double kTwoPi = 6.2831853;
constexpr float kRadius = 6371200.0f;
constexpr double kTiny = 1e-6;

// A NaN fails these comparisons too, so it is treated like any coordinate out of range.
bool valid(float lat, float lon) { return lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180; }

// Cosine of the central angle between two points (radians).
double central_cos(double phi1, double lam1, double phi2, double lam2) {
  return std::cos(lam1 - lam2) * (std::cos(phi1) * std::cos(phi2)) +
         std::sin(phi1) * std::sin(phi2);
}

// Longitude in radians into -pi..pi.
double wrap(double lam) {
  // Dropping whole turns leaves less than one turn either way, so a single correction is enough:
  // 270 degrees becomes -90.
  lam -= kTwoPi * std::trunc(lam / kTwoPi);
  if (lam < -kPi) lam += kTwoPi;
  if (lam > kPi) lam -= kTwoPi;
  return lam;
}

}  // namespace

void clo_dist_(float lat1, float lon1, int np, std::span<const float> lat2,
               std::span<const float> lon2, std::span<float> dist, int& iret) {
  iret = CLO_OK;
  // A negative np has to become 0 before the cast, or it would turn into a huge unsigned count.
  // Elements of dist past n are left untouched.
  const std::size_t n =
      std::min({static_cast<std::size_t>(std::max(np, 0)), lat2.size(), lon2.size(), dist.size()});
  if (!valid(lat1, lon1)) {
    iret = CLO_BAD_POINT;
    std::fill_n(dist.begin(), n, RMISSD);
    return;
  }
  const double phi1 = lat1 * kDtr, lam1 = lon1 * kDtr;
  for (std::size_t i = 0; i < n; ++i) {
    // A bad target marks only its own slot; iret stays CLO_OK and the loop goes on.
    if (!valid(lat2[i], lon2[i])) {
      dist[i] = RMISSD;
      continue;
    }
    double k = central_cos(phi1, lam1, lat2[i] * kDtr, lon2[i] * kDtr);
    if (k > 1.0) {  // rounding at equal points
      dist[i] = 0.0f;
      continue;
    }
    k = std::max(k, -1.0);  // rounding at antipodes
    dist[i] = kRadius * static_cast<float>(std::acos(k));
  }
}

void clo_direct_(float lat1, float lon1, float lat2, float lon2, float& dir, int& iret) {
  iret = CLO_OK;
  if (!valid(lat1, lon1) || !valid(lat2, lon2)) {
    iret = CLO_BAD_POINT;
    dir = RMISSD;
    return;
  }
  double l1 = lon1, l2 = lon2;
  // A pair either side of the 180-degree meridian: measure on 0..360.
  if (!(std::fabs(lon1 - lon2) < 180.0f)) {
    // For 170 and -170 this gives 170 and 190, so the sign of the difference correctly puts point
    // 1 to the west.
    l1 = std::fmod(360.0 + l1, 360.0);
    l2 = std::fmod(360.0 + l2, 360.0);
  }
  const double phi1 = lat1 * kDtr, phi2 = lat2 * kDtr;
  const double lam1 = l1 * kDtr, lam2 = l2 * kDtr;
  // Both pole cases must leave before the quotient below, which divides by cos(phi2). From the
  // north pole point 1 lies south, from the south pole it lies north.
  if (std::fabs(phi2 - kHalfPi) < kTiny) {
    dir = 180.0f;
    return;
  }
  if (std::fabs(phi2 + kHalfPi) < kTiny) {
    dir = 0.0f;
    return;
  }
  const double k = central_cos(phi1, lam1, phi2, lam2);
  if (k < -1.0 || k > 1.0) {
    dir = 0.0f;
    return;
  }
  const double theta = std::acos(k);
  // Coincident points have no direction, and sin(theta) would be a zero divisor. The limit of 1e-6
  // radians is about 6.4 m on this sphere.
  if (std::fabs(theta) < kTiny) {
    dir = 0.0f;
    return;
  }
  double q = (std::sin(phi1) - std::cos(theta) * std::sin(phi2)) /
             (std::sin(theta) * std::cos(phi2));
  q = std::clamp(q, -1.0, 1.0);
  dir = static_cast<float>(std::acos(q) * kRtd);
  // acos yields only 0..180, so a point 1 to the west is mirrored. With point 1 at (0, 0) and
  // point 2 at (0, 10), q is 0, acos gives 90 and the result is 270.
  if (lam1 - lam2 < 0) dir = 360.0f - dir;
}

void clo_dltln_(float alat, float alon, float dist, float dir, float& blat, float& blon,
                int& iret) {
  iret = CLO_OK;
  if (!valid(alat, alon)) {
    iret = CLO_BAD_POINT;
    blat = blon = RMISSD;
    return;
  }
  // The quotient is rounded to 32 bits, the trigonometry done in double.
  const double d = static_cast<float>(dist / kRadius);
  const double theta = dir * kDtr;
  const double phi1 = alat * kDtr;
  double phi2 = std::asin(std::sin(phi1) * std::cos(d) + std::cos(phi1) * std::sin(d) * std::cos(theta));
  double lam = wrap(alon * kDtr);
  // Floats just below 90 are about 7.6e-6 apart, so this tolerance accepts only the exact pole.
  const bool pole = std::fabs(alat - 90.0f) < 1e-6f || std::fabs(-90.0f - alat) < 1e-6f;
  // From a pole every direction is south or north: the longitude stays.
  if (!pole) {
    const double dlam = std::atan2(std::sin(theta) * std::sin(d) * std::cos(phi1),
                                   std::cos(d) - std::sin(phi1) * std::sin(phi2));
    // fmod keeps the sign of its argument, so the result can fall below -180 degrees: -170 with a
    // change of -20 gives -190, which the later wrap turns into 170.
    lam = std::fmod(lam + dlam + kPi, kTwoPi) - kPi;
  }
  // Past a pole the path comes down the other side.
  phi2 -= kPi * std::trunc(phi2 / kPi);
  if (phi2 > kHalfPi) {
    phi2 = kPi - phi2;
    lam = -lam;
  }
  if (phi2 < -kHalfPi) {
    phi2 = -kPi - phi2;
    lam = -lam;
  }
  lam = wrap(lam);
  blat = static_cast<float>(phi2 * kRtd);
  blon = static_cast<float>(lam * kRtd);
}

}  // namespace broma
