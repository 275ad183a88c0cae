#include "app/core/indices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "support/soundings.h"

namespace broma {
namespace {

constexpr float M = -9999.0f;
using Rows = std::vector<std::vector<float>>;

class IndicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_core_state();
    reset_parcel_state();
  }
  void TearDown() override {
    s_.reset();
    reset_core_state();
    reset_parcel_state();
  }
  void install(const Rows& rows) {
    s_ = test::install_sounding(test::kObservedColumns, rows);
    ASSERT_TRUE(s_);
  }
  std::unique_ptr<Sounding> s_;
};

// PRES HGHT TEMP DWPT DRCT SPED
const Rows kLevels = {
    {1000, 100, 10, 5, 180, 10},    {900, 1000, 4, 0, 200, 20},     {800, 2000, 0, -4, 220, 30},
    {700, 3100, -6, -12, 240, 40},  {600, 4300, -14, -24, 250, 45}, {500, 5700, -24, -34, 260, 50},
    {400, 7300, -36, -46, 260, 55}, {300, 9300, -50, -60, 260, 60}, {200, 11900, -56, -70, 260, 50},
};

TEST_F(IndicesTest, TemperatureLevels) {
  install(kLevels);
  float out;
  EXPECT_EQ(temp_lvl(out, 0), 800);  // a level at exactly 0 C
  EXPECT_EQ(out, 800);
  const double want = 700 * std::exp((-10.0 + 6) / (-14.0 + 6) * std::log(600.0 / 700.0));
  EXPECT_FLOAT_EQ(temp_lvl(out, -10), static_cast<float>(want));
  EXPECT_EQ(temp_lvl(out, 12), M);   // the bottom is already colder
  EXPECT_EQ(temp_lvl(out, -80), M);  // never reached

  // Below the first temperature lies only a level without one (as under
  // the surface of a real report): there is nothing to interpolate from.
  Rows rows = kLevels;
  rows.insert(rows.begin(), {1020, -80, M, M, M, M});
  install(rows);
  EXPECT_EQ(temp_lvl(out, 12), M);
  EXPECT_EQ(temp_lvl(out, 0), 800);
}

TEST_F(IndicesTest, WetBulbLevels) {
  install(kLevels);
  float out;
  const float wb900 = wetbulb(900, 4, 0);
  // A level exactly at the value: its pressure, through the next level.
  EXPECT_FLOAT_EQ(wb_lvl(out, wb900), 900);
  const float wb1000 = wetbulb(1000, 10, 5);
  EXPECT_FLOAT_EQ(wb_lvl(out, wb1000), 1000);  // level 0 itself
  EXPECT_EQ(wb_lvl(out, wb1000 + 1), M);
  const float wb0 = wb_lvl(out, 0);
  EXPECT_LT(wb0, 900);
  EXPECT_GT(wb0, 800);
  EXPECT_NEAR(wetbulb(wb0, i_temp(wb0, 0), i_dwpt(wb0, 0)), 0, 0.05);
}

TEST_F(IndicesTest, BulkRichardsonNumber) {
  install(kLevels);
  ParcelResult r;
  r.lpl_pres = 1000;
  r.cape = 1000;
  float shear;
  EXPECT_EQ(bulk_rich(shear, r), M);  // no parcel defined
  EXPECT_EQ(shear, M);

  define_parcel(1, 0);
  const float brn = bulk_rich(shear, r);
  ASSERT_GT(shear, 0);
  EXPECT_FLOAT_EQ(brn, 1000 / shear);
  // Twice the wind, four times the shear term.
  Rows doubled = kLevels;
  for (auto& row : doubled) row[5] *= 2;
  install(doubled);
  float shear2;
  EXPECT_FLOAT_EQ(bulk_rich(shear2, r), brn / 4);
  EXPECT_FLOAT_EQ(shear2, 4 * shear);
  // A mixed-layer parcel from the surface has its layers start at the
  // surface too (500 m below it is under ground).
  define_parcel(4, 100);
  EXPECT_FLOAT_EQ(bulk_rich(shear2, r), brn / 4);
  // No shear at all: no number.
  Rows calm = kLevels;
  for (auto& row : calm) {
    row[4] = 270;
    row[5] = 20;
  }
  install(calm);
  EXPECT_EQ(bulk_rich(shear, r), M);
  r.cape = M;
  install(kLevels);
  EXPECT_EQ(bulk_rich(shear, r), M);
}

}  // namespace
}  // namespace broma
