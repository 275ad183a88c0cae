// Unit conversions, wind, stability indices and moisture.
#include <cmath>

#include "diaglib/pd/pd_detail.h"

namespace broma {

using namespace pd_detail;

// Turns the input arrays into one derived quantity per call: converted units, wind direction and
// speed, stability indices or moisture. Most routines only hand a small point formula to
// each_point, which stops at the shortest span, stores RMISSD where an input is missing and turns
// non-finite results into RMISSD. The formulas therefore carry a guard of their own only where
// their domain ends earlier. pd_sduv runs its own loop because it fills two outputs. No state is
// kept between calls.
void pd_tmck_(PdIn tmpc, int np, PdOut tmpk, int& iret) {
  iret = 0;
  each_point(np, tmpk, [](float t) { return t + kKelvin; }, tmpc);
}
void pd_tmcf(PdIn tmpc, int np, PdOut tmpf, int& iret) {
  iret = 0;
  each_point(np, tmpf, [](float t) { return t * 1.8f + 32.0f; }, tmpc);
}
void pd_tmkc(PdIn tmpk, int np, PdOut tmpc, int& iret) {
  iret = 0;
  each_point(np, tmpc, [](float t) { return t - kKelvin; }, tmpk);
}
void pd_tmkf(PdIn tmpk, int np, PdOut tmpf, int& iret) {
  iret = 0;
  each_point(np, tmpf, [](float t) { return (t - kKelvin) * 1.8f + 32.0f; }, tmpk);
}
void pd_tmfc(PdIn tmpf, int np, PdOut tmpc, int& iret) {
  iret = 0;
  each_point(np, tmpc, [](float t) { return (t - 32.0f) * 0.5555556f; }, tmpf);
}
void pd_tmfk(PdIn tmpf, int np, PdOut tmpk, int& iret) {
  iret = 0;
  each_point(np, tmpk, [](float t) { return (t - 32.0f) * 0.5555556f + kKelvin; }, tmpf);
}
void pd_mskn_(PdIn sped, int np, PdOut sknt, int& iret) {
  iret = 0;
  each_point(np, sknt, [](float s) { return s * kKnots; }, sped);
}
void pd_knms(PdIn sknt, int np, PdOut sped, int& iret) {
  // Divides by the factor that pd_mskn_ multiplies by, so a change to kKnots keeps the two inverse
  // to each other.
  iret = 0;
  each_point(np, sped, [](float s) { return s / kKnots; }, sknt);
}
void pd_inmm(PdIn xinch, int np, PdOut xmilm, int& iret) {
  iret = 0;
  each_point(np, xmilm, [](float x) { return x * 25.4f; }, xinch);
}
void pd_mmin(PdIn xmilm, int np, PdOut xinch, int& iret) {
  iret = 0;
  each_point(np, xinch, [](float x) { return x * 0.0393701f; }, xmilm);
}

void pd_drct_(PdIn uwnd, PdIn vwnd, int np, PdOut drct, int& iret) {
  iret = 0;
  each_point(np, drct, [](float u, float v) {
    // Calm wind has no direction and gets 0, a value the branch below never yields for a moving
    // wind.
    if (u == 0.0f && v == 0.0f) return 0.0f;
    // Negating both components gives the direction the wind blows from, clockwise from north: u =
    // -10, v = 0 gives 90.
    float d = static_cast<float>(57.29577957855229 * std::atan2(-static_cast<double>(u), -static_cast<double>(v)));
    // Moves the result from -180..180 to above 0 and up to 360. A north wind (u = 0, v = -10)
    // comes out as 0 here and becomes 360, which keeps it apart from calm.
    if (d <= 0.0f) d += 360.0f;
    return d;
  }, uwnd, vwnd);
}

void pd_sped_(PdIn uwnd, PdIn vwnd, int np, PdOut sped, int& iret) {
  iret = 0;
  each_point(np, sped, [](float u, float v) { return fsqrt(u * u + v * v); }, uwnd, vwnd);
}

void pd_sduv(PdIn sped, PdIn drct, int np, PdOut uwnd, PdOut vwnd, int& iret) {
  iret = 0;
  const std::size_t n = points(np, std::min({sped.size(), drct.size(), uwnd.size(), vwnd.size()}));
  for (std::size_t i = 0; i < n; ++i) {
    // Both inputs are read before either output is written, so uwnd or vwnd may share storage with
    // sped or drct.
    const float s = sped[i], d = drct[i];
    if (ermiss(s) || ermiss(d)) {
      uwnd[i] = vwnd[i] = RMISSD;
      continue;
    }
    const double r = 0.0174532925 * static_cast<double>(d);
    // The signs undo the from-direction of pd_drct_: speed 10 from 90 degrees gives u = -10 and v
    // close to 0.
    const float u = finite(s * static_cast<float>(std::sin(-r)));
    const float v = finite(-s * static_cast<float>(std::cos(r)));
    // The components go missing together, so a caller never gets half a vector.
    const bool bad = ermiss(u) || ermiss(v);
    uwnd[i] = bad ? RMISSD : u;
    vwnd[i] = bad ? RMISSD : v;
  }
}

void pd_ctot(PdIn t500, PdIn td850, int np, PdOut ctot, int& iret) {
  iret = 0;
  each_point(np, ctot, [](float t5, float d8) { return d8 - t5; }, t500, td850);
}
void pd_vtot(PdIn t500, PdIn t850, int np, PdOut vtot, int& iret) {
  iret = 0;
  each_point(np, vtot, [](float t5, float t8) { return t8 - t5; }, t500, t850);
}
void pd_totl(PdIn t850, PdIn td850, PdIn t500, int np, PdOut totl, int& iret) {
  // Sum of the two differences that pd_ctot and pd_vtot compute: t8 = 15, d8 = 10, t5 = -15 gives
  // 25 + 30 = 55.
  iret = 0;
  each_point(np, totl, [](float t8, float d8, float t5) { return (d8 - t5) + (t8 - t5); }, t850, td850, t500);
}
void pd_kinx(PdIn t850, PdIn t700, PdIn t500, PdIn td850, PdIn td700, int np, PdOut rkinx, int& iret) {
  iret = 0;
  // The dew-point depression at the middle level is subtracted: t8 = 15, t5 = -15, d8 = 10, t7 =
  // 5, d7 = 0 gives 30 + 10 - 5 = 35.
  each_point(np, rkinx, [](float t8, float t7, float t5, float d8, float d7) { return (t8 - t5) + d8 - (t7 - d7); },
             t850, t700, t500, td850, td700);
}

void pd_swet(PdIn t850, PdIn td850, PdIn t500, PdIn spd850, PdIn spd500, PdIn dir850, PdIn dir500, int np,
             PdOut swet, int& iret) {
  iret = 0;
  each_point(np, swet, [](float t8, float d8, float t5, float sp8, float sp5, float dr8, float dr5) {
    const float s850 = kKnots * sp8, s500 = kKnots * sp5;
    const float tt = (t8 - t5) + (d8 - t5);
    // Only the excess over 49 counts: tt = 55 adds 20 * 6 = 120 to the index, and tt = 45 adds
    // nothing.
    const float term = tt < 49.0f ? 0.0f : tt - 49.0f;
    const float delta = dr5 - dr8;
    float shear = delta > 0.0f
                      ? static_cast<float>(125.0 * (std::sin(0.0174532925 * static_cast<double>(delta)) +
                                                    static_cast<double>(0.2f)))
                      : 0.0f;
    // Drops the shear term unless both directions lie in their windows and both speeds reach 15
    // knots. The comparisons use the converted speeds, not the m/s inputs.
    if (dr8 < 130.0f || dr8 > 250.0f || dr5 < 210.0f || dr5 > 310.0f || s500 < 15.0f || s850 < 15.0f) shear = 0.0f;
    const float dew = d8 < 0.0f ? 0.0f : d8;
    return 12.0f * dew + 20.0f * term + 2.0f * s850 + s500 + shear;
  }, t850, td850, t500, spd850, spd500, dir850, dir500);
}

void pd_mixr(PdIn dwpc, PdIn pres, int np, PdOut rmix, int& iret) {
  iret = 0;
  each_point(np, rmix, [](float td, float p) {
    // es has a pole at -243.5 C; the cut stays on the warm side of it.
    if (td < -240.0f) return RMISSD;
    const float e = enhancement(p) * es(td);
    // Also keeps the divisor p - e at half the pressure or more.
    if (e > 0.5f * p) return RMISSD;
    return kEps * e / (p - e);
  }, dwpc, pres);
}

void pd_dwpt(PdIn rmix, PdIn pres, int np, PdOut dwpc, int& iret) {
  iret = 0;
  each_point(np, dwpc, [](float rm, float p) {
    if (rm <= 0.0f || p <= 0.0f) return RMISSD;
    // Accepts g/kg as well as kg/kg by size: 10 is read as g/kg and becomes 0.01, while 0.01 stays
    // as it is.
    const float r = rm > 0.05f ? rm / 1000.0f : rm;
    const float e = p * r / (kEps + r) / enhancement(p);
    return dewpoint_of(e);
  }, rmix, pres);
}

void pd_relh(PdIn tmpc, PdIn dwpc, int np, PdOut relh, int& iret) {
  iret = 0;
  each_point(np, relh, [](float t, float td) {
    if (t < -240.0f || td < -240.0f) return RMISSD;
    return 100.0f * es(td) / es(t);
  }, tmpc, dwpc);
}

void pd_rhdp(PdIn tmpc, PdIn relh, int np, PdOut dwpc, int& iret) {
  iret = 0;
  each_point(np, dwpc, [](float t, float rh) {
    if (t < -240.0f) return RMISSD;
    const float e = rh * es(t) / 100.0f;
    // Zero or negative humidity ends here, before dewpoint_of takes a logarithm.
    if (e < 1e-30f) return RMISSD;
    return dewpoint_of(e);
  }, tmpc, relh);
}

void pd_shmr(PdIn spfh, int np, PdOut mixr, int& iret) {
  iret = 0;
  each_point(np, mixr, [](float q) { return q / (1.0f - q); }, spfh);
}

void pd_vpmr(PdIn vapr, PdIn pres, int np, PdOut mixr, int& iret) {
  iret = 0;
  each_point(np, mixr, [](float e, float p) { return 0.622f * e / (p - e); }, vapr, pres);
}

}  // namespace broma
