#include "app/core/winter.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/core/core_fixture.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "support/soundings.h"
#include "support/test_util.h"

namespace broma {
namespace {

using test::M;
using test::Rows;
constexpr std::string_view kThermoColumns = "PRES;HGHT;TEMP;DWPT";

const float kPres[] = {1000, 950, 900, 850, 800, 750, 700, 650, 600, 550, 500, 450, 400, 350, 300};
const float kHght[] = {100, 540, 990, 1460, 1950, 2470, 3010, 3590, 4200, 4860, 5570, 6340, 7180, 8110, 9160};

// Dry air (dew points 15 C below the temperature) with the layer between the
// given pressures nearly saturated. The temperature at 700 and 750 mb is t750.
Rows column(float t750, float moist_bottom, float moist_top) {
  const float temp[] = {10, 7, 4, 1, -2, t750, t750, -12, -16, -20, -25, -30, -36, -43, -50};
  Rows rows;
  for (int i = 0; i < 15; ++i) {
    const bool moist = kPres[i] <= moist_bottom && kPres[i] >= moist_top;
    rows.push_back({kPres[i], kHght[i], temp[i], moist ? temp[i] - 0.5f : temp[i] - 15});
  }
  return rows;
}

class WinterTest : public test::CoreTest {
 protected:
  void install(const Rows& rows, std::string_view columns = kThermoColumns) { test::CoreTest::install(rows, columns); }
  struct Phase {
    float level;
    short phase;
    std::string text;
  };
  static Phase phase() {
    Phase p{};
    p.text = init_phase(p.level, p.phase);
    return p;
  }
};

TEST_F(WinterTest, InitPhaseFromTheGenerationTemperature) {
  struct {
    float t;
    short phase;
    const char* text;
  } cases[] = {{3, 0, "Rain"},      {0, 1, "Freezing Rain"}, {-4.9f, 1, "Freezing Rain"}, {-5, 1, "ZR/S Mix"},
               {-7, 1, "ZR/S Mix"}, {-9, 3, "Snow"},         {-12, 3, "Snow"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    // Moist from 750 to 700 mb: generated at 725 mb.
    install(column(c.t, 750, 700));
    const Phase p = phase();
    EXPECT_EQ(p.level, 725);
    EXPECT_EQ(p.phase, c.phase);
    EXPECT_EQ(p.text, c.text);
  }
}

TEST_F(WinterTest, InitPhaseNeedsAMoistLayerBelow5000m) {
  // Moist only from 500 to 450 mb, more than 5000 m above the ground.
  install(column(-8, 500, 450));
  Phase p = phase();
  EXPECT_EQ(p.text, "N/A");
  EXPECT_EQ(p.phase, -1);
  EXPECT_EQ(p.level, 0);

  // One moist level alone is not a moist 50-mb layer.
  install(column(-8, 700, 700));
  EXPECT_EQ(phase().text, "N/A");

  // A moist level 10 mb above the ground has no moist 50 mb under it.
  Rows rows = column(-8, 0, 0);
  rows[0][3] = rows[0][2];
  rows.insert(rows.begin() + 1, {990, 185, 9.5f, 9.5f});
  install(rows);
  EXPECT_EQ(phase().text, "N/A");

  install(column(-8, 750, 700), "PRES;HGHT;TEMP");
  EXPECT_EQ(phase().text, "N/A");
  s_.reset();
  EXPECT_EQ(phase().text, "N/A");
}

TEST_F(WinterTest, InitPhaseWithVerticalMotion) {
  // Two moist layers; the upper one (generating at 725 mb) sinks.
  Rows rows = column(-10, 750, 700);
  for (auto& r : rows)
    if (r[0] == 850 || r[0] == 900) r[3] = r[2] - 0.5f;
  struct {
    const char* name;
    int rising_reports;  // valid OMEG values below 1 besides the sinking level
    float level;
  } cases[] = {{"enough reports: rising air only", 14, 875}, {"too few reports: motion ignored", 3, 725}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rows with = rows;
    int n = 0;
    for (auto& r : with) {
      float omeg = M;
      if (r[0] == 700)
        omeg = 3;
      else if (n < c.rising_reports) {
        omeg = -5;
        ++n;
      }
      r.push_back(omeg);
    }
    install(with, "PRES;HGHT;TEMP;DWPT;OMEG");
    EXPECT_EQ(phase().level, c.level);
  }
}

TEST_F(WinterTest, TemperatureAreasTraceTheWalk) {
  test::ScopedTrace tracing;  // the test reads trace lines
  // Dry throughout, so the walk starts under 500 mb: warm from 700 to 800 mb,
  // cold from 850 to 900 mb, warm again at the ground.
  const float temp[] = {2, -4, -3, 1, 3, -2, -10};
  const float pres[] = {1000, 900, 850, 800, 700, 600, 500};
  const float hght[] = {100, 990, 1450, 1950, 3000, 4200, 5600};
  Rows rows;
  for (int i = 0; i < 7; ++i) rows.push_back({pres[i], hght[i], temp[i], temp[i] - 20});
  install(rows);
  float pos = 1, neg = 1, top = 1, bot = 1;
  const std::string out = test::capture_stdout([&] { posneg_temperature(pos, neg, top, bot, -1); });
  EXPECT_EQ(out,
            " 600 -  700 E=    21 TOT=    21 Top=   700 Bot=     0\n"
            " 700 -  800 E=    75 TOT=    95 Top=   700 Bot=     0\n"
            " 800 -  850 E=   -18 TOT=    77 Top=   700 Bot=   850\n"
            " 850 -  900 E=   -59 TOT=    18 Top=   700 Bot=   850\n"
            " 900 - 1000 E=   -33 TOT=   -15 Top=   700 Bot=   850\n"
            "Tot= -15 J/kg   Pos= 95 J/kg   Neg= -110 J/kg\n"
            "Top= 700        Bot= 850\n");
  EXPECT_NEAR(pos, 95.17f, 0.01f);
  EXPECT_NEAR(neg, -109.91f, 0.01f);
  EXPECT_EQ(top, 700);
  EXPECT_EQ(bot, 850);

  // In air this dry the wet-bulb temperature stays below freezing.
  EXPECT_EQ(test::capture_stdout([&] { posneg_wetbulb(pos, neg, top, bot, -1); }), "Warm/Cold Layers not found.\n");
  EXPECT_EQ(pos + neg + top + bot, 0);
}

TEST_F(WinterTest, AreasWithoutAWarmLayerOverColdAir) {
  test::ScopedTrace tracing;  // the test reads trace lines
  struct {
    const char* name;
    float shift;  // added to every temperature
    const char* out;
  } cases[] = {{"all below freezing", -20, "Warm/Cold Layers not found.\n"},
               {"warm down to the ground", 20, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rows rows = column(-8, 0, 0);
    for (auto& r : rows) {
      r[2] += c.shift;
      r[3] += c.shift;
    }
    install(rows);
    for (auto fn : {posneg_temperature, posneg_wetbulb}) {
      float pos = 1, neg = 1, top = 1, bot = 1;
      const std::string out = test::capture_stdout([&] { fn(pos, neg, top, bot, -1); });
      EXPECT_EQ(pos, 0);
      EXPECT_EQ(neg, 0);
      EXPECT_EQ(top, 0);
      EXPECT_EQ(bot, 0);
      const std::string last = "Warm/Cold Layers not found.\n";
      ASSERT_GE(out.size(), last.size());
      EXPECT_EQ(out.substr(out.size() - last.size()), last);
      if (c.out) {
        EXPECT_EQ(out, c.out);
      }
    }
  }

  // Neither a 500 nor an 850 mb temperature: nothing at all.
  install({{1000, 100, 5, 3}, {950, 540, 2, 1}, {900, 990, -1, -2}});
  for (auto fn : {posneg_temperature, posneg_wetbulb}) {
    float pos = 1, neg = 1, top = 1, bot = 1;
    EXPECT_EQ(test::capture_stdout([&] { fn(pos, neg, top, bot, -1); }), "");
    EXPECT_EQ(pos + neg + top + bot, 0);
  }
}

TEST_F(WinterTest, BestGuessRules) {
  // For the height of the generation level: 750 mb is 2370 m, 650 mb 3490 m
  // above the ground.
  install(column(-8, 0, 0));
  struct {
    const char* rule;
    BestGuessInput in;  // init_lvl, init_temp, init_phase, tpos, tneg, tsfc
    const char* text;
  } cases[] = {
      {"1 no generation", {0, 0, -1, 50, -50, -3}, "None."},
      {"2 rain all the way", {750, 2, 0, 0, 0, 2}, "Rain."},
      {"3 snow all the way", {650, -12, 3, 0, -40, -1}, "Snow."},
      {"4 freezing drops reach warm ground", {750, -3, 1, 0, -10, 1}, "Rain."},
      {"5 low generation", {750, -6, 1, 0, -10, -2}, "Freezing Rain/Drizzle."},
      {"5 high and cold", {650, -6, 1, 0, -10, -2}, "Sleet and Snow."},
      {"5 high, not cold", {650, -3, 1, 0, -10, -2}, "Sleet."},
      {"6 snow onto warm ground", {650, -12, 3, 0, -10, 5}, "Rain."},
      {"6 snow onto ground at 4 C", {650, -12, 3, 0, -10, 4}, "Snow."},
      {"7 deep refreezing", {650, -12, 3, 100, -130, -1}, "Sleet."},
      {"7 refreezing at the limit", {650, -12, 3, 100, -122, -1}, "Freezing Rain."},
      {"7 shallow refreezing", {650, -12, 3, 100, -100, -1}, "Freezing Rain."},
      {"7 warm ground", {650, -12, 0, 100, -100, 1}, "Rain."},
      {"8 rain refreezing without a warm area", {750, 2, 0, 0, -5, 2}, "Unknown."},
  };
  for (const auto& c : cases) EXPECT_STREQ(best_guess(c.in), c.text) << c.rule;
}

TEST_F(WinterTest, WinterSoundingWithAWarmLayerAloft) {
  test::ScopedTrace tracing;  // the test reads trace lines
  load("OUN_2013012012");
  // Nowhere moist enough to generate precipitation.
  BestGuessInput in;
  in.init_phase = 0;
  test::capture_stdout([&] {
    float top, bot;
    const std::string text = init_phase(in.init_lvl, in.init_phase);
    EXPECT_EQ(text, "N/A");
    in.init_temp = i_temp(in.init_lvl, 0);
    posneg_temperature(in.tpos, in.tneg, top, bot, -1);
    // Above freezing from 700 mb down to 841 mb, where a thin layer lies
    // below freezing over a mild ground.
    EXPECT_EQ(top, 700);
    EXPECT_EQ(bot, 841);
  });
  in.tsfc = s_->data[static_cast<std::size_t>(sfc())][2];
  EXPECT_EQ(in.tsfc, 7.8f);
  EXPECT_GT(in.tpos, 250);
  EXPECT_GT(in.tneg, -50);
  EXPECT_STREQ(best_guess(in), "None.");

  // The wet-bulb profile is above freezing in a thinner layer.
  float pos, neg, top, bot;
  const std::string trace = test::capture_stdout([&] { posneg_wetbulb(pos, neg, top, bot, -1); });
  EXPECT_EQ(trace.substr(0, trace.find('\n') + 1), " 727 -  755 E=     2 TOT=     2 Top=   755 Bot=     0\n");
  EXPECT_EQ(top, 755.1f);
  EXPECT_EQ(bot, 841);
  EXPECT_GT(pos, 0);
  EXPECT_LT(pos, in.tpos);

  // Snow from aloft would melt and fall as rain.
  in.init_phase = 3;
  EXPECT_STREQ(best_guess(in), "Rain.");
}

TEST(ThicknessTest, OneFlagFromTheThicknesses) {
  test::ScopedTrace tracing;  // the test reads trace lines
  struct {
    float h850, h700;
    int s, r, z;
    const char* out;
  } cases[] = {
      {1400, 2940, 0, 0, 1, " 850-1000 1300.0\n 700-850 1540.0\n"},
      {1401, 2940, 0, 1, 0, " 850-1000 1301.0\n 700-850 1539.0\n"},
      {1400, 2939, 1, 0, 0, " 850-1000 1300.0\n 700-850 1539.0\n"},
  };
  for (const auto& c : cases) {
    float h1000 = 100, h850 = c.h850, h700 = c.h700;
    int s = 7, r = 7, z = 7;
    EXPECT_EQ(test::capture_stdout([&] { ::thick_(&h1000, &h850, &h700, &s, &r, &z); }), c.out);
    EXPECT_EQ(s, c.s);
    EXPECT_EQ(r, c.r);
    EXPECT_EQ(z, c.z);
  }
  float h = 100;
  int s = 7;
  EXPECT_EQ(test::capture_stdout([&] { ::thick_(&h, &h, nullptr, &s, &s, &s); }), "");
  EXPECT_EQ(s, 7);
}

TEST_F(WinterTest, LayerTablesDecideNoType) {
  test::ScopedTrace tracing;  // the test reads trace lines
  float r = 0;
  EXPECT_EQ(test::capture_stdout([&] { r = ::ptype1(); }), "");
  EXPECT_EQ(r, M);
  install({{850, 1460, 1}, {700, 3010, -8}}, "HGHT;TEMP;DWPT");
  EXPECT_EQ(test::capture_stdout([&] { r = ::ptype1(); }), "");
  EXPECT_EQ(r, M);
  load("OUN_2013012012");
  EXPECT_EQ(test::capture_stdout([&] { r = ::ptype1(); }), "IWX = -9999\n");
  EXPECT_EQ(r, M);
}

}  // namespace
}  // namespace broma
