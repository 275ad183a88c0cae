#include "app/core/layer_means.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "app/core/core_fixture.h"
#include "app/core/indices.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "support/soundings.h"

namespace broma {
namespace {

using test::M;
using test::Rows;
constexpr std::string_view kWithOmega = "PRES;HGHT;TEMP;DWPT;DRCT;SPED;OMEG";

class LayerMeansTest : public test::CoreTest {
 protected:
  void install(const Rows& rows, std::string_view cols = kWithOmega) { test::CoreTest::install(rows, cols); }
};

// PRES HGHT TEMP DWPT DRCT SPED OMEG
const Rows kBasic = {
    {1000, 100, 25, 20, 180, 10, -2},  {950, 550, 21, 16, 190, 15, -4},   {900, 1000, 18, 10, 200, 20, -6},
    {850, 1500, 15, 5, 210, 25, -8},   {800, 2000, 12, 0, 220, 30, -6},   {700, 3100, 5, -8, 240, 35, -4},
    {600, 4300, -3, -15, 250, 40, -2}, {500, 5700, -12, -25, 260, 50, 0}, {400, 7300, -24, -35, 260, 55, 1},
};

TEST_F(LayerMeansTest, EverySlabWeighsTheSame) {
  install(kBasic);
  float out;
  // The worked example: a bottom of 20 C, one level of 16 C, a top of 10 C.
  // The bottom and top fall on levels, which count once, as ends.
  EXPECT_EQ(mean_dwpt(out, 1000, 900), 15.5f);
  EXPECT_EQ(out, 15.5f);
  // Two adjacent levels: one slab.
  EXPECT_EQ(mean_dwpt(out, 1000, 950), 18);
  EXPECT_EQ(mean_temp(out, 900, 850), 16.5f);
  // Between levels, the ends are interpolated; the 900-mb slab is as heavy
  // as the thin ones at the ends.
  const float tb = i_temp(975, 0), tt = i_temp(875, 0);
  EXPECT_FLOAT_EQ(mean_temp(out, 975, 875), ((tb + 21) / 2 + (21 + 18) / 2.0f + (18 + tt) / 2) / 3);
  EXPECT_FLOAT_EQ(mean_omeg(out, 1000, 900), ((-2 - 4) / 2.0f + (-4 - 6) / 2.0f) / 2);
}

TEST_F(LayerMeansTest, QuantitiesAndDefaults) {
  install(kBasic);
  float out, ref;
  // Mean pressure 950 and mean dew point 15.5 over the same slabs.
  EXPECT_EQ(mean_mixratio(out, 1000, 900), mixratio(950, 15.5f));
  EXPECT_EQ(mean_mixratio(out, -1, -1), mean_mixratio(ref, 1000, 900));
  EXPECT_EQ(mean_dwpt(out, -1, -1), 15.5f);
  EXPECT_EQ(mean_temp(out, -1, -1), mean_temp(ref, 1000, 900));
  EXPECT_EQ(mean_theta(out, -1, -1), mean_theta(ref, 1000, 900));
  EXPECT_FLOAT_EQ(mean_theta(out, 1000, 950), (theta(1000, 25, 1000) + theta(950, 21, 1000)) / 2);
  EXPECT_EQ(mean_omeg(out, -1, -1), mean_omeg(ref, 700, 500));
  EXPECT_FLOAT_EQ(mean_omeg(out, 700, 500), ((-4 - 2) / 2.0f + (-2 + 0) / 2.0f) / 2);
  EXPECT_FLOAT_EQ(mean_relhum(out, 1000, 950), 100 * mixratio(975, 18) / mixratio(975, 23));
  EXPECT_EQ(mean_relhum(out, -1, -1), mean_relhum(ref, 1000, 400));
  EXPECT_FLOAT_EQ(Mean_WBtemp(out, 1000, 950), (wetbulb(1000, 25, 20) + wetbulb(950, 21, 16)) / 2);
  EXPECT_FLOAT_EQ(Mean_thetae(out, 1000, 950), (thetae(1000, 25, 20) + thetae(950, 21, 16)) / 2);
}

TEST_F(LayerMeansTest, WetBulbDefaultsFollowTheFreezingWetBulbLevel) {
  install(kBasic);
  float out, ref, wb0;
  ASSERT_TRUE(qc(wb_lvl(wb0, 0)));
  EXPECT_EQ(Mean_thetae(out, -1, -1), Mean_thetae(ref, wb0 + 50, wb0 - 50));
  EXPECT_EQ(Mean_WBtemp(out, -1, -1), Mean_WBtemp(ref, 1000, wb0));

  // A sounding whose wet-bulb temperature never falls to 0 C has no such
  // level, and so no default layer.
  Rows warm = kBasic;
  warm.resize(4);
  install(warm);
  EXPECT_EQ(wb_lvl(wb0, 0), M);
  EXPECT_EQ(Mean_thetae(out, -1, -1), M);
  EXPECT_EQ(Mean_WBtemp(out, -1, -1), M);
  EXPECT_NE(Mean_thetae(out, 1000, 900), M);
}

TEST_F(LayerMeansTest, RelativeHumidityTopMovesDownToTheDewPoints) {
  Rows rows = kBasic;
  for (auto& row : rows)
    if (row[0] < 700) row[3] = M;
  install(rows);
  float out, ref;
  // 400 has no dew point, nor 450 ... 650; 700 has.
  EXPECT_EQ(mean_relhum(out, -1, -1), mean_relhum(ref, 1000, 700));
  EXPECT_NE(out, M);
  // It stops at the bottom: no layer is left.
  EXPECT_EQ(mean_relhum(out, 650, 600), M);
  EXPECT_EQ(mean_relhum(out, 900, 950), M);
  // An absurd top still ends in a few steps.
  EXPECT_NE(mean_relhum(out, 1000, -1e30f), M);
}

TEST_F(LayerMeansTest, ALevelMissingAQuantityDoesNotCount) {
  // 950 mb has a dew point but no temperature: it is no point of a mean
  // that needs both.
  Rows with_gap = kBasic;
  with_gap[1][2] = M;
  Rows without = kBasic;
  without.erase(without.begin() + 1);
  float out, ref;
  for (auto mean : {mean_relhum, Mean_WBtemp, Mean_thetae}) {
    install(without);
    mean(ref, 1000, 850);
    install(with_gap);
    EXPECT_EQ(mean(out, 1000, 850), ref);
  }
}

TEST_F(LayerMeansTest, BottomWithoutAValueFallsBackToTheSurface) {
  Rows rows = kBasic;
  rows.insert(rows.begin(), {1020, -80, M, M, M, M, M});  // below ground
  install(rows);
  float out, ref;
  EXPECT_EQ(mean_temp(out, 1020, 900), mean_temp(ref, 1000, 900));
  EXPECT_EQ(Mean_thetae(out, 1020, 900), Mean_thetae(ref, 1000, 900));
}

TEST_F(LayerMeansTest, MissingColumnsOrSounding) {
  float out;
  EXPECT_EQ(mean_temp(out, -1, -1), M);
  install(kBasic, test::kObservedColumns);
  EXPECT_EQ(mean_omeg(out, -1, -1), M);
  EXPECT_NE(mean_temp(out, -1, -1), M);
  Rows no_dwpt = kBasic;
  for (auto& row : no_dwpt) row.resize(3);
  install(no_dwpt, "PRES;HGHT;TEMP");
  EXPECT_EQ(mean_dwpt(out, -1, -1), M);
  EXPECT_EQ(mean_mixratio(out, -1, -1), M);
  EXPECT_EQ(mean_relhum(out, -1, -1), M);
  EXPECT_EQ(Mean_WBtemp(out, 1000, 900), M);
  EXPECT_NE(mean_theta(out, -1, -1), M);
  // The top outside the sounding.
  install(kBasic);
  EXPECT_EQ(mean_temp(out, 1000, 300), M);
}

}  // namespace
}  // namespace broma
