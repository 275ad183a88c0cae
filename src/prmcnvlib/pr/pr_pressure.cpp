// Station pressure, altimeter setting, sea-level pressure, heights, coded
// pressure and height figures, layer scale heights and length units.
#include "common/missing.h"
#include "prmcnvlib/pr/pr.h"
#include "prmcnvlib/pr/pr_detail.h"

namespace broma {

using namespace pr_detail;

namespace {

// Moves pressure between station level, sea level and altimeter setting, and derives heights from
// it. The altimeter routines share std_ratio_base and this exponent, applied with opposite signs
// for the two directions. The sea-level and scale-height routines instead take virtual temperature
// from pr_tvrk_, and a scale height from pr_sclh_ is what pr_mhgt_ expects. Nothing is stored
// between calls.
constexpr float kStdExponent = 5.2558527f;

// Standard-atmosphere ratio of station to sea-level pressure at selv.
float std_ratio_base(float selv) {
  // selv is in metres and the lapse rate is per kilometre. At 1000 m the result is about 0.977,
  // still without the exponent; callers must screen a missing selv first.
  const float z = pr_hgmk_(selv);
  return 1.0f - 6.5f * z / 288.15f;
}

}  // namespace

float pr_alti_(float altm) {
  if (ermiss(altm)) return RMISSD;
  return fin(altm * 29.921f / 1013.25f);
}

float pr_altm_(float alti) {
  if (ermiss(alti)) return RMISSD;
  return fin(alti * 1013.25f / 29.921f);
}

// Above about 44 km the base of the power turns negative: no value.
float pr_altp_(float pres, float selv) {
  if (ermiss(pres) || ermiss(selv)) return RMISSD;
  // The negative exponent raises station pressure to sea level: 900 mb at 1000 m gives about
  // 1014.7 mb, which then becomes 29.96 inches.
  const float a = fin(pres * fpow(std_ratio_base(selv), -kStdExponent));
  return pr_alti_(a);
}

float pr_palt_(float altm, float selv) {
  if (ermiss(altm) || ermiss(selv)) return RMISSD;
  // Undoes the reduction in pr_altp_, but takes millibars where that routine returns inches, so
  // pr_altm_ belongs between them.
  return fin(altm * fpow(std_ratio_base(selv), kStdExponent));
}

float pr_pmsl_(float pres, float tmpc, float dwpc, float selv) {
  if (ermiss(pres) || ermiss(tmpc) || ermiss(dwpc) || ermiss(selv)) return RMISSD;
  const float tv = pr_tvrk_(tmpc, dwpc, pres);
  if (ermiss(tv)) return RMISSD;
  // Adds half the standard warming down to sea level to get the layer's mean: 3.25 K for 1000 m.
  const float tvave = tv + (selv * 6.5f / 1000.0f) / 2.0f;
  return fin(pres * fexp(selv * 9.80616f / (287.04f * tvave)));
}

float pr_pany_(float altm, float pmsl) {
  if (!ermiss(pmsl)) return fin(pmsl);
  if (!ermiss(altm)) return fin(altm);
  return RMISSD;
}

float pr_zalt_(float altm, float pres) {
  if (ermiss(altm) || ermiss(pres) || altm <= 0.0f || pres <= 0.0f) return RMISSD;
  // Equal pressures give height 0; 900 mb under a setting of 1013.25 mb gives about 988 m.
  const float x = 0.0065f * 287.04f / 9.80616f;
  return fin(288.15f * (1.0f - fpow(pres / altm, x)) / 0.0065f);
}

float pr_amsl_(float pmsl) {
  if (ermiss(pmsl)) return RMISSD;
  // Keeps tens, units and tenths of millibars: 1013.2 becomes 132.
  return fin(rnd(10.0f * ffmod(pmsl, 100.0f)));
}

float pr_sali_(float alti) {
  if (ermiss(alti)) return RMISSD;
  // Keeps the last three figures in hundredths of an inch: 29.92 becomes 992.
  return fin(rnd(100.0f * ffmod(alti, 10.0f)));
}

float pr_mhgt_(float hb, float pb, float pt, float scale) {
  if (ermiss(hb) || ermiss(pb) || ermiss(pt) || ermiss(scale)) return RMISSD;
  // Both pressures must be positive for the logarithm of their ratio to exist.
  if (pt <= 0.0f || pb <= 0.0f) return RMISSD;
  return fin(hb + scale * flog(pb / pt));
}

float pr_sclh_(float tb, float tt, float tdb, float tdt, float pb, float pt) {
  if (ermiss(tb) || ermiss(tt) || ermiss(pb) || ermiss(pt)) return RMISSD;
  const float tvb = pr_tvrk_(tb, tdb, pb);
  const float tvt = pr_tvrk_(tt, tdt, pt);
  if (ermiss(tvb) || ermiss(tvt)) return RMISSD;
  // The factor is the dry-air gas constant over gravity. A missing dew point is tolerated, since
  // pr_tvrk_ then uses the plain temperature.
  return fin(29.2714f * (tvb + tvt) / 2.0f);
}

float pr_stdz_(float pres, float hght) {
  if (ermiss(pres) || ermiss(hght)) return RMISSD;
  // Above 500 mb whole metres are coded, otherwise tens of metres: 1457 m at 850 mb gives 457,
  // 5580 m at 500 mb gives 558.
  const float h = pres > 500.0f ? rnd(hght) : rnd(hght / 10.0f);
  return fin(static_cast<float>(imod(h, 1000.0)));
}

float pr_hgfm_(float hgft) { return ermiss(hgft) ? RMISSD : fin(0.3048f * hgft); }
// Rounds to whole feet, so converting back with pr_hgfm_ need not restore the metres.
float pr_hgmf_(float hght) { return ermiss(hght) ? RMISSD : fin(rnd(hght * 3.28084f)); }
float pr_hgkm_(float value) { return ermiss(value) ? RMISSD : fin(1000.0f * value); }
float pr_hgmk_(float value) { return ermiss(value) ? RMISSD : fin(value / 1000.0f); }
float pr_hgmd_(float hght) { return ermiss(hght) ? RMISSD : fin(hght / 10.0f); }
float pr_hgfs_(float hgft) { return ermiss(hgft) ? RMISSD : fin(0.00018939393f * hgft); }
float pr_hgsf_(float hgml) { return ermiss(hgml) ? RMISSD : fin(5280.0f * hgml); }
float pr_d100_(float hvalue) { return ermiss(hvalue) ? RMISSD : fin(hvalue / 100.0f); }
float pr_m100_(float value) { return ermiss(value) ? RMISSD : fin(100.0f * value); }
float pr_inmm_(float xinch) { return ermiss(xinch) ? RMISSD : fin(25.4f * xinch); }
float pr_mmin_(float xmilm) { return ermiss(xmilm) ? RMISSD : fin(0.0393701f * xmilm); }

}  // namespace broma
