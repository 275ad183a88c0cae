#include <gtest/gtest.h>

#include <limits>

#include "app/core/sounding.h"
#include "app/render/layout.h"
#include "app/state/display_state.h"
#include "support/soundings.h"

namespace broma {
namespace {

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_core_state();
    reset_layout_state();
    reset_display_state();
  }
  void TearDown() override {
    reset_layout_state();
    reset_display_state();
  }
};

TEST_F(LayoutTest, SkewTAxesOfTheInitialRecord) {
  EXPECT_EQ(pres_to_pix(1050.0f), 500);
  EXPECT_EQ(pres_to_pix(100.0f), 25);
  EXPECT_EQ(temp_to_pix(60.0f, 1050.0f), 500);
  EXPECT_EQ(temp_to_pix(-40.0f, 1050.0f), 40);
  // The top edge runs from -110 to -10 C.
  EXPECT_EQ(temp_to_pix(-10.0f, 100.0f), 500);
  EXPECT_FLOAT_EQ(pix_to_pres(500), 1050.0f);
  const float top = pix_to_pres(25);
  EXPECT_GT(top, 100.0f);
  EXPECT_LT(top, 101.0f);
  EXPECT_NEAR(pix_to_temp(500, 500), 60.0f, 1e-4);
  EXPECT_NEAR(pix_to_temp(40, 25), -110.0f, 1e-4);
}

TEST_F(LayoutTest, UnusablePressuresSaturate) {
  constexpr short lo = std::numeric_limits<short>::min();
  EXPECT_EQ(pres_to_pix(0.0f), lo);
  EXPECT_EQ(pres_to_pix(-9999.0f), lo);
  EXPECT_EQ(pres_to_pix(std::numeric_limits<float>::quiet_NaN()), lo);
  // A box of no width has no temperature.
  skv.right = skv.left;
  EXPECT_EQ(pix_to_temp(100, 100), -9999.0f);
}

TEST_F(LayoutTest, HodographScaleIsWholePixelsPerKnot) {
  hov = {0, 0, 440, 440, 0, 0, 120, 10};  // k = 3, not 3.67
  short x, y;
  hodo_to_pix(270.0f, 30.0f, x, y);  // from the west: blows east
  EXPECT_EQ(x, 220 + 90);
  EXPECT_EQ(y, 220);
  hodo_to_pix(180.0f, 10.0f, x, y);  // from the south: north is up
  EXPECT_EQ(x, 220);
  EXPECT_EQ(y, 220 - 30);
  float d, s;
  pix_to_hodo(310, 220, d, s);
  EXPECT_NEAR(d, 270.0f, 0.01);
  EXPECT_NEAR(s, 30.0f, 0.01);
}

TEST_F(LayoutTest, MissingWindSaturatesAndZeroScaleMapsToTheCentre) {
  hov = {0, 0, 100, 100, 0, 0, 120, 10};  // narrower than the range: k = 0
  short x, y;
  hodo_to_pix(250.0f, 40.0f, x, y);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 50);
  float d, s;
  pix_to_hodo(70, 20, d, s);
  EXPECT_EQ(d, -9999.0f);
  EXPECT_EQ(s, -9999.0f);
  // A missing wind saturates at every scale, the display's 3 px/kt too.
  for (const short range : {120, 400}) {
    hov = {0, 0, 1200, 1200, 0, 0, range, 10};
    hodo_to_pix(-9999.0f, -9999.0f, x, y);
    EXPECT_EQ(x, std::numeric_limits<short>::min()) << range;
    EXPECT_EQ(y, std::numeric_limits<short>::min()) << range;
    hodo_uv_to_pix(10.0f, -9999.0f, x, y);
    EXPECT_EQ(y, std::numeric_limits<short>::min()) << range;
  }
}

// A profile whose 1.5-8 km mean wind is roughly (55, -60) kt.
TEST_F(LayoutTest, MeanWindOriginShiftIsCappedAbove) {
  std::vector<std::vector<float>> rows;
  // Wind (u, v) = (55, -60): speed 81.4, from the north-west (direction 317.5).
  for (int i = 0; i <= 10; ++i) {
    const float p = 1000.0f - 80.0f * i;
    rows.push_back({p, 100.0f + 1000.0f * i, 20.0f - 6.0f * i, 10.0f - 6.0f * i, 317.49f, 81.39f});
  }
  auto s = test::install_sounding(test::kObservedColumns, rows);
  hodo_mode = kHodoMeanWind;
  float su, sv;
  hodo_origin_shift(su, sv);
  EXPECT_FLOAT_EQ(su, 40.0f);
  EXPECT_NEAR(sv, -60.0f, 0.05);
  hodo_mode = kHodoNormal;
  hodo_origin_shift(su, sv);
  EXPECT_EQ(su, 0.0f);
  EXPECT_EQ(sv, 0.0f);
  // Without winds the mean is missing: no shift.
  for (auto& r : rows) r[4] = r[5] = -9999.0f;
  s = test::install_sounding(test::kObservedColumns, rows);
  hodo_mode = kHodoMeanWind;
  hodo_origin_shift(su, sv);
  EXPECT_EQ(su, 0.0f);
  EXPECT_EQ(sv, 0.0f);
}

}  // namespace
}  // namespace broma
