// Conic projections (LCC from the north pole, SCC from the south pole) with
// cone constant n: radius (tan a)^n, plane angle n times the longitude
// difference.
#include <cmath>

#include "plot/transform/projections.h"
#include "common/longitude.h"
#include "plot/transform/transform_detail.h"

namespace broma {
namespace {

using namespace transform_detail;

enum ConicProj { kLcc = 1, kScc = 2 };

// lat in degrees, d the longitude difference already in -180..180.
bool forward_point(int mproj, float lat, float d, float n, float& x, float& y) {
  if (missing_pt(lat, d) || lat > 90.0f || lat < -90.0f || n == 0.0f) return false;
  const float phi = lat * kDtr;
  const float th = n * d * kDtr;
  if (mproj == kLcc) {
    const float a = kQuarterPi - phi / 2.0f;
    if (!(a < kHalfPi)) return false;  // the south pole
    const float rho = std::pow(std::tan(a), n);
    x = rho * std::sin(th);
    y = -rho * std::cos(th);
    return true;
  }
  if (mproj == kScc) {
    const float a = kQuarterPi + phi / 2.0f;
    if (!(a < kHalfPi)) return false;  // the north pole
    const float rho = std::pow(std::tan(a), n);
    x = rho * std::sin(th);
    y = rho * std::cos(th);
    return true;
  }
  return false;
}

bool inverse_point(int mproj, float x, float y, float reflon, float n, float& lat, float& lon) {
  if (missing_pt(x, y) || n == 0.0f) return false;
  const float rho = std::sqrt(x * x + y * y);
  const float q = std::pow(rho, 1.0f / n);
  const bool origin = x == 0.0f && y == 0.0f;
  float phi = 0.0f;
  float th = 0.0f;
  if (mproj == kLcc) {
    phi = 2.0f * (kQuarterPi - std::atan(q));
    th = origin ? 0.0f : std::atan2(x, -y);
  } else if (mproj == kScc) {
    phi = -2.0f * (kQuarterPi - std::atan(q));
    th = origin ? 0.0f : std::atan2(x, y);
  } else {
    return false;
  }
  lat = phi * kRtd;
  lon = (reflon + th / n) * kRtd;
  return true;
}

}  // namespace

float conic_reflon(int tmtyp, float angr2) { return tmtyp == 1 ? angr2 : -kHalfPi; }

void gconml_(int mproj, int /*msppj*/, int np, std::span<const float> dlat,
             std::span<const float> dlon, float /*a1*/, float reflon, float /*a3*/, float concon,
             std::span<float> xl, std::span<float> yl, int& iret) {
  iret = 0;
  const std::size_t n = points(np, {dlat.size(), dlon.size(), xl.size(), yl.size()});
  // The longitude differences go through yl, so 190 and -170 meet.
  const float ref = reflon * kRtd;
  for (std::size_t i = 0; i < n; ++i) {
    const float lon = dlon[i];
    yl[i] = ermiss(lon) ? RMISSD : lon - ref;
  }
  wrap_degrees(static_cast<int>(n), yl);
  map_points(n, dlat, yl, xl, yl, [&](float lat, float d, float& x, float& y) {
    return forward_point(mproj, lat, d, concon, x, y);
  });
}

void gconlm_(int mproj, int /*msppj*/, int np, std::span<const float> xl, std::span<const float> yl,
             float /*a1*/, float reflon, float /*a3*/, float concon, std::span<float> dlat,
             std::span<float> dlon, int& iret) {
  iret = 0;
  const std::size_t n = points(np, {xl.size(), yl.size(), dlat.size(), dlon.size()});
  map_points(n, xl, yl, dlat, dlon, [&](float x, float y, float& lat, float& lon) {
    return inverse_point(mproj, x, y, reflon, concon, lat, lon);
  });
}

}  // namespace broma
