// Layer winds of the current sounding: mean, storm-relative and shear
// vectors, helicity, the Corfidi MCS motions and the strongest wind.
#include "app/core/winds.h"

#include <cmath>

#include "app/core/effective.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/snapshot.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "common/missing.h"

namespace broma {

namespace {

// Missing when sfc() reports no surface level, so callers can pass the result on and let later
// checks reject it.
float surface_pressure(int pres_col) {
  const int s = sfc();
  return s >= 0 ? sndg_value(s, pres_col) : RMISSD;
}

// The pressure h metres above ground.

// i_wndu and i_wndv of one pressure.
bool wind_components(const PressureWinds& winds, float p, float& u, float& v) {
  float wdir, wspd;
  // u and v are written even when the result is false; wind_shear ignores the result and tests
  // them later.
  winds.at(p, wdir, wspd);
  u = ucomp(wdir, wspd);
  v = vcomp(wdir, wspd);
  return qc(u) && qc(v);
}

// wdir and wspd are left alone when a component is missing, so callers set them to missing
// beforehand.
void store(float& u, float& v, float& wdir, float& wspd, float su, float sv) {
  u = su;
  v = sv;
  if (qc(u) && qc(v)) {
    wdir = angle(u, v);
    wspd = speed(u, v);
  }
}

// Mean of (u - su, v - sv) over the layer: 21 samples, or the two bounds
// alone for a layer thinner than 20 mb; each weighted by its pressure or
// all alike.
bool layer_mean(float bottom, float top, bool weighted, float su, float sv, float& u, float& v) {
  // The snapshot is used without a check; both callers test have_sounding() first.
  const PressureWinds& winds = SoundingSnapshot::current()->winds();
  double sumu = 0.0, sumv = 0.0, sumw = 0.0;
  auto add = [&](float p) {
    float up, vp;
    // One missing sample fails the whole mean, so a layer with a gap gives no result rather than a
    // biased one.
    if (!wind_components(winds, p, up, vp)) return false;
    const double w = weighted ? static_cast<double>(p) : 1.0;
    sumu += static_cast<double>(up - su) * w;
    sumv += static_cast<double>(vp - sv) * w;
    sumw += w;
    return true;
  };
  const float step = (bottom - top) / 20.0f;
  // Written as a negation so that a NaN step, or a top with a higher pressure than the bottom,
  // also takes the two-bound path instead of the loop. 850 to 300 mb gives a step of 27.5 and
  // takes the loop.
  if (!(step >= 1.0f)) {
    if (!add(bottom) || !add(top)) return false;
  } else {
    // 21 samples when the arithmetic is exact; the cap only stops a step
    // that no longer moves a huge pressure.
    int samples = 0;
    for (float p = bottom; p >= top && samples < 64; p -= step, ++samples)
      if (!add(p)) return false;
  }
  // The weights can sum to 0 when they are pressures, as for a layer with both bounds at 0 mb.
  if (sumw == 0.0) return false;
  const double mu = sumu / sumw, mv = sumv / sumw;
  if (!std::isfinite(mu) || !std::isfinite(mv)) return false;
  u = static_cast<float>(mu);
  v = static_cast<float>(mv);
  return true;
}

void parcel_mean_wind(float& u, float& v, float& wdir, float& wspd, float bottom, float top, bool weighted) {
  u = v = wdir = wspd = RMISSD;
  if (!have_sounding()) return;
  // -1 in either bound asks for its default. The parcel is lifted only then, so explicit bounds
  // work without a defined parcel.
  if (bottom == -1.0f || top == -1.0f) {
    // The default layer is the current parcel's.
    if (!parcel_defined()) return;
    ParcelResult pcl;
    parcel(pcl, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
    // A parcel without a level of free convection or an equilibrium level falls back to 850 and
    // 200 mb, each bound on its own.
    if (bottom == -1.0f) bottom = qc(pcl.lfc_pres) ? pcl.lfc_pres : 850.0f;
    if (top == -1.0f) top = qc(pcl.el_pres) ? pcl.el_pres : 200.0f;
  }
  float mu, mv;
  if (layer_mean(bottom, top, weighted, 0.0f, 0.0f, mu, mv)) store(u, v, wdir, wspd, mu, mv);
}

// A pressure below 0 has no wind: move a negative top (which adding 50
// would never move when it is huge) to the first of its 50-mb steps that is
// not below 0 mb.
float first_step_from_zero(float p) {
  if (p >= 0.0f) return p;
  // fmod keeps the sign of p: -120 leaves -20, and adding 50 gives 30, the same value as stepping
  // through -70 and -20.
  const float r = std::fmod(p, 50.0f);
  return r < 0.0f ? r + 50.0f : r;
}

}  // namespace

// Pressure weights make the denser lower part of the layer count for more; mean_wind_npw counts
// every sample alike.
void mean_wind(float& u, float& v, float& wdir, float& wspd, float bottom, float top) {
  parcel_mean_wind(u, v, wdir, wspd, bottom, top, true);
}

void mean_wind_npw(float& u, float& v, float& wdir, float& wspd, float bottom, float top) {
  parcel_mean_wind(u, v, wdir, wspd, bottom, top, false);
}

void sr_wind(float& u, float& v, float& wdir, float& wspd, float bottom, float top, float stdir, float stspd) {
  u = v = wdir = wspd = RMISSD;
  if (!have_sounding()) return;
  const int pc = getParmIndex("PRES");
  if (pc < 0) return;
  if (bottom == -1.0f) bottom = surface_pressure(pc);
  if (top == -1.0f) top = pres_agl(3000.0f);
  // The storm's motion uses the wind's convention, the direction it comes from, so the same
  // functions split it and the components can be subtracted directly.
  const float su = ucomp(stdir, stspd), sv = vcomp(stdir, stspd);
  if (!qc(su) || !qc(sv)) return;
  float mu, mv;
  if (layer_mean(bottom, top, true, su, sv, mu, mv)) store(u, v, wdir, wspd, mu, mv);
}

void wind_shear(float& u, float& v, float& wdir, float& wspd, float bottom, float top) {
  u = v = wdir = wspd = RMISSD;
  if (!have_sounding()) return;
  const int pc = getParmIndex("PRES");
  if (pc < 0) return;
  const PressureWinds& winds = SoundingSnapshot::current()->winds();
  float ub = RMISSD, vb = RMISSD;
  if (bottom == -1.0f) {
    // The surface wind is taken as the mean of the lowest kilometre.
    bottom = surface_pressure(pc);
    float d, s;
    // The bounds passed here are pressures already worked out, so mean_wind does not need its
    // parcel defaults. d and s are not used.
    mean_wind(ub, vb, d, s, bottom, pres_agl(1000.0f));
  } else {
    wind_components(winds, bottom, ub, vb);
  }
  if (top == -1.0f) top = pres_agl(3000.0f);
  float ut, vt, u0, v0;
  // u0 and v0 serve only as a check: even when the lowest-kilometre mean stands for the bottom
  // wind, a missing wind at the bottom itself gives no shear.
  if (!wind_components(winds, top, ut, vt) || !wind_components(winds, bottom, u0, v0)) return;
  if (!qc(ub) || !qc(vb)) return;
  // Top minus bottom. A bottom wind of (0, 10) and a top wind of (40, 0) give (40, -10): about 41
  // kt from about 284 degrees.
  store(u, v, wdir, wspd, ut - ub, vt - vb);
}

float helicity(float& positive, float& negative, float bottom, float top, float stdir, float stspd) {
  positive = negative = RMISSD;
  if (!have_sounding() || numlvl < 1) return RMISSD;
  const int hc = getParmIndex("HGHT"), sc = getParmIndex("SPED"), dc = getParmIndex("DRCT");
  if (hc < 0 || sc < 0 || dc < 0) return RMISSD;
  if (!qc(stdir) || !qc(stspd)) return RMISSD;

  if (bottom == -1.0f || top == -1.0f) {
    // ze is the height of the pressure esfc returns. A default top lies 3000 m above it, not above
    // the ground, unless that height cannot be found.
    const float ze = i_hght(esfc(50.0f), 0);
    if (bottom == -1.0f) bottom = agl(ze);
    if (top == -1.0f) {
      top = qc(ze) ? agl(ze + 3000.0f) : RMISSD;
      if (!qc(top)) top = 3000.0f;
    }
  }
  const PressureWinds& winds = SoundingSnapshot::current()->winds();
  float ub, vb, ut, vt;
  if (!wind_components(winds, pres_agl(bottom), ub, vb) || !wind_components(winds, pres_agl(top), ut, vt))
    return RMISSD;

  const float su = ucomp(stdir, stspd), sv = vcomp(stdir, stspd);
  // Heights above ground of the levels; agl() with the surface found once.
  const float zsfc = msl(0.0f);
  if (!qc(zsfc)) return RMISSD;
  const int n = sndg_levels();
  auto level_agl = [&](int i) {
    const float z = sndg_value(i, hc);
    return qc(z) ? z - zsfc : RMISSD;
  };
  // The loops below narrow the levels to those strictly between the bounds. The bounds enter with
  // the winds found above, so a level exactly on one is skipped to avoid using it twice.
  int first = 0;
  while (first < n && !(qc(level_agl(first)) && level_agl(first) >= bottom)) ++first;
  if (first < n && level_agl(first) == bottom) ++first;
  int last = n - 1;
  while (last >= 0 && !(qc(level_agl(last)) && level_agl(last) <= top)) --last;
  if (last >= 0 && level_agl(last) == top) --last;

  float pos = 0.0f, neg = 0.0f;
  // Winds become m/s before they are multiplied, so the helicity is in m2/s2. sru1 and srv1 carry
  // the previous point from one term to the next, starting at the bottom bound.
  float sru1 = kt_to_mps(ub - su), srv1 = kt_to_mps(vb - sv);
  auto add = [&](float u2, float v2) {
    const float sru2 = kt_to_mps(u2 - su), srv2 = kt_to_mps(v2 - sv);
    // Positive where the storm-relative wind turns clockwise with height: from (0, 10) to (10, 0)
    // the term is 10 * 10 - 0 * 0 = 100.
    const float term = sru2 * srv1 - sru1 * srv2;
    if (term > 0.0f)
      pos += term;
    else
      neg += term;
    sru1 = sru2;
    srv1 = srv2;
  };
  for (int i = first; i <= last; ++i) {
    const float d = sndg_value(i, dc), s = sndg_value(i, sc);
    // A level without wind is passed over, and the next term then spans the gap from the last good
    // point.
    if (!qc(d) || !qc(s)) continue;
    add(ucomp(d, s), vcomp(d, s));
  }
  // Closes the path at the top bound. With no level between the bounds this is the only term.
  add(ut, vt);
  positive = pos;
  negative = neg;
  return pos + neg;
}

void corfidi_MCS_motion(float& fu, float& fv, float& fdir, float& fspd, float& bu, float& bv, float& bdir,
                        float& bspd) {
  fu = fv = fdir = fspd = bu = bv = bdir = bspd = RMISSD;
  if (!have_sounding()) return;
  const int pc = getParmIndex("PRES");
  if (pc < 0) return;
  float ucl, vcl, ull, vll, d, s;
  // Both bounds are given, so the parcel defaults are not used here.
  mean_wind_npw(ucl, vcl, d, s, 850.0f, 300.0f);
  mean_wind_npw(ull, vll, d, s, surface_pressure(pc), pres_agl(1500.0f));
  if (!qc(ucl) || !qc(vcl) || !qc(ull) || !qc(vll)) return;
  // Propagation is taken as opposite to the low-level wind. A cloud-layer wind of (40, 10) and a
  // low-level wind of (10, 20) give (30, -10) for b; adding the cloud-layer wind again gives (70,
  // 0) for f.
  const float uup = ucl - ull, vup = vcl - vll;
  store(bu, bv, bdir, bspd, uup, vup);
  store(fu, fv, fdir, fspd, ucl + uup, vcl + vup);
}

float max_wind(float& pres, float& wdir, float& wspd, float bottom, float top) {
  pres = wdir = wspd = RMISSD;
  if (!have_sounding()) return RMISSD;
  const int pc = getParmIndex("PRES"), dc = getParmIndex("DRCT"), sc = getParmIndex("SPED");
  if (pc < 0 || dc < 0 || sc < 0) return RMISSD;
  const float psfc = surface_pressure(pc);
  if (bottom == -1.0f) bottom = psfc;
  if (top == -1.0f) top = psfc - 300.0f;
  // The search below moves top by 50 mb until it reaches 1000, which minus infinity or NaN would
  // never do.
  if (!std::isfinite(top)) return RMISSD;

  const PressureWinds& winds = SoundingSnapshot::current()->winds();
  auto spd = [&](float p) {
    float d, s;
    winds.at(p, d, s);
    return s;
  };
  auto dir = [&](float p) {
    float d, s;
    winds.at(p, d, s);
    return d;
  };
  top = first_step_from_zero(top);
  // Brings the top down to the first step that has a speed. If 100 and 150 mb have none but 200 mb
  // does, the search covers the layer up to 200 mb.
  while (!qc(spd(top))) {
    top += 50.0f;
    if (top >= 1000.0f) return RMISSD;
  }
  if (!qc(dir(bottom))) bottom = psfc;

  // A missing speed at the bottom is -9999, so the first valid speed above replaces it.
  float best = spd(bottom), best_p = bottom;
  const int n = sndg_levels();
  auto lev_p = [&](int i) { return sndg_value(i, pc); };
  // As in helicity, only levels strictly between the bounds are scanned, since the bounds are
  // sampled on their own. The first level must also have a speed in its own column.
  int first = 0;
  while (first < n && !(qc(lev_p(first)) && lev_p(first) <= bottom && qc(sndg_value(first, sc)))) ++first;
  if (first < n && lev_p(first) == bottom) ++first;
  int last = n - 1;
  while (last >= 0 && !(qc(lev_p(last)) && lev_p(last) >= top)) --last;
  if (last >= 0 && lev_p(last) == top) --last;
  for (int i = first; i <= last; ++i) {
    const float p = lev_p(i);
    if (!qc(p)) continue;
    // Ties keep the lower level.
    const float s = spd(p);
    if (qc(s) && s > best) {
      best = s;
      best_p = p;
    }
  }
  // No validity test is needed here: the search for top ended only once its speed was valid.
  const float s = spd(top);
  if (s > best) {
    best = s;
    best_p = top;
  }
  pres = best_p;
  wspd = best;
  // The direction is read at the winning pressure, so speed and direction describe the same point.
  wdir = dir(best_p);
  return wspd;
}

}  // namespace broma
