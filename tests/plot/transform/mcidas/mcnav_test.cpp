/*
 * Checks small conversion routines: packed angles and times, text words, number tokens, an
 * ellipsoidal earth, the sun's position and a cubic spline. Most tests walk a table of inputs and
 * expected answers, edge cases included. The earth conversions and the spline lookup keep state
 * between calls, so the order of calls inside those two tests matters. The fixture resets the
 * shared state before and after each test.
 */
#include "plot/transform/mcidas/mcnav.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace broma {
namespace {

class McNav : public ::testing::Test {
 protected:
  // llopt changes a shared earth that its own arguments cannot fully set back, so without a reset
  // the sphere left by one test would shift the cartesian results of the next.
  void SetUp() override { reset_mcnav_state(); }
  void TearDown() override { reset_mcnav_state(); }
};

TEST_F(McNav, PackedAnglesTimesAndCodes) {
  struct Row {
    int packed;
    float degrees;
  };
  // The digits read as dddmmss and the sign covers the whole value: -1013000 is -(101 + 30/60) =
  // -101.5, and -30 is thirty seconds, -30/3600.
  for (const Row& r : std::vector<Row>{{-1013000, -101.5f}, {1011311, 101.0f + 13.0f / 60 + 11.0f / 3600},
                                       {0, 0.0f}, {1230, 0.2083333f}, {-30, -0.0083333f}}) {
    EXPECT_NEAR(flalo(r.packed), r.degrees, 1e-5) << r.packed;
    EXPECT_NEAR(ftime(r.packed), r.degrees, 1e-5) << r.packed;
  }
  struct Hours {
    float hours;
    int packed;
  };
  // 23.9998 hours are 86399.28 seconds, which must pack to 23:59:59 and not run over into 240000.
  for (const Hours& h : std::vector<Hours>{{-1.5f, -13000}, {12.5f, 123000}, {23.9998f, 235959}, {0.0f, 0}})
    EXPECT_EQ(itimc(h.hours), h.packed) << h.hours;
  EXPECT_EQ(clit(lit("MSG ")), "MSG ");
  EXPECT_EQ(lit("AB"), lit("AB  "));
  EXPECT_EQ(lit("GVARX"), lit("GVAR"));
  EXPECT_EQ(cfz(255), "          FF");
  // A negative number prints as its 32-bit two's complement pattern, right-aligned in twelve
  // columns.
  EXPECT_EQ(cfz(-1), "    FFFFFFFF");
  // Halves round away from zero, and values outside the int range clamp to its ends, where a plain
  // cast would be undefined.
  for (auto [x, n] : std::vector<std::pair<float, int>>{{2.5f, 3}, {-2.5f, -3}, {2.49f, 2}, {-0.4f, 0},
                                                        {1e20f, INT_MAX}, {-1e20f, INT_MIN}})
    EXPECT_EQ(iround(x), n) << x;
}

TEST_F(McNav, TimeDifferencesWidenTwoDigitYears) {
  // A date is year x 1000 + day of year. 100001 is therefore year 100, day 1, and counts as 2000:
  // one day, or 1440 minutes, after day 365 of 1999.
  EXPECT_EQ(timdif(99365, 0, 100001, 0), 1440.0);
  EXPECT_EQ(timdif(1999365, 0, 2000001, 0), 1440.0);
  EXPECT_EQ(timdif(1, 0, 1, 13000), 90.0);
  // Days from 1 January 2000 to day 1 of each year.
  struct Row {
    int yy;
    double days;
  };
  // The century turns between 68 and 69: 68 means 2068 but 69 means 1969, which lies 31 x 365 + 7
  // leap days = 11322 days before 2000.
  for (const Row& r : std::vector<Row>{{20, 7305}, {21, 7671}, {68, 24837}, {69, -11322}})
    EXPECT_EQ(timdif(1, 0, r.yy * 1000 + 1, 0), r.days * 1440.0) << r.yy;
}

TEST_F(McNav, NumberTokens) {
  struct Row {
    const char* text;
    int value;
  };
  // Malformed text gives 0 rather than a partial value, but a blank after digits just ends the
  // token. Leading zeros use up the digit limit: fourteen of them leave room for 12 out of 1234.
  // Fractions round, so 25E-1 gives 3, and one past INT_MAX gives 0, unlike the clamping of
  // iround.
  const std::vector<Row> rows = {
      {" -12.5E1", -125},  {"3.", 3},     {"1/2", 0},    {"12x", 0},        {"3e2", 0},
      {"$12", 0},          {"1:2", 0},    {". 5", 0},    {"+ 5", 0},        {"- 5", 0},
      {"+42", 42},         {"1.5E1", 15}, {"25E-1", 3},  {"-25E-1", -3},    {"1.2.3", 0},
      {"1E", 0},           {"1E+", 0},    {"1E31", 0},   {"1E123", 0},      {"2E8", 200000000},
      {"2147483647", 2147483647},         {"2147483648", 0},                  {"12 34", 12},
      {"", 0},             {"   ", 0},    {"000000000000001234", 12},         {"0.5D0", 1},
      {"                               5", 5}, {"                                5", 0},
  };
  for (const Row& r : rows) EXPECT_EQ(iftok(r.text), r.value) << '"' << r.text << '"';
  struct Real {
    const char* text;
    double value;
  };
  for (const Real& r : std::vector<Real>{{"2.5D-3", 0.0025}, {"-1.5", -1.5}, {"1E30", 1e30}, {"1E-31", 0.0},
                                         {"7", 7.0}, {"x", 0.0}})
    EXPECT_DOUBLE_EQ(dftok(r.text), r.value) << r.text;
}

TEST_F(McNav, EarthOfTheCartesianConversions) {
  float x = 0, y = 0, z = 0, lat = 0, lon = 0;
  llcart(0.0f, 90.0f, x, y, z);
  EXPECT_NEAR(x, 0.0f, 1e-3);
  EXPECT_NEAR(y, -6378.388f, 1e-2);
  EXPECT_NEAR(z, 0.0f, 1e-3);
  // The earth's centre has no latitude or longitude, so the answer is a pair outside both valid
  // ranges.
  cartll(0, 0, 0, lat, lon);
  EXPECT_EQ(lat, 100.0f);
  EXPECT_EQ(lon, 200.0f);
  for (float la = -85.0f; la <= 85.0f; la += 17.0f) {
    for (float lo = -170.0f; lo <= 170.0f; lo += 34.0f) {
      llcart(la, lo, x, y, z);
      cartll(x, y, z, lat, lon);
      EXPECT_NEAR(lat, la, 1e-4);
      EXPECT_NEAR(lon, lo, 1e-4);
    }
  }
  float r = 0;
  llobl(0.0f, r);
  EXPECT_NEAR(r, 6378.388f, 1e-2);
  // A sphere, longitudes positive east, latitudes geocentric.
  llopt(6371.0, 0.0, -1, -1);
  llcart(0.0f, 90.0f, x, y, z);
  EXPECT_NEAR(y, 6371.0f, 1e-2);
  llobl(45.0f, r);
  EXPECT_NEAR(r, 6371.0f, 1e-3);
  // Non-negative options never switch back.
  llopt(6371.0, 0.0, 1, 0);
  EXPECT_EQ(mccart.kwest, 1);
  EXPECT_EQ(mccart.kcord, -1);
  // Option 1 shrinks the latitude and option 2 undoes it. This holds although a sphere was set
  // above, so geolat does not take its flattening from llopt.
  const float g = geolat(0.7f, 1);
  EXPECT_LT(g, 0.7f);
  EXPECT_NEAR(geolat(g, 2), 0.7f, 1e-6);
}

TEST_F(McNav, SunAtTheSolstices) {
  float gha = 0, dec = 0, lat = 0, lon = 0;
  // Day 173 of the leap year 2000 is 21 June, and day 356 below is 21 December.
  solarp(2000173, 120000, gha, dec, lat, lon);
  EXPECT_NEAR(dec, 23.44f, 0.2f);
  EXPECT_NEAR(lat, 23.44f, 0.3f);
  // The higher digits of the day do not count.
  float g2 = 0, d2 = 0, la2 = 0, lo2 = 0;
  solarp(173, 120000, g2, d2, la2, lo2);
  EXPECT_EQ(d2, dec);
  EXPECT_EQ(g2, gha);
  solarp(2000356, 120000, gha, dec, lat, lon);
  EXPECT_NEAR(dec, -23.44f, 0.2f);
}

TEST_F(McNav, SplineEndsAndRememberedInterval) {
  const std::vector<double> x{0, 1, 3, 4, 7}, y{1, 3, 7, 9, 15};  // y = 2x + 1
  const int n = 5;
  std::vector<double> c(4 * n);
  asspl2(n, x, y, c);
  // Five points bound four cubics of four coefficients each. The fifth set, c[16] to c[19],
  // repeats the fourth, which serves lookups at or past the last point.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(c[16 + k], c[12 + k]);
  EXPECT_NEAR(fval(n, 0.0, x, c), 1.0, 1e-12);
  EXPECT_NEAR(fval(n, 7.0, x, c), 15.0, 1e-12);
  // Beyond the ends: the first and the copied last cubic.
  EXPECT_NEAR(fval(n, -1.0, x, c), -1.0, 1e-12);
  EXPECT_NEAR(fval(n, 9.0, x, c), 19.0, 1e-12);
  // Any order of evaluation gives the same values.
  for (double u : {6.5, 0.2, 3.5, 3.0, 1.5, 6.9}) EXPECT_NEAR(fval(n, u, x, c), 2 * u + 1, 1e-12) << u;
  // A curve: through every point.
  const std::vector<double> q{0, 1, 4, 9, 16};
  // The last lookup above was at 6.9, in the final interval, so the first one here, at 0, also
  // checks that fval finds its way back.
  asspl2(n, x, q, c);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(fval(n, x[i], x, c), q[i], 1e-9) << i;
}

}  // namespace
}  // namespace broma
