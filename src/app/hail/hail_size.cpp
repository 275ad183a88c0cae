// The quick hail size: the stone the parcel's updraft holds aloft at the
// -10 C level, melted on its way down layer by layer, traced on standard
// output.
#include "app/hail/hail_size.h"

#include <cmath>
#include <cstdio>

#include "app/core/indices.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/techniques.h"
#include "app/core/thermo.h"
#include "app/hail/hail_math.h"
#include "common/missing.h"
#include "common/trace.h"

namespace broma {

using hailmath::fsqrt;

namespace {

constexpr float kDrag = 0.6f;
constexpr float kRd = 287.04f;
constexpr float kG = 9.806f;
constexpr float kIce = 900.0f;
constexpr float kLayer = 100.0f;  // m

}  // namespace

float hailspeed(float d, float p, float /*thm*/) {
  if (!qc(d) || !qc(p) || d < 0.0f || p <= 0.0f) return RMISSD;
  const float rho = 100.0f * p / (kRd * 263.15f);
  trace_printf("Air density= %.2f\n", rho);
  return fsqrt(17650.799f * d / (3.0f * rho * kDrag * 100.0f));
}

float hailgrowth(float& out) {
  out = RMISSD;
  ParcelResult pcl;
  parcel(pcl, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
  float p10 = RMISSD;
  temp_lvl(p10, -10.0f);
  if (!qc(pcl.cape_m10) || pcl.cape_m10 < 0.0f || !qc(p10) || p10 <= 0.0f) return out;
  const float w = fsqrt(2.0f * pcl.cape_m10);
  const float rho = 100.0f * p10 / ((273.15f - 10.0f) * kRd);
  out = rho * 3.0f * kDrag * (w * w) * 100.0f / (kG * (2.0f * kIce));
  return out;
}

float hailreduction(float d, float& out) {
  out = RMISSD;
  if (!have_sounding()) return RMISSD;

  float dc = RMISSD;
  float td = RMISSD;
  dcape(dc, td);
  const int s = sfc();
  const float psfc = sndg_value(s, getParmIndex("PRES"));
  const float zsfc = sndg_value(s, getParmIndex("HGHT"));
  if (!qc(d) || d < 0.0f || !qc(td) || !qc(psfc) || !qc(zsfc)) return out;
  const float thm = thetaw(psfc, td, td);
  if (!qc(thm)) return out;

  // Melting level of the downdraft's saturated adiabat.
  float p = psfc;
  float t = 2.0f;
  while (t > 0.0f) {
    t = satlft(p, thm);
    if (!qc(t)) return out;
    p = p - 2.0f;
  }
  float ztop = i_hght(p, 0);
  if (!qc(ztop)) return out;
  float zbot = ztop - kLayer;

  float r = d / 2.0f;
  float dd = d;
  // A stone of no size stays so (its fall speed and radius would divide by 0).
  while (dd > 0.0f && zbot >= zsfc) {
    const float r2 = r + 0.1f;
    const float ptop = i_pres(ztop);
    const float pbot = i_pres(zbot);
    if (!qc(ptop) || !qc(pbot)) return out;
    const float pm = (ptop + pbot) / 2.0f;
    const float v = hailspeed(dd, ptop, thm);
    if (!qc(v) || v <= 0.0f) return out;
    const float secs = kLayer / v;
    const float t1 = satlft(ptop, thm);
    const float t2 = satlft(pbot, thm);
    if (!qc(t1) || !qc(t2)) return out;
    const float tm = (t1 + t2) / 2.0f;
    const float rho = 100.0f * pm / ((tm + 273.16f) * kRd) / 1000.0f;
    const float re = 2.0f * r * v * 100.0f * rho / 1.775e-4f;

    const double rd = r;
    const double ts = tm / (1.0 + (rd / (static_cast<double>(r2) - rd)) *
                                      (0.00147 / ((600.0 * 0.24 * 4.8e-7 + 6e-5) * 1.6)));
    const double m = (tm - ts) * 1.118e-4;
    const double dr = secs * (std::sqrt(static_cast<double>(re)) * 0.76 * m / (80.0 * 1.8)) / rd;
    dd = static_cast<float>(dd - 2.0 * dr);
    // Melted before the ground: nothing is left to fall on.
    const bool gone = !(dd > 0.0f) || !(static_cast<float>(rd - dr) > 0.0f);
    if (gone) dd = 0.0f;
    trace_printf("%.0fmb   %.0f m/s.  %.3f cm   %.1f cm\n", ptop, v, dr, dd);
    if (gone) break;

    ztop = zbot;
    zbot = zbot - kLayer;
    r = static_cast<float>(rd - dr);
  }
  out = dd;
  return dd;
}

float pinomoore() {
  float da = RMISSD;
  hailgrowth(da);
  trace_printf("Initial Hail Diameter (aloft)  = %.1f cm.\n", da);
  float out = RMISSD;
  return hailreduction(da, out);
}

}  // namespace broma
