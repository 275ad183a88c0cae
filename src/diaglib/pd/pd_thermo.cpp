// Thermodynamics, fire weather, heat index and precipitation.
#include <cmath>

#include "diaglib/pd/pd_detail.h"

namespace broma {

using namespace pd_detail;

namespace pd_detail {

// Computes temperatures of moist air, fire and heat indices and precipitation totals point by
// point. Most public routines hand a point formula to each_point, which handles missing input,
// array ends and non-finite results; pd_tvrk and pd_prcp loop themselves because their missing or
// zero rules differ. thte_point is the shared core: tmst_point inverts it by iteration, and
// pd_thwc chains the two to bring a parcel down the saturated adiabat to 1000 hPa. Nothing is kept
// between calls.
float thte_point(float p, float t, float td) {
  if (ermiss(p) || ermiss(t) || ermiss(td) || p <= 0.0f) return RMISSD;
  const float e = enhancement(p) * es(td);
  if (e > 0.5f * p) return RMISSD;
  // In g/kg, which the constants of the two exponents below expect.
  const float r = 1000.0f * kEps * e / (p - e);
  const float tk = t + kKelvin, tdk = td + kKelvin;
  if (tk <= 0.0f || tdk <= 0.0f) return RMISSD;
  const float theta = tk * fpow(1000.0f / p, kKappa * (1.0f - 0.00028f * r));
  // Condensation temperature, algebraically the same as in tlcl_point. For saturated air the
  // logarithm is 0 and tl equals tdk.
  const float tl = 56.0f + 1.0f / (1.0f / (tdk - 56.0f) + flog(tk / tdk) / 800.0f);
  return finite(theta * fexp((3.376f / tl - 0.00254f) * r * (1.0f + 0.00081f * r)));
}

// Looks for the temperature at which saturated air (dew point equal to temperature) has the given
// thte. Each step takes the slope from two thte_point values 1 degree apart.
float tmst_point(float thte, float p) {
  // The first guess; max keeps the base of the power from going negative below 270 K. At 1000 hPa,
  // thte = 300 starts near 282.2 K.
  const float guess = (thte - 0.5f * fpow(std::max(thte - 270.0f, 0.0f), 1.05f)) * fpow(p / 1000.0f, 0.2f);
  float tg = guess - kKelvin;
  for (int k = 0; k < 100; ++k) {
    const float e1 = thte_point(p, tg, tg);
    const float e2 = thte_point(p, tg + 1.0f, tg + 1.0f);
    // Leaving the formula's domain, or a flat slope that would divide by zero, ends the search as
    // missing.
    if (ermiss(e1) || ermiss(e2) || e2 == e1) return RMISSD;
    const float c = (thte - e1) / (e2 - e1);
    tg += c;
    if (!std::isfinite(tg)) return RMISSD;
    if (std::fabs(c) < 0.01f) return tg + kKelvin;
  }
  return RMISSD;
}

}  // namespace pd_detail

namespace {

// Wet-bulb temperature (K) by Newton steps on the psychrometric equation.
float tmwb_point(float p, float tk, float r) {
  if (p <= 0.0f || r < 0.0f) return RMISSD;
  const float t = tk - kKelvin;
  // The latent heat is truncated to whole J/kg: a temperature whose heat
  // no whole number holds has no wet bulb.
  const float heat = (2.5f - 0.00237f * t) * 1000000.0f;
  if (!(std::fabs(heat) < 2147483648.0f)) return RMISSD;
  const float lv = static_cast<float>(static_cast<int>(heat));
  const float cp = 1005.7f * (1.0f + 0.887f * r);
  const float k = lv / cp;
  float tw = t;
  for (int n = 0; n < 51; ++n) {
    // Pressure over the saturation vapour pressure at tw, so 0.622 / (d - 1) below is the
    // saturation mixing ratio there.
    const float d = (p / 6.112f) * fexp(-17.67f * tw / (tw + 243.5f));
    const float dm1 = d - 1.0f;
    // Zero when the cooling from t to tw pays for the evaporation that raises r to saturation.
    const float f = (t - tw) - k * (0.622f / dm1 - r);
    const float w = tw + 243.5f;
    // Derivative of f by tw; 4302.645 is 17.67 * 243.5, from differentiating the exponent. Change
    // it together with the formula for d.
    const float fp = d * (-4302.645f / (w * w)) * k * 0.622f / (dm1 * dm1) - 1.0f;
    const float c = f / fp;
    if (!std::isfinite(c)) return RMISSD;
    tw -= c;
    // The cap keeps the wet bulb from exceeding the air temperature, which supersaturated input
    // would otherwise give.
    if (std::fabs(c) <= 0.001f) return std::min(tw + kKelvin, tk);
  }
  return RMISSD;
}

float tlcl_point(float t, float td) {
  if (t < -273.15f || td < -273.15f) return RMISSD;
  const float tk = t + kKelvin, tdk = td + kKelvin;
  if (tk <= 0.0f || tdk <= 0.0f) return RMISSD;  // the logarithm of their ratio has no value
  // Example: t = 20, td = 10 gives about 280.9 K. With td equal to t the logarithm vanishes and
  // the result is the air temperature.
  return finite(56.0f + 800.0f * (tdk - 56.0f) / (800.0f + (tdk - 56.0f) * flog(tk / tdk)));
}

// Bounds each of the two terms, so the sum in haines stays between 1.8 and 6.2.
float clamp_term(float x) { return x < 0.9f ? 0.9f : x > 3.1f ? 3.1f : x; }

// Adds a lapse term and a dryness term. Type 1 takes tc2 - tc1, the others tc1 - tc2, so the order
// of the temperatures matters. Type 2 with 15, 4 and dew point 3 gives 3 + 2.75 = 5.75.
float haines(int itype, float tc1, float tc2, float td) {
  float a = 0.0f, b = 0.0f;
  switch (itype) {
    case 1:
      a = (tc2 - tc1 - 3.0f) * 0.4f + 1.0f;
      b = (tc1 - td - 5.0f) * 0.4f + 1.0f;
      break;
    case 2:
      a = (tc1 - tc2 - 5.0f) * 0.33333334f + 1.0f;
      b = (tc1 - td - 5.0f) * 0.25f + 1.0f;
      break;
    case 3:
      a = (tc1 - tc2 - 17.0f) * 0.4f + 1.0f;
      b = (tc1 - td - 14.0f) * 0.2857143f + 1.0f;
      break;
    default:
      return RMISSD;
  }
  return clamp_term(a) + clamp_term(b);
}

float heat_index(float tf, float rh) {
  if (tf <= 40.0f) return tf;
  float h = 61.0f + (tf - 68.0f) * 1.2f + 0.094f * rh;
  // A simple estimate averaged with the temperature: 70 F at 50 % gives (70 + 68.1) / 2 = 69.05.
  // Below 80 it is the answer; otherwise the full regression replaces it.
  h = 0.5f * (tf + h);
  if (h < 80.0f) return h;
  h = -42.379f + 2.0490153f * tf + 10.143332f * rh - 0.2247554f * tf * rh - 0.00683783f * tf * tf -
      0.05481717f * rh * rh + 0.00122874f * tf * tf * rh + 0.00085282f * tf * rh * rh -
      0.00000199f * tf * tf * rh * rh;
  // Corrections for very dry and very humid air. The limits 80 to 112 keep the square root's
  // argument from going negative, as 112 is exactly 17 away from 95.
  if (rh <= 13.0f && tf >= 80.0f && tf <= 112.0f)
    h -= ((13.0f - rh) / 4.0f) * fsqrt((17.0f - std::fabs(tf - 95.0f)) / 17.0f);
  else if (rh > 85.0f && tf >= 80.0f && tf <= 87.0f)
    h += ((rh - 85.0f) / 10.0f) * ((87.0f - tf) / 5.0f);
  return h;
}

float fosberg(float t, float rh, float s) {
  if (rh < 0.0f) return RMISSD;
  const float tf = t * 1.8f + 32.0f;
  const float mph = s * kKnots / 0.868976f;
  float m = 0.0f;
  // Fuel moisture m comes from one of three fits by humidity; tf is in F, as the coefficients
  // need.
  if (rh <= 10.0f)
    m = 0.281073f * rh + 0.03229f - 0.000578f * rh * tf;
  else if (rh <= 50.0f)
    m = 0.160107f * rh + 2.22749f - 0.014784f * tf;
  else
    m = 0.005565f * rh * rh + 21.0606f - 0.00035f * rh * tf - 0.483199f * rh;
  const float q = m / 30.0f;
  // Damping by moisture: m = 0 gives 1, and m = 30 gives 0, which brings the index to 0.
  const float eta = 1.0f - 2.0f * q + 1.5f * q * q - 0.5f * q * q * q;
  return eta * fsqrt(1.0f + mph * mph) / 0.3002f;
}

}  // namespace

void pd_thta(PdIn tmpc, PdIn pres, int np, PdOut thta, int& iret) {
  iret = 0;
  each_point(np, thta, [](float t, float p) {
    if (p <= 0.0f) return RMISSD;
    return (t + kKelvin) * fpow(1000.0f / p, kKappa);
  }, tmpc, pres);
}

// Inverse of pd_thta with the same kKappa: 300 K at 850 hPa gives about 286.4 K.
void pd_tmpk_(PdIn pres, PdIn thta, int np, PdOut tmpk, int& iret) {
  iret = 0;
  each_point(np, tmpk, [](float p, float th) { return th * fpow(p / 1000.0f, kKappa); }, pres, thta);
}

void pd_tvrk(PdIn tmpk, PdIn rmix, int np, PdOut tvrk, int& iret) {
  iret = 0;
  const std::size_t n = points(np, std::min({tmpk.size(), rmix.size(), tvrk.size()}));
  // each_point would make a missing mixing ratio a missing result; here the plain temperature
  // stands in for it. 300 K with r = 0.01 gives about 301.8 K.
  for (std::size_t i = 0; i < n; ++i) {
    const float t = tmpk[i], r = rmix[i];
    if (ermiss(t))
      tvrk[i] = RMISSD;
    else if (ermiss(r))
      tvrk[i] = t;
    else
      tvrk[i] = finite(t * (1.0f + r / kEps) / (1.0f + r));
  }
}

void pd_tlcl(PdIn tmpc, PdIn dwpc, int np, PdOut tlcl, int& iret) {
  iret = 0;
  each_point(np, tlcl, tlcl_point, tmpc, dwpc);
}

void pd_plcl(PdIn pres, PdIn tmpc, PdIn dwpc, int np, PdOut plcl, int& iret) {
  iret = 0;
  each_point(np, plcl, [](float p, float t, float td) {
    if (p <= 0.0f) return RMISSD;
    const float tl = tlcl_point(t, td);
    if (ermiss(tl)) return RMISSD;
    // The exponent is 1 / kKappa, so this follows the dry adiabat to the condensation temperature:
    // 1000 hPa, 20 C and 10 C give about 862 hPa.
    return p * fpow(tl / (t + kKelvin), 3.4999998f);
  }, pres, tmpc, dwpc);
}

void pd_thte(PdIn pres, PdIn tmpc, PdIn dwpc, int np, PdOut thte, int& iret) {
  iret = 0;
  each_point(np, thte, thte_point, pres, tmpc, dwpc);
}

void pd_thwc(PdIn pres, PdIn tmpc, PdIn dwpc, int np, PdOut thwc, int& iret) {
  iret = 0;
  each_point(np, thwc, [](float p, float t, float td) {
    const float te = thte_point(p, t, td);
    if (ermiss(te)) return RMISSD;
    const float tw = tmst_point(te, 1000.0f);
    return ermiss(tw) ? RMISSD : tw - kKelvin;
  }, pres, tmpc, dwpc);
}

void pd_tmst(PdIn thte, PdIn pres, int np, PdOut tmst, int& iret) {
  iret = 0;
  each_point(np, tmst, tmst_point, thte, pres);
}

void pd_tmwb(PdIn pres, PdIn tmpk, PdIn rmix, int np, PdOut wetbt, int& iret) {
  iret = 0;
  each_point(np, wetbt, tmwb_point, pres, tmpk, rmix);
}

void pd_dden(PdIn pres, PdIn tmpc, int np, PdOut dden, int& iret) {
  iret = 0;
  each_point(np, dden, [](float p, float t) {
    if (t < -273.15f) return RMISSD;
    // The factor 100 turns hPa into Pa: 1000 hPa at 0 C gives about 1.275 kg/m3.
    return p * 100.0f / (287.04f * (t + kKelvin));
  }, pres, tmpc);
}

void pd_fosb(PdIn tmpc, PdIn relh, PdIn sped, int np, PdOut fosb, int& iret) {
  iret = 0;
  each_point(np, fosb, fosberg, tmpc, relh, sped);
}

void pd_hans(PdIn tc1, PdIn tc2, PdIn dwpc, int np, int itype, PdOut haines_out, int& iret) {
  iret = 0;
  each_point(np, haines_out, [itype](float a, float b, float td) { return haines(itype, a, b, td); }, tc1, tc2, dwpc);
}

void pd_heat(PdIn tmpf, PdIn relh, int np, PdOut heat, int& iret) {
  iret = 0;
  each_point(np, heat, heat_index, tmpf, relh);
}

// A negative amount is a marker for zero precipitation. zm holds the latest marker met and fm the
// one written at the first zero sum; both start at -0.01.
void pd_prcp(PdIn prc1, PdIn prc2, float rmult, int np, PdOut total, int& iret) {
  iret = 0;
  const std::size_t n = points(np, std::min({prc1.size(), prc2.size(), total.size()}));
  float zm = -0.01f, fm = -0.01f;
  bool first = true;
  for (std::size_t i = 0; i < n; ++i) {
    const float a = prc1[i], b = prc2[i];
    if (ermiss(a) || ermiss(b)) {
      total[i] = RMISSD;
    } else if (a < 0.0f && b < 0.0f) {
      total[i] = a;
      zm = a;
    } else if (a < 0.0f) {
      total[i] = b;
      zm = a;
    } else if (b < 0.0f) {
      total[i] = a;
      zm = b;
    } else {
      const float sum = finite(a + rmult * b);
      if (ermiss(sum)) {
        total[i] = RMISSD;
      } else if (sum <= 0.0f) {
        // A zero or negative sum is stored as the marker known so far, which a later point may
        // still change.
        total[i] = zm;
        if (first) fm = zm;
        first = false;
      } else {
        total[i] = sum;
      }
    }
  }
  // Second pass, needed when a marker turned up after zeros were written. With points (0, 0) and
  // (-0.254, 1) the first gets -0.01, then zm becomes -0.254 and the first is rewritten to match.
  // The ermiss test keeps missing points missing.
  if (std::fabs(zm + 0.01f) >= 1e-6f && std::fabs(fm - zm) >= 1e-6f)
    for (std::size_t i = 0; i < n; ++i)
      if (total[i] <= 0.0f && !ermiss(total[i])) total[i] = zm;
}

void pd_prcr(PdIn prate, int nhr, int np, PdOut prmm, int& iret) {
  iret = 0;
  each_point(np, prmm, [nhr](float rate) {
    // No rain is stored as a negative marker, the form pd_prcp recognises. Other rates are per
    // second and become a total over nhr hours: 0.0005 for 6 hours gives 10.8.
    if (std::fabs(rate) < 1e-6f) return -0.254f;
    return static_cast<float>(nhr) * (rate * 60.0f * 60.0f);
  }, prate);
}

}  // namespace broma
