// The stability dispatcher, the mixed-layer means, the surface condensation
// level, the lifted index and the Showalter index.
#include <string_view>

#include "common/field.h"
#include "common/missing.h"
#include "prmcnvlib/pc/pc.h"
#include "prmcnvlib/pc/pc_detail.h"
#include "prmcnvlib/pr/pr.h"
#include "prmcnvlib/ps/ps.h"
#include "prmcnvlib/ps/ps_detail.h"

namespace broma {

using namespace pc_detail;
using ps_detail::env_c;

namespace {

// A mean weighted by pressure: the trapezoids between the levels where the
// quantity is valid. A quantity missing at the surface starts where it is
// first valid.
struct Mean {
  // The last valid level, which is the bottom of the next trapezoid.
  float prev = RMISSD, prevp = RMISSD;
  float sum = 0.0f, wt = 0.0f;
  bool started = false;
  // With a companion (potential temperature, mixing ratio) summed with the
  // same weights.
  float prev2 = RMISSD, sum2 = 0.0f;

  // Levels must come from the bottom up, or the weights turn negative. A missing value is skipped
  // without moving prev, so the next trapezoid spans the gap. Values of 20, 18 and 14 at 1000, 950
  // and 900 mb sum to 19 * 50 + 16 * 50 = 1750 over a weight of 100, a mean of 17.5.
  void add(float x, float p, float x2 = RMISSD) {
    if (ermiss(x) || ermiss(p)) return;
    if (started) {
      const float dp = prevp - p;
      sum += (prev + x) / 2.0f * dp;
      if (!ermiss(prev2) && !ermiss(x2)) sum2 += (prev2 + x2) / 2.0f * dp;
      wt += dp;
    }
    started = true;
    prev = x;
    prevp = p;
    prev2 = x2;
  }
  // A single valid level has no weight, so its mean is missing rather than a division by zero.
  float mean() const { return started && wt != 0.0f ? sum / wt : RMISSD; }
  float mean2() const { return started && wt != 0.0f && !ermiss(prev2) ? sum2 / wt : RMISSD; }
};

bool at_pressure(std::span<const float> datain, float p, Basics& b) { return basics_at(datain, p, 1, b); }

// Precipitable water from the surface up to the top of the report.
float precipitable_water(std::span<const float> datain) {
  const int nparm = pcfile.jdsprm;
  Basics base = level_basics(datain, nparm, 1);
  const float psfc = base[kP];
  float pw = 0.0f;
  for (int l = 2; l <= pcsstn.jnumlv; ++l) {
    const Basics b = level_basics(datain, nparm, l);
    // A level that is not above the surface is passed over and base stays put, so the next layer
    // still starts at the last level used.
    if (!(b[kP] < psfc)) continue;
    // The running total goes in and comes back with this layer added.
    pw = pc_pwtr_(base[kTd], b[kTd], base[kP], b[kP], pw);
    base = b;
  }
  return pw;
}

}  // namespace

namespace ps_detail {

// The steps depend on each other: the layer means give the LCL's temperature, that gives its
// pressure, and both together fix the two adiabats. A true result does not promise an LCL inside
// the data; callers that need one must also test lcl_found.
bool ml_parcel(std::span<const float> datain, int nparm, MlParcel& p) {
  // Clears whatever an earlier use left, so fields not reached below read as missing.
  p = MlParcel{};
  float depth = RMISSD, u = RMISSD, v = RMISSD, z = RMISSD, th = RMISSD, r = RMISSD;
  int idcord = 0, ier = 0;
  ps_prcl_(datain, nparm, 500.0f, 3, 1, depth, idcord, p.pavg, p.tavg, p.tdavg, u, v, z, th, r, ier);
  if (ier != 0 || ermiss(p.pavg) || ermiss(p.tavg) || ermiss(p.tdavg)) return false;
  p.tlcl = pr_tlcl_(p.tavg, p.tdavg);
  p.plcl = pr_plcl_(p.tavg, p.pavg, p.tlcl);
  const float tlc = pr_tmkc_(p.tlcl);
  p.thta = pr_thta_(tlc, p.plcl);
  // The air is saturated at the LCL, so its temperature also serves as the dew point.
  p.thte = pr_thte_(p.plcl, tlc, tlc);
  p.rmix = pr_mixr_(p.tdavg, p.pavg);
  Basics b;
  // When this fails zlcl stays missing, and the CAPE and CIN integrals then take the parcel as
  // moist at every height.
  p.lcl_found = !ermiss(p.plcl) && at_pressure(datain, p.plcl, b);
  if (p.lcl_found) p.zlcl = b[kZ];
  return true;
}

}  // namespace ps_detail

// An unknown name, or a level that cannot be had, leaves data missing while iret stays 0, so the
// caller has to test the value itself.
void pc_cstb_(std::span<const float> datain, std::string_view p, float& data, int& iret) {
  iret = 0;
  data = RMISSD;
  const int nparm = pcfile.jdsprm;
  const auto is = [&](std::string_view n) { return fequal(p, n); };

  Basics b850, b700, b500, b950;
  if (is("SHOW")) {
    if (at_pressure(datain, 850, b850) && at_pressure(datain, 500, b500))
      data = ps_show_(b850[kT], b850[kTd], b500[kT]);
  } else if (is("LIFT") || is("LFTV")) {
    data = ps_lift_(datain, nparm, is("LFTV"));
  } else if (is("SWET")) {
    if (at_pressure(datain, 850, b850) && at_pressure(datain, 500, b500))
      data = ps_swet_(b850[kT], b850[kTd], b500[kT], pr_sped_(b850[kU], b850[kV]),
                      pr_sped_(b500[kU], b500[kV]), pr_drct_(b850[kU], b850[kV]),
                      pr_drct_(b500[kU], b500[kV]));
  } else if (is("KINX")) {
    if (at_pressure(datain, 850, b850) && at_pressure(datain, 700, b700) && at_pressure(datain, 500, b500))
      data = ps_kinx_(b850[kT], b700[kT], b500[kT], b850[kTd], b700[kTd]);
  } else if (is("TOTL")) {
    at_pressure(datain, 850, b850);
    at_pressure(datain, 500, b500);
    data = ps_totl_(b850[kT], b850[kTd], b500[kT]);
  } else if (is("CTOT")) {
    at_pressure(datain, 850, b850);
    at_pressure(datain, 500, b500);
    data = ps_ctot_(b850[kTd], b500[kT]);
  } else if (is("VTOT")) {
    at_pressure(datain, 850, b850);
    at_pressure(datain, 500, b500);
    data = ps_vtot_(b850[kT], b500[kT]);
  } else if (is("BRCH") || is("BRCV")) {
    data = ps_brch_(datain, nparm, is("BRCV"));
  } else if (is("CAPE") || is("CAPV")) {
    data = ps_cape_(datain, nparm, is("CAPV"));
  } else if (is("CINS") || is("CINV")) {
    data = ps_cins_(datain, nparm, is("CINV"));
  } else if (is("EQLV") || is("EQTV") || is("LFCT") || is("LFCV")) {
    ps_detail::MlParcel pcl;
    if (!ps_detail::ml_parcel(datain, nparm, pcl) || !pcl.lcl_found) return;
    // The spellings are uneven: EQTV and LFCV compare virtual temperatures, whereas EQLV and LFCT
    // use plain ones.
    if (is("EQLV") || is("EQTV"))
      data = ps_eqlv_(nparm, datain, pcl.thte, is("EQTV"));
    else
      data = ps_lfcv_(datain, nparm, pcl.thte, is("LFCV"));
  } else if (is("MLTH") || is("MLMR")) {
    float depth = RMISSD, pavg = RMISSD, tavg = RMISSD, tdavg = RMISSD, uavg = RMISSD, vavg = RMISSD,
          zavg = RMISSD, thavg = RMISSD, rmxavg = RMISSD;
    int idcord = 0, ier = 0;
    ps_prcl_(datain, nparm, 500.0f, 3, 1, depth, idcord, pavg, tavg, tdavg, uavg, vavg, zavg, thavg,
             rmxavg, ier);
    if (ier == 0) data = is("MLTH") ? thavg : rmxavg;
  } else if (is("LCLT") || is("LCLP")) {
    float tlcl = RMISSD, plcl = RMISSD;
    int ier = 0;
    // This condensation level belongs to the surface air, not to the mixed-layer parcel used for
    // the free-convection levels.
    ps_lcll_(datain, tlcl, plcl, ier);
    data = is("LCLT") ? tlcl : plcl;
  } else if (is("PWAT")) {
    data = precipitable_water(datain);
  } else if (is("LHAN")) {
    // The lower level, 950, goes second here; the two types below pass the upper level second.
    // ps_hans_ takes its differences to match.
    if (at_pressure(datain, 850, b850) && at_pressure(datain, 950, b950))
      data = ps_hans_(b850[kT], b950[kT], b850[kTd], 1);
  } else if (is("MHAN")) {
    if (at_pressure(datain, 850, b850) && at_pressure(datain, 700, b700))
      data = ps_hans_(b850[kT], b700[kT], b850[kTd], 2);
  } else if (is("HHAN")) {
    if (at_pressure(datain, 700, b700) && at_pressure(datain, 500, b500))
      data = ps_hans_(b700[kT], b500[kT], b700[kTd], 3);
  }
}

// When iret reports no layer the averages are left as the caller set them, which is why callers
// start them as missing.
void ps_prcl_(std::span<const float> datain, int nparm, float dfdpth, int idfcrd, int nocc, float& depth,
              int& idcord, float& pavg, float& tavg, float& tdavg, float& uavg, float& vavg, float& zavg,
              float& thavg, float& rmxavg, int& iret) {
  iret = 0;
  Basics l, s, t;
  int ier = 0;
  pc_dpth_(datain, nparm, 0.0f, 1, dfdpth, idfcrd, nocc, depth, idcord, l, s, t, ier);
  if (ier != 0) {
    iret = PC_NO_LAYER;
    return;
  }
  // The top of the layer in the layer's own coordinate: pressure for 1, potential temperature for
  // 2, height otherwise. The walk below compares levels with it.
  const float v = idcord == 1 ? t[kP] : idcord == 2 ? pr_thta_(t[kT], t[kP]) : t[kZ];

  // A layer without depth has no weight to average over, so the values at its bottom stand for the
  // means.
  if (depth == 0.0f) {
    pavg = s[kP];
    tavg = s[kT];
    tdavg = s[kTd];
    uavg = s[kU];
    vavg = s[kV];
    zavg = s[kZ];
    thavg = pr_thta_(s[kT], s[kP]);
    rmxavg = pr_mixr_(s[kTd], s[kP]);
    return;
  }
  // A top without a value (interpolation off between levels) is no layer:
  // the walk below would otherwise run through the whole report.
  if (ermiss(s[kP]) || ermiss(s[kZ]) || (idcord == 2 && ermiss(s[kT])) || ermiss(v)) {
    iret = PC_NO_LAYER;
    return;
  }

  Mean mt, mtd, mu, mv, mz;
  // Potential temperature rides with temperature and mixing ratio with dew point, so each pair
  // shares its pressure weights.
  const auto add = [&](const Basics& b) {
    const float p = b[kP];
    if (ermiss(p)) return;
    mt.add(b[kT], p, pr_thta_(b[kT], p));
    mtd.add(b[kTd], p, pr_mixr_(b[kTd], p));
    mu.add(b[kU], p);
    mv.add(b[kV], p);
    mz.add(b[kZ], p);
  };
  add(s);
  // The bottom is already added, so the walk starts at the second level. The first level not
  // inside is replaced by the layer's top, which closes the last trapezoid and ends the walk: with
  // a top at 950, levels 980, 960 and 940 are added as 980, 960 and 950.
  for (int lev = 2; lev <= pcsstn.jnumlv; ++lev) {
    Basics b = level_basics(datain, nparm, lev);
    bool inside = false;
    if (idcord == 1)
      inside = b[kP] > v;
    else if (idcord == 3)
      inside = b[kZ] < v;
    else
      inside = pr_thta_(b[kT], b[kP]) < v;
    if (!inside) b = t;
    add(b);
    if (!inside) break;
  }

  tavg = mt.mean();
  thavg = mt.mean2();
  tdavg = mtd.mean();
  rmxavg = mtd.mean2();
  uavg = mu.mean();
  vavg = mv.mean();
  zavg = mz.mean();
  // Pressure is the midpoint of the layer, not a weighted mean: 1000 and 940 give 970.
  pavg = ermiss(t[kP]) ? RMISSD : (s[kP] + t[kP]) / 2.0f;
}

// iret stays 0 even when the surface lacks a value; the missing tlcl and plcl are the only sign.
void ps_lcll_(std::span<const float> datain, float& tlcl, float& plcl, int& iret) {
  iret = 0;
  tlcl = RMISSD;
  plcl = RMISSD;
  Basics s;
  if (!basics_at(datain, 0.0f, 1, s) || ermiss(s[kP]) || ermiss(s[kT]) || ermiss(s[kTd])) return;
  tlcl = pr_tlcl_(s[kT], s[kTd]);
  plcl = pr_plcl_(s[kT], s[kP], tlcl);
}

// Lifts the mean of the lowest 100 mb, not the 500-m layer of ml_parcel, along its moist adiabat
// to 500 mb. A negative result means the parcel is warmer than its surroundings.
float ps_lift_(std::span<const float> datain, int nparm, bool tvflag) {
  float depth = RMISSD, pavg = RMISSD, tavg = RMISSD, tdavg = RMISSD, uavg = RMISSD, vavg = RMISSD,
        zavg = RMISSD, thavg = RMISSD, rmxavg = RMISSD;
  int idcord = 0, ier = 0;
  ps_prcl_(datain, nparm, 100.0f, 1, 1, depth, idcord, pavg, tavg, tdavg, uavg, vavg, zavg, thavg, rmxavg,
           ier);
  if (ier != 0 || ermiss(tavg) || ermiss(tdavg)) return RMISSD;
  const float thte = pr_thte_(pavg, tavg, tdavg);
  float tp = pr_tmst_(thte, 500.0f, 0.0f);
  // The lifted parcel is taken as saturated, so its temperature is passed as the dew point too.
  if (tvflag) tp = pr_tvrk_(pr_tmkc_(tp), pr_tmkc_(tp), 500.0f);
  Basics b;
  if (!at_pressure(datain, 500.0f, b)) return RMISSD;
  const float env = env_c(b, tvflag);
  if (ermiss(env) || ermiss(thte) || ermiss(tp)) return RMISSD;
  // The environment is in deg C and the parcel in K: -10 against 266.15 K, which is -7, gives -3.
  return env - pr_tmkc_(tp);
}

// Works like the lifted index, but the parcel starts from the 850 level itself instead of a layer
// mean. The difference is taken in K, which equals the one in deg C.
float ps_show_(float t850, float td850, float t500) {
  if (ermiss(t850) || ermiss(td850) || ermiss(t500)) return RMISSD;
  const float thte = pr_thte_(850.0f, t850, td850);
  const float tp = pr_tmst_(thte, 500.0f, 0.0f);
  if (ermiss(tp)) return RMISSD;
  return pr_tmck_(t500) - tp;
}

}  // namespace broma
