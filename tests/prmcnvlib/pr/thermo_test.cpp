/*
 * Checks temperature units, dry and moist adiabats, moisture measures, condensation level, lifted
 * parcels and wet-bulb temperature. Inputs are mostly Celsius and millibars, while potential,
 * virtual, condensation and wet-bulb temperatures come back in kelvin, so several rows convert
 * before comparing. Expected values come from fixed figures, from round trips through an inverse
 * function, or from physical bounds. Where functions feed each other, as equivalent potential
 * temperature feeds the parcel tests, a fault in the first also shows in the later ones.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "cases.h"
#include "prmcnvlib/pr/pr.h"

namespace broma {
namespace {

using test::Case;
using test::check;
using test::M;

// Rows without a tolerance must hit the exact float. The conversions back from 212 F and from
// 373.15 K allow for rounding, since 1.8 and 273.15 have no exact binary form.
TEST(PrTemperature, UnitsAndMissing) {
  check({
      {"0 C is 32 F", [] { return pr_tmcf_(0); }, 32},
      {"100 C is 212 F", [] { return pr_tmcf_(100); }, 212},
      {"-40 C is -40 F", [] { return pr_tmcf_(-40); }, -40},
      {"212 F is 100 C", [] { return pr_tmfc_(212); }, 100, 1e-4f},
      {"32 F is 0 C", [] { return pr_tmfc_(32); }, 0},
      {"0 C in K", [] { return pr_tmck_(0); }, 273.15f},
      {"273.15 K in C", [] { return pr_tmkc_(273.15f); }, 0},
      {"32 F in K", [] { return pr_tmfk_(32); }, 273.15f},
      {"373.15 K in F", [] { return pr_tmkf_(373.15f); }, 212, 1e-4f},
  });
}

// Missing is a band around -9999, not one exact float, so a value that picked up a small error on
// the way is still recognised. The answer is then exactly M.
TEST(PrTemperature, MissingTestIsWithinATenth) {
  using F = float (*)(float);
  for (F f : {pr_tmck_, pr_tmkc_, pr_tmcf_, pr_tmfc_, pr_tmfk_, pr_tmkf_, pr_vapr_, pr_lhvp_}) {
    EXPECT_EQ(f(-9999.0f), M);
    EXPECT_EQ(f(-9999.05f), M);
    EXPECT_EQ(f(-9998.95f), M);
  }
  // 0.2 away is a value (a cold one).
  EXPECT_FLOAT_EQ(pr_tmkc_(-9998.8f), -9998.8f - 273.15f);
  // This lies 0.2 below -9999, just as the line above lies 0.2 above it, so the band is closed on
  // both sides.
  EXPECT_FLOAT_EQ(pr_tmcf_(-9999.2f), -9999.2f * 1.8f + 32.0f);
}

// pr_thta_ takes Celsius and returns kelvin; at 500 mb, 273.15 K times 2 to the power 2/7 is about
// 332.97. The two directions treat 0 mb differently: potential temperature would divide by it and
// gives M, while pr_tmpk_ raises 0 to a positive power and gives 0 K. The round trips start at -20
// C and 500 mb and must return 253.15 K and 500 mb.
TEST(PrDryAdiabat, PotentialTemperatureAndInverse) {
  check({
      {"theta at 1000 mb is T", [] { return pr_thta_(20, 1000); }, 293.15f, 1e-4f},
      {"theta of 0 C at 500 mb", [] { return pr_thta_(0, 500); }, 332.9736f, 2e-3f},
      {"theta at 0 mb", [] { return pr_thta_(20, 0); }, M},
      {"theta below 0 mb", [] { return pr_thta_(20, -5); }, M},
      {"theta of missing T", [] { return pr_thta_(M, 500); }, M},
      {"tmpk at 1000 mb", [] { return pr_tmpk_(1000, 300); }, 300},
      {"tmpk at 0 mb is 0 K", [] { return pr_tmpk_(0, 300); }, 0},
      {"tmpk below 0 mb", [] { return pr_tmpk_(-1, 300); }, M},
      {"tmpk round trip", [] { return pr_tmpk_(500, pr_thta_(-20, 500)); }, 253.15f, 1e-3f},
      {"pres round trip", [] { return pr_pres_(-20, pr_thta_(-20, 500)); }, 500, 0.01f},
      {"pres at absolute zero", [] { return pr_pres_(-273.15f, 300); }, M},
      {"pres with theta 0", [] { return pr_pres_(10, 0); }, M},
  });
}

// At -240 C the exponential underflows to 0, which is still a result; below that the function
// returns M, before its denominator T + 243.5 gets to zero. Mixing ratio is in g/kg and needs a
// vapour pressure small against the total: at 20 C it is about 23.4 mb, so a pressure of 5 mb
// gives M. The dew point needs the log of a positive vapour pressure, so zero mixing ratio or
// pressure gives M.
TEST(PrMoisture, VapourPressureMixingRatioDewPoint) {
  check({
      {"vapr at 0 C", [] { return pr_vapr_(0); }, 6.112f, 1e-5f},
      {"vapr at 20 C", [] { return pr_vapr_(20); }, 23.37f, 0.01f},
      {"vapr at -240 is a value", [] { return pr_vapr_(-240); }, 0},
      {"vapr below -240", [] { return pr_vapr_(-240.5f); }, M},
      {"mixr 20 C 1000 mb", [] { return pr_mixr_(20, 1000); }, 14.95f, 0.01f},
      {"mixr above half the pressure", [] { return pr_mixr_(20, 5); }, M},
      {"mixr missing pressure", [] { return pr_mixr_(20, M); }, M},
      {"mixr missing dew point", [] { return pr_mixr_(M, 1000); }, M},
      {"dwpt round trip", [] { return pr_dwpt_(pr_mixr_(12, 700), 700); }, 12, 1e-3f},
      {"dwpt round trip cold", [] { return pr_dwpt_(pr_mixr_(-40, 300), 300); }, -40, 1e-3f},
      {"dwpt zero mixing ratio", [] { return pr_dwpt_(0, 1000); }, M},
      {"dwpt zero pressure", [] { return pr_dwpt_(10, 0); }, M},
  });
}

// Relative humidity is the ratio of two vapour pressures: about 12.27 / 23.37 gives 52.5 percent.
// At -240 C the saturation pressure is 0, and M replaces the division by it. pr_rhdp_ takes a
// logarithm on the way back, so 0 percent has no dew point.
TEST(PrMoisture, RelativeHumidityAndDewPoint) {
  check({
      {"saturated", [] { return pr_relh_(20, 20); }, 100, 1e-4f},
      {"20 C over 10 C", [] { return pr_relh_(20, 10); }, 52.51f, 0.01f},
      {"missing dew point", [] { return pr_relh_(20, M); }, M},
      {"no saturation pressure", [] { return pr_relh_(-240, -240); }, M},
      {"rhdp inverts relh", [] { return pr_rhdp_(20, pr_relh_(20, 10)); }, 10, 1e-3f},
      {"rhdp of 100 percent", [] { return pr_rhdp_(-5, 100); }, -5, 1e-3f},
      {"rhdp of 0 percent", [] { return pr_rhdp_(20, 0); }, M},
      {"rhdp missing relh", [] { return pr_rhdp_(20, M); }, M},
  });
}

TEST(PrMoisture, VirtualTemperatureAndSmallOnes) {
  check({
      {"tvrk moist", [] { return pr_tvrk_(20, 20, 1000); }, 295.77f, 0.01f},
      {"tvrk missing dew point", [] { return pr_tvrk_(20, M, 1000); }, 293.15f},
      {"tvrk no mixing ratio", [] { return pr_tvrk_(20, 20, 5); }, 293.15f},
      {"tvrk missing pressure", [] { return pr_tvrk_(20, 10, M); }, M},
      {"tvrk missing temperature", [] { return pr_tvrk_(M, 10, 1000); }, M},
      {"ddep", [] { return pr_ddep_(20, 15); }, 5},
      {"ddep equal", [] { return pr_ddep_(20, 20); }, 0},
      {"ddep dew point above", [] { return pr_ddep_(20, 25); }, M},
      {"dwdp", [] { return pr_dwdp_(20, 5); }, 15},
      {"lhvp at 0 C", [] { return pr_lhvp_(0); }, 2500000},
      {"lhvp at 20 C", [] { return pr_lhvp_(20); }, 2452600, 0.5f},
      {"dden at 0 C 1000 mb", [] { return pr_dden_(1000, 0); }, 1.27543f, 1e-5f},
      {"dden at absolute zero", [] { return pr_dden_(1000, -273.15f); }, M},
      {"dden below absolute zero", [] { return pr_dden_(1000, -274); }, M},
  });
}

// Saturated air condenses where it is, so its level has the starting temperature and pressure. For
// 30 C and dew point 10 C the parcel cools dry to 278.83 K, and the pressure follows as 1000 *
// (278.83 / 303.15)^3.5, about 746.3 mb. pr_plcl_ expects that temperature in kelvin, as pr_tlcl_
// returns it.
TEST(PrCondensation, LclTemperatureAndPressure) {
  check({
      {"saturated LCL is the temperature", [] { return pr_tlcl_(20, 20); }, 293.15f, 1e-3f},
      {"LCL of 30/10", [] { return pr_tlcl_(30, 10); }, 278.83f, 0.01f},
      {"LCL at absolute zero", [] { return pr_tlcl_(-273.15f, -273.15f); }, M},
      {"LCL below absolute zero", [] { return pr_tlcl_(0, -274); }, M},
      {"saturated plcl", [] { return pr_plcl_(20, 1000, pr_tlcl_(20, 20)); }, 1000, 0.01f},
      {"plcl of 30/10", [] { return pr_plcl_(30, 1000, pr_tlcl_(30, 10)); }, 746.27f, 0.05f},
      {"plcl missing tlcl", [] { return pr_plcl_(30, 1000, M); }, M},
  });
}

// The arguments run pressure, temperature, dew point. The result needs a valid mixing ratio, so 5
// mb at a 20 C dew point gives M, even though pr_tvrk_ accepts the same air as dry.
TEST(PrMoistAdiabat, EquivalentPotentialTemperature) {
  check({
      {"thte 1000/20/20", [] { return pr_thte_(1000, 20, 20); }, 335.80f, 0.02f},
      {"thte 850/10/10", [] { return pr_thte_(850, 10, 10); }, 323.35f, 0.02f},
      {"thte at 0 mb", [] { return pr_thte_(0, 20, 10); }, M},
      {"thte missing dew point", [] { return pr_thte_(1000, 20, M); }, M},
      {"thte no mixing ratio", [] { return pr_thte_(5, 20, 20); }, M},
      {"thte below absolute zero", [] { return pr_thte_(1000, -300, 10); }, M},
  });
}

// The parcel starts saturated at 850 mb and 10 C, so following its own equivalent potential
// temperature back to 850 mb must return 283.15 K. A guess of 0 tells the function to choose its
// own start; the guesses 283.15 and 250 must settle on the same answer, which shows that the
// iteration does not depend on where it begins.
TEST(PrMoistAdiabat, TemperatureOnTheAdiabat) {
  const float te = pr_thte_(850, 10, 10);
  const float guessed = pr_tmst_(te, 850, 0);
  EXPECT_NEAR(guessed, 283.15f, 0.01f);
  EXPECT_NEAR(pr_tmst_(te, 850, guessed), guessed, 0.01f);
  EXPECT_NEAR(pr_tmst_(te, 850, 250), guessed, 0.01f);
  // Up the adiabat the parcel cools; back at 1000 mb it is the wet-bulb
  // potential temperature.
  EXPECT_LT(pr_tmst_(te, 500, 0), guessed - 20);
  // Lambdas that use te need a capture, because a const float is not usable there as a constant. A
  // negative guess is refused, while 0 is the request for a default. pr_thwc_ returns Celsius, so
  // saturated air at 1000 mb keeps its 20.
  check({
      {"negative guess", [=] { return pr_tmst_(te, 850, -1); }, M},
      {"thte 0", [] { return pr_tmst_(0, 850, 0); }, M},
      {"pressure 0", [=] { return pr_tmst_(te, 0, 0); }, M},
      {"missing guess", [=] { return pr_tmst_(te, 850, M); }, M},
      {"thwc saturated at 1000 mb", [] { return pr_thwc_(1000, 20, 20); }, 20, 0.02f},
      {"thwc at 0 mb", [] { return pr_thwc_(0, 20, 20); }, M},
      {"thwc missing dew point", [] { return pr_thwc_(1000, 20, M); }, M},
  });
}

// pr_ltmp_ returns the warmer of the dry and moist adiabats, in Celsius. At 1000 mb the
// unsaturated parcel is still on the dry one, at its own 30 C.
TEST(PrMoistAdiabat, LiftedParcelTakesTheWarmerPath) {
  const float th = pr_thta_(30, 1000);
  const float te = pr_thte_(1000, 30, 20);
  // Below the condensation level the dry adiabat is warmer, above it the moist one.
  EXPECT_NEAR(pr_ltmp_(th, te, 1000), 30, 1e-3f);
  // At 500 mb the dry adiabat would give 303.15 K / 1.219, about 248.7 K or -24.5 C; released
  // latent heat keeps the moist path warmer, so that one is chosen.
  EXPECT_NEAR(pr_ltmp_(th, te, 500), pr_tmst_(te, 500, 0) - 273.15f, 1e-4f);
  EXPECT_GT(pr_ltmp_(th, te, 500), pr_tmpk_(500, th) - 273.15f);
  // The warmer path can only be chosen when both are known, so one missing input gives M instead
  // of the other path.
  EXPECT_EQ(pr_ltmp_(th, M, 500), M);
  EXPECT_EQ(pr_ltmp_(M, te, 500), M);
}

// Temperature goes in as kelvin and the mixing ratio as g/kg. At 20 C and 1000 mb, saturation is
// near 14.95 g/kg, so a mixing ratio of 30 would push the wet bulb above the air temperature; the
// result is capped there, and exactly.
TEST(PrWetBulb, PsychrometricIteration) {
  check({
      {"saturated air", [] { return pr_tmwb_(293.15f, pr_mixr_(20, 1000), 1000); }, 293.15f, 0.02f},
      {"30 C dew point 10 C", [] { return pr_tmwb_(303.15f, pr_mixr_(10, 1000), 1000); }, 290.65f,
       0.3f},
      {"supersaturated is capped", [] { return pr_tmwb_(293.15f, 30, 1000); }, 293.15f},
      {"pressure 0", [] { return pr_tmwb_(293.15f, 10, 0); }, M},
      {"missing mixing ratio", [] { return pr_tmwb_(293.15f, M, 1000); }, M},
  });
  // Twelve combinations at 900 mb check the physical bounds instead of fixed figures: the wet bulb
  // lies between dew point and temperature. With a depression of 0 the three coincide, so the
  // lower bound gets 0.05 K for the iteration's error, while the cap lets the upper bound do
  // without slack.
  for (float t : {-30.0f, 0.0f, 15.0f, 35.0f})
    for (float dd : {0.0f, 5.0f, 20.0f}) {
      const float tk = pr_tmck_(t);
      const float wb = pr_tmwb_(tk, pr_mixr_(t - dd, 900), 900);
      EXPECT_LE(wb, tk) << t << " " << dd;
      EXPECT_GE(wb, pr_tmck_(t - dd) - 0.05f) << t << " " << dd;
    }
}

}  // namespace
}  // namespace broma
