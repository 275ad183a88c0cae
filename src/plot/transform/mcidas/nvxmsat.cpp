// Meteosat (first generation): an ideal geostationary view on a
// half-resolution grid of 2500 x 2500, centre element 1250.5.
#include "plot/transform/mcidas/nvxmsat.h"

#include "common/fmath.h"
#include "plot/transform/mcidas/mcnav.h"
#include "plot/transform/mcidas/nvx.h"
#include "plot/transform/mcidas/nvx_detail.h"

namespace broma {

// Both records are shared by the two conversions and msatopt_, so the last block and the last
// option call apply to every point that follows.
PolyXx polyxx;
MetXxx metxxx;

void reset_msat_state() {
  polyxx = PolyXx{};
  metxxx = MetXxx{};
}

namespace {

using namespace nvx_detail;

// The constants as a fresh initialisation has them; the output form stays.
void reset_constants() {
  const int ic = metxxx.ic;
  metxxx = MetXxx{};
  metxxx.ic = ic;
}

}  // namespace

int msatini_(int ifunc, std::span<const int> iparms) {
  if (ifunc == 1) {
    if (!has_words(iparms, 7) || iparms[0] != lit("MSAT")) return NVX_NOT_NAVIGATED;
    polyxx.ioff = {iparms[3], iparms[4], iparms[5]};
    polyxx.sublon = flalo(iparms[6]);
    // A height set earlier through "HGT " ends here and has to be given again after each new
    // block.
    reset_constants();
  } else if (ifunc == 2) {
    if (wants_xy(iparms)) metxxx.ic = 1;
    if (wants_ll(iparms)) metxxx.ic = 2;
  }
  return NVX_OK;
}

int msatsae_(float xlin, float xele, float, float& xfi, float& xla, float& z) {
  const MetXxx& m = metxxx;
  const auto& ioff = polyxx.ioff;
  // Image coordinates are twice as fine as the grid. Element 2301 lies 1250.5 - 1150.5 = 100 steps
  // left of the centre, which the scaling below turns into 0.72 degrees.
  float x = 1250.5f - xele / 2.0f;
  float y = static_cast<float>(ioff[2]) - (static_cast<float>(ioff[1]) + xlin / 2.0f - static_cast<float>(ioff[0]));
  x = static_cast<float>(m.lpsi2) * m.deltax * m.cdr * x;
  y = static_cast<float>(m.lpsi2) * m.deltay * m.cdr * y;
  const float rs = m.re + m.h;
  const float tanx = ftan(x), tany = ftan(y);
  const float val1 = 1.0f + tanx * tanx;
  const float val2 = 1.0f + tany * tany * (1.0f + m.a) * (1.0f + m.a);
  const float yk = rs / m.re;
  const float yk2 = yk * yk;
  // Beyond this limit, about 1.0234 for the standard radii, the line of sight misses the ellipsoid
  // and the root below would have a negative argument.
  if (val1 * val2 > yk2 / (yk2 - 1.0f)) return NVX_NOT_NAVIGATED;
  // The smaller root of the quadratic picks the near side of the earth. Looking straight down,
  // val1 * val2 is 1 and vmu is rs - re = h, so xt comes out as re.
  const float vmu = (rs - m.re * fsqrt(yk2 - (yk2 - 1.0f) * val1 * val2)) / (val1 * val2);
  const float cosrf = fcos(m.rflon * m.cdr), sinrf = fsin(m.rflon * m.cdr);
  const float xt = rs * cosrf + vmu * (tanx * sinrf - cosrf);
  const float yt = rs * sinrf - vmu * (tanx * cosrf + sinrf);
  const float zt = vmu * tany / fcos(x);
  const float teta = fasin(zt / m.rp);
  // teta is the parametric latitude, from zt = rp * sin(teta); the ratio re / rp turns it into the
  // geodetic one.
  float lat = fatan(ftan(teta) * m.re / m.rp) * m.crd;
  // The arctangent is east positive from the sub-satellite point. Negating it gives west positive,
  // as sublon is.
  float lon = -fatan(yt / xt) * m.crd + polyxx.sublon;
  if (m.ic == 1) {
    float zz = 0;
    nllxyz(lat, lon, lat, lon, zz);
    z = zz;
  }
  xfi = lat;
  xla = lon;
  return NVX_OK;
}

int msateas_(float vfi, float vla, float z, float& yr, float& xr, float&) {
  const MetXxx& m = metxxx;
  const auto& ioff = polyxx.ioff;
  float xfi = vfi;
  float xla = -vla;
  if (m.ic == 1) {
    float lat = 0, lon = 0;
    nxyzll(vfi, vla, z, lat, lon);
    xfi = lat;
    xla = -lon;
  }
  // The sum is the point's angle east of the satellite: 10 degrees west seen from sublon 5 gives
  // -10 + 5 = -5.
  xla = (xla + polyxx.sublon) * m.cdr;
  xfi = xfi * m.cdr;
  const float cf = fcos(xfi), sf = fsin(xfi);
  const float rom = m.re * m.rp / fsqrt(m.rp * m.rp * cf * cf + m.re * m.re * sf * sf);
  const float y = fsqrt(m.h * m.h + rom * rom - 2.0f * m.h * rom * cf * fcos(xla));
  if (y * y + rom * rom > m.h * m.h) return NVX_NOT_NAVIGATED;
  const float rs = m.re + m.h;
  const float coslo = fcos(m.rflon * m.cdr), sinlo = fsin(m.rflon * m.cdr);
  // Back to the parametric latitude, undoing the step at the end of msatsae_.
  const float teta = fatan((m.rp / m.re) * ftan(xfi));
  const float xt = m.re * fcos(teta) * fcos(xla);
  const float yt = m.re * fcos(teta) * fsin(xla);
  const float zt = m.rp * fsin(teta);
  const float px = fatan((coslo * (yt - rs * sinlo) - (xt - rs * coslo) * sinlo) /
                         ((xt - rs * coslo) * coslo + (yt - rs * sinlo) * sinlo));
  // The cosine of px cancels the division by fcos(x) that msatsae_ applies to zt; the two must
  // change together.
  const float py = fatan(zt * ((ftan(px) * sinlo - coslo) / (xt - rs * coslo)) * fcos(px));
  const float ex = px * m.crd / (static_cast<float>(m.lpsi2) * m.deltax);
  const float ly = py * m.crd / (static_cast<float>(m.lpsi2) * m.deltay);
  // The inverse of msatsae_ for every ioff(3), not only 1250.
  xr = 2.0f * (1250.5f - ex);
  yr = 2.0f * (static_cast<float>(ioff[2]) - static_cast<float>(ioff[1]) + static_cast<float>(ioff[0]) - ly);
  return NVX_OK;
}

int msatopt_(int ifunc, std::span<const float> xin, std::span<float> xout) {
  if (ifunc == lit("SPOS")) {
    if (xout.size() < 2) return NVX_UNKNOWN_OPTION;
    xout[0] = 0.0f;
    xout[1] = polyxx.sublon;
    return NVX_OK;
  }
  if (ifunc == lit("HGT ")) {
    if (xin.empty()) return NVX_UNKNOWN_OPTION;
    // Counted from the nominal radius, so heights replace one another instead of adding up: 10 and
    // then 12 gives 6390.155. rp has to follow to keep the flattening.
    metxxx.re = 6378.155f + xin[0];
    metxxx.a = 0.0033670033f;
    metxxx.rp = metxxx.re / (1.0f + metxxx.a);
    return NVX_OK;
  }
  return NVX_UNKNOWN_OPTION;
}

}  // namespace broma
