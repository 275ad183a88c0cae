// The hailstone model: the cloud file read and checked, then one stone grown
// through the updraft step by step (wet or dry growth, shedding, melting below
// the base), with the step's physics inlined in the trajectory loop.
#include "app/hail/hailstone.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "app/hail/fortran_format.h"
#include "app/hail/hail_math.h"
#include "app/hail/hail_physics.h"
#include "app/hail/hail_state.h"
#include "common/workdir.h"
#include "common/field.h"
#include "common/missing.h"
#include "common/stdio_file.h"

namespace broma {

using hailmath::fexp;
using hailmath::fexp10;
using hailmath::fpow15;
using hailmath::fpow_base;
using hailmath::flog10;
using hailmath::fpow;
using hailmath::fsqrt;
using namespace hailphys;

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kLf = 79.7f;    // fusion, cal/g
constexpr float kLv = 597.3f;   // vaporisation, cal/g
constexpr float kLs = 677.0f;   // sublimation, cal/g
constexpr float kCi = 0.5f;     // ice, cal/g/K
constexpr float kCw = 1.0f;     // water, cal/g/K
constexpr float kStep = 0.2f;   // s

// Air density (g/cm3) at p (mb), temperature tc (C) and mixing ratio rss (kg/kg).
float air_density(float p, float tc, float rss) {
  return 100.0f * p / ((tc + kT0) * (1.0f + 0.609f * rss / (rss + 1.0f)) * kRd) / 1000.0f;
}

// Saturation vapour density (kg/m3) at t (K) with latent heat l (J/kg).
float vapour_density(float t, float l) { return saturation_pressure(t, l) / (kRv * t); }

float ventilation(float x, float re) {
  if (re < 6000.0f) return 0.78f + 0.308f * x;
  if (re < 20000.0f) return 0.76f * x;
  return (0.57f + 9.0e-6f * re) * x;
}

// The row pair (0-based i) with pa[i] >= p > pa[i+1], or -1. When the row
// pressures never rise, the pair is unique, so the stone's last pair and its
// neighbours are tried before a full search; otherwise the first pair from
// the bottom is taken, as interp_ does.
class RowFinder {
 public:
  explicit RowFinder(bool monotone) : monotone_(monotone) {}
  int find(float p) {
    const int n = aaa.itel;
    if (monotone_ && hint_ >= 0) {
      for (int i = std::max(0, hint_ - 1); i <= hint_ + 1 && i + 1 < n; ++i)
        if (fits(i, p)) return hint_ = i;
    }
    for (int i = 0; i + 1 < n; ++i)
      if (fits(i, p)) return hint_ = i;
    return -1;
  }

 private:
  static bool fits(int i, float p) {
    return aaa.pa[static_cast<std::size_t>(i)] >= p && p > aaa.pa[static_cast<std::size_t>(i) + 1];
  }
  bool monotone_;
  int hint_ = -1;
};

float interp_at(const CloudColumn& r, int i, float p) {
  const auto a = static_cast<std::size_t>(i);
  const float pa0 = aaa.pa[a];
  const float pa1 = aaa.pa[a + 1];
  return r[a] - (r[a] - r[a + 1]) * ((pa0 - p) / (pa0 - pa1));
}

}  // namespace

namespace {

// The step's physics, inlined into the trajectory loop; the routines below
// are their callable forms.
constexpr float kUnset = -1.0e30f;
const double kLogFrozenBase = std::log(static_cast<double>(1.274f));
const float kHFactor = fpow(0.71f, 1.0f / 3.0f);
const float kEFactor = fpow(0.60f, 1.0f / 3.0f);

[[gnu::always_inline]] inline float frozen_fraction_of(float tc) {
  if (tc > -20.0f) return 0.0f;
  return std::clamp(0.008f * fpow_base(kLogFrozenBase, -20.0f - tc), 0.0f, 1.0f);
}

[[gnu::always_inline]] inline float terminal_velocity(float densa, float dense, float d, float tc) {
  if (!(d > 0.0f)) return 0.0f;
  const float rhoa = densa * 1000.0f;
  const float rhos = dense * 1000.0f;
  const float dm = d / 100.0f;
  const float mass = kPi * rhos * dm * dm * dm / 6.0f;
  const float t = tc + kT0;
  const float mu = fpow15(t / kT0) * 0.006754489f / (t + 120.0f);
  const float x = 8.0f * mass * kG * rhoa / (kPi * mu * mu);
  float re;
  if (x < 550.0f) {
    const float l = flog10(x);
    re = fexp10(-1.7095f + 1.33438f * l - 0.11591f * l * l);
  } else if (x < 1800.0f) {
    const float l = flog10(x);
    re = fexp10(-1.81391f + 1.34671f * l - 0.12427f * l * l + 0.0063f * l * l * l);
  } else if (x < 3.45e8f) {
    re = 0.4487f * fpow(x, 0.5536f);
  } else {
    re = fsqrt(x / 0.6f);
  }
  return 100.0f * mu * re / (dm * rhoa);
}

// The stone's saturation vapour density depends on ts alone, which stays put
// through wet growth: the last value is kept.
struct StoneVapour {
  float ts = kUnset;
  float value = 0.0f;
};

[[gnu::always_inline]] inline float stone_vapour(float ts) {
  const float tsk = ts + kT0;
  return vapour_density(tsk, tsk >= kT0 ? 2.5e6f : 2.83605e6f);
}

[[gnu::always_inline]] inline float vapour_difference(float pc, float stone, float tc) {
  const float tck = tc + kT0;
  const float water = vapour_density(tck, 2.5e6f);
  const float ice = vapour_density(tck, 2.83605e6f);
  const float cloud = water + (ice - water) * pc;
  return (stone - cloud) / 1000.0f;
}

struct Growth {
  float gm, gm1, dgm, ew, ei, dgmw, dgmi, gmw, gmi, di;
};

[[gnu::always_inline]] inline void grow(Growth& g, float& d, float tc, float ts, float p, float dense, float fw,
                                        float vt, float xw, float xi, float sekdel) {
  g.di = 0.226f * (1000.0f / p) * fpow((tc + kT0) / kT0, 1.81f);
  g.ew = 1.0f;
  g.ei = ts >= -5.0f ? 1.0f : 0.21f;
  g.gm = (kPi / 6.0f) * d * d * d * dense;
  g.gmw = fw * g.gm;
  g.gmi = g.gm - g.gmw;
  g.gm1 = g.gm;
  d = d + (sekdel * 0.5f * vt / dense) * (xi * g.ei + xw * g.ew);
  g.dgmw = d * d * (kPi / 4.0f) * vt * xw * g.ew * sekdel;
  g.gmw = g.gmw + g.dgmw;
  g.dgmi = d * d * (kPi / 4.0f) * vt * xi * g.ei * sekdel;
  g.gmi = g.gmi + g.dgmi;
  g.dgm = g.dgmw + g.dgmi;
}

[[gnu::always_inline]] inline void heat_budget(float& ts, float& fw, float tc, float d, float densa, float gm1,
                                               float dgm, float vt, float delrw, float dgmw, float dgmi, float di,
                                               float sekdel, int itipe) {
  const float ak = 1.0e-5f * (5.8f + 0.0184f * tc);
  const float t = tc + 273.15f;
  const float visc = 1.717e-4f * (393.0f / (t + 120.0f)) * fpow15(t / 273.15f);
  const float re = d * vt * densa / visc;
  const float root = fsqrt(re);
  const float ah = ventilation(kHFactor * root, re);
  const float ae = ventilation(kEFactor * root, re);
  // Latent and sensible heat of the water and ice collected in the step.
  const float water_heat = (tc * kCw + kLf) * dgmw / sekdel;
  const float ice_heat = (dgmi / sekdel) * kCi * tc;
  if (itipe == kDryGrowth) {
    ts = ts - ts * dgm / gm1 +
         (sekdel / (gm1 * kCi)) * (2.0f * kPi * d * (ah * ak * (tc - ts) - ae * kLs * di * delrw) + water_heat + ice_heat);
  } else {
    fw = fw - fw * dgm / gm1 +
         (sekdel / (gm1 * kLf)) * (2.0f * kPi * d * (ah * ak * tc - ae * kLv * di * delrw) + water_heat + ice_heat);
  }
  fw = std::clamp(fw, 0.0f, 1.0f);
}

[[gnu::always_inline]] inline void shed(float& dense, float& d, float& gm, float& fw) {
  if (!(d > 0.9f)) return;
  const float water = fw * gm;
  const float critical = 0.268f + 0.1389f * (gm - water);
  if (!(water > critical)) return;
  gm = gm - (water - critical);
  fw = std::clamp(critical / gm, 0.0f, 1.0f);
  dense = 0.9f + 0.1f * fw;
  d = fpow(6.0f * gm / (dense * kPi), 1.0f / 3.0f);
}

}  // namespace

float frozen_fraction(float tc) { return frozen_fraction_of(tc); }

int updraft_lifetime(float cape, float ebs) {
  const float e = std::max(cape * ebs, 1.0f);
  if (e >= 5.0f) return 3600;
  const float secs = (-2.5f * e * e + 25.0f * e - 2.5f) * 60.0f;
  return std::max(static_cast<int>(secs), 600);
}

void interp_(const CloudColumn& r, float& rs, float p, int& ifout) {
  for (int i = 0; i + 1 < aaa.itel; ++i) {
    if (aaa.pa[static_cast<std::size_t>(i)] >= p && p > aaa.pa[static_cast<std::size_t>(i) + 1]) {
      rs = interp_at(r, i, p);
      ifout = 0;
      return;
    }
  }
  ifout = 1;
}

void terminl_(float densa, float dense, float d, float& vt, float tc) { vt = terminal_velocity(densa, dense, d, tc); }

void wolkwat_(float& xw, float& xi, float pc, float wbasrs, float rss, float densa) {
  const float w = wbasrs / 1000.0f - rss;
  const float liquid = densa * w;
  xi = pc * liquid;
  xw = liquid - xi;
}

void dampdig_(float& delrw, float pc, float ts, float tc) { delrw = vapour_difference(pc, stone_vapour(ts), tc); }

void massagr_(float& gm, float& d, float& gm1, float& dgm, float& ew, float& ei, float& dgmw, float& dgmi, float& gmw,
              float& gmi, float& di, float tc, float ts, float p, float dense, float fw, float vt, float xw, float xi,
              float sekdel) {
  Growth g{};
  grow(g, d, tc, ts, p, dense, fw, vt, xw, xi, sekdel);
  gm = g.gm;
  gm1 = g.gm1;
  dgm = g.dgm;
  ew = g.ew;
  ei = g.ei;
  dgmw = g.dgmw;
  dgmi = g.dgmi;
  gmw = g.gmw;
  gmi = g.gmi;
  di = g.di;
}

void heatbud_(float& ts, float& fw, float tc, float d, float densa, float gm1, float dgm, float vt, float delrw,
              float dgmw, float dgmi, float di, float sekdel, int itipe) {
  heat_budget(ts, fw, tc, d, densa, gm1, dgm, vt, delrw, dgmw, dgmi, di, sekdel, itipe);
}

void breakup_(float& dense, float& d, float& gm, float& fw) { shed(dense, d, gm, fw); }

void hailstonelpl_(double depth, double tenv, double& a) {
  if (!(a > 0.0)) {
    a = 0.0;  // no stone, nothing to melt
    return;
  }
  constexpr double pi = std::numbers::pi;
  const double r = a * 2.54 * 0.5 / 100.0;
  const double u = 9.0 * std::pow(200.0 * r, 0.8) * 100.0;
  const double fall_time = 100.0 * depth / u;
  const double dens = 85000.0 / (287.0 * tenv);
  const double re = dens * r * u * 0.01 / 1.7e-5;
  const double tc = tenv - 273.155;
  const double es_env = 6.108 * std::exp(17.27 * tc / (tc + 237.3)) * 100.0;
  const double rho_env = es_env / (461.48 * tenv);
  const double es_surf = 6.108 * std::exp(0.0) * 100.0;
  const double rho_surf = es_surf / (461.48 * 273.155);
  double dmdt = -1.7 * pi * r * std::sqrt(re) * (0.02 * tc + (2.5e6 - 334000.0) * 2.5e-5 * (rho_env - rho_surf)) /
                334000.0;
  if (dmdt > 0.0) dmdt = 0.0;
  double mass = (4.0 / 3.0) * pi * r * r * r * 917.0 + dmdt * fall_time;
  if (mass < 0.0) mass = 0.0;
  a = 2.0 * std::pow(0.75 * mass / (pi * 917.0), 1.0 / 3.0) * 100.0;
}

void melt_(float& d, const SubcloudTable& subcloud, int lplcount) {
  const int n = std::min(lplcount, static_cast<int>(subcloud.size()));
  if (n < 1) return;
  d = d / 2.54f;
  const float depth = subcloud[static_cast<std::size_t>(n) - 1][hp_hght] - subcloud[0][hp_hght];
  float tsum = 0.0f;
  float dsum = 0.0f;
  float psum = 0.0f;
  for (int i = 0; i < n; ++i) {
    const auto& lev = subcloud[static_cast<std::size_t>(i)];
    tsum += lev[hp_temp];
    dsum += lev[hp_dwpt];
    psum += lev[hp_pres];
  }
  const float t = tsum / static_cast<float>(n);
  const float td = dsum / static_cast<float>(n);
  const float p = psum / static_cast<float>(n);

  // Wet-bulb temperature (C) by Newton's method.
  const float e = 10.0f * 0.6108f * fexp(17.27f * td / (td + 237.3f));
  const float delta = 4098.0f * e / ((td + 237.7f) * (td + 237.7f));
  float w = (6.6e-4f * p * t + delta * td) / (6.6e-4f * p + delta);
  for (int it = 0; it < 11; ++it) {
    const float ew = 10.0f * 0.6108f * fexp(17.27f * w / (w + 237.3f));
    const float f = 6.355e-4f * p * (t - w) - (ew - e);
    const float fp = (0.009137902f - 6106.396f / ((w + 273.155f) * (w + 273.155f))) * ew - 6.355e-4f * p;
    const float change = f / fp;
    w = w - change;
    if (std::fabs(change) / w <= 1.0e-4f) break;
  }

  double a = d;
  hailstonelpl_(depth, static_cast<double>(w + 273.155f), a);
  d = static_cast<float>(a);
}

namespace {

// What a cloud can hold; a file beyond it was not written by the cloud model
// and would grow stones of negative size.
constexpr float kMaxPressure = 2000.0f;     // mb, as the profile's bottom
constexpr float kMinTemperature = -150.0f;  // C
constexpr float kMaxTemperature = 100.0f;
constexpr float kMaxMixingRatio = 500.0f;   // g/kg
constexpr float kMaxUpdraft = 1000.0f;      // m/s, either way
constexpr float kMinHeight = -1000.0f;      // m
constexpr float kMaxHeight = 100000.0f;

bool within(float x, float lo, float hi) { return x >= lo && x <= hi; }  // false for NaN

bool plausible_summary(float cape, float ebs) {
  return within(cape, 0.0f, 1.0e6f) && within(ebs, 0.0f, 1.0e3f);
}

// P, CP, TA, TD, TC, RS, VU, HGHT; CP is 0 or the base height.
bool plausible_row(std::span<const FortranItem> row) {
  const auto v = [&](std::size_t i) { return std::get<float>(row[i]); };
  const bool base_ok = v(1) == 0.0f || within(v(1), kMinHeight, kMaxHeight);
  return v(0) > 0.0f && v(0) <= kMaxPressure && base_ok && within(v(2), kMinTemperature, kMaxTemperature) &&
         within(v(3), kMinTemperature, kMaxTemperature) && within(v(4), kMinTemperature, kMaxTemperature) &&
         within(v(5), 0.0f, kMaxMixingRatio) && within(v(6), -kMaxUpdraft, kMaxUpdraft) &&
         within(v(7), kMinHeight, kMaxHeight);
}

}  // namespace

void leesdta_(std::FILE* in, CloudColumn& pa, CloudColumn& za, CloudColumn& vuu, CloudColumn& r, CloudColumn& taa,
              CloudColumn& tca, float& wbasp, float& vbasis, int& itel, float& tmaxt, int& itipwlk, float& cape,
              float& ebs, float& upmaxv, float& upmaxt, float& tdew, float& zbas, float& tbas, float& topt,
              float& topz) {
  static const FortranFormat member_fmt("(3X,F5.1,9X,F5.1)");
  static const FortranFormat summary_fmt("(F8.1,3X,F6.3,5X,I2,6X,F6.1)");
  static const FortranFormat row_fmt("(F5.0,F8.1,4F6.1,F7.1,F8.1, F6.1)");

  itel = 0;
  wbasp = RMISSD;
  vbasis = 0.0f;
  upmaxv = 0.0f;
  upmaxt = 0.0f;
  if (!in) return;

  // A header that cannot be read leaves no rows: the member has no cloud.
  std::string line;
  for (int i = 0; i < 3; ++i)
    if (!read_record(in, line)) return;
  if (!read_record(in, line)) return;
  FortranItem member[] = {0.0f, 0.0f};
  if (!member_fmt.read(line, member)) return;
  tmaxt = std::get<float>(member[0]);
  tdew = std::get<float>(member[1]);
  if (!read_record(in, line) || !read_record(in, line)) return;
  FortranItem summary[] = {0.0f, 0.0f, 0, 0.0f};
  if (!summary_fmt.read(line, summary)) return;
  if (!plausible_summary(std::get<float>(summary[0]), std::get<float>(summary[1]))) return;
  cape = std::get<float>(summary[0]);
  ebs = std::get<float>(summary[1]);
  itipwlk = std::get<int>(summary[2]);
  if (!read_record(in, line)) return;

  bool have_base = false;
  FortranItem row[] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  while (itel < static_cast<int>(pa.size()) && read_record(in, line)) {
    if (!row_fmt.read(line, row) || !plausible_row(row)) break;
    const auto i = static_cast<std::size_t>(itel);
    pa[i] = std::get<float>(row[0]);
    const float cp = std::get<float>(row[1]);
    taa[i] = std::get<float>(row[2]);
    tca[i] = std::get<float>(row[4]);
    r[i] = std::get<float>(row[5]);
    vuu[i] = std::get<float>(row[6]) * 100.0f;
    za[i] = std::get<float>(row[7]);
    if (cp != 0.0f && !have_base) {
      have_base = true;
      wbasp = pa[i];
      zbas = za[i];
      vbasis = vuu[i];
      tbas = tca[i];
    }
    ++itel;
  }

  float vmax = 0.0f;
  for (int k = 0; k < itel; ++k) {
    const auto i = static_cast<std::size_t>(k);
    if (vuu[i] > vmax) {
      vmax = vuu[i];
      upmaxt = tca[i];
    }
    if ((tca[i] < 0.0f && tca[i] < taa[i]) || vuu[i] < 0.0f) {
      topt = tca[i];
      topz = za[i];
      break;
    }
  }
  upmaxv = vmax / 100.0f;
}

namespace {

// The growth regime at the cloud temperature tc, with the stone's
// temperature ts, its water fraction fw and whether it has frozen: wet while
// stone and cloud stay at -9 C or warmer and it has not frozen, dry once it
// has (or once the cloud reaches -8 C).
int growth_regime(float& ts, float& fw, int& nofroze, float tc) {
  int itipe = kWetGrowth;
  if (ts < -9.0f || tc < -9.0f || nofroze != 0) {
    if (ts < 0.0f) {
      fw = 0.0f;
      itipe = kDryGrowth;
    } else {
      ts = 0.0f;
      itipe = kWetGrowth;
    }
  }
  if (ts >= -9.0f && tc >= -9.0f && nofroze == 0) {
    if (tc <= -8.0f) {
      fw = 0.0f;
      ts = tc;
      itipe = kDryGrowth;
      nofroze = 1;
    } else {
      ts = tc;
      fw = 1.0f;
      itipe = kWetGrowth;
      nofroze = 0;
    }
  }
  return itipe;
}

// The row of the cloud base among the first n rows, or -1.
int base_row(int n, float wbasp) {
  if (wbasp == RMISSD) return -1;
  for (int i = 0; i < n; ++i)
    if (aaa.pa[static_cast<std::size_t>(i)] == wbasp) return i;
  return -1;
}

}  // namespace

void hailstone_(float& upmaxv, float& upmaxt, float& d, float& zbas, float& tbas, float& topt, float& topz,
                float& cape, std::string_view cdate, int& nofroze, float& daloft, float& ebs, int elevated,
                int lplcount, const SubcloudTable& subcloud, float embryo) {
  // No hail unless a trajectory runs.
  d = 0.0f;
  nofroze = 0;
  upmaxv = 0.0f;
  upmaxt = 0.0f;

  aaa = Aaa{};
  CloudColumn za{};
  CloudColumn vuu{};
  CloudColumn r{};
  CloudColumn taa{};
  CloudColumn tca{};
  float wbasp = RMISSD;
  float vbasis = 0.0f;
  {
    std::string name = "c";  // appended piecewise: g++ 12 warns falsely on "c" + string
    name.append(fsig(cdate)).append(".dat");
    const std::string path = member_files.cloud.empty() ? work_path(name) : member_files.cloud;
    StdioFile f(path.empty() ? nullptr : std::fopen(path.c_str(), "r"));
    if (!f) return;
    float tmaxt = 0.0f;
    float tdew = 0.0f;
    int itipwlk = 0;
    leesdta_(f.get(), aaa.pa, za, vuu, r, taa, tca, wbasp, vbasis, aaa.itel, tmaxt, itipwlk, cape, ebs, upmaxv,
             upmaxt, tdew, zbas, tbas, topt, topz);
  }
  const int n = aaa.itel;
  if (n < 1) return;
  tca[0] = taa[0];
  const float zstation = za[0];

  // A cloud without a base row gives no trajectory: no hail.
  const int base = base_row(n, wbasp);
  if (base < 0) return;
  const auto b = static_cast<std::size_t>(base);

  bool monotone = true;
  for (int i = 0; i + 1 < n; ++i)
    if (aaa.pa[static_cast<std::size_t>(i) + 1] > aaa.pa[static_cast<std::size_t>(i)]) monotone = false;
  RowFinder rows(monotone);

  float p = aaa.pa[b];
  float z = za[b] - zstation;
  float vu = vuu[b];
  float tc = tca[b];
  const float wbasrs = r[b];
  float rss = r[b] / 1000.0f;
  float densa = air_density(p, tc, rss);
  float ts = tc;
  float fw = 1.0f;
  float dense = 1.0f;
  d = embryo / 10000.0f;
  float sek = 60.0f;
  const int lifetime = updraft_lifetime(cape, ebs);

  float vt = 0.0f;
  Growth g{};
  StoneVapour stone;
  float xw = 0.0f, xi = 0.0f;
  while (true) {
    sek = sek + kStep;
    int i = rows.find(p);
    if (i < 0) break;
    vu = interp_at(vuu, i, p);
    if (sek > static_cast<float>(lifetime)) vu = 0.0f;

    vt = terminal_velocity(densa, dense, d, tc);
    const float v = vu - vt;
    p = (100.0f * p - (1000.0f * densa * kG * v / 100.0f) * kStep) / 100.0f;
    z = z + (v / 100.0f) * kStep;

    i = rows.find(p);
    if (i < 0) break;
    tc = interp_at(tca, i, p);
    const float pc = frozen_fraction_of(tc);
    const float rs = interp_at(r, i, p);
    rss = rs / 1000.0f;
    densa = air_density(p, tc, rss);

    wolkwat_(xw, xi, pc, wbasrs, rss, densa);
    if (p >= wbasp) {
      xw = 0.0f;  // below the cloud base
      xi = 0.0f;
    }

    const int itipe = growth_regime(ts, fw, nofroze, tc);
    dense = 0.9f + 0.1f * fw;

    if (ts != stone.ts) {
      stone.ts = ts;
      stone.value = stone_vapour(ts);
    }
    const float delrw = vapour_difference(pc, stone.value, tc);
    grow(g, d, tc, ts, p, dense, fw, vt, xw, xi, kStep);
    heat_budget(ts, fw, tc, d, densa, g.gm1, g.dgm, vt, delrw, g.dgmw, g.dgmi, g.di, kStep, itipe);
    daloft = std::max(daloft, d);

    // Hovering without an updraft and never frozen: rain, not hail.
    if (sek > 500.0f && v > -50.0f && v < 50.0f && vu <= 400.0f && nofroze == 0) {
      upmaxv = 4.0f;
      upmaxt = tbas;
      d = 0.0f;
      break;
    }
    shed(dense, d, g.gm, fw);
    if (z <= 0.0f || sek >= 4200.0f) break;
  }

  if (elevated == 1) melt_(d, subcloud, lplcount);
  if (std::fabs(fw - 1.0f) < 0.001f) d = 0.0f;
  if (!(d > 0.0f)) d = 0.0f;  // evaporated below nothing, or NaN
}

}  // namespace broma
