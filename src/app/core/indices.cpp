// Single-value diagnostics of the current sounding: the stability and
// moisture indices, the temperature and wet-bulb levels, the bulk Richardson
// number and the convective temperature.
#include "app/core/indices.h"

#include <cmath>
#include <initializer_list>
#include <optional>

#include "app/core/layer_means.h"
#include "app/core/profile.h"
#include "app/core/snapshot.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "common/missing.h"

namespace broma {

namespace {

// A convective temperature that needs more lifts than this (over 50 C of
// warming) is no answer: CIN that never falls within the limit.
constexpr int kMaxConvectiveLifts = 100;

float surface_pressure(int pres_col) {
  const int s = sfc();
  return s >= 0 ? sndg_value(s, pres_col) : RMISSD;
}

bool all_valid(std::initializer_list<float> values) {
  for (const float v : values)
    if (!qc(v)) return false;
  return true;
}

// The pressure between level i - 1 and level i (linear in ln p) where a
// value that is v1 at p1 and vi at level i reaches v. None when the value
// below is unknown: the level is then the lowest one that has a value, and
// the crossing lies under it.
float crossing(float p1, double v1, float pi, double vi, double v) {
  if (!qc(static_cast<float>(v1)) || !qc(p1) || vi == v1) return RMISSD;
  const double p = p1 * std::exp((v - v1) / (vi - v1) * std::log(static_cast<double>(pi) / p1));
  return std::isfinite(p) ? static_cast<float>(p) : RMISSD;
}

// The value at lower minus that at upper, missing unless both are known:
// the indices that are one difference of a profile value.
float difference(float& out, float (*value)(float, int), float lower, float upper) {
  out = RMISSD;
  const float vl = value(lower, 0), vu = value(upper, 0);
  if (!all_valid({vl, vu})) return out;
  out = vl - vu;
  return out;
}

}  // namespace

float k_index(float& out) {
  out = RMISSD;
  const float t850 = i_temp(850.0f, 0), t700 = i_temp(700.0f, 0), t500 = i_temp(500.0f, 0);
  const float d850 = i_dwpt(850.0f, 0), d700 = i_dwpt(700.0f, 0);
  if (!all_valid({t850, t700, t500, d850, d700})) return out;
  out = t850 - t500 + d850 - (t700 - d700);
  return out;
}

float t_totals(float& out, float& cross, float& vertical) {
  out = cross = vertical = RMISSD;
  const float t850 = i_temp(850.0f, 0), t500 = i_temp(500.0f, 0), d850 = i_dwpt(850.0f, 0);
  if (!all_valid({t850, t500, d850})) return out;
  vertical = t850 - t500;
  cross = d850 - t500;
  out = cross + vertical;
  return out;
}

float delta_t(float& out) { return difference(out, i_temp, 700.0f, 500.0f); }

float vert_tot(float& out) { return difference(out, i_vtmp, 850.0f, 500.0f); }

float lapse_rate(float& out, float lower, float upper) {
  out = RMISSD;
  const float tvl = i_vtmp(lower, 0), tvu = i_vtmp(upper, 0);
  const float zl = i_hght(lower, 0), zu = i_hght(upper, 0);
  // Without both heights, or with no depth between them, there is no rate.
  if (!all_valid({tvl, tvu, zl, zu}) || zu == zl) return out;
  out = -1000.0f * (tvu - tvl) / (zu - zl);
  return out;
}

float ehi(float cape, float helicity) {
  if (!qc(cape) || !qc(helicity)) return RMISSD;
  return cape * helicity / 160000.0f;
}

float precip_water(float& out, float bottom, float top) {
  out = RMISSD;
  if (!have_sounding() || sndg_levels() < 1 || bottom == RMISSD) return out;
  const int pc = getParmIndex("PRES"), dc = getParmIndex("DWPT");
  if (pc < 0 || dc < 0) return out;
  const PressureColumns& env = SoundingSnapshot::current()->env();
  const float psfc = surface_pressure(pc);
  if (bottom == -1.0f) bottom = psfc;
  if (top == -1.0f) top = 400.0f;
  // A missing top has nowhere to climb from.
  if (!qc(top)) return out;
  while (!qc(env.dwpt(top)) && top < 800.0f) top += 50.0f;
  if (top > bottom) return out;
  if (!qc(env.temp(bottom))) bottom = psfc;
  // The surface may lie above the top after all.
  if (!qc(bottom) || top > bottom) return out;

  const int n = sndg_levels();
  auto lev_p = [&](int i) { return sndg_value(i, pc); };
  auto lev_d = [&](int i) { return sndg_value(i, dc); };
  int first = 0;
  while (first < n && !(qc(lev_p(first)) && lev_p(first) <= bottom)) ++first;
  while (first < n && !qc(lev_d(first))) ++first;
  if (first >= n) return out;
  if (lev_p(first) == bottom) ++first;
  int last = n - 1;
  while (last >= 0 && !(qc(lev_p(last)) && lev_p(last) >= top)) --last;
  if (last < 0) return out;
  if (lev_p(last) == top) --last;

  // The mixing ratio at both ends of the layer must be known.
  float pp = bottom, wp = mixratio(bottom, env.dwpt(bottom));
  const float wtop = mixratio(top, env.dwpt(top));
  if (!qc(wp) || !qc(wtop)) return out;
  float sum = 0.0f;
  for (int i = first; i <= last; ++i) {
    const float p = lev_p(i), d = lev_d(i);
    if (!qc(p) || !qc(d)) continue;
    const float w = mixratio(p, d);
    sum += (pp - p) * (wp + w) / 2.0f;
    pp = p;
    wp = w;
  }
  sum += (pp - top) * (wp + wtop) / 2.0f;
  // A level at 0 mb has no mixing ratio to add.
  out = finite_or_missing(sum * 0.00040173f);
  return out;
}

float temp_lvl(float& result, float t) {
  result = RMISSD;
  if (!have_sounding()) return result;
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
  result = RMISSD;
  if (!have_sounding()) return result;
  const int tc = getParmIndex("TEMP"), dc = getParmIndex("DWPT"), pc = getParmIndex("PRES");
  if (tc < 0 || dc < 0 || pc < 0) return result;
  const int n = sndg_levels();
  int i = 0;
  float wi = RMISSD;
  for (; i < n; ++i) {
    const float p = sndg_value(i, pc), ti = sndg_value(i, tc), di = sndg_value(i, dc);
    if (!qc(p) || !qc(ti) || !qc(di)) continue;
    wi = wetbulb(p, ti, di);
    if (qc(wi) && wi < t) break;
  }
  if (i >= n || i == 0) return result;
  const float p1 = sndg_value(i - 1, pc);
  const float w1 = qc(p1) ? wetbulb(p1, i_temp(p1, 0), i_dwpt(p1, 0)) : RMISSD;
  result = crossing(p1, w1, sndg_value(i, pc), wi, t);
  return result;
}

float top_moistlyr(float& out) {
  out = RMISSD;
  if (!have_sounding()) return out;
  const int pc = getParmIndex("PRES"), tc = getParmIndex("TEMP"), dc = getParmIndex("DWPT");
  if (pc < 0 || tc < 0 || dc < 0) return out;
  const PressureColumns& env = SoundingSnapshot::current()->env();
  const int s = sfc();
  float pp = sndg_value(s, pc);
  float wp = mixratio(pp, sndg_value(s, dc));
  float wm = wp;
  float zm = env.hght(pp);
  if (!qc(wp) || !qc(zm)) return out;
  const int n = sndg_levels();
  for (int i = s + 1; i < n; ++i) {
    const float p = sndg_value(i, pc), d = sndg_value(i, dc);
    if (!qc(d) || !qc(sndg_value(i, tc)) || !qc(p)) continue;
    const float z = env.hght(p);
    if (!qc(z)) continue;
    const float w = mixratio(p, d);
    const float m = (wp + w) / 2.0f;
    const float h = (z + env.hght(pp)) / 2.0f;
    float dz = h - zm;
    if (dz == 0.0f) dz = 0.001f;
    const float g = (m - wm) / dz;
    if (static_cast<double>(g) < -0.01 && i > s + 1 && p >= 500.0f) {
      out = pp;
      return out;
    }
    pp = p;
    wp = w;
    wm = m;
    zm = h;
  }
  return out;
}

namespace {

// The shear term (m2/s2) of the bulk Richardson number: half the square of
// the difference between the mean winds of the lowest 6 km and 500 m of the
// parcel's layers; none where a wind is missing or the term is 0. Surface
// kinds take their layers from the ground, the others from 500 m below
// where the parcel starts.
std::optional<float> brn_shear_term(bool from_ground, float lpl_pres) {
  const int s = sfc();
  const float psfc = s >= 0 ? sndg_value(s, getParmIndex("PRES")) : RMISSD;
  float base, top;
  if (from_ground) {
    base = psfc;
    top = pres_agl(6000.0f);
  } else {
    const float z = i_hght(lpl_pres, 0);
    base = qc(z) ? i_pres(z - 500.0f) : RMISSD;
    if (!qc(base)) base = psfc;
    const float zb = i_hght(base, 0);
    top = qc(zb) ? i_pres(zb + 6000.0f) : RMISSD;
  }
  const float zb = i_hght(base, 0);
  const float low_top = qc(zb) ? i_pres(zb + 500.0f) : RMISSD;
  float u1, v1, d1, s1, u2, v2, d2, s2;
  mean_wind(u1, v1, d1, s1, base, low_top);
  mean_wind(u2, v2, d2, s2, base, top);
  if (!qc(u1) || !qc(u2) || !qc(v1) || !qc(v2)) return std::nullopt;
  const double du = static_cast<double>(u2) - u1, dv = static_cast<double>(v2) - v1;
  const double shear = 0.51479 * std::sqrt(du * du + dv * dv);
  const float term = static_cast<float>(shear * shear / 2.0);
  if (term == 0.0f) return std::nullopt;
  return term;
}

struct ShearKey {
  bool from_ground;
  float lpl_pres;
  bool operator==(const ShearKey& o) const { return from_ground == o.from_ground && same_bits(lpl_pres, o.lpl_pres); }
};

StateMemo<ShearKey, std::optional<float>, 8> shear_terms;

}  // namespace

float bulk_rich(float& out, ParcelResult pcl) {
  out = RMISSD;
  if (!have_sounding() || getParmIndex("PRES") < 0 || !parcel_defined()) return RMISSD;
  const SoundingSnapshot& snap = *SoundingSnapshot::current();
  const bool from_ground = lplvals.type >= 1 && lplvals.type <= 3;
  // Surface kinds share one term.
  const ShearKey key{from_ground, from_ground ? 0.0f : pcl.lpl_pres};
  const std::optional<float>* term = shear_terms.find(snap, key);
  if (!term) term = &shear_terms.put(snap, key, brn_shear_term(from_ground, pcl.lpl_pres));
  // No shear: the number has no finite value.
  if (!qc(pcl.cape) || !*term) return RMISSD;
  out = **term;
  return static_cast<float>(pcl.cape / static_cast<double>(**term));
}

float cnvtv_temp(float& out, float limit) {
  out = RMISSD;
  if (!have_sounding()) return out;
  const int pc = getParmIndex("PRES"), tc = getParmIndex("TEMP");
  if (pc < 0 || tc < 0 || std::isnan(limit)) return out;
  if (std::trunc(limit) == -1.0f) limit = -1.0f;

  float w;
  mean_mixratio(w, -1.0f, -1.0f);
  const int s = sfc();
  const float ps = sndg_value(s, pc), ts = sndg_value(s, tc);
  const float td = temp_at_mixrat(w, ps);
  if (!all_valid({ps, ts, td})) return out;

  ParcelResult pcl;
  parcel(pcl, -1.0f, -1.0f, ps, ts + 25.0f, td);
  if (pcl.cape == 0.0f || pcl.cin < limit) return out;

  // A parcel without CAPE is as good as fully capped.
  float cin = RMISSD;
  auto lift = [&](float t) {
    const float cape = parcel(pcl, -1.0f, -1.0f, ps, t, td);
    if (!qc(cape)) return false;
    cin = cape == 0.0f ? -999.0f : pcl.cin;
    return true;
  };
  float t = td > ts ? td + 4.0f : ts;
  if (!lift(t)) return out;
  for (int lifts = 1; cin < limit; ++lifts) {
    if (lifts >= kMaxConvectiveLifts) return out;
    t += cin < -100.0f ? 2.0f : 0.5f;
    if (!lift(t)) return out;
  }
  out = t;
  return out;
}

float old_cnvtv_temp(float& out) {
  out = RMISSD;
  if (!have_sounding() || sndg_levels() < 1) return out;
  const int pc = getParmIndex("PRES");
  if (pc < 0) return out;
  float w;
  mean_mixratio(w, -1.0f, -1.0f);
  const float ps = surface_pressure(pc);
  if (!qc(w) || !qc(ps) || !(ps > 0.0f)) return out;
  const float ptop = top_pres();
  const PressureColumns& env = SoundingSnapshot::current()->env();
  for (float p = ps; p > ptop && p > 0.0f; p -= 5.0f) {
    const float t = env.temp(p), tw = temp_at_mixrat(w, p);
    if (qc(t) && qc(tw) && t <= tw) {
      out = static_cast<float>((t + 273.15) * std::pow(static_cast<double>(ps) / p, 0.28571428) - 273.15);
      return out;
    }
  }
  return out;
}

float sweat_index(float& out) {
  out = RMISSD;
  float tt, cross, vertical;
  t_totals(tt, cross, vertical);
  const float d850 = i_dwpt(850.0f, 0);
  const float v850 = i_wspd(850.0f, 0), v500 = i_wspd(500.0f, 0);
  const float dir850 = i_wdir(850.0f, 0), dir500 = i_wdir(500.0f, 0);
  if (!all_valid({d850, tt, v850, v500, dir850, dir500})) return out;
  double sweat = 0.0;
  if (d850 > 0.0f) sweat += 12.0 * d850;
  if (tt > 49.0f) sweat += 20.0 * (static_cast<double>(tt) - 49.0);
  sweat += 2.0 * v850 + v500;
  double s = 0.0;
  if (dir850 >= 130.0f && dir850 <= 250.0f && dir500 >= 210.0f && dir500 <= 310.0f && dir500 > dir850)
    s = std::sin((static_cast<double>(dir500) - dir850) * 0.0174532925);
  if (s > 0.0) sweat += 125.0 * (s + 0.2);
  out = static_cast<float>(sweat);
  return out;
}

float ThetaE_diff(float& out) {
  out = RMISSD;
  if (!have_sounding()) return RMISSD;
  const int pc = getParmIndex("PRES"), tc = getParmIndex("TEMP"), dc = getParmIndex("DWPT");
  if (pc < 0 || tc < 0 || dc < 0) return RMISSD;
  float hi = -999.0f, lo = 999.0f;
  const int n = sndg_levels();
  for (int i = sfc() + 1; i < n; ++i) {
    const float p = sndg_value(i, pc), t = sndg_value(i, tc), d = sndg_value(i, dc);
    if (!qc(d) || !qc(t) || !qc(p)) continue;
    const float te = thetae(p, t, d);
    if (!qc(te)) continue;
    if (te > hi) hi = te;
    if (te < lo) lo = te;
    if (p < 500.0f) break;
  }
  return hi - lo;
}

float Rogash_QPF(float& out) {
  out = RMISSD;
  if (!have_sounding() || getParmIndex("PRES") < 0) return out;
  float p;
  unstbl_lvl(p, -1.0f, -1.0f);
  ParcelResult pcl;
  const float cape = parcel(pcl, -1.0f, -1.0f, p, i_temp(p, 0), i_dwpt(p, 0));
  // A lift that failed says nothing about rain.
  if (!qc(cape)) return out;
  if (cape <= 0.0f) {
    out = 0.0f;
    return out;
  }
  const double updraft = 0.25 * std::sqrt(2.0 * cape);
  float pw;
  precip_water(pw, -1.0f, pcl.lfc_pres);
  const float zel = i_hght(pcl.el_pres, 0), zlfc = i_hght(pcl.lfc_pres, 0);
  if (!all_valid({pw, zel, zlfc}) || zel == zlfc) return out;
  out = static_cast<float>(updraft * pw / (static_cast<double>(zel) - zlfc) * 3600.0);
  return out;
}

}  // namespace broma

float old_cnvtv_temp(float* out) {
  float result;
  broma::old_cnvtv_temp(result);
  if (out) *out = result;
  return result;
}
