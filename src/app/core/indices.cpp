#include "app/core/indices.h"

#include <cmath>

#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"

namespace broma {

namespace {

constexpr float kMissing = -9999.0f;

// The pressure between level i - 1 and level i (linear in ln p) where a
// value that is v1 at p1 and vi at level i reaches v. None when the value
// below is unknown: the level is then the lowest one that has a value, and
// the crossing lies under it.
float crossing(float p1, double v1, float pi, double vi, double v) {
  if (!qc(static_cast<float>(v1)) || !qc(p1) || vi == v1) return kMissing;
  const double p = p1 * std::exp((v - v1) / (vi - v1) * std::log(static_cast<double>(pi) / p1));
  return std::isfinite(p) ? static_cast<float>(p) : kMissing;
}

}  // namespace

float temp_lvl(float& result, float t) {
  result = kMissing;
  if (!globalsndg || !sndg) return result;
  const int tc = getParmIndex("TEMP"), pc = getParmIndex("PRES");
  if (tc < 0 || pc < 0) return result;
  const int n = sndg_levels();
  int i = 0;
  for (; i < n; ++i) {
    const float ti = sndg_value(i, tc);
    if (qc(ti) && qc(sndg_value(i, pc)) && ti <= t) break;
  }
  if (i >= n || i == 0) return result;
  const float pi = sndg_value(i, pc), ti = sndg_value(i, tc);
  if (ti == t) {
    result = pi;
    return result;
  }
  const float p1 = sndg_value(i - 1, pc);
  result = crossing(p1, i_temp(p1, 0), pi, ti, t);
  return result;
}

float wb_lvl(float& result, float t) {
  result = kMissing;
  if (!globalsndg || !sndg) return result;
  const int tc = getParmIndex("TEMP"), dc = getParmIndex("DWPT"), pc = getParmIndex("PRES");
  if (tc < 0 || dc < 0 || pc < 0) return result;
  const int n = sndg_levels();
  int i = 0;
  float wi = kMissing;
  for (; i < n; ++i) {
    const float p = sndg_value(i, pc), ti = sndg_value(i, tc), di = sndg_value(i, dc);
    if (!qc(p) || !qc(ti) || !qc(di)) continue;
    wi = wetbulb(p, ti, di);
    if (qc(wi) && wi < t) break;
  }
  if (i >= n || i == 0) return result;
  const float p1 = sndg_value(i - 1, pc);
  const float w1 = qc(p1) ? wetbulb(p1, i_temp(p1, 0), i_dwpt(p1, 0)) : kMissing;
  result = crossing(p1, w1, sndg_value(i, pc), wi, t);
  return result;
}

float bulk_rich(float& out, ParcelResult pcl) {
  out = kMissing;
  if (!globalsndg || !sndg || getParmIndex("PRES") < 0 || !parcel_defined()) return kMissing;
  const int s = sfc();
  const float psfc = s >= 0 ? sndg_value(s, getParmIndex("PRES")) : kMissing;
  float base, top;
  if (lplvals.type >= 1 && lplvals.type <= 3) {
    base = psfc;
    top = i_pres(msl(6000.0f));
  } else {
    // Elevated parcels: the layers start 500 m below where the parcel does.
    const float z = i_hght(pcl.lpl_pres, 0);
    base = qc(z) ? i_pres(z - 500.0f) : kMissing;
    if (!qc(base)) base = psfc;
    const float zb = i_hght(base, 0);
    top = qc(zb) ? i_pres(zb + 6000.0f) : kMissing;
  }
  const float zb = i_hght(base, 0);
  const float low_top = qc(zb) ? i_pres(zb + 500.0f) : kMissing;
  float u1, v1, d1, s1, u2, v2, d2, s2;
  mean_wind(u1, v1, d1, s1, base, low_top);
  mean_wind(u2, v2, d2, s2, base, top);
  if (!qc(pcl.cape) || !qc(u1) || !qc(u2) || !qc(v1) || !qc(v2)) return kMissing;
  const double du = static_cast<double>(u2) - u1, dv = static_cast<double>(v2) - v1;
  const double shear = 0.51479 * std::sqrt(du * du + dv * dv);
  const float term = static_cast<float>(shear * shear / 2.0);
  // No shear: the number has no finite value.
  if (term == 0.0f) return kMissing;
  out = term;
  return static_cast<float>(pcl.cape / static_cast<double>(term));
}

}  // namespace broma
