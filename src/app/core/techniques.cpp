// Downdraft CAPE and the forecasting techniques of the current sounding:
// temperature advection, MCS maintenance, boundary-layer top, fire weather,
// wind gusts, the uncapped CAPE and the level finders.
#include "app/core/techniques.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "app/core/effective.h"
#include "app/core/indices.h"
#include "app/core/layer_means.h"
#include "app/core/parcel.h"
#include "app/core/parcel_detail.h"
#include "app/core/profile.h"
#include "app/core/snapshot.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "common/fmath.h"
#include "common/missing.h"

namespace broma {

float dcape_entrain = 0.0f;

namespace {

constexpr double kRadians = 0.0174532925;

bool have_columns(std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (getParmIndex(name) < 0) return false;
  return true;
}

bool all_valid(std::initializer_list<float> values) {
  for (const float v : values)
    if (!qc(v)) return false;
  return true;
}

float surface_pressure() { return sndg_value(sfc(), getParmIndex("PRES")); }

// The pressure h metres above ground.

// A factor that applies above a threshold; the last one that applies wins.
struct Step {
  float above, factor;
};
constexpr Step kThetaeSteps[] = {{3.0f, 0.7f}, {7.0f, 1.0f}, {10.0f, 1.5f}, {14.0f, 2.0f}, {17.0f, 3.0f}, {20.0f, 5.0f}};
constexpr Step kShearSteps[] = {{6.0f, 0.5f}, {9.0f, 1.0f}, {14.0f, 2.0f}, {18.0f, 3.0f}, {21.0f, 3.0f}, {22.0f, 5.0f}};

// Speed of the wind difference between two pressures.
float shear_speed(float bottom, float top) {
  float u, v, d, s;
  wind_shear(u, v, d, s, bottom, top);
  return s;
}

}  // namespace

void setdcape_entrain(float rate) { dcape_entrain = rate; }

float getdcape_entrain() { return dcape_entrain; }

void reset_techniques_state() { dcape_entrain = 0.0f; }

namespace {

// The source of the downdraft: the middle of the 100-mb layer of lowest
// mean theta-e whose bottom lies within the lowest 400 mb, at least 100 mb
// above the bottom of the data; -999 when no layer qualifies. The layers
// overlap: each level's theta-e is found once.
float find_downdraft_source(const SoundingSnapshot& snap, float ps) {
  const PressureColumns& env = snap.env();
  const SndgColumns& c = env.columns();
  const float plimit = ps - 400.0f;
  int k = snap.last_at_or_below(plimit);
  if (k >= 0 && snap.level(k).p == plimit) --k;
  float lowest = 1000.0f, source = -999.0f;
  std::vector<float> level_thetae;
  for (int i = 0; i < k; ++i) {
    const float p = snap.level(i).p;
    if (!qc(p) || !qc(sndg_value(i, c.dwpt)) || !qc(env.temp(p + 100.0f))) continue;
    float m;
    Mean_thetae(m, p, p - 100.0f, level_thetae);
    if (qc(m) && m < lowest) {
      lowest = m;
      source = p - 50.0f;
    }
  }
  return source;
}

struct NoKey {
  bool operator==(const NoKey&) const { return true; }
};
// Once for each state of the sounding: the downdraft of every rate and the
// skew-T's traces start there.
StateMemo<NoKey, float, 1> downdraft_sources;

float downdraft_source(const SoundingSnapshot& snap, float ps) {
  if (const float* kept = downdraft_sources.find(snap, NoKey{})) return *kept;
  return downdraft_sources.put(snap, NoKey{}, find_downdraft_source(snap, ps));
}

struct Downdraft {
  bool found = false;
  float cape = RMISSD;
  float surface_temp = RMISSD;
  float source = RMISSD;
};

// The saturated parcel sinks from the source to the surface level, pulled
// toward the environment's temperature by the entrainment of each layer.
Downdraft descend(const SoundingSnapshot& snap, float source, float entrain) {
  const PressureColumns& env = snap.env();
  const SndgColumns& c = env.columns();
  int start = snap.last_at_or_below(source);
  if (start >= 0 && snap.level(start).p == source) --start;

  float t = wetbulb(source, env.temp(source), env.dwpt(source));
  float prev_te = env.temp(source), prev_z = env.hght(source);
  LiftPressure prev_lift = lift_pressure(source);
  if (!qc(t) || !qc(prev_z)) return {};
  float sum = 0.0f;
  for (int i = start; i >= snap.surface(); --i) {
    const float p = snap.level(i).p, te = sndg_value(i, c.temp);
    // The parcel sinks through a level without a pressure or a temperature
    // as if it were not there: there is nothing to mix in or compare with.
    // A level without a height takes the height of its pressure.
    if (!qc(p) || !(p > 0.0f) || !qc(te)) continue;
    float z = sndg_value(i, c.hght);
    if (!qc(z)) z = env.hght(p);
    if (!qc(z)) continue;

    // wetlift from the last point to p, with the powers of the levels'
    // pressures.
    const LiftPressure& lift = snap.level(i).lift;
    const float thm = wetlift_thm(prev_lift, t);
    float tp = satlft(lift, thm, wobf(thm));
    const float e = (prev_z - z) / 1000.0f * entrain;
    tp = tp + (te - tp) * e;
    if (qc(prev_te)) {
      const float bp = static_cast<float>((t - prev_te) / (prev_te + 273.15));
      const float b = static_cast<float>((tp - te) / (te + 273.15));
      sum = static_cast<float>(sum + (z - prev_z) * ((bp + b) * 9.8 / 2.0));
    }
    t = tp;
    prev_lift = lift;
    prev_te = te;
    prev_z = z;
  }
  return {true, sum, t, source};
}

struct RateKey {
  float rate;
  bool operator==(const RateKey& o) const { return same_bits(rate, o.rate); }
};

// Downdrafts are asked for with one or two rates per sounding.
StateMemo<RateKey, Downdraft, 2> downdrafts;

}  // namespace

float downdraft_source(float& out) {
  out = RMISSD;
  if (!have_sounding() || sndg_levels() < 1) return out;
  const SoundingSnapshot& snap = *SoundingSnapshot::current();
  const float ps = snap.surface_pressure();
  if (!snap.env().complete() || !qc(ps)) return out;
  const float from = downdraft_source(snap, ps);
  if (from != -999.0f) out = from;
  return out;
}

float dcape(float& out, float& downtemp) {
  float source;
  return dcape(out, downtemp, source);
}

float dcape(float& out, float& downtemp, float& source) {
  if (!have_sounding() || sndg_levels() < 1) return RMISSD;
  out = RMISSD;
  downtemp = RMISSD;
  source = RMISSD;
  const SoundingSnapshot& snap = *SoundingSnapshot::current();
  if (!snap.env().complete()) return RMISSD;
  if (std::trunc(dcape_entrain) == -1.0f) dcape_entrain = 0.0f;
  // An infinite or NaN rate leaves no temperature of the descent a number.
  if (!std::isfinite(dcape_entrain)) return RMISSD;
  const float ps = snap.surface_pressure();
  if (!qc(ps)) return RMISSD;

  const RateKey key{dcape_entrain};
  const Downdraft* d = downdrafts.find(snap, key);
  if (!d) {
    const float from = downdraft_source(snap, ps);
    d = &downdrafts.put(snap, key, from == -999.0f ? Downdraft{} : descend(snap, from, dcape_entrain));
  }
  if (!d->found) return RMISSD;
  downtemp = d->surface_temp;
  source = d->source;
  out = d->cape;
  return out;
}

float advection_layer(float& out, float bottom, float top) {
  out = RMISSD;
  if (!have_sounding() || !have_columns({"PRES", "TEMP", "SPED", "DRCT"})) return out;
  float u, v, wdir, wspd;
  mean_wind(u, v, wdir, wspd, bottom, top);
  if (!qc(wdir)) return out;
  float tmean;
  mean_temp(tmean, bottom, top);
  const float tm = tmean + 273.15f;
  if (!qc(tm)) return out;
  float su, sv, sdir, sspd;
  wind_shear(su, sv, sdir, sspd, bottom, top);
  if (!qc(sdir)) return out;
  const float ztop = i_hght(top, 0), zbot = i_hght(bottom, 0);
  // Both heights must be known, and a layer of no depth has no thermal wind.
  if (!qc(ztop) || !qc(zbot)) return out;
  const float dz = ztop - zbot;
  if (!qc(dz) || dz == 0.0f) return out;
  const double um = kt_to_mps(u), vm = kt_to_mps(v);
  const double ush = kt_to_mps(su), vsh = kt_to_mps(sv);
  out = static_cast<float>(tm * 4.077472e-05 * (vm * ush / dz - um * vsh / dz) * 3600.0);
  return out;
}

float coniglio1() {
  if (!have_sounding() || !have_columns({"PRES", "HGHT", "TEMP", "DWPT"})) return RMISSD;
  float lr;
  lapse_rate(lr, pres_agl(3000.0f), pres_agl(8000.0f));
  float u, v, d, s;
  mean_wind(u, v, d, s, pres_agl(3000.0f), pres_agl(12000.0f));
  const float mw = kt_to_mps(s);

  float p;
  unstbl_lvl(p, -1.0f, surface_pressure() - 300.0f);
  ParcelResult pcl;
  const float cape = parcel(pcl, -1.0f, -1.0f, p, i_temp(p, 0), i_dwpt(p, 0));

  // The strongest deep-layer shear of 27 layers.
  float most = 0.0f;
  bool any = false;
  for (const float zb : {0.0f, 500.0f, 1000.0f}) {
    const float pb = pres_agl(zb);
    for (float zt = 6000.0f; zt <= 10000.0f; zt += 500.0f) {
      const float m = shear_speed(pb, pres_agl(zt));
      if (!qc(m)) continue;
      any = true;
      most = std::max(most, m);
    }
  }
  if (!any || !all_valid({lr, mw, cape})) return RMISSD;
  const float shear = kt_to_mps(most);
  const float x = 13.0f - 0.0459f * shear - 1.16f * lr - 0.000617f * cape - 0.17f * mw;
  return static_cast<float>(1.0 / (1.0 + std::exp(static_cast<double>(x))));
}

float pbl_top(float& out) {
  out = RMISSD;
  if (!have_sounding() || !have_columns({"PRES", "TEMP", "DWPT"})) return out;
  const int pc = getParmIndex("PRES"), tc = getParmIndex("TEMP"), dc = getParmIndex("DWPT");
  auto theta_v = [&](int i) {
    const float p = sndg_value(i, pc);
    return theta(p, virtemp(p, sndg_value(i, tc), sndg_value(i, dc)), 1000.0f);
  };
  const int s = sfc(), n = sndg_levels();
  const float surface = theta_v(s);
  if (!qc(surface)) return out;
  // Levels without a value neither end the layer nor become its top.
  int below = s;
  for (int i = s; i < n; ++i) {
    const float th = theta_v(i);
    if (!qc(th)) continue;
    if (static_cast<double>(th) > static_cast<double>(surface) + 0.5) {
      out = sndg_value(below, pc);
      return out;
    }
    below = i;
  }
  return out;
}

float fosberg(float& out) {
  out = RMISSD;
  if (!have_sounding() || !have_columns({"PRES", "TEMP", "DWPT", "SPED"})) return out;
  const int s = sfc();
  const float t = ctof(sndg_value(s, getParmIndex("TEMP")));
  const float wind = sndg_value(s, getParmIndex("SPED"));
  float h;
  relh(h, -1.0f);
  if (!all_valid({t, wind, h})) return out;
  const float u = wind * 1.1516f;

  // Equilibrium moisture content of fine fuel.
  float m;
  if (h <= 10.0f)
    m = static_cast<float>(0.03229 + 0.281073 * h - 0.000578 * h * t);
  else if (h <= 50.0f)
    m = static_cast<float>(2.22749 + 0.160107 * h - 0.014784 * t);
  else
    m = static_cast<float>(21.0606 + 0.005565 * h * h - 0.00035 * h * t - 0.483199 * h);
  const float x = m / 30.0f;
  const float eta = static_cast<float>(1.0 - 2.0 * x + 1.5 * x * x - 0.5 * x * x * x);
  out = static_cast<float>(eta * std::sqrt(1.0 + static_cast<double>(u) * u) / 0.3002);
  return out;
}

void blep_technique(float& gust1, float& gust2) {
  gust1 = RMISSD;
  gust2 = RMISSD;
  if (!have_sounding() || !have_columns({"PRES", "HGHT", "TEMP", "DWPT", "DRCT", "SPED"})) return;
  const int s = sfc();
  const float ps = sndg_value(s, getParmIndex("PRES"));
  const float ts = sndg_value(s, getParmIndex("TEMP")), tds = sndg_value(s, getParmIndex("DWPT"));
  const float sfc_wind = sndg_value(s, getParmIndex("SPED"));

  // The parcel of the lowest 50 mb, mixed.
  float th, w;
  mean_theta(th, -1.0f, ps - 50.0f);
  mean_mixratio(w, -1.0f, ps - 50.0f);
  ParcelResult pcl;
  const float cape = parcel(pcl, -1.0f, -1.0f, ps, theta(1000.0f, th, ps), temp_at_mixrat(w, ps));
  const float pl = pcl.lcl_pres;
  if (!all_valid({cape, pl, sfc_wind})) return;

  const float tl = i_temp(pl, 0), tdl = i_dwpt(pl, 0), t7 = i_temp(700.0f, 0), td7 = i_dwpt(700.0f, 0);
  const float spd_l = i_wspd(pl, 0), spd7 = i_wspd(700.0f, 0);
  const float dir_l = i_wdir(pl, 0), dir7 = i_wdir(700.0f, 0);
  const float de = thetae(ps, ts, tds) - thetae(pl, tl, tdl);
  float lr;
  lapse_rate(lr, pl, 500.0f);
  const float h = mtof(hght_agl(pl));
  const float shear = shear_speed(ps, pl);
  if (!all_valid({tl, tdl, t7, td7, spd_l, spd7, dir_l, dir7, de, lr, h, shear})) return;

  const float a_gust = 1.5f * sfc_wind;
  const float f = std::clamp(de / 18.0f, 0.0f, 1.0f);
  const float b_gust = static_cast<float>(
      f * (spd_l + spd7) / 2.0f * std::fabs(std::cos(std::fabs(static_cast<double>(dir7) - dir_l) * kRadians)));

  float wmax = fsqrt(cape);
  if (lr <= 6.5f) wmax *= 0.8f;
  if (((tl - tdl) + (t7 - td7)) / 2.0f >= 10.0f) wmax *= 1.1f;

  float fa = 0.75f;
  if (h < 2000.0f) fa = 0.5f;
  if (h > 3000.0f) fa = 1.0f;
  const float x = fa * wmax;
  float fb = 0.7f;
  if (x < 58.0f) fb = 0.8f;
  if (x < 50.0f) fb = 0.9f;
  if (x < 40.0f) fb = 1.0f;
  const float y = x * fb;
  float fc = 0.3f;
  for (const Step& step : kThetaeSteps)
    if (de > step.above) fc = step.factor;
  const float z = y * fc;
  float fd = 0.67f;
  if (h > 2000.0f) fd = 0.75f;
  if (h > 3000.0f) fd = 1.0f;
  const float q = z * fd;
  float fe = 0.0f;
  for (const Step& step : kShearSteps)
    if (shear > step.above) fe = step.factor;

  gust1 = a_gust + b_gust + z;
  gust2 = a_gust + b_gust + (de / 10.0f) * q * fe;
}

float uncapped_cape(float& out, float& pres, float limit) {
  out = RMISSD;
  pres = RMISSD;
  if (!have_sounding() || !have_columns({"PRES", "TEMP", "DWPT"})) return out;
  const SoundingSnapshot& s = *SoundingSnapshot::current();
  std::vector<int> levels;
  for (int i = 1; i < s.levels(); ++i) {
    const SoundingSnapshot::Level& l = s.level(i);
    // A level without a pressure lies nowhere; it neither counts nor ends the search.
    if (!qc(l.p)) continue;
    if (!(l.p > 500.0f)) break;
    // Only a nearly saturated level is worth lifting.
    if (qc(l.t) && qc(l.td) && l.t - l.td <= 5.0f) levels.push_back(i);
  }
  // The parcels are lifted together; the first of the largest CAPE wins.
  const std::vector<float> capes = parcel_detail::uncapped_capes(s, levels, limit);
  float best = 0.0f, best_p = RMISSD;
  for (std::size_t k = 0; k < levels.size(); ++k) {
    if (qc(capes[k]) && capes[k] > best) {
      best = capes[k];
      best_p = s.level(levels[k]).p;
    }
  }
  out = best;
  pres = best_p;
  return out;
}

namespace {

// The coordinate column of a finder's mode, or -1 when the request is not
// one it can answer.
int finder_coordinate(int mode, int column, float value) {
  if (!have_sounding() || sndg_levels() < 1) return -1;
  if (column < 0 || column >= globalsndg->nparms || !qc(value)) return -1;
  if (mode == 0) return getParmIndex("PRES");
  if (mode == 1) return getParmIndex("HGHT");
  return -1;
}

}  // namespace

short findlowobindex(int mode, int column, float value) {
  const int cc = finder_coordinate(mode, column, value);
  if (cc < 0) return -1;
  const int n = sndg_levels();
  // A level without a coordinate lies nowhere, so it is never the one found.
  auto at_or_above = [&](int i) {
    const float x = sndg_value(i, cc);
    return qc(x) && (mode == 0 ? x <= value : x >= value);
  };
  int i = 0;
  while (!at_or_above(i)) {
    if (i == n - 1) {
      std::fputs("Warning: findlowobindex: Breaking out early.\n", stderr);
      break;
    }
    ++i;
  }
  // Up to the first level with a value, never beyond the top level.
  for (; i < n; ++i) {
    if (!qc(sndg_value(i, column))) continue;
    if (sndg_value(i, cc) != value) return static_cast<short>(i);
    if (i + 1 < n) return static_cast<short>(i + 1);
    break;
  }
  std::fputs("Warning: findlowobindex: No good data found.\n", stderr);
  return -1;
}

short findhighobindex(int mode, int column, float value) {
  const int cc = finder_coordinate(mode, column, value);
  if (cc < 0) return -1;
  const int n = sndg_levels();
  auto at_or_below = [&](int i) {
    const float x = sndg_value(i, cc);
    return qc(x) && (mode == 0 ? x >= value : x <= value);
  };
  int i = n - 1;
  while (!at_or_below(i)) {
    if (i == 0) {
      std::fputs("Warning: findhighobindex: Breaking out early.\n", stderr);
      break;
    }
    --i;
  }
  for (; i >= 1; --i) {
    if (!qc(sndg_value(i, column))) continue;
    return static_cast<short>(sndg_value(i, cc) == value ? i - 1 : i);
  }
  std::fputs("Warning: findhighobindex: No good data found.\n", stderr);
  return -1;
}

}  // namespace broma

void blep_technique(float* gust1, float* gust2) {
  float g1, g2;
  broma::blep_technique(g1, g2);
  if (gust1) *gust1 = g1;
  if (gust2) *gust2 = g2;
}

float uncapped_cape(float* out, float* pres, float limit) {
  float cape, p;
  broma::uncapped_cape(cape, p, limit);
  if (out) *out = cape;
  if (pres) *pres = p;
  return cape;
}

short findlowobindex(int mode, int column, float value) { return broma::findlowobindex(mode, column, value); }

short findhighobindex(int mode, int column, float value) { return broma::findhighobindex(mode, column, value); }
