// The cloud model: the member's profile on 25-mb levels, the cloud base and
// type, and the updraft above the base, written to the cloud file the stone
// model reads.
#include "app/hail/cloud_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/hail/fortran_format.h"
#include "app/hail/hail_math.h"
#include "app/hail/hail_physics.h"
#include "common/workdir.h"
#include "common/field.h"
#include "common/stdio_file.h"

namespace broma {

using hailmath::fexp;
using hailmath::fsqrt;
using namespace hailphys;

namespace {

constexpr float kCp = 1004.64f;
// Stands for no cloud base. wolkbas_ stores it and hailcloud_ tests for exactly this value, so
// both must use the constant.
constexpr float kNoBase = 9999.0f;

// Saturation vapour pressure over water (Pa).
float es_water(float t) {
  const float l = (597.3f - 0.566f * (t - kT0)) * 4186.0f;
  return saturation_pressure(t, l);
}

// Dry-adiabatic lift of t by dp from p.
float dry_step(float t, float p, float dp) { return t - (t * kRd / (p * kCp)) * dp; }

// The saturated and the dry adiabat through (t, p), followed in steps of dp
// (Pa) while the pressure stays above stop: both temperatures where they end.
struct AdiabatPair {
  float ts, tdry, p;
};

// The last step may pass stop, so the pressure reached is returned with the temperatures. A start
// already at or below stop takes no step and returns t twice.
AdiabatPair follow_adiabats(float t, float p, float dp, float stop) {
  AdiabatPair a{t, t, p};
  while (a.p > stop) {
    a.ts = xnatv_(a.ts, a.p, dp);
    a.tdry = datv_(a.tdry, a.p, dp);
    a.p = a.p - dp;
  }
  return a;
}

// Index (0-based) of the cloud-base row: one row per 25-mb level below the
// base, as the base search records them.
int base_row(const TfiTable& tfi, int jtel, float wbasp) {
  int k = 0;
  while (k < jtel && wbasp / 100.0f <= tfi[static_cast<std::size_t>(k)][0]) ++k;
  return k;
}

void write_cloud_file(const std::string& path, float tinput, float tdinput, float cape, float ebs, int itipwlk,
                      float pseudo, int ntrain, int jtel, bool have_cloud) {
  static const FortranFormat member_fmt("(3X,F5.1,9X,F5.1)");
  static const FortranFormat summary_fmt("(F8.1,3X,F6.3,5X,I2,6X,F6.1)");
  static const FortranFormat row_fmt("(F5.0,F8.1,4F6.1,F7.1,F8.1, F6.1)");

  std::string out;
  out.reserve(8192);
  out += "*************   SP-CLOUD MODEL   **************\n";
  out += ntrain == 1 ? " CLOUDTOP ENTRAINMENT\n" : " LATERAL ENTRAINMENT\n";
  out += "MAX TEMP    MAX DEW-POINT\n";
  const FortranItem member[] = {tinput, tdinput};
  member_fmt.write(out, member);
  out += '\n';
  out += " CAPE    E.SHEAR(/s) TYPECLD PSEUDO\n";
  const FortranItem summary[] = {cape, ebs, itipwlk, pseudo};
  summary_fmt.write(out, summary);
  out += '\n';
  out += "  P       CP    TA    TD    TC    RS    VU    HGHT\n";
  if (have_cloud) {
    // Rows this member filled are contiguous from the bottom; the table was
    // cleared before the member, so a zero pressure ends them.
    const int rows = std::min(jtel + 1, static_cast<int>(data.wolkdta.size()));
    for (int i = 0; i < rows; ++i) {
      const auto& w = data.wolkdta[static_cast<std::size_t>(i)];
      if (w[0] == 0.0f) break;
      const FortranItem row[] = {w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]};
      row_fmt.write(out, row);
      out += '\n';
      // The first row with a negative updraft is still written, and it ends the table.
      if (w[6] < 0.0f) break;
    }
  }

  if (path.empty()) return;
  // A stale file of an earlier member must never be read as this one's.
  std::remove(path.c_str());
  StdioFile f(std::fopen(path.c_str(), "w"));
  if (!f) return;
  const bool written = std::fwrite(out.data(), 1, out.size(), f.get()) == out.size();
  // Buffered text may fail to reach the disk only at closing, so the close is checked as well. The
  // handle is released first so that it is not closed twice.
  const bool closed = std::fclose(f.release()) == 0;
  if (!written || !closed) std::remove(path.c_str());
}

}  // namespace

// One explicit step along the saturated adiabat: the dry-adiabatic change scaled by num / den,
// which is below 1 as condensation releases heat. A positive dp lifts and cools; a negative one
// descends and warms. Below 233.16 K a larger latent heat is used.
float xnatv_(float tk, float p, float dp) {
  const float l = tk < 233.16f ? (1200.0f - 0.566f * (tk - kT0)) * 4186.0f : (597.3f - 0.566f * (tk - kT0)) * 4186.0f;
  // 0.622 * 611 is rounded first here, which saturation_pressure would not do.
  const float rs = 0.622f * 611.0f * fexp((1.0f / kT0 - 1.0f / tk) * l / kRv) / p;
  const float num = 1.0f + l * rs / (kRd * tk);
  const float den = 1.0f + 0.622f * l * l * rs / (kRd * kCp * tk * tk);
  return tk - (num / den) * kRd * tk * dp / (p * kCp);
}

float datv_(float t1, float p, float dp) { return t1 - (kRd * t1 / (p * kCp)) * dp; }

// jval is a column counted from 1, so 1 is pressure, 3 temperature, 4 dew point and 5 height. p is
// in mb here, while xintbas_ takes Pa.
float xinterp_(const TfiTable& tfi, float p, int jval, int jtel) {
  const int c = jval - 1;
  jtel = std::min(jtel, static_cast<int>(tfi.size()));
  if (jtel < 1 || c < 0 || c >= 7) return 0.0f;
  const auto col = static_cast<std::size_t>(c);
  for (int i = 0; i + 1 < jtel; ++i) {
    const auto& a = tfi[static_cast<std::size_t>(i)];
    const auto& b = tfi[static_cast<std::size_t>(i) + 1];
    // A pressure equal to a shared level belongs to the pair below it, so no two pairs match. With
    // 280 K at 900 mb and 278 K at 875 mb, 890 mb gives 279.2 K.
    if (b[0] <= p && p < a[0]) return a[col] + (b[col] - a[col]) * ((a[0] - p) / (a[0] - b[0]));
  }
  // Outside the levels: the nearest end level (the base of a saturated member
  // lies a fraction of a millibar below the first 25-mb level).
  return p >= tfi[0][0] ? tfi[0][col] : tfi[static_cast<std::size_t>(jtel) - 1][col];
}

float xintbas_(const TfiTable& tfi, float pp, int jval, int jtel) { return xinterp_(tfi, pp / 100.0f, jval, jtel); }

float xintwlk_(float p1, float p2, float ptfi, float waarde1, float waarde2) {
  return waarde1 - (waarde1 - waarde2) * (fexp((p1 - ptfi) / (p1 - p2)) - 1.0f) / 1.71828f;
}

void intsoun_(TfiTable& tfi, const HailProfile& sounding, int itel, int& jtel, float& oppdruk) {
  itel = std::clamp(itel, 0, static_cast<int>(sounding.size()));
  jtel = 0;
  oppdruk = 0.0f;
  if (itel < 1) return;
  const auto& bottom = sounding[0];
  // An absurd bottom pressure gives no levels (and no endless ascent).
  if (!(bottom[hp_pres] > 0.0f && bottom[hp_pres] < 2000.0f)) return;
  // The heights are built upwards from this one, each level setting the next, so it has to be in
  // place before the loop.
  tfi[0][4] = bottom[hp_hght];
  oppdruk = 100.0f * bottom[hp_pres];
  const float tenth = bottom[hp_pres] / 10.0f;
  const float scaled = tenth * 10.0f;
  // The levels start at the whole millibar: a bottom of 1003.7 mb gives 1003, 978, 953 and so on,
  // while oppdruk keeps the fraction.
  float x = std::trunc(scaled);

  int j = 1;  // level being written, 1-based
  int i = 1;  // lower input level of the pair, 1-based
  // Stops with at most 89 levels, because each level also writes the height of the row after it.
  while (i < itel && j < 90) {
    const auto& lo = sounding[static_cast<std::size_t>(i) - 1];
    const auto& up = sounding[static_cast<std::size_t>(i)];
    const float plo = lo[hp_pres];
    const float pup = up[hp_pres];
    // One input pair can serve several levels, so i advances only when x is no longer inside it. A
    // level equal to the upper pressure is left to the next pair, where it is the lower end. A
    // zero pressure never counts as an upper end.
    if (pup < x && x <= plo && pup != 0.0f) {
      auto& lev = tfi[static_cast<std::size_t>(j) - 1];
      const float f = (plo - x) / (plo - pup);
      lev[0] = x;
      lev[1] = 0.0f;
      lev[2] = lo[hp_temp] + (up[hp_temp] - lo[hp_temp]) * f;
      float td = lo[hp_dwpt] + (up[hp_dwpt] - lo[hp_dwpt]) * f;
      if (up[hp_temp] >= 350.0f) td = up[hp_dwpt];
      // Comes after the 350 K case so that a level falling exactly on an input pressure keeps that
      // input's own dew point.
      if (plo == x) td = lo[hp_dwpt];
      lev[3] = td;
      // Hydrostatic thickness of the next 25 mb, using this level's temperature plus 1 K for the
      // whole layer. At 1000 mb and 287 K it is roughly 210 m.
      tfi[static_cast<std::size_t>(j)][4] = lev[4] + ((lev[2] + 1.0f) * kRd / (x * kG * 100.0f)) * 2500.0f;
      ++j;
      x -= 25.0f;
    } else {
      ++i;
    }
  }
  jtel = j - 1;
}

// Lifts the parcel dry-adiabatically by 1 mb at a time until its saturation mixing ratio falls to
// the mixing ratio it started with. Levels passed on the way are recorded as rows, and the base
// follows them.
void wolkbas_(const TfiTable& tfi, int jtel, float& wbasp, float& wbasrs, float& wbastmp, CloudTable& wolkdta,
              float tmax, float tdou, float oppdruk) {
  // Leaves room for the base row, which can lie at index jtel.
  jtel = std::clamp(jtel, 0, static_cast<int>(wolkdta.size()) - 1);
  const float r = 0.622f * es_water(tdou) / oppdruk;
  float t1 = tmax;
  float p = oppdruk;
  int k = 0;  // next unrecorded 25-mb level
  // Limits the lift to 500 mb; a parcel still unsaturated then has no base.
  for (int step = 0; step < 500; ++step) {
    const float rs = 0.622f * es_water(t1) / p;
    // One row per step is enough, since the steps are 1 mb and the levels 25 mb apart. Recording
    // comes before the saturation test so that a level at the base itself is kept.
    if (k < jtel && p / 100.0f <= tfi[static_cast<std::size_t>(k)][0]) {
      const auto& lev = tfi[static_cast<std::size_t>(k)];
      auto& row = wolkdta[static_cast<std::size_t>(k)];
      row[0] = lev[0];
      row[1] = lev[1];
      row[2] = lev[2] - kT0;
      row[3] = lev[3] - kT0;
      row[4] = t1 - kT0;
      row[5] = rs * 1000.0f;
      row[7] = lev[4];
      ++k;
    }
    if (rs <= r) {
      wbasrs = rs;
      wbasp = p;
      wbastmp = t1;
      auto& row = wolkdta[static_cast<std::size_t>(k)];
      const float h = xintbas_(tfi, p, 5, jtel);
      row[0] = p / 100.0f;
      // The second column holds the height in the base row alone; the level rows carry the 0 set
      // by intsoun_.
      row[1] = h;
      row[2] = xintbas_(tfi, p, 3, jtel) - kT0;
      row[3] = xintbas_(tfi, p, 4, jtel) - kT0;
      row[4] = t1 - kT0;
      row[5] = rs * 1000.0f;
      row[7] = h;
      return;
    }
    t1 = dry_step(t1, p, 100.0f);
    p = p - 100.0f;
  }
  wbasp = kNoBase;
  wbasrs = kNoBase;
  wbastmp = kNoBase;
}

void wolksrt_(const TfiTable& tfi, float wbasp, float wbast, int& itipwlk, int jtel, float& cape, float ebs,
              float& pseudo, float sh1, float sh2, float sh3, int& esicat) {
  float t = wbast;
  float p = wbasp;
  // Follows the saturated adiabat down from the base in 5-mb steps until 1005 mb is reached or
  // passed; the temperature there is pseudo, in kelvin.
  while (p < 100500.0f) {
    t = xnatv_(t, p, -500.0f);
    p = p + 500.0f;
  }
  pseudo = t;

  cape = 0.0f;
  t = wbast;
  p = wbasp;
  // Sums the buoyant energy in 5-mb layers up to 150 mb, with the parcel undiluted.
  while (p > 15000.0f) {
    const float t2 = xnatv_(t, p, 500.0f);
    const float te1 = xinterp_(tfi, p / 100.0f, 3, jtel);
    const float te2 = xinterp_(tfi, (p - 500.0f) / 100.0f, 3, jtel);
    // Parcel and environment are both brought to 1000 mb in a single linear dry step, so their
    // relative difference at each end of the layer measures buoyancy.
    const float q1 = datv_(t, p, p - 100000.0f);
    const float qo1 = datv_(te1, p, p - 100000.0f);
    const float q2 = datv_(t2, p - 500.0f, p - 500.0f - 100000.0f);
    const float qo2 = datv_(te2, p - 500.0f, p - 500.0f - 100000.0f);
    // Mean relative excess times kRd, mean temperature and 500 Pa over the mean pressure. An
    // excess of 1% at both ends, near 270 K and 700 mb, adds about 5.6 J/kg.
    const float inc = ((q1 - qo1) / qo1 + (q2 - qo2) / qo2) * (kRd * 0.5f * (t + t2) * 0.5f) /
                      ((2.0f * (p - 500.0f) + 500.0f) * 0.5f) * 500.0f;
    // Layers with a colder parcel at the top or a negative sum are left out, so they do not reduce
    // cape.
    if (q2 >= qo2 && inc >= 0.0f) cape = cape + inc;
    t = t2;
    p = p - 500.0f;
  }

  // The product of energy and shear picks the cloud type, which later sets the entrainment in
  // natad_. The limits are expected in rising order, and a value equal to one falls in the lower
  // class.
  const float e = cape * ebs;
  if (e <= sh1) {
    itipwlk = 0;
    esicat = 1;
  } else if (e <= sh2) {
    itipwlk = 1;
    esicat = 2;
  } else if (e <= sh3) {
    itipwlk = 2;
    esicat = 3;
  } else {
    itipwlk = 3;
    esicat = 4;
  }
}

// Lifts air dry in 5-mb steps to its saturation point, returned in t1 and p1. Air already
// saturated is returned unmoved. te is overwritten with the result, so callers pass a copy of a
// temperature they still need.
void sp_(float& te, float td, float p, float& t1, float& p1) {
  const float r = 0.622f * es_water(td) / p;
  float t = te;
  float pp = p;
  for (int n = 0; n < 100; ++n) {
    if (0.622f * es_water(t) / pp <= r) break;
    t = dry_step(t, pp, 500.0f);
    pp = pp - 500.0f;
  }
  t1 = t;
  p1 = pp;
  te = t1;
}

// Carries the updraft through one 50-mb step. vu is the speed below on entry and the speed above
// on return, so the calls must follow the ascent in order.
void updraft_(float wbasrs, float dr, float tk, float rs, float& vu, const TfiTable& tfi, int jtel, float& clwater) {
  const float ta = xintbas_(tfi, dr, 3, jtel);
  const float dens = dr / ((1.0f + 0.609f * rs / (rs + 1.0f)) * kRd * ta);
  const float dz = 50.0f * 100.0f / (dens * kG);
  // Vapour lost since the base, all taken as condensed water and carried as load.
  const float w = wbasrs - rs;
  const float v = 1.0f + 0.608f * rs / (rs + 1.0f);
  // Squared speed gained from buoyancy, before the weight of the water is taken off in b. From 10
  // m/s, with 2 K of excess at 250 K, 1000 m of depth and 5 g/kg of water, the new speed is about
  // 12.6 m/s.
  const float a = ((v * tk - v * ta) / (v * ta)) * 2.0f * kG * dz + vu * vu;
  const float b = -2.0f * kG * w * dz;
  const float s = a + b;
  // A negative sum becomes a negative speed, which marks the end of the updraft for the loop in
  // natad_ and for the cloud file.
  vu = s < 0.0f ? -fsqrt(-s) : fsqrt(s);
  clwater = w;
}

void natad_(float wbasp, float wbastmp, float wbasrs, const TfiTable& tfi, int jtel, int& ntrain, CloudTable& wolkdta,
            int itipwlk, float& wmax, float& beta, float wbasvu) {
  jtel = std::clamp(jtel, 0, static_cast<int>(wolkdta.size()) - 1);
  beta = itipwlk <= 1 ? 0.1f : (itipwlk == 2 ? 0.075f : 0.05f);
  // Type 0 entrains from the sides and the others from the cloud top, as the heading of the cloud
  // file says.
  ntrain = itipwlk == 0 ? 2 : 1;
  wmax = 0.0f;
  if (jtel < 1) return;

  const int k = base_row(tfi, jtel, wbasp);
  for (int row = 0; row <= k; ++row) wolkdta[static_cast<std::size_t>(row)][6] = wbasvu;

  // Entrained air's saturation point: fixed at 300 mb for cloud-top
  // entrainment, the environment at each step for lateral entrainment.
  float te_sp = 0.0f;
  float pe_sp = 0.0f;
  if (ntrain == 1) {
    const float t300 = xinterp_(tfi, 300.0f, 3, jtel);
    const float t400 = xinterp_(tfi, 400.0f, 3, jtel);
    const float td300 = xinterp_(tfi, 300.0f, 4, jtel);
    const float td400 = xinterp_(tfi, 400.0f, 4, jtel);
    float te = t300;
    // The dew-point depression used at 300 mb is the mean of those at 300 and 400 mb: 10 and 20 K
    // give 15 K.
    const float td = t300 - ((t300 - td300) + (t400 - td400)) / 2.0f;
    sp_(te, td, 30000.0f, te_sp, pe_sp);
  }
  float depression = xintbas_(tfi, wbasp, 3, jtel) - xintbas_(tfi, wbasp, 4, jtel);

  float tsp = wbastmp;  // the cloud's saturation point
  float psp = wbasp;
  float p = wbasp - 5000.0f;
  float p_prev = wbasp;
  float t_prev = wbastmp;
  float rs_prev = wbasrs;
  float vu_prev = wbasvu;
  float vu = wbasvu;
  int next_level = k;  // next 25-mb level above the base
  // Remembers the last adiabat distances and the points they belong to. NaN equals nothing, so the
  // first comparison fails and the distances are computed.
  struct {
    float tsp, psp, te_sp, pe_sp, wq, wl;
  } mix{NAN, NAN, NAN, NAN, 0.0f, 0.0f};
  struct {
    float t0, p0, t, p, target;
  } walk{NAN, NAN, 0.0f, 0.0f, 0.0f};

  for (int step = 0; step < 200; ++step) {
    if (ntrain == 2) {
      const float ta = xintbas_(tfi, p, 3, jtel);
      float td;
      if (p > 30000.0f) {
        td = xintbas_(tfi, p, 4, jtel);
        depression = ta - td;
      } else {
        // From 300 mb up, the last depression found lower down is reused in place of the
        // sounding's dew point.
        td = ta - depression;
      }
      float te = ta;
      sp_(te, td, p, te_sp, pe_sp);
    } else if (p < 30000.0f) {
      // Ends cloud-top entrainment above 300 mb. The saturation point then takes no further steps
      // and stays where it is.
      beta = 0.0f;
    }

    // Distances of the entrained air's saturation point from the cloud's
    // saturated and dry adiabats set the mixing proportion.
    if (!(mix.tsp == tsp && mix.psp == psp && mix.te_sp == te_sp && mix.pe_sp == pe_sp)) {
      const AdiabatPair a = follow_adiabats(tsp, psp, 500.0f, pe_sp + 300.0f);
      mix = {tsp, psp, te_sp, pe_sp, std::fabs(a.ts - te_sp), std::fabs(te_sp - a.tdry)};
    }
    const float wq = mix.wq;
    const float wl = mix.wl;

    // The saturation point rises by the fraction beta of the way to p: from 900 mb towards 850 mb
    // with beta 0.1 it goes to 895 mb. Stopping 50 Pa early makes the 100-Pa steps end at the
    // nearest one.
    const float pm = psp - (psp - p) * beta;
    const AdiabatPair a = follow_adiabats(tsp, psp, 100.0f, pm + 50.0f);
    // Both distances zero: the entrained air lies on the cloud's adiabat.
    const float share = (wl + wq) > 0.0f ? 1.0f - wl / (wl + wq) : 0.0f;
    tsp = a.ts - share * std::fabs(a.ts - a.tdry);
    psp = a.p;

    // Once the saturation point stops moving (no entrainment), each step's
    // walk is the previous one carried further: go on from where it ended.
    if (!(walk.t0 == tsp && walk.p0 == psp && p < walk.target)) walk = {tsp, psp, tsp, psp, 0.0f};
    walk.target = p;
    while (walk.p > p + 50.0f) {
      walk.t = xnatv_(walk.t, walk.p, 100.0f);
      walk.p = walk.p - 100.0f;
    }
    const float t = walk.t;

    const float e = saturation_pressure(t, 2464759.0f);
    const float rs = 0.622f * e / (p - e);

    float clwater = 0.0f;
    updraft_(wbasrs, p, t, rs, vu, tfi, jtel, clwater);

    const float pmb = p / 100.0f;
    const float pmb_prev = p_prev / 100.0f;
    // A 50-mb step can pass two 25-mb levels, so this loops. The strict upper comparison leaves
    // out a level at the base pressure, which base_row has already counted below it.
    while (next_level < jtel) {
      const auto& lev = tfi[static_cast<std::size_t>(next_level)];
      if (!(pmb <= lev[0] && lev[0] < pmb_prev)) break;
      auto& row = wolkdta[static_cast<std::size_t>(next_level) + 1];
      row[0] = lev[0];
      row[1] = lev[1];
      row[2] = lev[2] - kT0;
      row[3] = lev[3] - kT0;
      row[4] = xintwlk_(pmb_prev, pmb, lev[0], t_prev - kT0, t - kT0);
      row[5] = xintwlk_(pmb_prev, pmb, lev[0], rs_prev * 1000.0f, rs * 1000.0f);
      row[6] = xintwlk_(pmb_prev, pmb, lev[0], vu_prev, vu);
      row[7] = lev[4];
      // The water is the value at the top of the step, not interpolated like the columns before
      // it.
      row[8] = clwater * 1000.0f;
      ++next_level;
    }

    p_prev = p;
    t_prev = t;
    rs_prev = rs;
    vu_prev = vu;
    p = p - 5000.0f;
    wmax = std::max(wmax, vu);
    // p is already that of the next step here, so the ascent ends before it reaches the highest
    // level or 100 mb, or once the air sinks faster than 20 m/s.
    if (vu < -20.0f || p <= 100.0f * tfi[static_cast<std::size_t>(jtel) - 1][0] || p <= 10000.0f) break;
  }
}

void hailcloud_(float tinput, float tdinput, std::string_view cdate, float ebs, int elevated, int lplcount,
                float sh1, float sh2, float sh3, float wbasvu, int& esicat) {
  // A member sees only its own rows: nothing of an earlier member survives.
  data = Data{};
  esicat = 1;
  const float tmax = tinput + kT0;
  const float tdou = tdinput + kT0;
  const std::string code(fsig(cdate));

  HailProfile sounding{};
  int n = 0;
  {
    const std::string path = member_files.profile.empty() ? work_path(code + ".dat") : member_files.profile;
    StdioFile f(path.empty() ? nullptr : std::fopen(path.c_str(), "r"));
    n = read_hail_profile(f.get(), sounding);
  }
  for (int i = 0; i < n; ++i) {
    auto& lev = sounding[static_cast<std::size_t>(i)];
    // The floors are in degrees Celsius and must be applied before the change to kelvin.
    if (lev[hp_dwpt] < -90.0f) lev[hp_dwpt] = -90.0f;
    if (lev[hp_temp] < -85.0f) lev[hp_temp] = -85.0f;
    lev[hp_dwpt] += kT0;
    lev[hp_temp] += kT0;
  }
  if (elevated == 1 && lplcount > 1) {
    if (lplcount > n) {
      n = 0;  // the parcel level is not in the profile
    } else {
      // Drops the levels below the parcel's, so that its level becomes the bottom and gives the
      // starting pressure. With 40 levels and lplcount 5, 36 remain. Copying towards the front is
      // sound although the ranges overlap.
      std::copy(sounding.begin() + (lplcount - 1), sounding.begin() + n, sounding.begin());
      n = n - lplcount + 1;
    }
  }

  int jtel = 0;
  float oppdruk = 0.0f;
  intsoun_(data.tfi, sounding, n, jtel, oppdruk);

  float cape = 0.0f;
  float pseudo = 0.0f;
  int itipwlk = 0;
  int ntrain = 2;
  bool have_cloud = false;
  if (jtel >= 1) {
    float wbasp = 0.0f;
    float wbasrs = 0.0f;
    float wbastmp = 0.0f;
    // The order is fixed: the base search fills the rows up to the base, wolksrt_ derives the type
    // from that base, and natad_ needs both to fill the rows above.
    wolkbas_(data.tfi, jtel, wbasp, wbasrs, wbastmp, data.wolkdta, tmax, tdou, oppdruk);
    if (wbasp != kNoBase) {
      wolksrt_(data.tfi, wbasp, wbastmp, itipwlk, jtel, cape, ebs, pseudo, sh1, sh2, sh3, esicat);
      float wmax = 0.0f;
      float beta = 0.0f;
      natad_(wbasp, wbastmp, wbasrs, data.tfi, jtel, ntrain, data.wolkdta, itipwlk, wmax, beta, wbasvu);
      have_cloud = true;
    } else {
      data.wolkdta = CloudTable{};  // rows without a base are no cloud
    }
  }
  // Written without a cloud as well; the file then holds the headings and the summary with zero
  // energy, but no rows.
  write_cloud_file(member_files.cloud.empty() ? work_path("c" + code + ".dat") : member_files.cloud, tinput, tdinput, cape, ebs, itipwlk, pseudo, ntrain, jtel,
                   have_cloud);
}

}  // namespace broma
