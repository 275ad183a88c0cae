/*
 * Holds the wind, unit, packing and position functions to hand-worked numbers, and checks that
 * direction and speed recover the wind that a pair of components was made from. Many cases pass
 * through check as a label, a lambda, an expected value and sometimes a tolerance; others loop
 * over a local table. The missing value M goes in like an ordinary number and has to come back as
 * M. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "cases.h"
#include "prmcnvlib/pr/pr.h"

namespace broma {
namespace {

using test::check;
using test::M;

TEST(PrWind, ComponentsOfCompassWinds) {
  struct {
    // Directions say where the wind blows from, so 270 at speed 10 gives u = +10 and v = 0. Both 0
    // and 360 stand for north.
    float drct, u, v;
  } cases[] = {{270, 10, 0},  {90, -10, 0}, {180, 0, 10},
               {360, 0, -10}, {0, 0, -10},  {225, 7.0711f, 7.0711f}};
  for (const auto& c : cases) {
    EXPECT_NEAR(pr_uwnd_(10, c.drct), c.u, 1e-4f) << c.drct;
    EXPECT_NEAR(pr_vwnd_(10, c.drct), c.v, 1e-4f) << c.drct;
  }
  EXPECT_EQ(pr_uwnd_(M, 270), M);
  EXPECT_EQ(pr_vwnd_(10, M), M);
}

TEST(PrWind, DirectionAndSpeed) {
  check({
      {"calm", [] { return pr_drct_(0, 0); }, 0},
      {"from due north is 360", [] { return pr_drct_(0, -10); }, 360},
      {"from the west", [] { return pr_drct_(10, 0); }, 270},
      {"from the east", [] { return pr_drct_(-10, 0); }, 90},
      {"from the south", [] { return pr_drct_(0, 10); }, 180, 1e-4f},
      {"missing component", [] { return pr_drct_(M, 3); }, M},
      {"speed 3-4-5", [] { return pr_sped_(3, 4); }, 5},
      {"speed missing", [] { return pr_sped_(3, M); }, M},
  });
  for (float d = 5; d <= 360; d += 5) {
    const float u = pr_uwnd_(12, d), v = pr_vwnd_(12, d);
    // The remainder folds the difference into -180 to 180. A result of 0.0001 for d = 360 then
    // counts as 0.0001 off, not as nearly a full circle.
    const float off = std::remainder(pr_drct_(u, v) - d, 360.0f);
    EXPECT_NEAR(off, 0, 1e-3f) << d;
    EXPECT_NEAR(pr_sped_(u, v), 12, 1e-4f) << d;
  }
}

TEST(PrWind, AlongAndAcrossAReferenceDirection) {
  // The wcmp reference is the direction blown toward, so a wind from 270 scores +10 along 90. It
  // may exceed a circle (450 acts as 90), whereas wnml gives M outside 0 to 360.
  check({
      {"west wind toward east", [] { return pr_wcmp_(270, 10, 90); }, 10},
      {"west wind toward west", [] { return pr_wcmp_(270, 10, 270); }, -10},
      {"wcmp any reference", [] { return pr_wcmp_(270, 10, 450); }, 10, 1e-5f},
      {"wcmp missing reference", [] { return pr_wcmp_(270, 10, M); }, M},
      {"west wind normal to north", [] { return pr_wnml_(270, 10, 0); }, 10},
      {"wnml reference 360", [] { return pr_wnml_(270, 10, 360); }, 10, 1e-5f},
      {"wnml reference 361", [] { return pr_wnml_(270, 10, 361); }, M},
      {"wnml negative reference", [] { return pr_wnml_(270, 10, -1); }, M},
      {"wnml missing reference", [] { return pr_wnml_(270, 10, M); }, M},
      {"wnml missing speed", [] { return pr_wnml_(270, M, 90); }, M},
  });
}

TEST(PrWind, SpeedUnits) {
  check({
      {"knots to m/s", [] { return pr_knms_(19.425f); }, 10},
      {"m/s to knots", [] { return pr_mskn_(10); }, 19.425f},
      {"knots to mph", [] { return pr_knmh_(0.868976f); }, 1},
      {"mph to knots", [] { return pr_mhkn_(100); }, 86.8976f, 1e-4f},
  });
  using F = float (*)(float);
  // M must pass through unscaled, hence the exact comparison.
  for (F f : {pr_knms_, pr_mskn_, pr_knmh_, pr_mhkn_}) EXPECT_EQ(f(M), M);
}

TEST(PrWind, PackedValues) {
  // wind packs 15 * 1000 + 270 and pspd packs 270 * 100 + 15. A speed of 115 spills into the
  // direction digits, 27000 + 115 = 27115, and unpacking must still give 270 and 115. skyx is 15 *
  // 10000 + 270 * 10 + 3.
  check({
      {"wind 270 at 15", [] { return pr_wind_(270, 15); }, 15270},
      {"wind rounds halves away", [] { return pr_wind_(270.5f, 14.5f); }, 15271},
      {"pspd 270 at 15", [] { return pr_pspd_(270, 15); }, 27015},
      {"pspd 270 at 115", [] { return pr_pspd_(270, 115); }, 27115},
      {"pspd missing", [] { return pr_pspd_(M, 15); }, M},
      {"pkdd 270 at 115", [] { return pr_pkdd_(27115); }, 270},
      {"pkdd 360 is 0", [] { return pr_pkdd_(36015); }, 0},
      {"pkdd subtracts once", [] { return pr_pkdd_(72015); }, 360},
      {"pkss 115", [] { return pr_pkss_(27115); }, 115},
      {"pkss truncates", [] { return pr_pkss_(27015.9f); }, 15},
      {"pkss missing", [] { return pr_pkss_(M); }, M},
      {"skyx", [] { return pr_skyx_(3, 270, 15); }, 152703},
      {"skyx missing cover", [] { return pr_skyx_(M, 270, 15); }, M},
  });
}

TEST(PrPosition, RangeAndAzimuthFromAStation) {
  constexpr float kPi = 3.14159265f;
  struct {
    const char* what;
    // Azimuth is in radians from north, range and height in km. Range is measured along the slant:
    // 100 at height 50 covers sqrt(100^2 - 50^2) = 86.6 km of ground, about 0.779 degrees of
    // latitude.
    float range, azim, hght, lat, lon, tol;
  } cases[] = {
      {"no range", 0, 1, 0, 40, -100, 1e-4f},
      {"a degree north", 111.2f, 0, 0, 41.0003f, -100, 1e-3f},
      {"100 km east", 100, kPi / 2, 0, 39.99407f, -98.82584f, 1e-3f},
      {"steep elevation angle", 100, 0, 50, 40.77902f, -100, 1e-3f},
  };
  for (const auto& c : cases) {
    float xlat = 0, xlon = 0;
    // Starting from 9 shows that the 0 expected later was really written by the call.
    int iret = 9;
    pr_rzll_(40, -100, c.range, c.azim, c.hght, xlat, xlon, iret);
    EXPECT_EQ(iret, 0) << c.what;
    EXPECT_NEAR(xlat, c.lat, c.tol) << c.what;
    EXPECT_NEAR(xlon, c.lon, c.tol) << c.what;
    EXPECT_EQ(pr_lati_(40, -100, c.range, c.azim, c.hght), xlat) << c.what;
    EXPECT_EQ(pr_loni_(40, -100, c.range, c.azim, c.hght), xlon) << c.what;
  }
  float xlat = 0, xlon = 0;
  int iret = 9;
  // A missing input is not reported as an error: both coordinates become M while iret is still 0.
  pr_rzll_(40, -100, 100, M, 0, xlat, xlon, iret);
  EXPECT_EQ(xlat, M);
  EXPECT_EQ(xlon, M);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(pr_lati_(M, -100, 100, 0, 0), M);
  EXPECT_EQ(pr_loni_(40, -100, 100, 0, M), M);
}

}  // namespace
}  // namespace broma
