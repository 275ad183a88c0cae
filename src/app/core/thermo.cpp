// Point functions of moist air and wind, and the unit conversions, rounded
// through floats where the 32-bit results depend on it.
#include "app/core/thermo.h"

#include <cmath>

#include "common/fixed_text.h"
#include "common/fmath.h"
#include "common/missing.h"
#include "common/strformat.h"

namespace broma {

namespace {

// Two qc2 results used in one expression both show the text written last, so copy the first before
// asking for the second.
FixedText<40> qc2buf;

// The secant of satlft converges in a handful of steps on any real input.
constexpr int kSatlftMaxIter = 100;

}  // namespace

const char* qc2(std::string_view unit, int decimals, float value) {
  if (!qc(value)) {
    qc2buf = "M";
  } else {
    // A string_view need not end in a null, which %s requires, so the unit is copied into a string
    // first.
    const std::string u(unit);
    qc2buf = strformat("%.*f%s", decimals < 0 ? 0 : decimals, static_cast<double>(value), u.c_str());
  }
  return qc2buf.c_str();
}

float ctof(float value) {
  if (!qc(value)) return RMISSD;
  return finite_or_missing(1.8 * value + 32.0);
}

float ftoc(float value) {
  if (!qc(value)) return RMISSD;
  return finite_or_missing((static_cast<double>(value) - 32.0) * 0.5555555555555556);
}

float mtof(float value) {
  if (!qc(value)) return RMISSD;
  return finite_or_missing(value / 0.3049);
}

float ftom(float value) {
  if (!qc(value)) return RMISSD;
  return finite_or_missing(value * 0.3049);
}

float kt_to_mps(float value) {
  if (!qc(value)) return RMISSD;
  return finite_or_missing(value * 0.51479);
}

std::string& itoa(int value, std::string& buf, int /*base*/) {
  buf = strformat("%d", value);
  return buf;
}

// Moves air dry-adiabatically from p to p2 by scaling its kelvins with (p2/p)^0.28571428. Air at
// 500 mb and -10 C brought to 1000 mb is 263.15 * 1.219 = 320.8 K, or about 47.6 C.
float theta(float p, float t, float p2) {
  if (!qc(p) || !qc(t) || !qc(p2)) return RMISSD;
  return static_cast<float>((t + 273.15) * std::pow(static_cast<double>(p2) / p, 0.28571428) - 273.15);
}

// The inverse of theta for a 1000-mb reference: the pressure at which air of potential temperature
// thta has temperature t. The exponent is 1 / 0.28571428, so 47.6 C and -10 C lead back to about
// 500 mb.
float thalvl(float thta, float t) {
  if (!qc(thta) || !qc(t)) return RMISSD;
  return static_cast<float>(1000.0 / std::pow((thta + 273.15) / (t + 273.15), 3.5000000700000014));
}

// The cooling to condensation is a fitted polynomial in the dew-point depression s, and is 0 when
// t equals td. For 30 C and 20 C, s is 10, dlt about 12.35 and the result about 17.65 C.
float lcltemp(float t, float td) {
  if (!qc(t) || !qc(td)) return RMISSD;
  const float s = t - td;
  const double sd = s;
  const float dlt = static_cast<float>(sd * (1.2185 + 0.001278 * t + sd * (-0.00219 + 1.173e-5 * sd - 5.2e-6 * t)));
  return t - dlt;
}

// The condensation pressure follows from the potential temperature the parcel keeps while
// unsaturated, so t2 has to be found before p2. The inputs are copies, so a caller may pass the
// same variables as outputs.
void drylift(float& p2, float& t2, float p, float t, float td) {
  p2 = RMISSD;
  t2 = RMISSD;
  if (!qc(p) || !qc(t) || !qc(td)) return;
  t2 = lcltemp(t, td);
  p2 = thalvl(theta(p, t, 1000.0f), t2);
}

float vappres(float t) {
  if (!qc(t)) return RMISSD;
  const double x = t;
  // The polynomial is nested from its highest power down, then squared three times to give its
  // eighth power. At 0 C only the constant 0.99999683 remains, and the result is about 6.108 mb.
  double pol = x * (1.1112018e-17 + x * (-3.0994571e-20));
  pol = x * (2.1874425e-13 + x * (-1.789232e-15 + pol));
  pol = x * (4.388418e-9 + x * (-2.988388e-11 + pol));
  pol = x * (7.8736169e-5 + x * (-6.111796e-7 + pol));
  pol = 0.99999683 + x * (-0.009082695 + pol);
  pol = pol * pol;
  pol = pol * pol;
  pol = pol * pol;
  return static_cast<float>(6.1078 / pol);
}

// Grams of vapour per kilogram of dry air at saturation for t; pass the dew point to get the
// actual content. wfw slightly raises the vapour pressure because moist air is not an ideal gas.
// At 1000 mb and 20 C the result is about 15 g/kg.
float mixratio(float p, float t) {
  if (!qc(p) || !qc(t)) return RMISSD;
  const float x = static_cast<float>(0.02 * (t - 12.5 + 7500.0 / p));
  const float wfw = static_cast<float>(1.0 + 4.5e-6 * p + 0.0014 * x * x);
  const float fwesw = static_cast<float>(static_cast<double>(wfw) * vappres(t));
  return static_cast<float>(621.97 * fwesw / (static_cast<double>(p) - fwesw));
}

float temp_at_mixrat(float w, float p) {
  if (!qc(w) || !qc(p)) return RMISSD;
  // Dividing wp by 622 + w turns the mixing ratio back into a vapour pressure, and the fit below
  // turns its logarithm into kelvins. 15 g/kg at 1000 mb gives about 23.5 mb and so about 20 C,
  // undoing mixratio.
  const float wp = static_cast<float>(static_cast<double>(w) * p);
  const double x = std::log10(wp / (622.0 + w));
  const double c = std::pow(10.0, 0.0915 * x) - 1.2035;
  const double tmrk = std::pow(10.0, 0.0498646455 * x + 2.4082965) - 7.07475 + 38.9114 * c * c;
  return static_cast<float>(tmrk - 273.15);
}

float wobf(float t) {
  if (!qc(t)) return RMISSD;
  const float xf = t - 20.0f;
  const double x = xf;
  // The polynomials in Estrin's form: the same floats as nested
  // multiplication for every valid input (checked over all of them), in
  // about half the chain of dependent operations.
  const double x2 = x * x;
  // The two fits meet at 20 C, where x is 0: this one gives 15.13 and the warm one 29.93 - 14.8 =
  // 15.13. A change to either constant would put a jump in the function that satlft iterates on.
  if (x <= 0.0) {
    const double pol = (1.0 + x * -0.0088416605) +
                       x2 * ((0.00014714143 + x * -9.671989e-7) + x2 * (-3.2607217e-8 + x * -3.8598073e-10));
    const double p2 = pol * pol;
    return static_cast<float>(15.13 / (p2 * p2));
  }
  const double x4 = x2 * x2;
  const double pol = ((1.0 + x * 0.0036182989) + x2 * (-1.3603273e-5 + x * 4.9618922e-7)) +
                     x4 * ((-6.1059365e-9 + x * 3.9401551e-11) + x2 * (-1.2588129e-13 + x * 1.668828e-16));
  const double p2 = pol * pol;
  return static_cast<float>(29.93 / (p2 * p2) + 0.96 * x - 14.8);
}

namespace {

float pwrp_of(float p) { return static_cast<float>(std::pow(p / 1000.0, 0.28571428)); }

// The secant iteration of satlft from its first pass; thm and p are valid
// and p is not 1000 mb.
float satlft_secant(float pwrp, float thm, float wobf_thm) {
  // Secant iteration on float intermediates. Bounded, and a flat secant
  // (equal errors on two steps) ends it: both give no value.
  float t1 = static_cast<float>((thm + 273.15) * pwrp - 273.15);
  // The error of a trial temperature is its potential temperature, less wobf of that, plus wobf of
  // the trial, less thm. The first guess lies on the dry adiabat through thm, so its potential
  // temperature is thm and only the two wobf values remain.
  float e1 = static_cast<float>(static_cast<double>(wobf(t1)) - wobf_thm);
  // eor starts large to force a first pass, and the rate of 1 makes that pass step by the whole
  // first error, since a secant slope needs two points.
  float rate = 1.0f, t2 = 0.0f, e2 = 0.0f, eor = 999.0f;
  for (int iter = 0; std::fabs(eor) - 0.1 > 0.0; ++iter) {
    if (iter >= kSatlftMaxIter) return RMISSD;
    if (iter > 0) {
      if (e2 == e1) return RMISSD;
      rate = static_cast<float>((static_cast<double>(t2) - t1) / (static_cast<double>(e2) - e1));
      t1 = t2;
      e1 = e2;
    }
    t2 = static_cast<float>(t1 - static_cast<double>(e1) * rate);
    // e2 briefly holds the trial's potential temperature at 1000 mb; the next line turns it into
    // the error.
    e2 = static_cast<float>((t2 + 273.15) / pwrp - 273.15);
    e2 = static_cast<float>(static_cast<double>(e2) + wobf(t2) - wobf(e2) - thm);
    eor = static_cast<float>(static_cast<double>(e2) * rate);
    // A NaN would fail the loop condition and leave as if converged, so it is caught here.
    if (!std::isfinite(eor)) return RMISSD;
  }
  // The loop stops once the pending correction is within 0.1 C; that last correction is still
  // applied here.
  return t2 - eor;
}

// At 1000 mb, within 0.001 mb, the adiabat's temperature is its label thm, so satlft returns it
// without iterating.
bool at_1000(float p) { return std::fabs(static_cast<double>(p) - 1000.0) - 0.001 <= 0.0; }

}  // namespace

float satlft(float p, float thm) {
  if (!qc(p) || !qc(thm)) return RMISSD;
  if (at_1000(p)) return thm;
  return satlft_secant(pwrp_of(p), thm, wobf(thm));
}

LiftPressure lift_pressure(float p) {
  // Neither power is checked here; the functions that take a LiftPressure test its p before they
  // use them.
  return {p, pwrp_of(p), std::pow(static_cast<double>(1000.0f) / p, 0.28571428)};
}

float theta_1000(const LiftPressure& at, float t) {
  if (!qc(at.p) || !qc(t)) return RMISSD;
  return static_cast<float>((t + 273.15) * at.to_1000 - 273.15);
}

// At 1000 mb th equals t, the two wobf terms cancel and the label is the temperature itself.
float wetlift_thm_of_theta(float th, float t) {
  return static_cast<float>(static_cast<double>(th) - wobf(th) + wobf(t));
}

float wetlift_thm(const LiftPressure& from, float t) {
  if (!qc(from.p) || !qc(t)) return RMISSD;
  return wetlift_thm_of_theta(theta_1000(from, t), t);
}

float satlft(const LiftPressure& at, float thm, float wobf_thm) {
  if (!qc(at.p) || !qc(thm)) return RMISSD;
  if (at_1000(at.p)) return thm;
  return satlft_secant(at.pwrp, thm, wobf_thm);
}

float satlft(float p, float thm, float wobf_thm) {
  if (!qc(p) || !qc(thm)) return RMISSD;
  if (at_1000(p)) return thm;
  return satlft_secant(pwrp_of(p), thm, wobf_thm);
}

float wetlift_thm(float p, float t) {
  // Only the power to 1000 mb is needed here.
  LiftPressure from;
  // pwrp keeps its default of 0, so this partly filled value must not be passed on to satlft.
  from.p = p;
  from.to_1000 = std::pow(static_cast<double>(1000.0f) / p, 0.28571428);
  return wetlift_thm(from, t);
}

float wetlift(float p, float t, float p2) {
  if (!qc(p) || !qc(t) || !qc(p2)) return RMISSD;
  return satlft(p2, wetlift_thm(p, t));
}

// Dry ascent to condensation, then the moist adiabat to p2. p2 is not compared with the
// condensation pressure, so a higher p2 is reached by sinking along the moist adiabat, as in
// wetbulb.
float lifted(float p, float t, float td, float p2) {
  if (!qc(p) || !qc(t) || !qc(td) || !qc(p2)) return RMISSD;
  float p3, t3;
  drylift(p3, t3, p, t, td);
  return wetlift(p3, t3, p2);
}

// Lifts the parcel to condensation and brings it back to its own pressure along the moist adiabat;
// thetaw does the same but goes on to 1000 mb.
float wetbulb(float p, float t, float td) {
  if (!qc(p) || !qc(t) || !qc(td)) return RMISSD;
  float p2, t2;
  drylift(p2, t2, p, t, td);
  return wetlift(p2, t2, p);
}

float thetaw(float p, float t, float td) {
  if (!qc(p) || !qc(t) || !qc(td)) return RMISSD;
  float p2, t2;
  drylift(p2, t2, p, t, td);
  return wetlift(p2, t2, 1000.0f);
}

float thetae(float p, float t, float td) {
  if (!qc(p) || !qc(t) || !qc(td)) return RMISSD;
  float p2, t2;
  drylift(p2, t2, p, t, td);
  // wetlift to 100 mb and theta from there, with the powers of 100 mb
  // worked out once.
  static const LiftPressure at_100 = lift_pressure(100.0f);
  // By 100 mb nearly all vapour has condensed, so the dry potential temperature there stands for
  // the equivalent one. The result is in C, not kelvins.
  float t100 = RMISSD;
  if (qc(p2) && qc(t2)) {
    const float thm = wetlift_thm(p2, t2);
    t100 = satlft(at_100, thm, wobf(thm));
  }
  return theta_1000(at_100, t100);
}

float virtemp(float p, float t, float td) {
  // Without a dew point the air counts as dry and t comes back unchanged, so this test must
  // precede the one on p and t. At 1000 mb, 30 C with a dew point of 20 C gives about 32.7 C.
  if (!qc(td)) return t;
  if (!qc(p) || !qc(t)) return RMISSD;
  const double w = 0.001 * mixratio(p, td);
  return static_cast<float>((t + 273.15) * (1.0 + w / 0.62197) / (1.0 + w) - 273.15);
}

namespace {

float wind_radians(float wdir) {
  // Both callers check wdir with qc first, which bounds the number of subtractions. 360 itself is
  // left as it is.
  float d = wdir;
  while (d > 360.0f) d -= 360.0f;
  return static_cast<float>(d * 0.0174532925);
}

}  // namespace

// Directions say where the wind comes from, hence the minus sign: 270 degrees at 20 kt gives u =
// +20.
float ucomp(float wdir, float wspd) {
  if (!qc(wdir) || !qc(wspd)) return RMISSD;
  return static_cast<float>(-static_cast<double>(wspd) * std::sin(static_cast<double>(wind_radians(wdir))));
}

float vcomp(float wdir, float wspd) {
  if (!qc(wdir) || !qc(wspd)) return RMISSD;
  return static_cast<float>(-static_cast<double>(wspd) * std::cos(static_cast<double>(wind_radians(wdir))));
}

float angle(float u, float v) {
  if (!qc(u) || !qc(v)) return RMISSD;
  if (u == 0.0f && v == 0.0f) return 0.0f;
  // With u at 0 the ratio below cannot be formed, so due north and south are set directly. North
  // is 360, which keeps it apart from the 0 of calm air.
  if (u == 0.0f && v < 0.0f) return 360.0f;
  if (u == 0.0f && v > 0.0f) return 180.0f;
  const float ratio = static_cast<float>(static_cast<double>(v) / u);
  const double d = std::atan(static_cast<double>(ratio)) / 0.0174532925;
  // atan covers only half the circle, so the sign of u picks the other half. (10, 10) gives d = 45
  // and 225 degrees, while (-10, -10) has the same d and gives 45.
  return static_cast<float>(u <= 0.0f ? 90.0 - d : 270.0 - d);
}

float speed(float u, float v) {
  if (!qc(u) || !qc(v)) return RMISSD;
  const float sum = static_cast<float>(static_cast<double>(u) * u + static_cast<double>(v) * v);
  return fsqrt(sum);
}

}  // namespace broma
