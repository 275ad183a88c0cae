// Indices from fixed pressure levels (K index, totals, SWEAT, Haines) and
// the bulk Richardson number.
#include <algorithm>
#include <initializer_list>

#include "common/missing.h"
#include "prmcnvlib/pr/pr.h"
#include "prmcnvlib/pr/pr_detail.h"
#include "prmcnvlib/ps/ps.h"

namespace broma {

namespace {

bool any_missing(std::initializer_list<float> v) {
  return std::any_of(v.begin(), v.end(), [](float x) { return ermiss(x); });
}

}  // namespace

float ps_kinx_(float t850, float t700, float t500, float td850, float td700) {
  if (any_missing({t850, t700, t500, td850, td700})) return RMISSD;
  // The 850 to 500 temperature drop plus the 850 dew point, less the 700 dew point depression:
  // arguments of 20, 8, -10, 15 and 3 give 30 + 15 - 5 = 40.
  return (t850 - t500) + td850 - (t700 - td700);
}

float ps_vtot_(float t850, float t500) {
  if (any_missing({t850, t500})) return RMISSD;
  return t850 - t500;
}

float ps_ctot_(float td850, float t500) {
  if (any_missing({td850, t500})) return RMISSD;
  return td850 - t500;
}

float ps_totl_(float t850, float td850, float t500) {
  if (any_missing({t850, td850, t500})) return RMISSD;
  return ps_vtot_(t850, t500) + ps_ctot_(td850, t500);
}

float ps_swet_(float t850, float td850, float t500, float spd850, float spd500, float dir850,
               float dir500) {
  if (any_missing({t850, td850, t500, spd850, spd500, dir850, dir500})) return RMISSD;
  const float s850 = pr_mskn_(spd850), s500 = pr_mskn_(spd500);
  const float tt = ps_totl_(t850, td850, t500);
  // Only the excess over 49 counts: totals of 52 add 20 * 3 = 60, totals of 45 add nothing.
  const float term = tt < 49.0f ? 0.0f : tt - 49.0f;
  float shear = 0.0f;
  const float turn = dir500 - dir850;
  // The two direction ranges overlap from 210 to 250, so the turn needs its own test: 240 at 850
  // and 220 at 500 give -20 and no term. A turn of 30 degrees gives (0.5 + 0.2) * 125 = 87.5.
  if (dir850 >= 130.0f && dir850 <= 250.0f && dir500 >= 210.0f && dir500 <= 310.0f && s850 >= 15.0f &&
      s500 >= 15.0f && turn > 0.0f)
    shear = (pr_detail::fsin(turn * 0.017453292f) + 0.2f) * 125.0f;
  const float dew = td850 < 0.0f ? 0.0f : td850;
  return 2.0f * s850 + 12.0f * dew + 20.0f * term + s500 + shear;
}

float ps_hans_(float tc1, float tc2, float dwpc, int itype) {
  if (any_missing({tc1, tc2, dwpc})) return RMISSD;
  float a = 0.0f, b = 0.0f;
  switch (itype) {
    case 1:
      // For this type tc2 is the lower level, for the other two the upper one, hence the reversed
      // difference. A difference of 3 scores 1, one of 8 scores 3.
      a = ((tc2 - tc1) - 3.0f) * 0.4f + 1.0f;
      b = ((tc1 - dwpc) - 5.0f) * 0.4f + 1.0f;
      break;
    case 2:
      a = ((tc1 - tc2) - 5.0f) * 0.33333334f + 1.0f;
      b = ((tc1 - dwpc) - 5.0f) * 0.25f + 1.0f;
      break;
    case 3:
      a = ((tc1 - tc2) - 17.0f) * 0.4f + 1.0f;
      b = ((tc1 - dwpc) - 14.0f) * 0.2857143f + 1.0f;
      break;
    default:
      return RMISSD;
  }
  // Each part is limited before the sum, which therefore stays within 1.8 and 6.2.
  return std::clamp(a, 0.9f, 3.1f) + std::clamp(b, 0.9f, 3.1f);
}

float ps_brch_(std::span<const float> datain, int nparm, bool tvflag) {
  const float cape = ps_cape_(datain, nparm, tvflag);
  if (ermiss(cape)) return RMISSD;
  float depth = RMISSD, p = RMISSD, t = RMISSD, td = RMISSD, z = RMISSD, th = RMISSD, r = RMISSD;
  float ul = RMISSD, vl = RMISSD, uh = RMISSD, vh = RMISSD;
  int idcord = 0, ierl = 0, ierh = 0;
  ps_prcl_(datain, nparm, 500.0f, 3, 1, depth, idcord, p, t, td, ul, vl, z, th, r, ierl);
  ps_prcl_(datain, nparm, 6000.0f, 3, 2, depth, idcord, p, t, td, uh, vh, z, th, r, ierh);
  if (ierl != 0 || ierh != 0 || any_missing({ul, vl, uh, vh})) return RMISSD;
  const float shear = 0.5f * ((uh - ul) * (uh - ul) + (vh - vl) * (vh - vl));
  // Equal mean winds leave nothing to divide by. Winds of (5, 0) and (15, 10) give 0.5 * 200 =
  // 100, so a CAPE of 1500 yields 15.
  if (shear == 0.0f) return RMISSD;
  return cape / shear;
}

}  // namespace broma
