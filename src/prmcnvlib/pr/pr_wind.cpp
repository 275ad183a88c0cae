// Wind components and directions, speed units, packed winds and positions
// from range and azimuth.
#include <cmath>

#include "common/missing.h"
#include "prmcnvlib/pr/pr.h"
#include "prmcnvlib/pr/pr_detail.h"

namespace broma {

using namespace pr_detail;

namespace {

// Converts between speed with direction and components, packs winds into single numbers, and
// places a radar-style range and azimuth on the map. Directions are in degrees and name where the
// wind comes from, hence the minus signs before sine and cosine. pr_pkdd_ and pr_pkss_ take apart
// what pr_pspd_ builds, and pr_lati_ and pr_loni_ each keep one result of pr_rzll_. Only these
// constants are shared.
constexpr float kDtr = 0.017453292f;
constexpr float kRtd = 57.295776f;
constexpr float kMsKnot = 1.9425f;
// Knots per mile per hour: pr_knmh_ divides by it and pr_mhkn_ multiplies.
constexpr float kKnotMph = 0.868976f;

}  // namespace

float pr_uwnd_(float sped, float drct) {
  if (ermiss(sped) || ermiss(drct)) return RMISSD;
  // A wind from 270 at 10 gives u = +10, towards the east.
  return fin(-fsin(drct * kDtr) * sped);
}

float pr_vwnd_(float sped, float drct) {
  if (ermiss(sped) || ermiss(drct)) return RMISSD;
  return fin(-fcos(drct * kDtr) * sped);
}

float pr_drct_(float ux, float vx) {
  if (ermiss(ux) || ermiss(vx)) return RMISSD;
  // Calm is 0, which stays distinct from a north wind because that is reported as 360.
  if (ux == 0.0f && vx == 0.0f) return 0.0f;
  float a = fatan2(-ux, -vx) * kRtd;
  if (a <= 0.0f) a = a + 360.0f;  // a wind from due north is 360, not 0
  return fin(a);
}

float pr_sped_(float uwnd, float vwnd) {
  if (ermiss(uwnd) || ermiss(vwnd)) return RMISSD;
  return fin(fsqrt(vwnd * vwnd + uwnd * uwnd));
}

float pr_wcmp_(float drct, float sped, float dcmp) {
  if (ermiss(drct) || ermiss(sped) || ermiss(dcmp)) return RMISSD;
  // Positive when the wind blows towards dcmp: from 270 with dcmp 90 gives the full speed.
  return fin(-fcos((drct - dcmp) * kDtr) * sped);
}

float pr_wnml_(float drct, float sped, float dcmp) {
  if (ermiss(drct) || ermiss(sped)) return RMISSD;
  // The range test also catches a missing or NaN dcmp.
  if (!(dcmp >= 0.0f && dcmp <= 360.0f)) return RMISSD;
  return fin(-fcos((drct - dcmp - 90.0f) * kDtr) * sped);
}

float pr_knms_(float sknt) { return ermiss(sknt) ? RMISSD : fin(sknt / kMsKnot); }
float pr_mskn_(float sped) { return ermiss(sped) ? RMISSD : fin(kMsKnot * sped); }
float pr_knmh_(float sknt) { return ermiss(sknt) ? RMISSD : fin(sknt / kKnotMph); }
float pr_mhkn_(float smph) { return ermiss(smph) ? RMISSD : fin(kKnotMph * smph); }

float pr_wind_(float drct, float sped) {
  if (ermiss(drct) || ermiss(sped)) return RMISSD;
  // Direction 270 at speed 15 gives 15270.
  return fin(static_cast<float>(double{rnd(sped)} * 1000.0 + rnd(drct)));
}

float pr_pspd_(float drct, float sped) {
  if (ermiss(drct) || ermiss(sped)) return RMISSD;
  // Direction is kept in steps of 5 degrees and speed must stay below 500 to unpack: 270 at 15
  // gives 54 * 500 + 15 = 27015.
  return fin(static_cast<float>(double{rnd(drct / 5.0f)} * 500.0 + rnd(sped)));
}

float pr_pkdd_(float pspd) {
  if (ermiss(pspd)) return RMISSD;
  double d = itrunc(pspd / 500.0f) * 5.0;
  if (d >= 360.0) d -= 360.0;  // once only: 720 stays 360
  return fin(static_cast<float>(d));
}

float pr_pkss_(float pspd) {
  if (ermiss(pspd)) return RMISSD;
  return fin(static_cast<float>(imod(itrunc(pspd), 500.0)));
}

float pr_skyx_(float skyc, float drct, float sped) {
  if (ermiss(skyc) || ermiss(drct) || ermiss(sped)) return RMISSD;
  // Speed 15, direction 270 and sky code 3 give 152703.
  return fin(
      static_cast<float>(double{rnd(sped)} * 10000.0 + double{rnd(drct)} * 10.0 + rnd(skyc)));
}

void pr_rzll_(float stltdg, float stlndg, float range, float azim, float hght, float& xlat,
              float& xlon, int& iret) {
  // Missing input is signalled by the outputs alone; iret stays 0 on every path.
  iret = 0;
  xlat = RMISSD;
  xlon = RMISSD;
  if (ermiss(stltdg) || ermiss(stlndg) || ermiss(range) || ermiss(azim) || ermiss(hght)) return;
  const float lat = stltdg * kDtr;
  const float lon = stlndg * kDtr;
  // hght and range must share a unit, kilometres to match the earth radius. A zero range skips the
  // division.
  const float s = range != 0.0f ? hght / range : 0.0f;
  // A height greater than the range has no arcsine, so the beam is then taken as level.
  const float el = std::fabs(s) <= 1.0f ? fasin(s) : 0.0f;
  const float sl = fsin(lat);
  const float rad = 6378.4f / fsqrt(1.0f + 0.00677f * (sl * sl));
  // Four thirds of the earth's radius allows for the usual bending of the beam.
  const float radp = (rad / 3.0f) * 4.0f;
  float dist;
  // Up to about 15 degrees a series replaces the cosine and adds a curvature term.
  if (el > 0.2618f)
    dist = range * fcos(el);
  else
    dist = range * (1.0f - el * el / 2.0f - range * el / radp);
  // azim goes straight into the sine, so it is in radians, unlike the station position in degrees.
  const float cx = fsin(azim) * dist;
  const float cy = fcos(azim) * dist;
  const float plat = cy / rad + lat - ftan(lat) * (cx * cx) / (rad * rad + rad * rad);
  // Uses the new latitude, so plat must be computed first.
  const float plon = cx / (fcos(plat) * rad) + lon;
  // At a pole the longitude has no value.
  xlat = fin(plat * kRtd);
  xlon = fin(plon * kRtd);
}

float pr_lati_(float slat, float slon, float range, float azim, float selv) {
  float xlat, xlon;
  int iret;
  // Missing input needs no test here, since pr_rzll_ presets both outputs to missing.
  pr_rzll_(slat, slon, range, azim, selv, xlat, xlon, iret);
  return xlat;
}

float pr_loni_(float slat, float slon, float range, float azim, float selv) {
  float xlat, xlon;
  int iret;
  pr_rzll_(slat, slon, range, azim, selv, xlat, xlon, iret);
  return xlon;
}

}  // namespace broma
