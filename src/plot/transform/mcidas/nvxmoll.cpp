// Mollweide composites: latitude through a table of the auxiliary value
// (2 theta + sin 2 theta = pi sin phi) built by a cubic spline.
#include "plot/transform/mcidas/nvxmoll.h"

#include <cmath>
#include <vector>

#include "common/fmath.h"
#include "plot/transform/mcidas/mcnav.h"
#include "plot/transform/mcidas/nvx.h"
#include "plot/transform/mcidas/nvx_detail.h"

namespace broma {

// One Mollweide projection is in force at a time: a successful mollini_ call with ifunc 1 replaces
// it for both conversions.
MolCom molcom;
MolTable moltable;

void reset_moll_state() {
  molcom = MolCom{};
  moltable = MolTable{};
}

namespace {

using namespace nvx_detail;

constexpr float kRad = 0.01745329f;
constexpr float kHalfPi = 1.5708f;  // as the projection's tables have it, not pi/2

// The latitude (degrees) whose sin(theta) is t.
double latitude_of(double t) {
  // For t = 0.5 this is (0.5236 + 0.4330) / 1.5708 = 0.609, whose arcsine is 37.5 degrees.
  return std::asin((std::asin(t) + t * std::sqrt(1.0 - t * t)) / kHalfPi) / kRad;
}

// The relation gives latitude from t but has no closed form the other way. So latitudes are
// computed at 101 even steps of t, and a spline with latitude as its abscissa is read back at each
// whole degree.
void build_table() {
  constexpr int n = 101;
  std::vector<double> t(n), tlat(n), c(4 * n);
  for (int i = 0; i < n; ++i) {
    t[static_cast<std::size_t>(i)] = i / 100.0;
    // kHalfPi is slightly above pi/2, so the formula at t = 1 would end near 89.88 degrees.
    // Setting the last node directly keeps the lookup at 90 inside the nodes.
    tlat[static_cast<std::size_t>(i)] = i == 100 ? kHalfPi / kRad : latitude_of(i / 100.0);
  }
  asspl2(n, tlat, t, c);
  for (int i = 0; i <= 90; ++i)
    moltable.lattbl[static_cast<std::size_t>(i)] = static_cast<float>(fval(n, i, tlat, c));
}

bool unit_form(std::span<const int> iparms) {
  return iparms[14] == lit("KMPP") || iparms[14] == lit("PPMK");
}

// One turn is enough while xqlon is within 180 degrees of zero, since the offset added to it is at
// most 180: 170 + 30 = 200 becomes -160.
float wrapped(float lon) {
  if (lon > 180.0f) return lon - 360.0f;
  if (lon < -180.0f) return lon + 360.0f;
  return lon;
}

int initialise(std::span<const int> iparms) {
  // The refusals come before the first write, so a rejected block leaves the earlier projection in
  // force.
  if (!has_words(iparms, 15) || iparms[0] != lit("MOLL")) return NVX_NOT_NAVIGATED;
  const bool units = unit_form(iparms);
  // rpix divides, and so does word 4 in the resolution form.
  if (iparms[3] <= 0 || (units && iparms[6] <= 0)) return NVX_NOT_NAVIGATED;
  MolCom& m = molcom;
  m.xrow = static_cast<float>(iparms[1]);
  m.xcol = static_cast<float>(iparms[2]);
  m.xqlon = static_cast<float>(iparms[4]);
  const double radius = iparms[6] / 1000.0;
  // With word 7 = 6371000 and word 4 = 10, the resolution form gives 0.7071 * 6371 / 10 = 450.5
  // lines; otherwise word 4 is rpix itself.
  m.rpix = units ? static_cast<float>(0.7071 * radius / iparms[3]) : static_cast<float>(iparms[3]);
  m.iwest = iparms[9] >= 0 ? 1 : iparms[9];
  llopt(radius, iparms[7] / 1000000.0, m.iwest, iparms[8]);
  build_table();
  m.itype = 1;
  return NVX_OK;
}

}  // namespace

int mollini_(int ifunc, std::span<const int> iparms) {
  if (ifunc == 1) return initialise(iparms);
  if (ifunc == 2) {
    if (wants_ll(iparms)) molcom.itype = 1;
    if (wants_xy(iparms)) molcom.itype = 2;
  }
  return NVX_OK;
}

int mollsae_(float xlin, float xele, float, float& xlat, float& xlon, float& z) {
  const MolCom& m = molcom;
  const float xldif = std::fabs(xlin - m.xrow) / m.rpix;
  const float xedif = (m.xcol - xele) / m.rpix;
  // Written as a negation so that a NaN is refused too, such as 0/0 while rpix is still zero.
  if (!(xldif <= 1.0f)) return NVX_NOT_NAVIGATED;
  const float w = fsqrt(1.0f - xldif * xldif);
  // w is cos(theta), the factor by which a parallel shrinks; it is zero at the poles and divides
  // below. A ratio of 2 is the map's edge, 180 degrees from the centre.
  if (w == 0.0f || std::fabs(xedif / w) > 2.0f) return NVX_NOT_NAVIGATED;
  float lat = fasin((fasin(xldif) + xldif * w) / kHalfPi) / kRad;
  if (xlin > m.xrow) lat = -lat;
  const float lon = wrapped(m.xqlon + 90.0f * xedif / w);
  xlat = lat;
  xlon = lon;
  if (m.itype == 2) llcart(lat, lon, xlat, xlon, z);
  return NVX_OK;
}

int molleas_(float zlat, float zlon, float z, float& xlin, float& xele, float&) {
  const MolCom& m = molcom;
  float lat = zlat, lon = zlon;
  if (m.itype == 2) cartll(zlat, zlon, z, lat, lon);
  // This also keeps the table index within 0 to 90, and stops a NaN before the cast to int.
  if (!(std::fabs(lat) <= 90.0f)) return NVX_NOT_NAVIGATED;
  const float sign = lat >= 0.0f ? -1.0f : 1.0f;
  const float alat = std::fabs(lat);
  const int ilat = static_cast<int>(alat);
  const auto& tbl = moltable.lattbl;
  float t = tbl[static_cast<std::size_t>(ilat)];
  // Latitude 37.5 takes the mean of entries 37 and 38; entry 90 has no successor to interpolate
  // towards.
  if (ilat < 90) t += (tbl[static_cast<std::size_t>(ilat + 1)] - t) * (alat - static_cast<float>(ilat));
  // The spline may put t a rounding error above 1, which would make the root's argument negative.
  const float w = fsqrt(std::fmax(1.0f - t * t, 0.0f));
  float dlon = lon - m.xqlon;
  if (dlon < -180.0f) dlon += 360.0f;
  else if (dlon > 180.0f) dlon -= 360.0f;
  const float xedif = w * dlon / 90.0f;
  if (!(std::fabs(xedif) <= 2.0f)) return NVX_NOT_NAVIGATED;
  xele = m.xcol - m.rpix * xedif;
  xlin = sign * t * m.rpix + m.xrow;
  return NVX_OK;
}

int mollopt_(int ifunc, std::span<const float> xin, std::span<float> xout) {
  if (ifunc == lit("SPOS") && xout.size() >= 2) {
    xout[0] = 0.0f;
    xout[1] = molcom.xqlon;
    return NVX_OK;
  }
  if (ifunc == lit("ORAD") && !xin.empty() && !xout.empty()) {
    llobl(xin[0], xout[0]);
    return NVX_OK;
  }
  return NVX_UNKNOWN_OPTION;
}

}  // namespace broma
