// Transverse Mercator on a unit sphere about the central meridian anglr1.
#include <cmath>

#include "plot/transform/projections.h"
#include "plot/transform/transform_detail.h"

namespace broma {
namespace {

using namespace transform_detail;

bool forward_point(float lat, float lon, float anglr1, float& x, float& y) {
  if (missing_pt(lat, lon)) return false;
  const float phi = lat * kDtr;
  const float d = lon * kDtr - anglr1;
  const float t = std::tan(phi);
  const float c = std::cos(d);
  // With both zero atan2 has no direction to return, so the point is given up.
  if (t == 0.0f && c == 0.0f) return false;
  // On the equator 90 degrees out b is 1 and x infinite: put() drops it.
  const float b = std::cos(phi) * std::sin(d);
  // This is atanh(b). On the equator 30 degrees from the central meridian, b = 0.5 and x = 0.5
  // log(3) = 0.549.
  x = 0.5f * std::log((1.0f + b) / (1.0f - b));
  // Taking the signs of both t and c carries y past pi/2 for points more than 90 degrees from the
  // central meridian.
  y = std::atan2(t, c);
  return true;
}

bool inverse_point(float x, float y, float anglr1, float& lat, float& lon) {
  if (missing_pt(x, y)) return false;
  // cosh is at least 1, so the quotient stays within asin's range. For x = 0.549, y = 0 the
  // latitude is 0, and below sinh(x) = 0.577 with cos(y) = 1 gives back 30 degrees.
  const float phi = std::asin(std::sin(y) / std::cosh(x));
  const float s = std::sinh(x);
  const float c = std::cos(y);
  // Both zero means a pole, where any longitude would do; the central meridian is taken.
  const float lam = (s == 0.0f && c == 0.0f) ? anglr1 : anglr1 + std::atan2(s, c);
  lat = phi * kRtd;
  lon = lam * kRtd;
  return true;
}

}  // namespace

void gmerml_(int /*mproj*/, int np, std::span<const float> xm, std::span<const float> ym,
             float anglr1, std::span<float> xl, std::span<float> yl, int& iret) {
  iret = 0;
  const std::size_t n = points(np, {xm.size(), ym.size(), xl.size(), yl.size()});
  map_points(n, xm, ym, xl, yl, [&](float lat, float lon, float& x, float& y) {
    return forward_point(lat, lon, anglr1, x, y);
  });
}

void gmerlm_(int /*mproj*/, int np, std::span<const float> xl, std::span<const float> yl,
             float anglr1, std::span<float> xm, std::span<float> ym, int& iret) {
  iret = 0;
  const std::size_t n = points(np, {xl.size(), yl.size(), xm.size(), ym.size()});
  map_points(n, xl, yl, xm, ym, [&](float x, float y, float& lat, float& lon) {
    return inverse_point(x, y, anglr1, lat, lon);
  });
}

}  // namespace broma
