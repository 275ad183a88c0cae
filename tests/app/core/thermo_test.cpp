#include "app/core/thermo.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <cmath>
#include <functional>
#include <string>

namespace broma {
namespace {

constexpr float M = -9999.0f;

TEST(Qc, ValidRange) {
  struct {
    float x;
    int ok;
  } cases[] = {{-998.0f, 1},   {-998.5f, 0},   {-999.0f, 0},  {-9999.0f, 0}, {0.0f, 1},
               {200000.0f, 1}, {200001.0f, 0}, {NAN, 0},      {INFINITY, 0}};
  for (const auto& c : cases) EXPECT_EQ(qc(c.x), c.ok) << c.x;
}

TEST(Qc2, FormatsWithDecimalsAndUnit) {
  struct {
    const char* unit;
    int dec;
    float v;
    const char* out;
  } cases[] = {{" C", 0, 25.4f, "25 C"}, {" C", 0, 71.6f, "72 C"}, {"kt", 1, 12.25f, "12.2kt"},
               {"", 2, -3.5f, "-3.50"},  {" C", 0, M, "M"},        {" m2/s2", 3, -999.0f, "M"},
               {"%", -2, 7.6f, "8%"}};
  for (const auto& c : cases) EXPECT_STREQ(qc2(c.unit, c.dec, c.v), c.out) << c.out;
}

TEST(Qc2, CutsAt39CharactersInOneSharedBuffer) {
  const std::string unit(100, 'u');
  const char* a = qc2(unit, 0, 1.0f);
  EXPECT_EQ(std::string(a), "1" + std::string(38, 'u'));
  const char* b = qc2("", 0, 2.0f);
  EXPECT_EQ(a, b);  // the next call overwrites the same text
  EXPECT_STREQ(a, "2");
}

TEST(Conversions, FactorsAndMissing) {
  struct {
    const char* name;
    float (*fn)(float);
    float in, out;
  } cases[] = {
      {"ctof", ctof, 100.0f, 212.0f},       {"ctof", ctof, -40.0f, -40.0f},  {"ftoc", ftoc, 212.0f, 100.0f},
      {"ftoc", ftoc, 32.0f, 0.0f},          {"mtof", mtof, 1000.0f, 3279.7639f},
      {"ftom", ftom, 1000.0f, 304.9f},      {"kt_to_mps", kt_to_mps, 10.0f, 5.1479f},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(c.fn(c.in), c.out) << c.name << "(" << c.in << ")";
    EXPECT_EQ(c.fn(M), M) << c.name;
    EXPECT_EQ(c.fn(-999.0f), M) << c.name;
  }
}

TEST(Itoa, WritesDecimalWhateverTheBase) {
  std::string buf = "previous text that is longer";
  EXPECT_EQ(itoa(42, buf, 16), "42");
  EXPECT_EQ(buf, "42");
  EXPECT_EQ(itoa(INT_MIN, buf, 10), "-2147483648");
}

// Values worked by hand from the formulas with the intermediates rounded to
// float where the algorithms round; a change of rounding point moves them.
TEST(Thermo, RoundingPointsGiveTheseExactFloats) {
  float lp, lt;
  drylift(lp, lt, 1000.0f, 30.0f, 20.0f);
  struct {
    const char* what;
    float got, want;
  } cases[] = {
      {"theta", theta(850.0f, 10.0f, 1000.0f), 23.457813262939453f},
      {"lcltemp", lcltemp(30.0f, 20.0f), 17.654470443725586f},
      {"drylift p", lp, 864.57421875f},
      {"drylift t", lt, 17.654470443725586f},
      {"vappres", vappres(20.0f), 23.372373580932617f},
      {"vappres cold", vappres(-20.5f), 1.2009451389312744f},
      {"mixratio", mixratio(1000.0f, 20.0f), 14.955322265625f},
      {"mixratio 2", mixratio(850.3f, 12.7f), 10.967702865600586f},
      {"wobf cold", wobf(-35.2f), 0.95674961805343628f},
      {"wobf warm", wobf(27.3f), 19.23175048828125f},
      {"satlft", satlft(500.0f, 20.0f), -8.4717655181884766f},
      {"wetlift", wetlift(1000.0f, 20.0f, 500.0f), -8.4717655181884766f},
      {"thetae", thetae(1000.0f, 20.0f, 20.0f), 64.336433410644531f},
      {"thetae 2", thetae(850.5f, 17.3f, 12.1f), 64.913070678710938f},
      {"temp_at_mixrat", temp_at_mixrat(10.0f, 850.0f), 11.399344444274902f},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(Thermo, IdentitiesAndInverses) {
  for (float t : {-40.0f, 0.0f, 25.3f}) EXPECT_NEAR(theta(1000.0f, t, 1000.0f), t, 1e-4f);
  EXPECT_EQ(satlft(1000.0f, 17.5f), 17.5f);
  EXPECT_EQ(satlft(1000.0009f, 17.5f), 17.5f);  // within 0.001 mb: no iteration
  EXPECT_NE(satlft(1000.01f, 17.5f), 17.5f);
  EXPECT_EQ(wobf(20.0f), 15.13f);

  float lp, lt;
  drylift(lp, lt, 850.0f, 12.0f, 12.0f);  // saturated: the LCL is the parcel itself
  EXPECT_NEAR(lp, 850.0f, 0.01f);
  EXPECT_NEAR(lt, 12.0f, 1e-4f);

  // Down the moist adiabat and back up again.
  const float t500 = wetlift(1000.0f, 22.0f, 500.0f);
  EXPECT_NEAR(wetlift(500.0f, t500, 1000.0f), 22.0f, 0.15f);
  EXPECT_NEAR(temp_at_mixrat(mixratio(700.0f, -5.0f), 700.0f), -5.0f, 0.1f);
  EXPECT_NEAR(thalvl(theta(700.0f, 2.0f, 1000.0f), 2.0f), 700.0f, 0.01f);
  // A saturated parcel's wet bulb is its temperature.
  EXPECT_NEAR(wetbulb(900.0f, 15.0f, 15.0f), 15.0f, 0.1f);
  EXPECT_NEAR(thetaw(1000.0f, 15.0f, 15.0f), 15.0f, 0.1f);
  // A lifted parcel: dry to the LCL, moist above.
  EXPECT_NEAR(lifted(1000.0f, 30.0f, 20.0f, 864.57421875f), 17.654f, 0.1f);
  EXPECT_LT(lifted(1000.0f, 30.0f, 20.0f, 500.0f), 0.0f);
}

TEST(Thermo, InvalidInputsGiveMissing) {
  float lp = 1, lt = 1;
  drylift(lp, lt, 1000.0f, M, 10.0f);
  EXPECT_EQ(lp, M);
  EXPECT_EQ(lt, M);
  const std::function<float()> cases[] = {
      [] { return theta(M, 10, 1000); },      [] { return theta(1000, 10, -999); },
      [] { return thalvl(M, 10); },           [] { return lcltemp(20, M); },
      [] { return vappres(M); },              [] { return mixratio(M, 10); },
      [] { return mixratio(1000, -999); },    [] { return temp_at_mixrat(M, 850); },
      [] { return wobf(M); },                 [] { return satlft(M, 10); },
      [] { return satlft(500, M); },          [] { return wetlift(1000, 20, M); },
      [] { return lifted(1000, 20, 10, M); }, [] { return lifted(1000, 20, M, 500); },
      [] { return wetbulb(M, 20, 10); },      [] { return thetaw(1000, M, 10); },
      [] { return thetae(1000, 20, M); },     [] { return ucomp(M, 10); },
      [] { return vcomp(270, M); },           [] { return angle(M, 1); },
      [] { return speed(1, -999); },
  };
  int i = 0;
  for (const auto& c : cases) EXPECT_EQ(c(), M) << "case " << i++;
}

TEST(Thermo, SatlftGivesMissingWhereTheSecantNeverSettles) {
  // Absurd but valid inputs: without a bound these looped for ever, and
  // pressures of 0 or below gave a NaN.
  EXPECT_EQ(satlft(500.0f, 166495.781f), M);
  EXPECT_EQ(satlft(0.0f, 20.0f), M);
  EXPECT_EQ(satlft(-500.0f, 20.0f), M);
  EXPECT_EQ(wetlift(0.0f, 20.0f, 500.0f), M);
}

// The forms for lifting many parcels through the same pressures give the
// plain forms' bits, at 1000 mb (no iteration) and at missing inputs too.
TEST(Thermo, PressureFormsMatchThePlainOnes) {
  auto bits = [](float x) { return std::bit_cast<std::uint32_t>(x); };
  for (float p : {1000.0f, 1000.0005f, 999.0f, 850.0f, 500.0f, 250.0f, 100.0f, 10.0f, M}) {
    const LiftPressure lp = lift_pressure(p);
    for (float t : {-60.0f, -20.5f, 0.0f, 12.25f, 35.0f, M}) {
      SCOPED_TRACE(testing::Message() << p << " mb, " << t << " C");
      EXPECT_EQ(bits(theta_1000(lp, t)), bits(theta(p, t, 1000.0f)));
      EXPECT_EQ(bits(wetlift_thm(lp, t)), bits(wetlift_thm(p, t)));
      EXPECT_EQ(bits(satlft(lp, t, qc(t) ? wobf(t) : M)), bits(satlft(p, t)));
      EXPECT_EQ(bits(satlft(p, t, qc(t) ? wobf(t) : M)), bits(satlft(p, t)));
      if (qc(p) && qc(t)) {
        EXPECT_EQ(bits(wetlift_thm_of_theta(theta(p, t, 1000.0f), t)), bits(wetlift_thm(p, t)));
      }
    }
  }
}

// The level searches take a lift's verdict before the lift has reached the
// top; that rests on satlft giving a value at every pressure of a sounding
// for every adiabat a real parcel follows.
TEST(Thermo, SatlftSettlesOverEveryPressureAndAdiabatOfALift) {
  int missing = 0;
  for (float p = 0.5f; p <= 1100.0f; p *= 1.03f)
    for (float thm = -100.0f; thm <= 100.0f; thm += 0.73f)
      if (!qc(satlft(p, thm))) ++missing;
  EXPECT_EQ(missing, 0);
}

TEST(Virtemp, DewPointDecidesWhatIsMissing) {
  struct {
    float p, t, td, want;
  } cases[] = {
      {1000, 20, M, 20},            // no dew point: the temperature itself
      {1000, M, M, M},              // ... even when that is missing
      {M, 20, M, 20},
      {1000, M, 10, M},             // valid dew point needs p and t
      {M, 20, 10, M},
  };
  for (const auto& c : cases) EXPECT_EQ(virtemp(c.p, c.t, c.td), c.want) << c.p << " " << c.t << " " << c.td;
  const double w = 0.001 * mixratio(1000, 15);
  EXPECT_FLOAT_EQ(virtemp(1000, 20, 15), static_cast<float>(293.15 * (1 + w / 0.62197) / (1 + w) - 273.15));
  EXPECT_GT(virtemp(1000, 20, 15), 20.0f);
}

TEST(Winds, DirectionFromComponents) {
  struct {
    float u, v, dir;
  } cases[] = {{0, -10, 360}, {0, 10, 180}, {0, 0, 0}, {-10, 0, 90}, {10, 0, 270},
               {-10, -10, 45}, {10, 10, 225}, {-3.7f, 5.1f, 144.03948974609375f}};
  for (const auto& c : cases) EXPECT_NEAR(angle(c.u, c.v), c.dir, 1e-4f) << c.u << "," << c.v;
  EXPECT_EQ(angle(-3.7f, 5.1f), 144.03948974609375f);
}

TEST(Winds, ComponentsFromDirection) {
  struct {
    float dir, spd, u, v;
  } cases[] = {{270, 10, 10, 0}, {180, 10, 0, 10}, {90, 10, -10, 0}, {360, 10, 0, -10},
               {0, 10, 0, -10},  {225, 20, 14.142136f, 14.142136f}};
  for (const auto& c : cases) {
    EXPECT_NEAR(ucomp(c.dir, c.spd), c.u, 1e-4f) << c.dir;
    EXPECT_NEAR(vcomp(c.dir, c.spd), c.v, 1e-4f) << c.dir;
  }
  EXPECT_EQ(ucomp(720, 10), ucomp(360, 10));
  EXPECT_EQ(vcomp(720, 10), vcomp(360, 10));
  EXPECT_EQ(ucomp(585, 20), ucomp(225, 20));
  EXPECT_FLOAT_EQ(speed(3, -4), 5.0f);
  EXPECT_FLOAT_EQ(speed(ucomp(233, 17), vcomp(233, 17)), 17.0f);
}

}  // namespace
}  // namespace broma
