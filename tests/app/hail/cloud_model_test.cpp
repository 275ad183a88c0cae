/*
 * Exercises the hail cloud model stage by stage and then as a whole. A sounding in kelvin is
 * resampled by intsoun_ to a table of 25-mb levels, wolkbas_ lifts a surface parcel through that
 * table to find the cloud base, and wolksrt_ turns the base into CAPE and a storm category. The
 * later stages need the table, level count and bottom pressure that intsoun_ fills, so the fixture
 * for them runs it first. The last group calls hailcloud_ on a profile file and checks both the
 * text it writes and the work tables left in memory. Table pressures are in mb, while opp and
 * wbasp are in Pa.
 */
#include "app/hail/cloud_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/hail/fortran_format.h"
#include "app/hail/hail_test_fixture.h"
#include "app/hail/hail_test_profile.h"

namespace broma {
namespace {

// Kept as a float so that sums such as 20.0f + kT0 round the same way on both sides of the exact
// comparisons below.
constexpr float kT0 = 273.16f;

// An input profile as hailcloud_ holds it (temperatures in K).
HailProfile kelvin_profile(const std::vector<test::HailTestLevel>& levels) {
  // Value-initialised, so entries past the supplied levels are zero; a list longer than the
  // profile is cut at its size.
  HailProfile s{};
  for (std::size_t i = 0; i < levels.size() && i < s.size(); ++i)
    s[i] = {levels[i].hght, levels[i].pres, 0.0f, levels[i].temp + kT0, levels[i].dwpt + kT0, levels[i].drct,
            levels[i].sknt};
  return s;
}

// A newline at the very end adds no empty element, so the size of the result is the number of
// records.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

TEST(Intsoun, TwentyFiveMbLevelsFromTheBottomPressure) {
  const std::vector<test::HailTestLevel> levels = {
      {965.43f, 350.0f, 25.0f, 20.0f, 180, 10}, {950.0f, 490.0f, 23.5f, 19.0f, 190, 12},
      {930.0f, 670.0f, 22.0f, 18.0f, 200, 14},  {900.0f, 950.0f, 19.5f, 16.0f, 210, 16},
      {850.0f, 1420.0f, 15.5f, 12.0f, 220, 18},
  };
  TfiTable tfi{};
  int jtel = 0;
  float opp = 0.0f;
  intsoun_(tfi, kelvin_profile(levels), 5, jtel, opp);
  // opp keeps the unrounded bottom pressure in Pa, although the first table level is cut to the
  // whole millibar, 965.
  EXPECT_EQ(opp, 100.0f * 965.43f);
  // The next step would be 840 mb, which lies above the highest input level at 850 mb, so the
  // table ends at 865.
  ASSERT_EQ(jtel, 5);  // 965, 940, 915, 890, 865
  const float expected_p[] = {965, 940, 915, 890, 865};
  for (int j = 0; j < jtel; ++j) EXPECT_EQ(tfi[static_cast<std::size_t>(j)][0], expected_p[j]);
  EXPECT_EQ(tfi[0][4], 350.0f);  // the bottom level keeps the input's height
  // Held in double so the expected values are not blurred by float rounding. For the height, 25 mb
  // is 2500 Pa, which gives a thickness of about 227 m.
  const double t1 = tfi[0][2];
  // 965 mb lies 0.43 mb into the 15.43 mb layer between the two lowest inputs, over which the
  // temperature falls 1.5 degrees: 25 - 0.042 = 24.958 C.
  EXPECT_NEAR(t1, 25.0 + kT0 - 1.5 * 0.43 / 15.43, 1e-4);
  // The next height adds the thickness from the first level's temperature + 1 K.
  EXPECT_NEAR(tfi[1][4], 350.0 + (t1 + 1.0) * 287.04 / (965.0 * 9.78956 * 100.0) * 2500.0, 1e-3);
  EXPECT_GT(tfi[2][4], tfi[1][4]);
}

TEST(Intsoun, DewPointAtALevelAndBelowAHotUpperLevel) {
  struct Case {
    // Temperature of the 950 mb input; 80 C is 353.16 K and so passes the 350 K limit, while 15 C
    // does not.
    float upper_temp_c;
    int level;        // 25-mb level examined (0: 1000 mb, 1: 975 mb)
    float dwpt_c;     // expected dew point
  };
  // Input: 1000 mb dew point 10, 950 mb dew point 0.
  const Case cases[] = {
      {15.0f, 0, 10.0f},  // at an input level: its own dew point
      {15.0f, 1, 5.0f},   // between: interpolated
      {80.0f, 1, 0.0f},   // upper level at 350 K or more: its dew point
      {80.0f, 0, 10.0f},  // ... unless the level itself is an input level
  };
  // The 975 mb level is halfway between the inputs at 1000 and 950 mb, so plain interpolation of
  // dew points 10 and 0 gives 5.
  for (const auto& c : cases) {
    const std::vector<test::HailTestLevel> levels = {{1000.0f, 100.0f, 20.0f, 10.0f, 0, 0},
                                                     {950.0f, 540.0f, c.upper_temp_c, 0.0f, 0, 0},
                                                     {900.0f, 1000.0f, 10.0f, -5.0f, 0, 0}};
    TfiTable tfi{};
    int jtel = 0;
    float opp = 0.0f;
    intsoun_(tfi, kelvin_profile(levels), 3, jtel, opp);
    ASSERT_GE(jtel, 2);
    EXPECT_NEAR(tfi[static_cast<std::size_t>(c.level)][3], c.dwpt_c + kT0, 1e-4)
        << "upper " << c.upper_temp_c << " level " << c.level;
  }
}

TEST(Intsoun, NeverMoreThan89Levels) {
  // 100 input lines spanning far more than 89 x 25 mb.
  HailProfile s{};
  // Pressure falls 30 mb per line and ends below zero, a span of 2970 mb that would need about 119
  // levels without the limit.
  for (int i = 0; i < kHailProfileLevels; ++i)
    s[static_cast<std::size_t>(i)] = {100.0f * i, 1990.0f - 30.0f * i, 0.0f, 280.0f, 270.0f, 0.0f, 0.0f};
  TfiTable tfi{};
  int jtel = 0;
  float opp = 0.0f;
  intsoun_(tfi, s, kHailProfileLevels, jtel, opp);
  EXPECT_EQ(jtel, 89);
  EXPECT_EQ(tfi[88][0], 1990.0f - 88 * 25.0f);

  // An absurd bottom pressure gives no levels.
  s[0][hp_pres] = 1.0e9f;
  intsoun_(tfi, s, kHailProfileLevels, jtel, opp);
  // jtel still held 89 from the call before, so a zero here shows that intsoun_ resets it even
  // when it builds nothing.
  EXPECT_EQ(jtel, 0);
}

// Gives each test a fresh 25-mb table with its level count and bottom pressure. GoogleTest builds
// a new fixture object per test, so rows starts zeroed, and a failed assertion in SetUp skips the
// test body.
class CloudBase : public ::testing::Test {
 protected:
  void SetUp() override {
    intsoun_(tfi, kelvin_profile(test::synthetic_levels(25.0f, 18.0f, 965.43f)), 40, jtel, opp);
    ASSERT_GT(jtel, 20);
  }
  TfiTable tfi{};
  CloudTable rows{};
  int jtel = 0;
  float opp = 0.0f;
  float wbasp = 0, wbasrs = 0, wbastmp = 0;
};

TEST_F(CloudBase, SaturatedMemberHasItsBaseAtTheBottomPressure) {
  // Temperature equals dew point, so no lift is needed and the base comes back as exactly the
  // starting pressure and temperature.
  wolkbas_(tfi, jtel, wbasp, wbasrs, wbastmp, rows, 20.0f + kT0, 20.0f + kT0, opp);
  EXPECT_EQ(wbasp, opp);
  EXPECT_EQ(wbastmp, 20.0f + kT0);
  // The base row is the first row: its pressure, and the base height (the
  // bottom level's) as marker and height.
  EXPECT_EQ(rows[0][0], opp / 100.0f);
  EXPECT_EQ(rows[0][1], tfi[0][4]);
  EXPECT_EQ(rows[0][7], tfi[0][4]);
  EXPECT_NEAR(rows[0][4], 20.0f, 1e-4);
  // A zero pressure marks the first unused row; wolkbas_ fills rows only up to the base.
  EXPECT_EQ(rows[1][0], 0.0f);
}

TEST_F(CloudBase, UnsaturatedMemberLiftsToItsCondensationLevel) {
  wolkbas_(tfi, jtel, wbasp, wbasrs, wbastmp, rows, 25.0f + kT0, 15.0f + kT0, opp);
  ASSERT_LT(wbasp, opp);
  // Column 1 is zero below the base and holds the base height in the base row, so the first
  // nonzero value there locates the base.
  int k = 0;
  while (rows[static_cast<std::size_t>(k)][1] == 0.0f) {
    // Rows below the base are the 25-mb levels with their environment.
    EXPECT_EQ(rows[static_cast<std::size_t>(k)][0], tfi[static_cast<std::size_t>(k)][0]);
    EXPECT_NEAR(rows[static_cast<std::size_t>(k)][2], tfi[static_cast<std::size_t>(k)][2] - kT0, 1e-4);
    // Ends the test if no base row turns up among the jtel levels, instead of letting the walk run
    // on.
    ASSERT_LT(++k, jtel);
  }
  EXPECT_EQ(rows[static_cast<std::size_t>(k)][0], wbasp / 100.0f);
  EXPECT_LT(rows[static_cast<std::size_t>(k)][0], rows[static_cast<std::size_t>(k) - 1][0]);
  // About 125 m per degree of dew-point depression.
  EXPECT_NEAR(rows[static_cast<std::size_t>(k)][1] - tfi[0][4], 1250.0f, 150.0f);
  // Dry ascent cools by about 9.8 degrees per km, so 1250 m takes 25 C down to roughly 12.8 C.
  EXPECT_NEAR(wbastmp - kT0, 12.8f, 1.0f);
}

TEST_F(CloudBase, DryMemberFindsNoBase) {
  // A depression of 120 degrees would put the base near 15 km, beyond the search; 9999 in all
  // three outputs then stands for no base.
  wolkbas_(tfi, jtel, wbasp, wbasrs, wbastmp, rows, 40.0f + kT0, -80.0f + kT0, opp);
  EXPECT_EQ(wbasp, 9999.0f);
  EXPECT_EQ(wbasrs, 9999.0f);
  EXPECT_EQ(wbastmp, 9999.0f);
}

TEST_F(CloudBase, StormCategoryAtTheThresholds) {
  wolkbas_(tfi, jtel, wbasp, wbasrs, wbastmp, rows, 25.0f + kT0, 18.0f + kT0, opp);
  int type = -1, cat = -1;
  float cape = 0, pseudo = 0;
  // With thresholds this large, the first call serves to measure the CAPE. The cases then place
  // their thresholds exactly on or just beside that value.
  wolksrt_(tfi, wbasp, wbastmp, type, jtel, cape, 1.0f, pseudo, 1e9f, 1e9f, 1e9f, cat);
  ASSERT_GT(cape, 1000.0f);  // a moist, steep profile
  // With a shear of 1, CAPE x shear is CAPE itself; upper bounds are inclusive.
  struct Case {
    float sh1, sh2, sh3;
    int type, cat;
  };
  const float e = cape;
  // The first threshold not below CAPE x shear decides: up to sh1 is category 1, up to sh2 is 2,
  // up to sh3 is 3, anything above is 4. The type is one less than the category.
  const Case cases[] = {
      {e, e + 1, e + 2, 0, 1},     {e - 1, e, e + 1, 1, 2},     {e - 2, e - 1, e, 2, 3},
      {e - 3, e - 2, e - 1, 3, 4}, {e - 1, e - 1, e + 1, 2, 3},  // sh1 = sh2: no category 2
      {e, e, e + 1, 0, 1},
  };
  for (const auto& c : cases) {
    // Starts at zero so that equality with the first CAPE shows it is computed anew and does not
    // depend on the thresholds.
    float cape2 = 0;
    wolksrt_(tfi, wbasp, wbastmp, type, jtel, cape2, 1.0f, pseudo, c.sh1, c.sh2, c.sh3, cat);
    EXPECT_EQ(cape2, cape);
    EXPECT_EQ(type, c.type) << c.sh1 << " " << c.sh2 << " " << c.sh3;
    EXPECT_EQ(cat, c.cat) << c.sh1 << " " << c.sh2 << " " << c.sh3;
  }
  // The pseudo-adiabat at 1005 mb is warmer than the base.
  EXPECT_GT(pseudo, wbastmp);
}

TEST(SaturationPoint, OfSaturatedAirIsItself) {
  float te = 290.0f, t1 = 0, p1 = 0;
  sp_(te, 290.0f, 80000.0f, t1, p1);
  EXPECT_EQ(t1, 290.0f);
  EXPECT_EQ(p1, 80000.0f);
  // te is both input and output: it is set again before each call, and afterwards holds the
  // saturation temperature. Here 300 K with a dew point of 290 K at 1000 mb cools some 12 degrees
  // on the way to saturation.
  te = 300.0f;
  sp_(te, 290.0f, 100000.0f, t1, p1);
  EXPECT_LT(p1, 100000.0f);
  EXPECT_EQ(te, t1);
  EXPECT_NEAR(t1 - 273.16f, 14.6f, 1.0f);
}

TEST(Adiabats, SaturatedCoolsLessThanDry) {
  const float dry = datv_(290.0f, 90000.0f, 5000.0f);
  const float wet = xnatv_(290.0f, 90000.0f, 5000.0f);
  // The third argument is the pressure drop in Pa. The dry estimate T x 0.2857 x dp / p gives
  // about 4.6 K for 50 mb; the saturated ascent must cool by less, but by more than 30% of that.
  EXPECT_NEAR(290.0f - dry, 290.0 * 0.2857 * 5000.0 / 90000.0, 0.05);
  EXPECT_LT(290.0f - wet, 290.0f - dry);
  EXPECT_GT(290.0f - wet, 0.3f * (290.0f - dry));
  EXPECT_GT(xnatv_(290.0f, 90000.0f, -500.0f), 290.0f);  // descent warms
}

TEST(Interpolation, ByPressureInsideAndAtTheEnds) {
  TfiTable tfi{};
  tfi[0] = {900, 0, 290, 280, 1000, 0, 0};
  tfi[1] = {875, 0, 288, 278, 1250, 0, 0};
  tfi[2] = {850, 0, 286, 276, 1500, 0, 0};
  // The column argument counts from one, so 3 reads index 2. 887.5 mb is halfway between 900 and
  // 875, hence 289.
  EXPECT_FLOAT_EQ(xinterp_(tfi, 887.5f, 3, 3), 289.0f);
  // This variant takes its pressure in Pa: 862.5 mb is halfway between 875 and 850, and column 5
  // gives 1375.
  EXPECT_FLOAT_EQ(xintbas_(tfi, 86250.0f, 5, 3), 1375.0f);
  EXPECT_FLOAT_EQ(xinterp_(tfi, 850.0f, 4, 3), 276.0f);
  EXPECT_FLOAT_EQ(xinterp_(tfi, 900.4f, 5, 3), 1000.0f);  // below the bottom level
  EXPECT_FLOAT_EQ(xinterp_(tfi, 700.0f, 3, 3), 286.0f);   // above the top level
  // Exponential weighting between two ascent steps.
  EXPECT_FLOAT_EQ(xintwlk_(900, 850, 900, 10, 20), 10.0f);
  EXPECT_NEAR(xintwlk_(900, 850, 850, 10, 20), 20.0f, 1e-4);
  // The weight is (e^x - 1) / (e - 1), where x is the fraction of the pressure step covered.
  // Halfway it is about 0.378, not 0.5, so the result is near 13.78.
  EXPECT_NEAR(xintwlk_(900, 850, 875, 10, 20), 10.0f + 10.0f * (std::exp(0.5f) - 1) / 1.71828f, 1e-4);
}

// Runs the whole model through files: the profile goes in under the name given to hailcloud_ plus
// .dat, and the cloud comes out under the same name with a leading c.
class HailCloud : public test::HailWorkTest {
 protected:
  void write_profile(const std::vector<test::HailTestLevel>& levels) {
    dir.write("02000000.dat", test::profile_text(levels));
  }
  // The default thresholds 1, 3 and 5 are compared with CAPE x shear; at a shear of 0.004, any
  // CAPE above 1250 exceeds the last one.
  int run(float t, float td, float ebs = 0.004f, int elevated = 0, int lpl = 1, float sh1 = 1, float sh2 = 3,
          float sh3 = 5) {
    int cat = 0;
    hailcloud_(t, td, "02000000", ebs, elevated, lpl, sh1, sh2, sh3, 15.0f, cat);
    return cat;
  }
  std::vector<std::string> cloud_lines() { return lines_of(slurp("c02000000.dat")); }
};

TEST_F(HailCloud, WritesTheCloudFile) {
  write_profile(test::synthetic_levels(28.0f, 20.0f));
  const int cat = run(28.0f, 20.0f);
  const auto lines = cloud_lines();
  ASSERT_GT(lines.size(), 20u);
  EXPECT_EQ(lines[0], "*************   SP-CLOUD MODEL   **************");
  EXPECT_EQ(lines[1], " CLOUDTOP ENTRAINMENT");
  EXPECT_EQ(lines[2], "MAX TEMP    MAX DEW-POINT");
  EXPECT_EQ(lines[3], "    28.0          20.0");
  EXPECT_EQ(lines[4], " CAPE    E.SHEAR(/s) TYPECLD PSEUDO");
  // The summary fields and gaps add up to 8 + 3 + 6 + 5 + 2 + 6 + 6 = 36 columns, which is why
  // shear is cut out at 8 and the type at 22.
  EXPECT_EQ(lines[5].size(), 36u);
  EXPECT_EQ(lines[5].substr(8, 9), "    0.004");
  EXPECT_EQ(lines[5].substr(22, 2), " 3");
  EXPECT_EQ(cat, 4);
  EXPECT_EQ(lines[6], "  P       CP    TA    TD    TC    RS    VU    HGHT");
  EXPECT_EQ(lines[7].substr(0, 5), " 965.");
  int base_rows = 0;
  for (std::size_t i = 7; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].size(), 52u) << lines[i];
    // These eight columns hold the base marker, nonzero in the base row alone.
    if (lines[i].substr(5, 8) != "     0.0") ++base_rows;
  }
  EXPECT_EQ(base_rows, 1);
  // One line per row the member filled, up to the first with a negative
  // updraft, and no more.
  std::size_t expected = 0;
  // The index advances before the break, so the row with the negative updraft is itself counted
  // and is the last one expected in the file.
  while (expected < data.wolkdta.size() && data.wolkdta[expected][0] != 0.0f)
    if (data.wolkdta[expected++][6] < 0.0f) break;
  EXPECT_EQ(lines.size() - 7, expected);
  EXPECT_LT(data.wolkdta[expected - 1][6], 0.0f);  // this deep cloud ends with a downdraft row
}

TEST_F(HailCloud, WeakStormsEntrainLaterally) {
  write_profile(test::synthetic_levels(28.0f, 20.0f));
  // Thresholds far above CAPE x shear force category 1, which switches the entrainment named in
  // the second line.
  EXPECT_EQ(run(28.0f, 20.0f, 0.004f, 0, 1, 1e6f, 2e6f, 3e6f), 1);
  EXPECT_EQ(cloud_lines()[1], " LATERAL ENTRAINMENT");
}

TEST_F(HailCloud, ClampsExtremeValues) {
  auto levels = test::synthetic_levels(20.0f, 10.0f, 900.0f);
  levels[0].temp = -90.0f;
  levels[0].dwpt = -95.0f;
  write_profile(levels);
  run(20.0f, 10.0f);
  // The bottom level was written as -90 and -95 C but reaches the table as -85 and -90 C, so the
  // limits act before resampling.
  EXPECT_FLOAT_EQ(data.tfi[0][2], -85.0f + kT0);
  EXPECT_FLOAT_EQ(data.tfi[0][3], -90.0f + kT0);
}

TEST_F(HailCloud, ElevatedParcelStartsAtItsLevel) {
  auto levels = test::synthetic_levels(25.0f, 18.0f, 980.0f, 7.0f, 20.0f);
  // Trimmed to 40 so that levels[39] is known to be the top; starting from the fourth level leaves
  // 37.
  levels.resize(40);
  write_profile(levels);
  run(22.0f, 16.0f, 0.004f, 1, 4);
  // The parcel level counts from one, so 4 means levels[3], and its pressure is again cut to a
  // whole millibar.
  EXPECT_EQ(data.tfi[0][0], std::trunc(levels[3].pres));
  EXPECT_NEAR(data.tfi[0][4], levels[3].hght, 0.006);
  int top = 0;
  while (data.tfi[static_cast<std::size_t>(top) + 1][0] != 0.0f) ++top;
  // The 37 levels from the parcel up reach as high as the whole profile.
  EXPECT_GT(data.tfi[static_cast<std::size_t>(top)][0], levels[39].pres);
  // Together with the check above, this pins the top row to the last 25-mb step inside the
  // profile: one more step would reach or pass its top.
  EXPECT_LE(data.tfi[static_cast<std::size_t>(top)][0] - 25.0f, levels[39].pres);
  const auto lines = cloud_lines();
  ASSERT_GT(lines.size(), 7u);
  EXPECT_EQ(lines[7].substr(0, 5), fortran_write_f(std::trunc(levels[3].pres), 5, 0));
}

TEST_F(HailCloud, NoProfileOrNoBaseGivesAHeaderWithoutRows) {
  struct Case {
    const char* what;
    bool profile;
    float t, td;
    int elevated, lpl;
  };
  const Case cases[] = {
      {"missing profile", false, 25, 18, 0, 1},
      {"no base within 500 mb", true, 40, -80, 0, 1},
      {"parcel level above the profile", true, 25, 18, 1, 500},
  };
  for (const auto& c : cases) {
    // Removes the profile left by an earlier case, so the missing-profile case does not depend on
    // the order of the table.
    std::remove(dir.file("02000000.dat").c_str());
    if (c.profile) write_profile(test::synthetic_levels(25.0f, 18.0f));
    EXPECT_EQ(run(c.t, c.td, 0.004f, c.elevated, c.lpl), 1) << c.what;
    const auto lines = cloud_lines();
    // Seven lines are the full header; the file is still written when the model cannot run, with a
    // CAPE of zero and category 1 returned.
    ASSERT_EQ(lines.size(), 7u) << c.what;
    EXPECT_EQ(lines[5].substr(0, 8), "     0.0") << c.what;
  }
}

}  // namespace
}  // namespace broma
