// Azimuthal projections on a unit sphere: the plane radius is a function of
// the angular distance a from the projection pole, the plane angle is the
// longitude from the reference longitude.
#include <cmath>

#include "plot/transform/projections.h"
#include "plot/transform/transform_detail.h"

namespace broma {
namespace {

using namespace transform_detail;

enum AzimuthalProj { kAed = 1, kStr = 2, kOrt = 3, kLea = 4, kGno = 5 };

// Plane radius at distance a; false where the projection has no image.
bool radius_of(int mproj, float a, float& r) {
  switch (mproj) {
    case kAed: r = a; return true;
    case kStr:
      if (!(a < kPi)) return false;
      r = std::tan(a / 2.0f);
      return true;
    case kOrt:  // the far hemisphere folds onto the horizon circle
      r = a <= kHalfPi ? std::sin(a) : 1.0f;
      return true;
    case kLea: r = 2.0f * std::sin(a) / std::sqrt(2.0f * (1.0f + std::cos(a))); return true;
    case kGno:
      if (!(a < kHalfPi)) return false;
      r = std::tan(a);
      return true;
    default: return false;
  }
}

// Distance from the pole at plane radius r; false off the projection.
bool distance_of(int mproj, float r, float& a) {
  switch (mproj) {
    case kStr: a = 2.0f * std::atan(r); return true;
    case kAed:
      if (!(r <= kPi)) return false;
      a = r;
      return true;
    case kOrt: a = r <= 1.0f ? std::asin(r) : kHalfPi; return true;
    case kLea:
      if (!(r <= 2.0f)) return false;
      a = std::acos(1.0f - r * r / 2.0f);
      return true;
    case kGno: a = std::atan(r); return true;
    default: return false;
  }
}

bool forward_point(int mproj, int msppj, float lat, float lon, float polon, float& x, float& y) {
  if (missing_pt(lat, lon) || lat > 90.0f || lat < -90.0f) return false;
  const float phi = lat * kDtr;
  const float lam = lon * kDtr;
  float g = 0.0f;
  float a = 0.0f;
  if (msppj == 1) {
    g = lam - polon;
    a = kHalfPi - phi;
  } else if (msppj == 2) {
    g = -(lam - polon);
    a = kHalfPi + phi;
  } else {
    return false;
  }
  float r = 0.0f;
  if (!radius_of(mproj, a, r)) return false;
  x = r * std::cos(g);
  y = r * std::sin(g);
  return true;
}

bool inverse_point(int mproj, int msppj, float x, float y, float polon, float& lat, float& lon) {
  if (missing_pt(x, y)) return false;
  const float g = (x == 0.0f && y == 0.0f) ? 0.0f : std::atan2(y, x);
  const float r = std::sqrt(x * x + y * y);
  float a = 0.0f;
  if (!distance_of(mproj, r, a)) return false;
  float lam = 0.0f;
  float phi = 0.0f;
  if (msppj == 1) {
    lam = g;
    phi = kHalfPi - a;
  } else if (msppj == 2) {
    lam = -g;
    phi = a - kHalfPi;
  } else {
    return false;
  }
  lat = phi * kRtd;
  lon = (polon + lam) * kRtd;
  return true;
}

}  // namespace

float azimuthal_reflon(int tmtyp, float angr2) { return tmtyp == 1 ? kHalfPi + angr2 : 0.0f; }

void gazmml_(int mproj, int msppj, int np, std::span<const float> dlat, std::span<const float> dlon,
             float /*polat*/, float polon, float /*rotat*/, float /*azmsav*/, std::span<float> xl,
             std::span<float> yl, int& iret) {
  iret = 0;
  const std::size_t n = points(np, {dlat.size(), dlon.size(), xl.size(), yl.size()});
  map_points(n, dlat, dlon, xl, yl, [&](float lat, float lon, float& x, float& y) {
    return forward_point(mproj, msppj, lat, lon, polon, x, y);
  });
}

void gazmlm_(int mproj, int msppj, int np, std::span<const float> xl, std::span<const float> yl,
             float /*polat*/, float polon, float /*rotat*/, float /*azmsav*/,
             std::span<float> dlat, std::span<float> dlon, int& iret) {
  iret = 0;
  const std::size_t n = points(np, {xl.size(), yl.size(), dlat.size(), dlon.size()});
  map_points(n, xl, yl, dlat, dlon, [&](float x, float y, float& lat, float& lon) {
    return inverse_point(mproj, msppj, x, y, polon, lat, lon);
  });
}

}  // namespace broma
