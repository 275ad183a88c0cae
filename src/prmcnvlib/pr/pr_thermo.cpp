// Temperature units, potential temperatures, moisture, condensation level,
// moist adiabats and wet-bulb values.
#include <algorithm>
#include <cmath>

#include "common/missing.h"
#include "prmcnvlib/pr/pr.h"
#include "prmcnvlib/pr/pr_detail.h"

namespace broma {

using namespace pr_detail;

namespace {

// Converts temperatures and moisture measures and follows parcels along dry and moist adiabats.
// Vapour pressure from pr_vapr_ feeds the mixing ratio, which feeds virtual and equivalent
// potential temperature; pr_tmst_ then inverts pr_thte_ by iteration, and pr_thwc_ and pr_ltmp_
// build on that. Arguments ending in c are Celsius and those ending in k Kelvin, while tlcl, thta
// and thte are Kelvin and mixing ratios are in g/kg. No state is kept, and a missing result from
// one step is handed to the next.
constexpr float kKelvin = 273.15f;
constexpr float kKappa = 0.2857143f;
// The reciprocal of kKappa, so that pr_pres_ undoes pr_thta_; the two must change together.
constexpr float kRkappa = 3.4999998f;
constexpr float kEps = 0.62197f;

// Vapour pressure correction for non-ideal moist air.
float enhancement(float pres) { return 1.001f + (pres - 100.0f) / 900.0f * 0.0034f; }

}  // namespace

float pr_tmck_(float tmpc) { return ermiss(tmpc) ? RMISSD : fin(tmpc + kKelvin); }
float pr_tmkc_(float tmpk) { return ermiss(tmpk) ? RMISSD : fin(tmpk - kKelvin); }
float pr_tmcf_(float tmpc) { return ermiss(tmpc) ? RMISSD : fin(tmpc * 1.8f + 32.0f); }
float pr_tmfc_(float tmpf) { return ermiss(tmpf) ? RMISSD : fin((tmpf - 32.0f) * 0.5555556f); }
float pr_tmfk_(float tmpf) { return pr_tmck_(pr_tmfc_(tmpf)); }
float pr_tmkf_(float tmpk) { return pr_tmcf_(pr_tmkc_(tmpk)); }

float pr_thta_(float tmpc, float pres) {
  if (ermiss(tmpc) || ermiss(pres) || pres <= 0.0f) return RMISSD;
  return fin(pr_tmck_(tmpc) * fpow(1000.0f / pres, kKappa));
}

float pr_tmpk_(float pres, float thta) {
  // Zero pressure is allowed here and gives 0 K, unlike in pr_thta_, which divides by the
  // pressure.
  if (ermiss(pres) || ermiss(thta) || pres < 0.0f) return RMISSD;
  return fin(thta * fpow(pres / 1000.0f, kKappa));
}

float pr_pres_(float tmpc, float thta) {
  if (ermiss(tmpc) || ermiss(thta) || tmpc <= -kKelvin || thta <= 0.0f) return RMISSD;
  return fin(1000.0f * fpow(pr_tmck_(tmpc) / thta, kRkappa));
}

float pr_vapr_(float dwpc) {
  // The floor keeps the divisor dwpc + 243.5 positive and away from zero.
  if (ermiss(dwpc) || dwpc < -240.0f) return RMISSD;
  return fin(6.112f * fexp(17.67f * dwpc / (dwpc + 243.5f)));
}

float pr_mixr_(float dwpc, float pres) {
  if (ermiss(pres)) return RMISSD;
  float e = pr_vapr_(dwpc);
  if (ermiss(e)) return RMISSD;
  e = enhancement(pres) * e;
  // Vapour above half the total pressure is rejected, which also keeps pres - e from reaching
  // zero. A dew point of 0 C at 1000 mb passes and gives about 3.84 g/kg.
  if (e > 0.5f * pres) return RMISSD;
  return fin(kEps * (e / (pres - e)) * 1000.0f);
}

float pr_dwpt_(float rmix, float pres) {
  if (ermiss(rmix) || ermiss(pres) || rmix <= 0.0f || pres <= 0.0f) return RMISSD;
  const float r = rmix / 1000.0f;
  float e = pres * r / (kEps + r);
  // Reverses pr_mixr_: the moist-air correction has to come off before the vapour pressure formula
  // is inverted.
  e = e / enhancement(pres);
  const float el = flog(e / 6.112f);
  return fin(el * 243.5f / (17.67f - el));
}

float pr_relh_(float tmpc, float dwpc) {
  const float e = pr_vapr_(dwpc);
  const float es = pr_vapr_(tmpc);
  if (ermiss(e) || ermiss(es)) return RMISSD;
  // Far below -200 C the saturation pressure underflows to 0.
  return fin(100.0f * e / es);
}

float pr_rhdp_(float tmpc, float relh) {
  if (ermiss(relh)) return RMISSD;
  const float es = pr_vapr_(tmpc);
  if (ermiss(es)) return RMISSD;
  const float e = relh * es / 100.0f;
  // Stops zero or negative humidity before the logarithm. At 100 percent the formula returns tmpc
  // itself.
  if (e < 1e-30f) return RMISSD;
  const float lne = flog(e);
  const float ln0 = flog(6.112f);
  return fin(243.5f * (ln0 - lne) / (lne - ln0 - 17.67f));
}

float pr_tvrk_(float tmpc, float dwpc, float pres) {
  if (ermiss(tmpc) || ermiss(pres)) return RMISSD;
  // Without a dew point or a usable mixing ratio the air is treated as dry, so callers still get a
  // temperature.
  if (ermiss(dwpc)) return pr_tmck_(tmpc);
  const float r = pr_mixr_(dwpc, pres);
  if (ermiss(r)) return pr_tmck_(tmpc);
  const float w = 0.001f * r;
  // w is in kg/kg. At 300 K, 10 g/kg gives about 301.8 K.
  return fin(pr_tmck_(tmpc) * (1.0f + w / kEps) / (1.0f + w));
}

float pr_ddep_(float tmpx, float dwpx) {
  // A dew point above the temperature gives missing, not a negative depression.
  if (ermiss(tmpx) || ermiss(dwpx) || dwpx > tmpx) return RMISSD;
  return fin(tmpx - dwpx);
}

float pr_dwdp_(float tmpx, float dpdx) {
  if (ermiss(tmpx) || ermiss(dpdx)) return RMISSD;
  return fin(tmpx - dpdx);
}

float pr_lhvp_(float tmpc) {
  if (ermiss(tmpc)) return RMISSD;
  return fin((2.5f - 0.00237f * tmpc) * 1000000.0f);
}

float pr_dden_(float pres, float tmpc) {
  if (ermiss(pres) || ermiss(tmpc) || tmpc < -kKelvin) return RMISSD;
  // At absolute zero the divisor is 0: fin turns that into missing.
  return fin(pres * 100.0f / (287.04f * pr_tmck_(tmpc)));
}

float pr_tlcl_(float tmpc, float dwpc) {
  if (ermiss(tmpc) || ermiss(dwpc) || tmpc < -kKelvin || dwpc < -kKelvin) return RMISSD;
  const float t = pr_tmck_(tmpc);
  const float d = pr_tmck_(dwpc);
  // At absolute zero the logarithm has no value.
  if (t <= 0.0f || d <= 0.0f) return RMISSD;
  // Equal temperature and dew point give the dew point itself. 300 K with 290 K gives about 287.7
  // K.
  return fin(56.0f + (d - 56.0f) * 800.0f / (800.0f + (d - 56.0f) * flog(t / d)));
}

float pr_plcl_(float tmpc, float pres, float tlcl) {
  if (ermiss(tmpc) || ermiss(pres) || ermiss(tlcl)) return RMISSD;
  // Follows the dry adiabat up to the condensation temperature: 1000 mb, 300 K and 287.7 K give
  // about 864 mb.
  return fin(pres * fpow(tlcl / pr_tmck_(tmpc), kRkappa));
}

float pr_thte_(float pres, float tmpc, float dwpc) {
  if (ermiss(pres) || ermiss(tmpc) || ermiss(dwpc) || pres <= 0.0f) return RMISSD;
  const float r = pr_mixr_(dwpc, pres);
  if (ermiss(r)) return RMISSD;
  const float tl = pr_tlcl_(tmpc, dwpc);
  if (ermiss(tl)) return RMISSD;  // a temperature below absolute zero has no LCL
  // Moisture slightly lowers the exponent; r is in g/kg here and in the last step.
  const float x = kKappa * (1.0f - 0.00028f * r);
  const float thm = pr_tmck_(tmpc) * fpow(1000.0f / pres, x);
  return fin(thm * fexp((3.376f / tl - 0.00254f) * r * (1.0f + 0.00081f * r)));
}

// Finds the temperature at which saturated air at pres has the given thte. A guess of 0 asks the
// routine to make its own.
float pr_tmst_(float thte, float pres, float tguess) {
  if (ermiss(thte) || ermiss(pres) || ermiss(tguess)) return RMISSD;
  if (thte <= 0.0f || pres <= 0.0f || tguess < 0.0f) return RMISSD;
  float tg = tguess;
  // The inner maximum keeps the power's base from going negative. At 300 K and 1000 mb the first
  // guess is about 282 K.
  if (tguess == 0.0f)
    tg = (thte - 0.5f * fpow(std::max(thte - 270.0f, 0.0f), 1.05f)) * fpow(pres / 1000.0f, 0.2f);
  float t = pr_tmkc_(tg);
  constexpr float kLimit = 0.01f;
  for (int i = 0; i < 100; ++i) {
    // Passing t as both temperature and dew point makes the air saturated.
    const float e0 = pr_thte_(pres, t, t);
    const float t1 = t + 1.0f;
    const float e1 = pr_thte_(pres, t1, t1);
    if (ermiss(e0) || ermiss(e1)) return RMISSD;
    // e1 - e0 is the change over one degree, so c is a correction in degrees.
    const float c = (thte - e0) / (e1 - e0);
    if (!std::isfinite(c)) return RMISSD;  // flat saturated adiabat: no step
    t = t + c;
    // The correction is already applied when it is tested, so the returned value includes the last
    // step. A hundred steps without success give missing.
    if (c < kLimit && -c < kLimit) return pr_tmck_(t);
  }
  return RMISSD;
}

float pr_thwc_(float pres, float tmpc, float dwpc) {
  if (ermiss(pres) || pres <= 0.0f) return RMISSD;
  const float te = pr_thte_(pres, tmpc, dwpc);
  if (ermiss(te)) return RMISSD;
  // Brings the parcel down its moist adiabat to 1000 mb, with the routine's own first guess.
  const float tk = pr_tmst_(te, 1000.0f, 0.0f);
  if (ermiss(tk)) return RMISSD;
  return fin(tk - kKelvin);
}

float pr_ltmp_(float thta, float thte, float pres) {
  const float tmoist = pr_tmst_(thte, pres, 0.0f);
  const float tdry = pr_tmpk_(pres, thta);
  if (ermiss(tmoist) || ermiss(tdry)) return RMISSD;
  // Below the condensation level the dry adiabat is the warmer one and above it the moist one, so
  // the maximum picks the right branch without locating the level.
  return pr_tmkc_(std::max(tmoist, tdry));
}

// Solves the heat balance of evaporation by Newton steps, starting from the air temperature.
float pr_tmwb_(float tmpk, float rmix, float pres) {
  if (ermiss(tmpk) || ermiss(rmix) || ermiss(pres) || pres <= 0.0f) return RMISSD;
  const float t = pr_tmkc_(tmpk);
  const float lv = std::trunc(pr_lhvp_(t));
  const float w = rmix / 1000.0f;
  const float cp = 1005.7f * (1.0f + 0.887f * w);
  const float rlocp = lv / cp;
  float twb = t;
  bool converged = false;
  for (int step = 0; step <= 50 && !converged; ++step) {
    const float bt = 17.67f * twb;
    const float tpc = 243.5f + twb;
    // d is pressure over saturation vapour pressure at twb, so 0.622 / dm1 is the saturation
    // mixing ratio in kg/kg.
    const float d = (pres / 6.112f) * fexp(-bt / tpc);
    const float dm1 = d - 1.0f;
    const float f = (t - twb) - rlocp * (0.622f / dm1 - w);
    // The derivative of f; 4302.645 is 17.67 * 243.5, so it must change with the constants above.
    const float df = d * (-4302.645f / (tpc * tpc)) * rlocp * 0.622f / (dm1 * dm1) - 1.0f;
    const float cor = f / df;
    if (!std::isfinite(cor)) return RMISSD;
    twb = twb - cor;
    converged = std::fabs(cor) <= 0.001f;
  }
  if (!converged) return RMISSD;
  const float twk = pr_tmck_(twb);
  // The wet bulb is capped at the air temperature, which supersaturated input would otherwise
  // exceed.
  return fin(std::min(twk, tmpk));
}

}  // namespace broma
