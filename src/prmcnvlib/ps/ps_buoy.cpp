// Level of free convection, equilibrium level, CAPE and CIN of the
// mixed-layer parcel. The levels are found by a top-down scan of the data
// levels and refined between the two that bracket the crossing; the
// integrals climb the sounding in steps of 100 m.
#include <array>
#include <cmath>

#include "common/missing.h"
#include "prmcnvlib/pc/pc.h"
#include "prmcnvlib/pc/pc_detail.h"
#include "prmcnvlib/pr/pr.h"
#include "prmcnvlib/pr/pr_detail.h"
#include "prmcnvlib/ps/ps.h"
#include "prmcnvlib/ps/ps_detail.h"

namespace broma {

using namespace pc_detail;
using ps_detail::env_c;
using ps_detail::kGravity;
using ps_detail::MlParcel;
using pr_detail::fexp;
using pr_detail::flog;
using pr_detail::fpow;
using pr_detail::fsqrt;

namespace {

constexpr float kStep = 100.0f;  // m
// No real sounding needs more steps (500 km); corrupt heights end here
// instead of climbing for ever.
constexpr int kMaxSteps = 5000;
constexpr int kMaxCrossings = 10;

// The parcel on its moist adiabat at p (deg C); with tv its saturated
// virtual temperature.
float moist_c(float thepar, float p, bool tv) {
  const float tk = pr_tmst_(thepar, p, 0.0f);
  if (!tv) return pr_tmkc_(tk);
  const float tc = pr_tmkc_(tk);
  return pr_tmkc_(pr_tvrk_(tc, tc, p));
}

// The environment's saturated equivalent potential temperature.
float sat_thte(float p, float t) { return pr_thte_(p, t, t); }

// One data level of a scan.
struct Lvl {
  float p = RMISSD, tp = RMISSD, te = RMISSD;  // parcel and environment, deg C
  float t = RMISSD, td = RMISSD;               // the environment's TMPC, DWPC
};

// The environment's saturated equivalent potential temperature at p, which
// lies between the scan levels top and bot. Where a level without
// temperature (a wind report) stands between them the station basics have
// none; the temperature is then taken between the two scan levels, as it
// would be without that level.
float sat_thte_at(std::span<const float> datain, float p, const Lvl& top, const Lvl& bot) {
  Basics b;
  if (!basics_at(datain, p, 1, b)) return RMISSD;
  float t = b[kT];
  if (ermiss(t)) {
    const std::array<float, 2> a{top.p, top.t}, c{bot.p, bot.t};
    const std::array<bool, 2> yes{true, true}, no{false, false};
    std::array<float, 2> rec{RMISSD, RMISSD};
    int ier = 0;
    pc_intp_(p, a, c, 2, yes, no, rec, ier);
    t = rec[1];
  }
  return sat_thte(p, t);
}

Lvl scan_level(const Basics& b, float thepar, bool tv) {
  return {b[kP], moist_c(thepar, b[kP], tv), env_c(b, tv), b[kT], b[kTd]};
}

// Where the virtual temperatures of parcel and environment meet between
// two levels, each quantity taken linear in ln p; root picks the solution
// (+1 for the level of free convection, -1 for the equilibrium level).
float virtual_crossing(const Lvl& top, const Lvl& bot, float thepar, float k, int root) {
  const float pt = top.p, pb = bot.p;
  const float xt = flog(pt), xb = flog(pb), d = xb - xt;
  const float tet = pr_tmck_(top.t), teb = pr_tmck_(bot.t);
  const float ret = pr_mixr_(ermiss(top.td) ? top.t : top.td, pt);
  const float reb = pr_mixr_(ermiss(bot.td) ? bot.t : bot.td, pb);
  const float tpt = pr_tmst_(thepar, pt, 0.0f), tpb = pr_tmst_(thepar, pb, 0.0f);
  const float rpt = pr_mixr_(pr_tmkc_(tpt), pt), rpb = pr_mixr_(pr_tmkc_(tpb), pb);
  for (float v : {tet, teb, ret, reb, tpt, tpb, rpt, rpb})
    if (ermiss(v)) return RMISSD;
  if (d == 0.0f) return RMISSD;
  const auto slope = [&](float qt, float qb) { return (qb - qt) / d; };
  const auto icpt = [&](float qt, float qb) { return (qt * xb - qb * xt) / d; };
  const float ce = slope(tet, teb), de = icpt(tet, teb);
  const float ae = slope(ret, reb) * 0.001f, be = icpt(ret, reb) * 0.001f;
  const float cp = slope(tpt, tpb), dp = icpt(tpt, tpb);
  const float ap = slope(rpt, rpb) * 0.001f, bp = icpt(rpt, rpb) * 0.001f;
  const float a = ae * ce - ap * cp;
  const float b = (ce - cp) / k + (be * ce - bp * cp) + (ae * de - ap * dp);
  const float c = (de - dp) / k + (be * de - bp * dp);
  const float disc = b * b - 4.0f * a * c;
  if (disc < 0.0f || a == 0.0f) return RMISSD;
  const float x = root > 0 ? (fsqrt(disc) - b) / (2.0f * a) : (-b - fsqrt(disc)) / (2.0f * a);
  const float p = fexp(x);
  return std::isfinite(p) ? p : RMISSD;
}

// Station basics at a height next to a level without temperature (a wind
// report) have none. Take it and the dew point between the nearest levels
// that have them, in ln p, as if the wind report were absent.
void fill_temperature(std::span<const float> datain, int nparm, Basics& b) {
  if (ermiss(b[kP]) || !ermiss(b[kT])) return;
  Basics lo = missing_basics(), hi = missing_basics();
  for (int l = 1; l <= pcsstn.jnumlv; ++l) {
    const Basics x = level_basics(datain, nparm, l);
    if (ermiss(x[kP]) || ermiss(x[kT])) continue;
    if (x[kP] >= b[kP]) {
      lo = x;
    } else if (!ermiss(lo[kP])) {
      hi = x;
      break;
    }
  }
  if (ermiss(lo[kP]) || ermiss(hi[kP])) return;
  std::array<float, 3> rec{lo[kP], lo[kT], lo[kTd]};
  if (lo[kP] != b[kP]) {
    const std::array<float, 3> a{lo[kP], lo[kT], lo[kTd]}, c{hi[kP], hi[kT], hi[kTd]};
    const std::array<bool, 3> yes{true, true, true}, no{false, false, false};
    int ier = 0;
    pc_intp_(b[kP], a, c, 3, yes, no, rec, ier);
    if (ier != 0) return;
  }
  b[kT] = rec[1];
  b[kTd] = rec[2];
  b[kTv] = pr_tmkc_(pr_tvrk_(rec[1], rec[2], b[kP]));
}

// The parcel for CAPE and CIN at pressure p and height z (K): dry below
// the LCL's height, moist at and above it.
float parcel_k(const MlParcel& pc, float p, float z, bool tv) {
  if (!ermiss(pc.zlcl) && z < pc.zlcl) {
    const float tk = pr_tmpk_(p, pc.thta);
    if (!tv) return tk;
    const float tc = pr_tmkc_(tk);
    return pr_tvrk_(tc, pr_dwpt_(pc.rmix, p), p);
  }
  const float tk = pr_tmst_(pc.thte, p, 0.0f);
  if (!tv) return tk;
  const float tc = pr_tmkc_(tk);
  return pr_tvrk_(tc, tc, p);
}

float env_k(const Basics& b, bool tv) { return pr_tmck_(env_c(b, tv)); }

// Where an integral starts: the top of the mixed layer.
bool mixed_top(std::span<const float> datain, int nparm, Basics& t) {
  float depth = RMISSD;
  int idcord = 0, ier = 0;
  Basics l, b;
  t = missing_basics();
  pc_dpth_(datain, nparm, 0.0f, 1, 500.0f, 3, 1, depth, idcord, l, b, t, ier);
  return ier == 0 && !ermiss(t[kZ]) && !ermiss(t[kP]);
}

// The part of a step's buoyancy area (db, dt at its bottom and top) above
// zero (sign +1) or below it (sign -1), over dz.
float area(float db, float dt, float teb, float tet, float dz, int sign) {
  const bool pos_b = sign > 0 ? db >= 0.0f : db <= 0.0f;
  const bool pos_t = sign > 0 ? dt >= 0.0f : dt <= 0.0f;
  if (pos_b && pos_t) return (db + dt) * dz / (teb + tet);
  if (pos_b) {
    const float f = db / (db - dt);
    return (dz * f) * db / (teb + (teb + (tet - teb) * f));
  }
  if (pos_t) {
    const float f = dt / (dt - db);
    return (dz * f) * dt / ((tet - (tet - teb) * f) + tet);
  }
  return 0.0f;
}

}  // namespace

float ps_lfcv_(std::span<const float> datain, int nparm, float thepar, bool tvflag) {
  if (ermiss(thepar)) return RMISSD;
  // Levels under the ground are passed over; the surface's own pressure
  // tells them, whatever the data set's coordinate.
  const float psfc = level_basics(datain, nparm, 1)[kP];

  int n = 0, ier = 0;
  Basics top = missing_basics();
  pc_ftop_(datain, nparm, n, top, ier);
  if (n < 2) return RMISSD;
  MlParcel pcl;
  if (!ps_detail::ml_parcel(datain, nparm, pcl) || !pcl.lcl_found) return RMISSD;
  const float plcl = pcl.plcl;

  Lvl bot = scan_level(top, thepar, tvflag);
  std::array<std::array<Lvl, 2>, kMaxCrossings> cross;
  int ncross = 0;
  bool buoyant = false;
  while (n > 1 && bot.p <= plcl) {
    const Lvl upper = bot;
    --n;
    const Basics b = level_basics(datain, nparm, n);
    if (b[kP] > psfc) continue;
    // A level without temperature (a wind level) is passed over as the
    // equilibrium-level scan does.
    if (ermiss(b[kP]) || ermiss(b[kT])) continue;
    bot = scan_level(b, thepar, tvflag);
    if (upper.tp > upper.te) {
      buoyant = true;
      if (bot.te >= bot.tp && ncross < kMaxCrossings) cross[static_cast<std::size_t>(ncross++)] = {upper, bot};
    }
  }
  if (ncross == 0) return buoyant ? plcl : RMISSD;

  const Lvl& pt = cross[static_cast<std::size_t>(ncross - 1)][0];
  const Lvl& pb = cross[static_cast<std::size_t>(ncross - 1)][1];
  float pest = RMISSD;
  if (!tvflag) {
    const float tht = sat_thte(pt.p, pt.t), thb = sat_thte(pb.p, pb.t);
    if (ermiss(tht) || ermiss(thb) || tht == thb) return RMISSD;
    pest = pb.p * fpow(pt.p / pb.p, (thepar - thb) / (tht - thb));
    float prev = RMISSD;
    int count = 0;
    while (std::fabs(pest - prev) > 0.01f) {
      if (count == 200) return RMISSD;
      if (!(pest > pt.p && pest < pb.p)) return pest;
      const float thp = sat_thte_at(datain, pest, pt, pb);
      if (ermiss(thp)) return RMISSD;
      const float pr = thp > thepar ? pt.p : pb.p;
      const float thr = thp > thepar ? tht : thb;
      if (thr == thp) return RMISSD;
      prev = pest;
      pest = pest * fpow(pr / pest, (thepar - thp) / (thr - thp));
      if (!std::isfinite(pest)) return RMISSD;
      ++count;
    }
  } else {
    pest = virtual_crossing(pt, pb, thepar, 0.6077f, +1);
    if (ermiss(pest)) return RMISSD;
  }
  return pest > plcl ? plcl : pest;
}

float ps_eqlv_(int nparm, std::span<const float> data, float thepar, bool tvflag) {
  if (ermiss(thepar)) return RMISSD;
  int n = 0, ier = 0;
  Basics top = missing_basics();
  pc_ftop_(data, nparm, n, top, ier);
  if (n < 2) return RMISSD;
  Lvl bot = scan_level(top, thepar, tvflag);
  if (bot.te < bot.tp) return RMISSD;  // still buoyant at the top: above the data
  const float lfc = ps_lfcv_(data, nparm, thepar, tvflag);
  if (ermiss(lfc)) return RMISSD;

  Lvl upper = bot;
  while (bot.tp < bot.te) {
    upper = bot;
    --n;
    if (n == 0) return RMISSD;
    const Basics b = level_basics(data, nparm, n);
    if (b[kP] >= lfc) return RMISSD;
    if (!ermiss(b[kP]) && !ermiss(b[kT])) bot = scan_level(b, thepar, tvflag);
  }
  // Parcel and environment equal at the top level: that is the level.
  if (upper.p == bot.p) return bot.p;

  if (tvflag) return virtual_crossing(upper, bot, thepar, 0.6078f, -1);
  const float thb = sat_thte(bot.p, bot.t), tht = sat_thte(upper.p, upper.t);
  if (ermiss(thb) || ermiss(tht) || tht == thb) return RMISSD;
  float pest = bot.p * fpow(upper.p / bot.p, (thepar - thb) / (tht - thb));
  float prev = RMISSD;
  int count = 0;
  while (std::fabs(pest - prev) > 1.0f) {
    if (count == 100) return RMISSD;
    const float thp = sat_thte_at(data, pest, upper, bot);
    if (ermiss(thp) || tht == thp) return RMISSD;
    prev = pest;
    pest = pest * fpow(upper.p / pest, (thepar - thp) / (tht - thp));
    if (!std::isfinite(pest)) return RMISSD;
    ++count;
  }
  return pest;
}

float ps_cape_(std::span<const float> datain, int nparm, bool tvflag) {
  MlParcel pcl;
  if (!ps_detail::ml_parcel(datain, nparm, pcl)) return RMISSD;
  const float lfc = ps_lfcv_(datain, nparm, pcl.thte, tvflag);
  if (ermiss(lfc)) return 0.0f;

  int n = 0, ier = 0;
  Basics top = missing_basics();
  pc_ftop_(datain, nparm, n, top, ier);
  if (n < 2 || ermiss(top[kZ])) return RMISSD;
  const float ptop = top[kP], zd = top[kZ], tetop = env_k(top, tvflag);

  const float el = ps_eqlv_(nparm, datain, pcl.thte, tvflag);
  float he = RMISSD;
  Basics b;
  if (!ermiss(el) && basics_at(datain, el, 1, b)) he = b[kZ];

  if (!mixed_top(datain, nparm, b)) return RMISSD;
  float z = b[kZ];
  float zb = z, teb = env_k(b, tvflag), tpb = parcel_k(pcl, b[kP], z, tvflag);

  float s = 0.0f;
  for (int steps = 0; ermiss(he) || z < he; ++steps) {
    if (steps == kMaxSteps) return RMISSD;
    z += kStep;
    basics_at(datain, z, 3, b);
    if (z > zd) {
      const float db = tpb - teb;
      if (db > 0.0f) {
        const float tptop = parcel_k(pcl, ptop, z, tvflag);
        if (!ermiss(tptop) && !ermiss(tetop) && !ermiss(zd) && !ermiss(zb) && !ermiss(teb))
          s += (db + (tptop - tetop)) * (zd - zb) / (teb + tetop);
      }
      return s * kGravity;
    }
    fill_temperature(datain, nparm, b);
    // A height inside the data still without temperature is spanned: the
    // next step starts from the last one known.
    if (ermiss(b[kP]) || ermiss(b[kT])) continue;
    const float te = env_k(b, tvflag), tp = parcel_k(pcl, b[kP], z, tvflag);
    if (ermiss(teb) || ermiss(tpb) || ermiss(te) || ermiss(tp)) return RMISSD;
    s += area(tpb - teb, tp - te, teb, te, z - zb, +1);
    zb = z;
    teb = te;
    tpb = tp;
  }
  return s * kGravity;
}

float ps_cins_(std::span<const float> datain, int nparm, bool tvflag) {
  MlParcel pcl;
  if (!ps_detail::ml_parcel(datain, nparm, pcl)) return RMISSD;
  const float lfc = ps_lfcv_(datain, nparm, pcl.thte, tvflag);
  if (ermiss(lfc)) return 0.0f;
  Basics b;
  if (!basics_at(datain, lfc, 1, b) || ermiss(b[kZ])) return RMISSD;
  const float hf = b[kZ];

  int n = 0, ier = 0;
  Basics top = missing_basics();
  pc_ftop_(datain, nparm, n, top, ier);
  const float zd = top[kZ];

  if (!mixed_top(datain, nparm, b)) return RMISSD;
  float z = b[kZ];
  float zb = z, teb = env_k(b, tvflag), tpb = parcel_k(pcl, b[kP], z, tvflag);

  float s = 0.0f;
  for (int steps = 0; z < hf; ++steps) {
    if (steps == kMaxSteps) return RMISSD;
    z += kStep;
    basics_at(datain, z, 3, b);
    const bool inside = !ermiss(zd) && z <= zd;
    if (inside) fill_temperature(datain, nparm, b);
    if (ermiss(b[kP]) || ermiss(b[kT])) {
      if (inside) continue;  // spanned, as in the CAPE
      return tpb - teb >= 0.0f ? s * kGravity : RMISSD;
    }
    const float te = env_k(b, tvflag), tp = parcel_k(pcl, b[kP], z, tvflag);
    if (ermiss(teb) || ermiss(tpb) || ermiss(te) || ermiss(tp)) return RMISSD;
    s += area(tpb - teb, tp - te, teb, te, z - zb, -1);
    zb = z;
    teb = te;
    tpb = tp;
  }
  return s * kGravity;
}

}  // namespace broma
