// Cylindrical projections: plane x the longitude from the reference
// longitude, plane y a function of latitude (CED, MER, MCD), in radians.
#include <cmath>

#include "plot/transform/projections.h"
#include "common/longitude.h"
#include "plot/transform/transform_detail.h"

namespace broma {
namespace {

using namespace transform_detail;

enum CylindricalProj { kCed = 1, kMer = 2, kMcd = 3 };

// The poles themselves pass the equidistant limit.
constexpr float kLatLimit = 1.5708064f;

// The limit lies about 0.00001 above pi/2, so a pole that rounds slightly high still passes. NaN
// fails both comparisons and is refused.
bool within_limit(float v) { return v >= -kLatLimit && v <= kLatLimit; }

bool plane_y(int mproj, float phi, float sclmcd, float& y) {
  switch (mproj) {
    case kCed:
      if (!within_limit(phi)) return false;
      y = phi;
      return true;
    case kMer: {
      // The interval is open because the Mercator y runs to infinity at the poles.
      if (!(phi > -kHalfPi && phi < kHalfPi)) return false;
      const float a = kHalfPi - phi;
      // With a the distance from the north pole, the quotient is cot(a/2). Latitude 45 gives
      // 1.7071 / 0.7071 = 2.414 and y = 0.881; the equator gives log(1) = 0.
      y = std::log((1.0f + std::cos(a)) / std::sin(a));
      return true;
    }
    case kMcd:
      if (!within_limit(phi)) return false;
      y = sclmcd * phi;
      return true;
    default: return false;
  }
}

bool latitude_of(int mproj, float v, float sclmcd, float& phi) {
  switch (mproj) {
    case kCed:
      if (!within_limit(v)) return false;
      phi = v;
      return true;
    // tanh maps every finite v into -1..1, so no range test is needed. It undoes plane_y: v =
    // 0.881 gives tanh 0.707, acos 45 degrees and latitude 45.
    case kMer: phi = kHalfPi - std::acos(std::tanh(v)); return true;
    case kMcd:
      if (!within_limit(v)) return false;
      phi = v / sclmcd;
      return true;
    default: return false;
  }
}

bool forward_point(int mproj, float lat, float lon, float polon, float sclmcd, bool swchxy,
                   float& x, float& y) {
  if (missing_pt(lat, lon)) return false;
  const float phi = lat * kDtr;
  // Not wrapped here; gcylml_ does that for the whole array afterwards.
  const float u = lon * kDtr - polon;
  float v = 0.0f;
  if (!plane_y(mproj, phi, sclmcd, v)) return false;
  // The exchange is a quarter turn, not a mirror image: u = 0.5, v = 0.2 becomes (-0.2, 0.5).
  // inverse_point has to undo the same sign.
  x = swchxy ? -v : u;
  y = swchxy ? u : v;
  return true;
}

bool inverse_point(int mproj, float x, float y, float polon, float sclmcd, bool swchxy, float& lat,
                   float& lon) {
  if (missing_pt(x, y)) return false;
  const float u = swchxy ? y : x;
  const float v = swchxy ? -x : y;
  float phi = 0.0f;
  if (!latitude_of(mproj, v, sclmcd, phi)) return false;
  lat = phi * kRtd;
  // The sum is not wrapped here: a reference of 170 degrees and a plane x of 20 degrees give 190.
  lon = (polon + u) * kRtd;
  return true;
}

}  // namespace

float cylindrical_reflon(int tmtyp, float angr2) {
  return (tmtyp == 1 || tmtyp == 3) ? angr2 : 0.0f;
}

void gcylml_(int mproj, int /*msppj*/, int np, std::span<const float> dlat,
             std::span<const float> dlon, float /*polat*/, float polon, float /*rotat*/,
             float sclmcd, bool swchxy, std::span<float> xl, std::span<float> yl, int& iret) {
  iret = 0;
  const std::size_t n = points(np, {dlat.size(), dlon.size(), xl.size(), yl.size()});
  map_points(n, dlat, dlon, xl, yl, [&](float lat, float lon, float& x, float& y) {
    return forward_point(mproj, lat, lon, polon, sclmcd, swchxy, x, y);
  });
  // The longitude difference is in yl when the axes are exchanged, so the wrapped array must
  // follow swchxy. With reference 0, longitude 190 is 3.316 and becomes -2.967.
  wrap_radians(static_cast<int>(n), swchxy ? yl : xl);
}

void gcyllm_(int mproj, int /*msppj*/, int np, std::span<const float> xl, std::span<const float> yl,
             float /*polat*/, float polon, float /*rotat*/, float sclmcd, bool swchxy,
             std::span<float> dlat, std::span<float> dlon, int& iret) {
  iret = 0;
  const std::size_t n = points(np, {xl.size(), yl.size(), dlat.size(), dlon.size()});
  map_points(n, xl, yl, dlat, dlon, [&](float x, float y, float& lat, float& lon) {
    return inverse_point(mproj, x, y, polon, sclmcd, swchxy, lat, lon);
  });
}

}  // namespace broma
