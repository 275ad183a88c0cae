/*
 * Tests the functions that interpolate in the current sounding, find its surface and top, and edit
 * its rows. A test installs rows through its fixture, calls the core functions, which work on
 * shared state (sndg, numlvl and the sounding held in s_), and compares the answers or the changed
 * rows with values worked out separately. Levels are addressed by mode: 0 takes a pressure and
 * interpolates in ln p, 1 takes a height and interpolates linearly. Since the state is shared,
 * values needed from before an edit must be read before the edit is called. The last part repeats
 * the checks on sounding files.
 */
#include "app/core/profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "app/core/core_fixture.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "support/soundings.h"
#include "support/test_util.h"

namespace broma {
namespace {

using test::install_sounding;
using test::kObservedColumns;
using test::M;
using test::Rows;

class ProfileTest : public test::CoreTest {
 protected:
  // Column j of every working level.
  std::vector<float> column(int j) const {
    std::vector<float> out;
    for (const auto& row : s_->data) out.push_back(row[static_cast<std::size_t>(j)]);
    return out;
  }
};

// PRES HGHT TEMP DWPT DRCT SPED; the 700-mb level has no temperature.
const Rows kBasic = {
    {1000, 100, 20, 15, 270, 10}, {900, 1000, 10, 5, 90, 10},    {800, 2000, 4, -6, 200, 30},
    {700, 3100, M, -10, 220, 40}, {600, 4300, -8, -20, 240, 50},
};

// Weight of the upper level pa at pressure p: 0 at pb, 1 at pa. For 1000 and 900 mb the midpoint
// is sqrt(1000 * 900) = 948.683 mb, which is why that odd pressure recurs in the cases.
double lnp_frac(double pb, double pa, double p) { return std::log(pb / p) / std::log(pb / pa); }

// ---- interpolation ----

class InterpolationTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    install(kBasic);
  }
};

TEST_F(InterpolationTest, ScalarColumnsByPressureAndHeight) {
  // The level is in mb for mode 0 and in metres for mode 1. At 650 mb the temperature is bracketed
  // by 800 and 600 mb: ln(800/650) / ln(800/600) is about 0.722, so the answer is 4 - 0.722 * 12,
  // about -4.66.
  struct {
    const char* name;
    float level;
    int mode;
    double want;
  } cases[] = {
      {"TEMP", 1000, 0, 20},  // on a level: its value exactly
      {"TEMP", 900, 0, 10},
      {"TEMP", 948.683f, 0, 15},                                 // halfway in ln p
      {"TEMP", 650, 0, 4 + lnp_frac(800, 600, 650) * (-8 - 4)},  // 700 mb skipped: no temperature
      {"DWPT", 700, 0, -10},                                     // ... but it has a dew point
      {"DWPT", 750, 0, -6 + lnp_frac(800, 700, 750) * (-10 + 6)},
      {"HGHT", 850, 0, 1000 + lnp_frac(900, 800, 850) * 1000},
      {"temp", 900, 0, 10},
      {"TEMP", 550, 1, 15},  // linear in height
      {"TEMP", 3000, 1, 4 + (-8 - 4) * (1000.0 / 2300.0)},
      {"PRES", 850, 0, 850},  // the coordinate itself
      {"HGHT", 1234, 1, 1234},
      {"PRES", 1000, 1, 900},
      {"PRES", 1500, 1, std::sqrt(900.0 * 800.0)},  // exponential in height
  };
  for (const auto& c : cases) EXPECT_NEAR(i_var(c.name, c.level, c.mode), c.want, 2e-4) << c.name << "@" << c.level;
  // The table allows a tolerance; on a reported level the stored value must come back with no
  // rounding at all.
  EXPECT_EQ(i_temp(1000, 0), 20.0f);
  EXPECT_EQ(i_dwpt(700, 0), -10.0f);
  EXPECT_EQ(i_hght(800, 0), 2000.0f);
}

TEST_F(InterpolationTest, NothingToBracketOrNothingToReadGivesMissing) {
  // Pressures of 550 and 1050 and heights of 50 and 5000 lie outside the profile, 2, -1 and 7 are
  // not valid modes, and two names have no column here. A missing level gives a missing answer
  // too.
  struct {
    const char* name;
    float level;
    int mode;
  } cases[] = {
      {"TEMP", 550, 0},  {"TEMP", 1050, 0}, {"TEMP", 50, 1},   {"TEMP", 5000, 1}, {"TEMP", 850, 2},
      {"TEMP", 850, -1}, {"OMEG", 850, 0},  {"TKEL", 850, 0},  {"TEMP", M, 0},    {"PRES", 5000, 1},
      {"DRCT", 1050, 0}, {"SPED", 550, 0},  {"DRCT", 850, 7},
  };
  for (const auto& c : cases) EXPECT_EQ(i_var(c.name, c.level, c.mode), M) << c.name << "@" << c.level;
  EXPECT_EQ(i_omeg(850, 0), M);
}

// Both levels report 10 kt, so interpolating speed by itself would give 10 at the midpoint; near
// zero proves the components are blended. Direction is not tested there because a vanishing vector
// has none.
TEST_F(InterpolationTest, WindsGoThroughTheirComponents) {
  // 270 at 10 kt below, 90 at 10 kt above: halfway the vectors cancel.
  EXPECT_NEAR(i_wspd(948.683f, 0), 0.0f, 1e-3f);
  EXPECT_NEAR(i_wdir(1000, 0), 270.0f, 1e-4f);
  EXPECT_NEAR(i_wspd(1000, 0), 10.0f, 1e-4f);

  const double f = lnp_frac(900, 800, 850);
  // The expected wind blends u and v with the same ln p weight f, about 0.485 here, and converts
  // to speed and direction only afterwards.
  const double u = ucomp(90, 10) + f * (ucomp(200, 30) - ucomp(90, 10));
  const double v = vcomp(90, 10) + f * (vcomp(200, 30) - vcomp(90, 10));
  EXPECT_NEAR(i_wspd(850, 0), std::hypot(u, v), 1e-3);
  EXPECT_NEAR(i_wdir(850, 0), angle(static_cast<float>(u), static_cast<float>(v)), 1e-3);
  EXPECT_NEAR(i_var("U", 850, 0), u, 1e-3);
  EXPECT_NEAR(i_var("V", 850, 0), v, 1e-3);
  EXPECT_NEAR(i_wndu(850, 0), u, 1e-3);
  EXPECT_NEAR(i_wndv(850, 0), v, 1e-3);
  // By height, linear in metres.
  const double g = 500.0 / 1000.0;
  const double uh = ucomp(90, 10) + g * (ucomp(200, 30) - ucomp(90, 10));
  const double vh = vcomp(90, 10) + g * (vcomp(200, 30) - vcomp(90, 10));
  EXPECT_NEAR(i_wspd(1500, 1), std::hypot(uh, vh), 1e-3);
}

TEST_F(InterpolationTest, VirtualTemperatureFromTheInterpolatedValues) {
  // Equality is exact because temperature and dew point are interpolated first and then converted;
  // converting at the levels and interpolating the results would differ slightly.
  EXPECT_EQ(i_vtmp(850, 0), virtemp(850, i_temp(850, 0), i_dwpt(850, 0)));
  EXPECT_GT(i_vtmp(850, 0), i_temp(850, 0));
}

TEST_F(ProfileTest, WindWithAMissingSpeedIsMissing) {
  // A direction without a speed makes the whole wind of that level unusable. At 950 mb nothing
  // valid is left below to bracket with, while 900 mb still answers from its own level.
  install({{1000, 100, 20, 15, 270, M}, {900, 1000, 10, 5, 90, 10}});
  EXPECT_EQ(i_wspd(1000, 0), M);
  EXPECT_EQ(i_wdir(950, 0), M);
  EXPECT_NEAR(i_wspd(900, 0), 10.0f, 1e-4f);
}

TEST_F(ProfileTest, CoordinateColumnDecidesTheMode) {
  // Asking for the coordinate itself returns the level passed in and needs no column. Any other
  // value needs the coordinate column to find its brackets, so TEMP is missing here although it is
  // present.
  install({{20, 15}, {10, 5}}, "TEMP;DWPT");
  EXPECT_EQ(i_var("PRES", 850, 0), 850.0f);  // even without a PRES column
  EXPECT_EQ(i_var("HGHT", 850, 1), 850.0f);
  EXPECT_EQ(i_temp(850, 0), M);
  EXPECT_EQ(i_temp(850, 1), M);
  EXPECT_EQ(i_pres(500), M);
  EXPECT_EQ(getlevelindex(0, 1, 0, 850), -1);
}

// No sounding is installed, so the queries must return the missing value, and the editing
// functions must return without touching rows.
TEST_F(ProfileTest, NoSoundingGivesMissingEverywhere) {
  EXPECT_EQ(i_var("PRES", 850, 0), M);
  EXPECT_EQ(i_temp(850, 0), M);
  EXPECT_EQ(i_wdir(850, 0), M);
  EXPECT_EQ(i_pres(1000), M);
  EXPECT_EQ(getlevelindex(0, 1, 0, 850), -1);
  EXPECT_EQ(sfc(), -9999);
  EXPECT_EQ(top_pres(), M);
  EXPECT_EQ(agl(1000), M);
  EXPECT_EQ(msl(1000), M);
  float r = 5;
  // The result goes both into the reference argument and into the return value, so the old 5 must
  // be overwritten even on failure.
  EXPECT_EQ(relh(r, -1), M);
  EXPECT_EQ(r, M);
  EXPECT_EQ(xtnd_sndg(), nullptr);
  remove_sndg_level(0);
  check_data();
  interp_sndg();
  adjbndrylayer(30);
  EXPECT_EQ(numlvl, 0);
}

TEST(InterpGen, FormulaAndMissing) {
  // va and vb are the values at coordinates ca and cb. In the extrapolating case the weight is
  // (300 - 200) / (100 - 200) = -1, which gives 10 - 10 = 0. Note that -999 counts as missing as
  // well as M.
  struct {
    int mode;
    float va, vb, level, ca, cb;
    double want;
  } cases[] = {
      {0, 10, 20, 948.683f, 900, 1000, 15},
      {0, 10, 20, 1000, 900, 1000, 20},
      {1, 10, 20, 150, 200, 100, 15},
      {1, 10, 20, 300, 200, 100, 0},  // extrapolates; the level is not tested
      {2, 10, 20, 150, 200, 100, M},
      {0, M, 20, 950, 900, 1000, M},
      {0, 10, -999, 950, 900, 1000, M},
      {0, 10, 20, 950, M, 1000, M},
      {1, 10, 20, 150, 200, M, M},
      {0, 10, 20, 950, 1000, 1000, M},  // equal coordinates: no answer
      {1, 10, 20, 100, 100, 100, M},
      {0, 10, 20, 0, 900, 1000, M},  // pressures of 0 or below
      {0, 10, 20, -5, 900, 1000, M},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(interp_gen(c.mode, c.va, c.vb, c.level, c.ca, c.cb), c.want, 1e-4)
        << c.mode << " " << c.level << " " << c.ca << " " << c.cb;
}

TEST_F(InterpolationTest, LevelIndexScansFromEachEnd) {
  const int t = getParmIndex("TEMP");
  // Direction 1 gives the nearest usable level at or above the request, 0 the nearest at or below,
  // and 5 acts like 0. For 750 mb that is index 4 and index 2, since the 700 mb level at index 3
  // has no temperature. An exact hit on 800 mb gives 2 both ways.
  struct {
    int col, dir, mode;
    float level;
    int want;
  } cases[] = {
      {t, 1, 0, 750, 4},  {t, 0, 0, 750, 2},  {t, 1, 0, 800, 2},  {t, 0, 0, 800, 2},  {t, 1, 0, 550, -1},
      {t, 0, 0, 1001, -1}, {t, 1, 1, 2500, 4}, {t, 0, 1, 2500, 2}, {t, 5, 1, 2500, 2}, {t, 1, 2, 800, -1},
      {-1, 1, 0, 800, -1}, {99, 1, 0, 800, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(getlevelindex(c.col, c.dir, c.mode, c.level), c.want) << c.col << " " << c.dir << " " << c.level;
}

TEST_F(ProfileTest, LevelsWithoutACoordinateNeverBracket) {
  // Reports often end with levels that have a pressure but no height.
  install({{1000, 100, 20, 15, 270, 10}, {900, 1000, 10, 5, 90, 10}, {800, 2000, 4, -6, 200, 30},
           {500, M, -20, -30, 250, 50}});
  // 1500 m is halfway between 1000 and 2000 m, so temperature is (10 + 4) / 2 = 7. At 2500 m the
  // only level further up has no height, so there is no upper bracket and the answer is missing.
  EXPECT_NEAR(i_pres(1500), std::sqrt(900.0 * 800.0), 1e-3);
  EXPECT_NEAR(i_temp(1500, 1), 7.0f, 1e-4f);
  EXPECT_NEAR(i_wspd(1000, 1), 10.0f, 1e-4f);
  EXPECT_EQ(i_pres(2500), M);
  EXPECT_EQ(i_temp(2500, 1), M);
  // A bottom level without pressure, as a host may hand it over.
  install({{M, 100, 25, 20, 180, 10}, {900, 1000, 10, 5, 90, 10}, {800, 2000, 4, -6, 200, 30}});
  // 848.528 mb is sqrt(900 * 800), the ln p midpoint, so 7 again shows that the bottom row without
  // pressure took no part.
  EXPECT_NEAR(i_temp(848.528f, 0), 7.0f, 1e-3f);
  EXPECT_NEAR(i_wspd(800, 0), 30.0f, 1e-3f);
}

// ---- surface, top, heights above ground ----

TEST_F(ProfileTest, SurfaceIsTheFirstLevelWithATemperature) {
  // In the first case two levels without temperature are passed over, giving index 2. When no
  // level has a temperature, or the column is absent, the answer falls back to index 0.
  struct {
    const char* cols;
    Rows rows;
    int want;
  } cases[] = {
      {"PRES;HGHT;TEMP", {{1013, 0, M}, {1000, 110, M}, {950, 500, 18}, {900, 990, 15}}, 2},
      {"PRES;HGHT;TEMP", {{1000, 100, 20}, {900, 1000, 10}}, 0},
      {"PRES;HGHT;TEMP", {{1000, 100, M}, {900, 1000, M}}, 0},
      {"PRES;HGHT", {{1000, 100}, {900, 1000}}, 0},
  };
  for (const auto& c : cases) {
    install(c.rows, c.cols);
    EXPECT_EQ(sfc(), c.want) << c.rows.size();
  }
}

TEST_F(ProfileTest, TopPressureIsTheHighestValidAboveTheBottom) {
  // The bottom level does not count as a top: a single level, or one with nothing but missing
  // pressures above it, gives missing. A missing pressure at the end is passed over in favour of
  // 900.
  struct {
    Rows rows;
    float want;
  } cases[] = {
      {{{1000, 20}, {900, 10}, {800, 4}}, 800},
      {{{1000, 20}, {900, 10}, {M, 4}}, 900},
      {{{1000, 20}}, M},
      {{{1000, 20}, {M, 10}}, M},
  };
  for (const auto& c : cases) {
    install(c.rows, "PRES;TEMP");
    EXPECT_EQ(top_pres(), c.want) << c.rows.size();
  }
  install({{20}, {10}}, "TEMP");
  EXPECT_EQ(top_pres(), M);
}

TEST_F(ProfileTest, HeightsAboveGroundAndSeaLevel) {
  // The surface is the second row, at 110 m, because the 0 m row has no temperature. Heights above
  // ground are therefore offset by 110, so 1110 m above sea level is 1000 m above ground.
  install({{1013, 0, M, M, M, M}, {1000, 110, 20, 10, 180, 5}, {900, 990, 12, 5, 200, 10}});
  EXPECT_EQ(agl(110), 0.0f);
  EXPECT_EQ(agl(1110), 1000.0f);
  EXPECT_EQ(msl(0), 110.0f);
  EXPECT_EQ(msl(1000), 1110.0f);
  EXPECT_EQ(agl(M), M);
  EXPECT_EQ(msl(-999), M);

  // The surface is still the first row because it has a temperature. Its missing height is not
  // replaced by the height of the next level.
  install({{1000, M, 20, 10, 180, 5}, {900, 990, 12, 5, 200, 10}});
  EXPECT_EQ(agl(500), M);  // no surface height
  install({{1000, 20}, {900, 12}}, "PRES;TEMP");
  EXPECT_EQ(msl(500), M);  // no height column
}

TEST_F(ProfileTest, EmptiedSoundingHasNoSurfaceToIndex) {
  install({{1000, 100, 20, 15, 270, 10}});
  // Unlike the case with no sounding, a sounding stays installed here but holds zero levels, so
  // looking up surface row 0 would read past the data.
  remove_sndg_level(0);
  ASSERT_EQ(numlvl, 0);
  EXPECT_EQ(agl(500), M);
  EXPECT_EQ(msl(500), M);
  float r;
  EXPECT_EQ(relh(r, -1), M);
  interp_sndg();
  adjbndrylayer(30);
  EXPECT_EQ(numlvl, 0);
}

TEST_F(ProfileTest, RelativeHumidityAtTheSurfaceOrAPressure) {
  install({{1013, 0, M, M, M, M}, {1000, 110, 20, 15, 180, 5}, {900, 990, 12, M, 200, 10},
           {800, 2000, 4, -6, 220, 20}});
  float r = 0;
  // Relative humidity is the mixing ratio at the dew point over that at the temperature, at one
  // pressure. Level -1 stands for the surface, which is the 1000 mb row here.
  const float want = static_cast<float>(100.0 * mixratio(1000, 15) / mixratio(1000, 20));
  EXPECT_EQ(relh(r, -1), want);
  EXPECT_EQ(r, want);
  // The two values use different brackets: temperature comes from 900 and 800 mb, but the dew
  // point comes from 1000 and 800 mb because the 900 mb row has none.
  const float t = i_temp(850, 0), td = i_dwpt(850, 0);
  EXPECT_FLOAT_EQ(relh(r, 850), static_cast<float>(100.0 * mixratio(850, td) / mixratio(850, t)));
  EXPECT_EQ(relh(r, 1000), want);
  for (float p : {1010.0f, 0.0f, -5.0f}) {  // no dew point below 1000; no pressure
    // Reset on each pass, so that a missing value left by the previous pass cannot satisfy the
    // check below.
    r = 0;
    EXPECT_EQ(relh(r, p), M) << p;
    EXPECT_EQ(r, M);
  }
}

// ---- editing ----

TEST_F(ProfileTest, RemoveLevelMovesTheLevelsAboveDown) {
  install(kBasic);
  remove_sndg_level(1);
  // numlvl and the row count drop together and sndg still points at the same array, while nlev
  // keeps the old count until the caller updates it.
  EXPECT_EQ(numlvl, 4);
  EXPECT_EQ(s_->data.size(), 4u);
  EXPECT_EQ(sndg, &s_->data);
  EXPECT_EQ(s_->data[1], kBasic[2]);
  EXPECT_EQ(s_->nlev, 5);  // the caller sets it
  // Index 4 was the top level before the removal and is now one past the end, so it must be
  // refused like the other bad indexes.
  for (int bad : {-9999, -1, 4, 100}) {
    remove_sndg_level(bad);
    EXPECT_EQ(numlvl, 4) << bad;
  }
}

class CheckDataTest : public ProfileTest {
 protected:
  // check_data writes its trace to stdout. Capturing it lets some tests compare the text and keeps
  // it out of the output of the others.
  std::string run() { return test::capture_stdout([] { check_data(); }); }
};

TEST_F(CheckDataTest, OrdersLevelsWithAllTheirColumns) {
  test::ScopedTrace tracing;  // the test reads trace lines
  install({{850, 1500, 10, 5, 250, 30}, {1000, 100, 25, 20, 180, 10}, {925, 760, 18, 14, 210, 20}});
  EXPECT_EQ(run(), "Beginning CHECK_DATA\nFinished CHECK_DATA\n");
  // Rows move as a whole, so each pressure keeps its own height, temperature and wind. Unlike
  // remove_sndg_level, check_data also brings nlev up to date.
  EXPECT_EQ(s_->data, Rows({{1000, 100, 25, 20, 180, 10}, {925, 760, 18, 14, 210, 20}, {850, 1500, 10, 5, 250, 30}}));
  EXPECT_EQ(s_->nlev, 3);
}

TEST_F(CheckDataTest, KeepsTheLastOfLevelsWithEqualPressure) {
  // Each 700 mb row has different values, so the result shows which one survived: the last in
  // input order, complete, not a mix or an average. Five levels become three.
  install({{1000, 100, 25, 20, 180, 10},
           {700, 3000, 1, -5, 250, 30},
           {700, 3010, 2, -6, 255, 31},
           {700, 3020, 3, -7, 260, 32},
           {500, 5600, -10, -20, 270, 40}});
  run();
  EXPECT_EQ(s_->data, Rows({{1000, 100, 25, 20, 180, 10}, {700, 3020, 3, -7, 260, 32}, {500, 5600, -10, -20, 270, 40}}));
  EXPECT_EQ(numlvl, 3);
  EXPECT_EQ(s_->nlev, 3);
}

TEST_F(CheckDataTest, LevelsWithoutPressureRiseToTheTop) {
  install({{M, 9000, -40, -50, 250, 50}, {1000, 100, 25, 20, 180, 10}, {M, 9500, -45, -55, 255, 55},
           {850, 1500, 10, 5, 250, 30}});
  run();
  // The first check covers just the pressures. The second shows that the 850 mb row arrived with
  // its other columns intact.
  EXPECT_EQ(column(0), std::vector<float>({1000, 850, M, M}));
  EXPECT_EQ(s_->data[1], std::vector<float>({850, 1500, 10, 5, 250, 30}));
}

TEST_F(CheckDataTest, DropsAnImpossible1000MbHeightAndRefillsIt) {
  // A height of 6000 m at 1000 mb is discarded and then interpolated from the neighbours:
  // ln(1013/1000) / ln(1013/925) is about 0.142, times 700 m gives about 99.5 m.
  install({{1013, 0, 22, 18, 180, 10}, {1000, 6000, 21, 17, 185, 12}, {925, 700, 17, 13, 200, 20}});
  run();
  EXPECT_NEAR(s_->data[1][1], 0 + lnp_frac(1013, 925, 1000) * 700, 1e-3);
  // Level 0 is not examined.
  install({{1000, 6000, 22, 18, 180, 10}, {925, 6500, 17, 13, 200, 20}});
  run();
  EXPECT_EQ(s_->data[0][1], 6000.0f);
}

TEST_F(CheckDataTest, FillsMissingHeightTemperatureAndDewPoint) {
  install({{1000, 100, 20, 15, 180, 10}, {900, M, M, M, 200, 20}, {800, 2000, 4, -6, 220, 30},
           {700, M, M, M, 240, 40}});
  run();
  // The weight is about 0.472, so the 900 mb row gets roughly 997 m, 12.4 C and a dew point of 5.1
  // C. Its reported wind is not part of the fill.
  const double f = lnp_frac(1000, 800, 900);
  EXPECT_NEAR(s_->data[1][1], 100 + f * 1900, 1e-3);
  EXPECT_NEAR(s_->data[1][2], 20 + f * -16, 1e-4);
  EXPECT_NEAR(s_->data[1][3], 15 + f * -21, 1e-4);
  EXPECT_EQ(s_->data[3], std::vector<float>({700, M, M, M, 240, 40}));  // nothing above to bracket
}

// A fill read from the analysis must reach the analysis too: values that are
// invalid without being -9999 are refilled, and what the core answers
// afterwards is the refilled rows' answer (not the state kept from before).
TEST_F(CheckDataTest, FillsInvalidValuesTheAnalysisThenSees) {
  const float bad[] = {-1000, 300000, std::nanf("")};
  for (const int col : {1, 2, 3}) {
    for (const float v : bad) {
      Rows r = {{1000, 100, 20, 15, 180, 10}, {850, 1500, 10, 5, 200, 20}, {700, 3000, 2, -8, 240, 40}};
      // The bad value goes into the top level, where no higher level exists to interpolate with,
      // so the refill has to end as M and not as a number.
      r[2][static_cast<std::size_t>(col)] = v;
      install(r);
      EXPECT_EQ(i_dwpt(850, 0), 5.0f);  // the analysis keeps a state of these rows
      run();
      EXPECT_EQ(s_->data[2][static_cast<std::size_t>(col)], M) << col << " " << v;
      EXPECT_EQ(i_var(col == 1 ? "HGHT" : col == 2 ? "TEMP" : "DWPT", 700, 0), M) << col << " " << v;
    }
  }
}

TEST_F(CheckDataTest, WorksWithoutTheOptionalColumns) {
  test::ScopedTrace tracing;  // the test reads trace lines
  install({{900, 10}, {1000, 20}}, "PRES;TEMP");
  run();
  EXPECT_EQ(s_->data, Rows({{1000, 20}, {900, 10}}));
  // The rows stay in the order given, since without a PRES column there is no key to sort by.
  install({{10, 1}, {20, 2}}, "TEMP;DWPT");  // no pressures: nothing to order
  EXPECT_EQ(run(), "Beginning CHECK_DATA\nFinished CHECK_DATA\n");
  EXPECT_EQ(s_->data, Rows({{10, 1}, {20, 2}}));
}

class InterpSndgTest : public ProfileTest {};

TEST_F(InterpSndgTest, ResamplesEvery25MbFromTheSurface) {
  install({{1000, 100, 20, 15, 180, 10}, {700, 3000, 0, -10, 240, 30}, {400, 7200, -25, -40, 260, 50},
           {100, 16000, -60, -80, 270, 60}});
  // Read before resampling, because afterwards the same calls would interpolate in the new rows
  // and the comparison would prove nothing.
  const std::vector<float> row950 = {950, i_hght(950, 0), i_temp(950, 0), i_dwpt(950, 0), i_wdir(950, 0),
                                     i_wspd(950, 0)};
  const Rows orig = s_->orig;
  interp_sndg();
  // From 1000 to 100 mb in steps of 25 is 900 / 25 + 1 = 37 rows. The 950 mb row is index 2, and
  // the original rows in orig must stay as they were.
  ASSERT_EQ(numlvl, 37);
  EXPECT_EQ(s_->nlev, 37);
  EXPECT_EQ(s_->data.size(), 37u);
  EXPECT_EQ(sndg, &s_->data);
  for (int i = 0; i < 37; ++i) EXPECT_EQ(s_->data[static_cast<std::size_t>(i)][0], 1000.0f - 25.0f * i);
  EXPECT_EQ(s_->data[2], row950);
  EXPECT_EQ(s_->orig, orig);
}

TEST_F(InterpSndgTest, StartsAtTheSurfaceLevelNotTheBottom) {
  // The surface at 966 mb is kept as the first row, then the grid continues on multiples of 25
  // from 950, up to and including the top at 800. The 1013 mb row below the surface is dropped.
  install({{1013, 0, M, M, M, M}, {966, 345, 22, 21, 180, 7}, {800, 1950, 18, -4, 214, 32}});
  interp_sndg();
  EXPECT_EQ(column(0), std::vector<float>({966, 950, 925, 900, 875, 850, 825, 800}));
  EXPECT_EQ(s_->data[0][2], 22.0f);
}

TEST_F(InterpSndgTest, FillsAtMost43Rows) {
  // Down to 10 mb the grid would need 44 rows, ending at 25 mb. The limit of 43 stops it at 1100 -
  // 42 * 25 = 50 mb.
  install({{1100, 0, 30, 20, 180, 10}, {10, 30000, -50, -80, 270, 60}});
  interp_sndg();
  ASSERT_EQ(numlvl, 43);
  EXPECT_EQ(s_->data[1][0], 1075.0f);
  EXPECT_EQ(s_->data[42][0], 50.0f);
}

TEST_F(InterpSndgTest, NeverMakesPressuresOfZeroOrBelow) {
  // After the load-time repair, levels without pressure sit on top.
  install({{1000, 100, 20, 15, 180, 10}, {M, 9000, -40, -50, 250, 50}, {800, 2000, 4, -6, 220, 30}});
  // The repair has to run first: it moves the row without pressure to the end, which sets up the
  // case where the last row cannot serve as the top of the grid. Resampling must then stop at 800
  // mb.
  test::capture_stdout([] { check_data(); });
  ASSERT_EQ(s_->data.back()[0], M);
  interp_sndg();
  EXPECT_EQ(column(0), std::vector<float>({1000, 975, 950, 925, 900, 875, 850, 825, 800}));

  // The first row has a temperature and so is the surface, but without its pressure there is no
  // starting point, and the two rows stay.
  install({{M, 100, 20, 15, 180, 10}, {900, 1000, 10, 5, 200, 20}});  // surface without pressure
  interp_sndg();
  EXPECT_EQ(numlvl, 2);
}

TEST_F(InterpSndgTest, NeedsPressures) {
  install({{10, 1}, {20, 2}}, "TEMP;DWPT");
  interp_sndg();
  EXPECT_EQ(s_->data, Rows({{10, 1}, {20, 2}}));
}

TEST_F(ProfileTest, SurfaceRemixingWarmsOnlyLevelsBelowTheNewAdiabat) {
  install({{1013, M}, {1000, 20}, {950, 14}, {900, 22}, {850, 5}, {M, -30}, {800, M}}, "PRES;TEMP");
  adjbndrylayer(25);
  const double th = 25.0;
  // Temperature on the dry adiabat through 25 C at 1000 mb: about 20.7 C at 950, 16.1 at 900 and
  // 11.5 at 850. The 14 and 5 C levels are raised to it, while 22 C at 900 mb is already warmer.
  auto on_adiabat = [&](double p) { return (th + 273.15) / std::pow(1000.0 / p, 0.286) - 273.15; };
  EXPECT_NEAR(s_->data[1][1], on_adiabat(1000), 1e-4);
  EXPECT_NEAR(s_->data[2][1], on_adiabat(950), 1e-4);
  EXPECT_EQ(s_->data[3][1], 22.0f);  // warmer than the adiabat: kept, and the scan goes on
  EXPECT_NEAR(s_->data[4][1], on_adiabat(850), 1e-4);
  EXPECT_EQ(s_->data[5][1], -30.0f);  // no pressure: left alone
  EXPECT_EQ(s_->data[6][1], M);
  EXPECT_EQ(s_->data[0][1], M);
}

TEST_F(ProfileTest, SurfaceRemixingNeedsPressureAndTemperature) {
  install({{20, 10}, {10, 5}}, "TEMP;DWPT");
  adjbndrylayer(30);
  EXPECT_EQ(s_->data, Rows({{20, 10}, {10, 5}}));
  install({{1000, 20}, {900, 10}}, "PRES;TEMP");
  // A missing temperature argument must leave the profile alone, just as missing columns do.
  adjbndrylayer(M);
  EXPECT_EQ(s_->data, Rows({{1000, 20}, {900, 10}}));
}

TEST_F(ProfileTest, InstallationHookChangesNothing) {
  install(kBasic);
  const Rows before = s_->data;
  // With a sounding installed the function returns its row array; without one it returns null, as
  // tested earlier.
  EXPECT_EQ(xtnd_sndg(), &s_->data);
  EXPECT_EQ(s_->data, before);
}

// ---- the real soundings ----

struct Report {
  double p, z, t, td, dir, spd;
};

// Between two reported levels, by hand: ln p for values at a pressure,
// components for the wind.
struct HandCase {
  const char* file;
  Report below, above;
  float pres;    // pressure between them
  float hght;    // height between them
  double zsfc;   // height of the surface level
};

// GoogleTest finds this overload by argument type and uses it to name the case in failure
// messages; otherwise it would print the raw bytes of the struct.
void PrintTo(const HandCase& c, std::ostream* os) { *os << c.file << " at " << c.pres << " mb"; }

// Shortest angle between two directions, so that values on either side of north compare as close:
// 359.9 and 0.1 differ by 359.8, which becomes 0.2.
double dir_diff(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return d > 180 ? 360 - d : d;
}

// The core fixture takes its GoogleTest base as a template argument, which lets it be combined
// with test parameters. A failed load in SetUp is fatal, so the test body does not run without a
// sounding.
class RealSoundingTest : public test::BasicCoreTest<::testing::TestWithParam<HandCase>> {
 protected:
  void SetUp() override {
    BasicCoreTest::SetUp();
    std::string err;
    s_ = test::load_sounding_text(test::data_path(std::string("soundings/") + GetParam().file), &err);
    ASSERT_TRUE(s_) << err;
  }
};

TEST_P(RealSoundingTest, AgreesWithHandInterpolationBetweenReports) {
  const HandCase& c = GetParam();
  const Report& b = c.below;
  const Report& a = c.above;
  // ln p weight of the upper report. For 795 mb between 802 and 785 it is about 0.409, so
  // temperature is 18.2 - 0.409 * 1.7, about 17.5 C.
  const double f = std::log(b.p / c.pres) / std::log(b.p / a.p);
  EXPECT_NEAR(i_temp(c.pres, 0), b.t + f * (a.t - b.t), 1e-3);
  EXPECT_NEAR(i_dwpt(c.pres, 0), b.td + f * (a.td - b.td), 1e-3);
  EXPECT_NEAR(i_hght(c.pres, 0), b.z + f * (a.z - b.z), 1e-2);

  const double rad = std::numbers::pi / 180.0;
  // Wind direction tells where the wind comes from, hence the minus signs: 270 degrees gives a
  // positive u. The components are written out here, without ucomp and vcomp, so an error in those
  // would not cancel out.
  const double ub = -b.spd * std::sin(b.dir * rad), vb = -b.spd * std::cos(b.dir * rad);
  const double ua = -a.spd * std::sin(a.dir * rad), va = -a.spd * std::cos(a.dir * rad);
  const double u = ub + f * (ua - ub), v = vb + f * (va - vb);
  // Reverses the component formulas. Adding 360 before the modulo brings the negative half of the
  // atan2 range into 0 to 360.
  const double dir = std::fmod(std::atan2(-u, -v) / rad + 360.0, 360.0);
  EXPECT_NEAR(i_wspd(c.pres, 0), std::hypot(u, v), 1e-3);
  EXPECT_LT(dir_diff(i_wdir(c.pres, 0), dir), 1e-3);

  // By height: linear in metres.
  const double g = (c.hght - b.z) / (a.z - b.z);
  EXPECT_NEAR(i_temp(c.hght, 1), b.t + g * (a.t - b.t), 1e-3);
  // Pressure falls exponentially with height, so its logarithm is what is interpolated linearly,
  // with the height weight g.
  EXPECT_NEAR(i_pres(c.hght), b.p * std::exp(g * std::log(a.p / b.p)), 1e-3);
  const double uh = ub + g * (ua - ub), vh = vb + g * (va - vb);
  EXPECT_NEAR(i_wspd(c.hght, 1), std::hypot(uh, vh), 1e-3);
  EXPECT_LT(dir_diff(i_wdir(c.hght, 1), std::fmod(std::atan2(-uh, -vh) / rad + 360.0, 360.0)), 1e-3);

  EXPECT_NEAR(agl(c.hght), c.hght - c.zsfc, 1e-3);
  EXPECT_NEAR(msl(1000.0f), 1000.0 + c.zsfc, 1e-3);
  // The two conversions must undo each other, whatever the surface height is.
  EXPECT_NEAR(agl(msl(1234.0f)), 1234.0, 1e-3);
}

// The name generator cuts ten characters after the "OUN_" prefix, giving for example 2011052212.
// Test names may hold only letters, digits and underscores, so the file name with its dot could
// not be used whole.
INSTANTIATE_TEST_SUITE_P(
    Oun, RealSoundingTest,
    ::testing::Values(
        HandCase{"OUN_2011052212.txt", {802.0, 1955, 18.2, -3.8, 214, 32}, {785.0, 2134, 16.5, -4.7, 220, 29}, 795.0f,
                 2000.0f, 345},
        // North wind on both sides of 360.
        HandCase{"OUN_2013012012.txt", {850.0, 1478, -1.3, -3.7, 0, 47}, {841.0, 1563, -1.9, -3.8, 358, 45}, 845.5f,
                 1500.0f, 345},
        HandCase{"OUN_1999050400.txt", {850.0, 1397, 17.0, 12.5, 195, 38}, {814.0, 1766, 15.4, 5.4, 204, 37}, 830.0f,
                 1600.0f, 345}),
    [](const auto& info) { return std::string(info.param.file).substr(4, 10); });

TEST(RealSoundingFiles, LoadAsObservedSoundings) {
  // These tests use no fixture, so they clear the shared core state themselves before loading and
  // again at the end, after releasing the sounding.
  reset_core_state();
  std::string err;
  auto s = test::load_sounding_text(test::data_path("soundings/OUN_2011052212.txt"), &err);
  ASSERT_TRUE(s) << err;
  EXPECT_EQ(getGlobalSounding(), s.get());
  EXPECT_EQ(s->nparms, 6);
  EXPECT_EQ(s->data_type, 1);
  EXPECT_EQ(s->nlev, 71);
  EXPECT_EQ(s->nlev_orig, 71);
  EXPECT_EQ(s->data[0], std::vector<float>({1000.0f, 36, M, M, M, M}));  // below ground
  EXPECT_EQ(s->data[1], std::vector<float>({966.0f, 345, 22.2f, 21.0f, 180, 7}));
  EXPECT_EQ(s->data, s->orig);
  // Row 0 has a height but no temperature, so the surface is row 1 at 345 m, and heights above
  // ground are zero there.
  EXPECT_EQ(sfc(), 1);
  EXPECT_EQ(top_pres(), 100.0f);
  EXPECT_EQ(agl(345), 0.0f);
  EXPECT_EQ(i_omeg(850, 0), M);
  s.reset();
  reset_core_state();
}

TEST(RealSoundingFiles, LoaderRejectsWhatItCannotRead) {
  reset_core_state();
  test::TempDir dir;
  // An empty file and a header without data lines yield no levels, and "1x.0" is not a number.
  // Each must return null and also explain itself in err.
  struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty.txt", ""},
      {"header.txt", "   PRES   HGHT\n    hPa     m\n-----\n"},
      {"bad.txt", "  959.0    345   22.2   1x.0     82  14.64    160     18\n"},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_EQ(test::load_sounding_text(dir.write(c.name, c.text), &err), nullptr) << c.name;
    EXPECT_FALSE(err.empty());
  }
  EXPECT_EQ(test::load_sounding_text(dir.file("absent.txt")), nullptr);
  // A failed load must not leave a sounding installed.
  EXPECT_EQ(getGlobalSounding(), nullptr);
  // A line cut short reads its missing fields as missing.
  auto s = test::load_sounding_text(dir.write("short.txt", "  959.0    345   22.2\n  900.0    900   18.0   10.0\n"));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->data[0], std::vector<float>({959, 345, 22.2f, M, M, M}));
  s.reset();
  reset_core_state();
}

}  // namespace
}  // namespace broma
