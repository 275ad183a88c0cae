// Station outputs, the integrated outputs (heights, precipitable water,
// Montgomery stream function) and the layer outputs among level outputs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/field.h"
#include "engine_fixture.h"
#include "prmcnvlib/pr/pr.h"

namespace broma {
namespace {

using test::M;
using test::names;
using test::kReport;
using test::Row;

class PcStation : public test::EngineTest {};

TEST_F(PcStation, ChecksComeInOrder) {
  int iret = 99;
  std::vector<float> out = stations(iret);
  EXPECT_EQ(iret, PC_NO_DATA_SET);
  define(names({"TMPC"}));
  out = stations(iret);
  EXPECT_EQ(iret, PC_NO_STATION);
  station(kReport);
  out = stations(iret);
  EXPECT_EQ(iret, PC_NO_STATION_OUTPUT);
  EXPECT_EQ(out[0], 123.0f);
}

TEST_F(PcStation, IdentityPositionAndTime) {
  define({}, names({"STID", "STNM", "SELV", "FELV", "SLAT", "SLON", "STIM", "SPRI", "XXXX", "KINX"}));
  EXPECT_EQ(pccstn.stnprm[8], "    ");  // not a station output
  station(kReport, 1524);
  int iret = 99;
  pc_sstn_("AB", 123456789, 35.25f, -97.5f, 1524, 7, 1230, 5, iret);
  std::vector<std::string> txt;
  const std::vector<float> v = stations(iret, &txt);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(v[0], 0.0f);
  EXPECT_EQ(txt[0], "      AB    ");
  EXPECT_EQ(v[1], 123456789.0f);
  EXPECT_EQ(txt[1], "123456789   ");  // too long for 8 columns: shown whole
  const std::vector<float> want = {1524, 50, 35.25f, -97.5f, 1230, 7, M, 28};
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(v[i + 2], want[i]) << i + 2;
    EXPECT_EQ(txt[i + 2], std::string(12, ' '));
  }
}

TEST_F(PcStation, ElevationInHundredsOfFeet) {
  // Without a height parameter the elevation is what the station gave.
  const auto parms = names({"PRES", "TEMP", "DWPT"});
  struct Case {
    float selv, felv;
  };
  for (const Case& c : {Case{1524, 50}, Case{0, 0}, Case{M, M}, Case{15.24f, 1}, Case{-15.24f, -1}}) {
    define({}, names({"FELV", "SELV"}), parms);
    station({1000, 20, 15}, 1, c.selv);
    int iret = 99;
    const std::vector<float> v = stations(iret);
    EXPECT_EQ(v[0], c.felv) << c.selv;
    EXPECT_EQ(v[1], c.selv);
  }
  // With one, an unknown elevation is the height of level 1.
  define({}, names({"SELV"}));
  station(kReport, 0);
  int iret = 99;
  EXPECT_EQ(stations(iret)[0], 100.0f);
}

TEST_F(PcStation, RejectedStationIsAllMissing) {
  define({}, names({"SELV", "STID"}));
  int iret = 99;
  pc_sscd_(2, names({"<0", ""}, 8), iret);
  ASSERT_EQ(iret, 0);
  station(kReport, 357);
  std::vector<std::string> txt;
  const std::vector<float> v = stations(iret, &txt);
  EXPECT_EQ(iret, PC_FAILS_CONDITION);
  EXPECT_EQ(v[0], M);
  EXPECT_EQ(v[1], M);
  EXPECT_EQ(txt[1], std::string(12, ' '));
}

TEST_F(PcStation, SurfaceHeight) {
  define(names({"TMPC"}));
  station(kReport, 357);
  float z = 0;
  int iret = 99;
  pc_sfcz_(data, z, iret);
  EXPECT_EQ(z, 357.0f);
  pcsstn.telv = 0;
  pc_sfcz_(data, z, iret);
  EXPECT_EQ(z, 100.0f);
  define(names({"TMPC"}), {}, names({"PRES", "TEMP"}));
  station({1000, 20}, 1, M);
  pc_sfcz_(data, z, iret);
  EXPECT_EQ(z, 0.0f);
}

const std::vector<std::string> kIntegrated = names({"DHGT", "MHGT", "PWTR", "PSYM"});

TEST_F(PcStation, DryIsothermalLayer) {
  define(kIntegrated);
  EXPECT_EQ(pcing.king, 4);
  station({{1000, 100, 0, M, 0, 0}, {500, 5600, 0, M, 0, 0}}, 0);
  int iret = 99;
  std::vector<float> v = level(1, iret);
  EXPECT_EQ(iret, 0);
  const float psym1 = 273.15f * 10.0464f + 100 * 0.0980616f;
  EXPECT_EQ(v[0], 100.0f);
  EXPECT_EQ(v[1], 100.0f);
  EXPECT_EQ(v[2], 0.0f);
  EXPECT_NEAR(v[3], psym1, 1e-3);

  v = level(2, iret);
  const double thick = std::log(2.0) * 546.3 * 14.635699;  // about 5542 m
  EXPECT_NEAR(v[0], 100 + thick, 0.05);
  EXPECT_NEAR(v[1], 100 + thick, 0.5);  // no moisture: the same layer
  EXPECT_EQ(v[2], 0.0f);
  EXPECT_NEAR(v[3], psym1 + thick * 0.0980616, 0.01);
}

TEST_F(PcStation, PrecipitableWaterAndInterpolatedPoint) {
  define(kIntegrated);
  station(kReport, 100);
  int iret = 99;
  const float pw2 = ((pr_mixr_(15, 1000) + pr_mixr_(8, 850)) / 2 / 1000) * 100 * 150 / 9.80616f;
  EXPECT_NEAR(level(2, iret)[2], pw2, 1e-4);

  // At 925 mb: one step from level 1 to the interpolated point.
  const std::vector<float> v = value(925, 1, iret);
  EXPECT_EQ(iret, 0);
  const double r = std::log(925.0 / 1000.0) / std::log(0.85);
  const float t = static_cast<float>(20 - 8 * r), td = static_cast<float>(15 - 7 * r);
  float delh = 0;
  EXPECT_NEAR(v[0], pc_dhgt_(293.15f, pr_tmck_(t), 1000, 925, 100, delh), 0.01);
  EXPECT_NEAR(v[2], pc_pwtr_(15, td, 1000, 925, 0), 1e-3);
  EXPECT_GT(v[2], 0.0f);
  EXPECT_LT(v[2], pw2);
  EXPECT_EQ(pcing.kpnt, 2);  // the point is not stored
}

TEST_F(PcStation, EachLevelIsIntegratedOnce) {
  define(kIntegrated);
  station(kReport, 100);
  int iret = 99;
  std::vector<std::vector<float>> in_order;
  for (int l = 1; l <= 5; ++l) in_order.push_back(level(l, iret));

  station(kReport, 100);
  const std::vector<float> top = level(5, iret);
  EXPECT_EQ(pcing.kpnt, 5);
  const std::vector<float> low = level(3, iret);
  EXPECT_EQ(pcing.kpnt, 5);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(top[i], in_order[4][i]);
    EXPECT_EQ(low[i], in_order[2][i]);
  }
  EXPECT_NEAR(in_order[4][0], in_order[4][1], 80.0f);  // dry and moist heights stay close
  EXPECT_NEAR(in_order[4][0], 9300, 150.0f);            // and near the reported one
}

TEST_F(PcStation, GapsAndLevelsUnderTheSurface) {
  define(kIntegrated);
  std::vector<Row> rows = kReport;
  rows.insert(rows.begin() + 1, Row{1010, 20, 21, 16, 0, 0});  // under the ground
  rows[3].t = M;                                              // 700 mb without temperature
  station(rows, 100);
  int iret = 99;
  const std::vector<float> under = level(2, iret);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(under[i], M);
  const float pw850 = level(3, iret)[2];
  EXPECT_NEAR(pw850, ((pr_mixr_(15, 1000) + pr_mixr_(8, 850)) / 2 / 1000) * 100 * 150 / 9.80616f, 1e-4);
  const std::vector<float> above = level(5, iret);
  EXPECT_EQ(above[0], M);  // the heights and the stream function stop at the gap
  EXPECT_EQ(above[1], M);
  EXPECT_EQ(above[3], M);
  EXPECT_GT(above[2], pw850);  // the water goes on
}

TEST(PcStepFunctions, MissingInputs) {
  float delh = 0;
  EXPECT_EQ(pc_dhgt_(273, 273, 1000, 0, 0, delh), M);
  EXPECT_EQ(delh, M);
  EXPECT_EQ(pc_dhgt_(M, 273, 1000, 900, 0, delh), M);
  EXPECT_NEAR(pc_dhgt_(273, 273, 1000, 900, 10, delh), 10 + std::log(1000.0 / 900) * 546 * 14.635699, 1e-2);
  EXPECT_EQ(pc_pwtr_(M, 5, 1000, 900, 3.5f), 3.5f);
  EXPECT_EQ(pc_pwtr_(10, 5, M, 900, 3.5f), 3.5f);
  EXPECT_EQ(pc_psym_(273, M, 100, 2700), M);
  EXPECT_NEAR(pc_psym_(273, 263, 1000, 2700), 2700 - 100.464f + 98.0616f, 1e-3);
}

TEST_F(PcStation, LayerOutputsAtLevelsAndValues) {
  define(names({"LAPS", "SHRM", "SHRD", "TMPC"}));
  EXPECT_EQ(pcing.klayr, 3);
  int iret = 99;
  pc_slcd_(4, names({"", "", "$270", ""}, 8), iret);
  ASSERT_EQ(iret, 0);
  station(kReport);
  // At a level the layer runs to the next level up.
  std::vector<float> v = level(2, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_NEAR(v[0], (2.0f - 12.0f) / 1600.0f, 1e-7);
  EXPECT_GT(v[1], 0.0f);        // a magnitude without a direction
  EXPECT_EQ(v[2], 270.0f);      // the direction asked for
  EXPECT_EQ(v[3], 12.0f);
  // Between levels it runs between the two around the value.
  v = value(925, 1, iret);
  EXPECT_NEAR(v[0], (12.0f - 20.0f) / 1400.0f, 1e-7);
  // At the top there is no layer.
  v = level(5, iret);
  EXPECT_EQ(v[0], M);
  EXPECT_EQ(v[3], -40.0f);
}

}  // namespace
}  // namespace broma
