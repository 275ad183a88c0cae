// The satellite projection: the plane is the image's line and element
// space; latitude/longitude reach it through the navigation module, which
// counts longitudes west positive.
#include "plot/access/records.h"
#include "plot/access/status.h"
#include "plot/transform/mcidas/nvx.h"
#include "plot/transform/projections.h"
#include "plot/transform/transform_detail.h"

namespace broma {
namespace {

using namespace transform_detail;

// A missing point never reaches the navigation: -9999 is a latitude it
// could place.
bool forward_point(float lat, float lon, float& x, float& y) {
  if (missing_pt(lat, lon)) return false;
  float line = 0.0f;
  float elem = 0.0f;
  float z = 0.0f;
  if (nvxeas_(lat, -lon, 0.0f, line, elem, z) != 0) return false;
  const float scale = satdef.xiscal;
  x = scale != 1.0f ? satdef.xibndl + (elem - satdef.xibndl) * scale : elem;
  y = line;
  return true;
}

bool inverse_point(float x, float y, float& lat, float& lon) {
  if (missing_pt(x, y)) return false;
  const float scale = satdef.xiscal;
  const float elem = scale != 1.0f ? satdef.xibndl + (x - satdef.xibndl) / scale : x;
  if (!std::isfinite(elem)) return false;
  float plat = 0.0f;
  float plon = 0.0f;
  float z = 0.0f;
  if (nvxsae_(y, elem, 0.0f, plat, plon, z) != 0) return false;
  lat = plat;
  lon = -plon;
  return true;
}

}  // namespace

void goesml_(int mproj, int np, std::span<const float> xm, std::span<const float> ym,
             std::span<float> xl, std::span<float> yl, int& iret) {
  if (mproj != 1) {
    iret = PLOT_UNDEFINED;
    return;
  }
  iret = 0;
  const std::size_t n = points(np, {xm.size(), ym.size(), xl.size(), yl.size()});
  map_points(n, xm, ym, xl, yl, forward_point);
}

void goeslm_(int mproj, int np, std::span<const float> xl, std::span<const float> yl,
             std::span<float> xm, std::span<float> ym, int& iret) {
  if (mproj != 1) {
    iret = PLOT_UNDEFINED;
    return;
  }
  iret = 0;
  const std::size_t n = points(np, {xl.size(), yl.size(), xm.size(), ym.size()});
  map_points(n, xl, yl, xm, ym, inverse_point);
}

}  // namespace broma
