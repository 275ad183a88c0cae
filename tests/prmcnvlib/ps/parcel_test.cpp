// The stability dispatcher and the mixed-layer parcel indices, on small
// reports driven through the engine.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/field.h"
#include "prmcnvlib/pc/engine_fixture.h"
#include "prmcnvlib/pr/pr.h"
#include "prmcnvlib/ps/ps.h"

namespace broma {
namespace {

using test::M;
using test::names;
using test::Row;

// Columns are pressure, height, temperature, dew point, wind direction and speed in knots. The
// 50-mb steps near the ground keep layer means easy to work by hand, and 850, 700 and 500 mb are
// present for the fixed-level indices.
const std::vector<Row> kReport = {
    {1000, 100, 20, 16, 180, 10}, {950, 550, 18, 14, 200, 20},  {900, 1000, 16, 12, 220, 30},
    {850, 1500, 14, 10, 240, 40}, {700, 3100, 2, -5, 270, 30}, {500, 5700, -15, -25, 270, 40},
};

// The means of ps_prcl_.
struct Means {
  // The start values are markers: 99 shows whether a status was written, and the zeros below let a
  // test see that a failed call left its outputs alone.
  int iret = 99;
  float depth = 0, pavg = 0, tavg = 0, tdavg = 0, uavg = 0, vavg = 0, zavg = 0, thavg = 0, rmxavg = 0;
  int idcord = 0;
};

class PsParcel : public test::EngineTest {
 protected:
  // Calls ps_prcl_ directly on the loaded report, so station() has to run first. The arguments are
  // the default depth and its coordinate: 1 measures it in mb, 3 in metres above the surface.
  Means means(float dfdpth, int idfcrd) {
    Means m;
    ps_prcl_(data, pcfile.jdsprm, dfdpth, idfcrd, 1, m.depth, m.idcord, m.pavg, m.tavg, m.tdavg, m.uavg,
             m.vavg, m.zavg, m.thavg, m.rmxavg, m.iret);
    return m;
  }
  static float u(const Row& r) { return pr_uwnd_(pr_knms_(r.kt), r.dir); }
};

TEST_F(PsParcel, MeansOverAPressureLayer) {
  // LIFT is never read here; the test only needs the engine set up and the report loaded before
  // ps_prcl_ is called.
  define({}, names({"LIFT"}));
  station(kReport);
  const Means m = means(100, 1);
  ASSERT_EQ(m.iret, 0);
  EXPECT_EQ(m.depth, 100.0f);
  EXPECT_EQ(m.idcord, 1);
  EXPECT_FLOAT_EQ(m.pavg, 950);
  // Trapezoids over 1000-950 and 950-900 mb.
  EXPECT_FLOAT_EQ(m.tavg, ((20 + 18) / 2.0f * 50 + (18 + 16) / 2.0f * 50) / 100);
  // Both halves are 50 mb thick and weigh the same: (15 + 13) / 2 = 14 for dew point, (325 + 775)
  // / 2 = 550 for height.
  EXPECT_FLOAT_EQ(m.tdavg, 14);
  EXPECT_FLOAT_EQ(m.zavg, 550);
  EXPECT_NEAR(m.uavg, ((u(kReport[0]) + u(kReport[1])) / 2 + (u(kReport[1]) + u(kReport[2])) / 2) / 2, 1e-5);
  // Potential temperature is averaged from its values at the levels, not derived from the mean
  // temperature; the mixing ratios below follow the same pattern.
  const float th[] = {pr_thta_(20, 1000), pr_thta_(18, 950), pr_thta_(16, 900)};
  EXPECT_NEAR(m.thavg, ((th[0] + th[1]) / 2 + (th[1] + th[2]) / 2) / 2, 1e-4);
  const float r[] = {pr_mixr_(16, 1000), pr_mixr_(14, 950), pr_mixr_(12, 900)};
  EXPECT_NEAR(m.rmxavg, ((r[0] + r[1]) / 2 + (r[1] + r[2]) / 2) / 2, 1e-5);
}

TEST_F(PsParcel, MeansOverAHeightLayerEndAtItsTop) {
  define({}, names({"LIFT"}));
  station(kReport);
  const Means m = means(500, 3);
  ASSERT_EQ(m.iret, 0);
  // The top, 600 m, lies between 950 and 900 mb.
  const float p600 = 950 * std::exp(50 * std::log(900.0f / 950) / 450);
  // Pressure is log-linear in height, so 50 of the 450 m between the levels gives about 944.3 mb.
  // pavg is the midpoint of the layer's ends, about 972.2, not a weighted mean.
  EXPECT_NEAR(m.pavg, (1000 + p600) / 2, 1e-3);
  EXPECT_GT(m.zavg, 100.0f);
  EXPECT_LT(m.zavg, 600.0f);
  EXPECT_GT(m.tavg, 18.0f);
  EXPECT_LT(m.tavg, 20.0f);
}

TEST_F(PsParcel, MissingSurfaceDewPointStartsHigher) {
  define({}, names({"LIFT"}));
  std::vector<Row> rows = kReport;
  rows[0].td = M;
  station(rows);
  const Means m = means(100, 1);
  ASSERT_EQ(m.iret, 0);
  EXPECT_FLOAT_EQ(m.tdavg, 13);  // 950 to 900 only
  // The temperature mean still reaches down to the surface; 950 to 900 mb alone would give 17.
  EXPECT_FLOAT_EQ(m.tavg, 18);
}

TEST_F(PsParcel, LayerThatCannotBeFormed) {
  define({}, names({"LIFT"}));
  station(kReport);
  // 1000 - 600 = 400 mb, but the report stops at 500.
  Means m = means(600, 1);  // the top would be above the report
  EXPECT_EQ(m.iret, PC_NO_LAYER);
  EXPECT_EQ(m.tavg, 0.0f);  // outputs not written
  int iret = 0;
  // With this switch on, a layer may end only at a reported level, as nothing is interpolated
  // between them.
  pc_mand_(true, iret);  // the top, 900 mb, is a level
  m = means(100, 1);
  EXPECT_EQ(m.iret, 0);
  m = means(120, 1);  // 880 mb has no values between levels
  EXPECT_EQ(m.iret, PC_NO_LAYER);
}

TEST_F(PsParcel, ConditionsChangeTheMixedLayer) {
  define({}, names({"MLTH", "MLMR", "LIFT"}));
  int iret = 99;
  // One condition per index, in the order of define: "!0" sets a depth of 0 for MLTH, "!100%1" a
  // depth of 100 in coordinate 1 (mb) for MLMR, and the blank leaves LIFT at its default.
  pc_sscd_(3, names({"!0", "!100%1", ""}, 8), iret);
  ASSERT_EQ(iret, 0);
  station(kReport);
  const std::vector<float> v = stations(iret);
  EXPECT_EQ(iret, 0);
  EXPECT_FLOAT_EQ(v[0], pr_thta_(20, 1000));  // no depth: the surface
  // Clearing the condition type leaves the direct call on its own arguments, 100 mb, which should
  // match the conditioned MLMR.
  pccond.icndtp = 0;
  const Means m = means(100, 1);
  EXPECT_FLOAT_EQ(v[1], m.rmxavg);
}

TEST_F(PsParcel, DispatchedIndices) {
  const auto all = names({"SHOW", "LIFT", "LFTV", "SWET", "KINX", "TOTL", "CTOT", "VTOT", "LCLT",
                          "LCLP", "PWAT", "LHAN", "MHAN", "HHAN", "MLTH", "MLMR"});
  define({}, all);
  station(kReport);
  EXPECT_FLOAT_EQ(index("KINX"), (14 + 15) + 10 - (2 + 5));
  EXPECT_FLOAT_EQ(index("TOTL"), 54);
  EXPECT_FLOAT_EQ(index("CTOT"), 25);
  EXPECT_FLOAT_EQ(index("VTOT"), 29);
  // In all three Haines values the second term, for dryness, sits at its lower limit of 0.9.
  EXPECT_NEAR(index("LHAN"), 1.4f + 0.9f, 1e-5);
  EXPECT_NEAR(index("MHAN"), 3.1f + 0.9f, 1e-5);
  EXPECT_NEAR(index("HHAN"), 1.0f + 0.9f, 1e-5);
  // Speeds are in knots here. Totals of 54 exceed 49 by 5, and the wind turns 270 - 240 = 30
  // degrees with sine 0.5, so the sum is 80 + 120 + 100 + 40 + 87.5 = 427.5.
  EXPECT_NEAR(index("SWET"), 2 * 40 + 12 * 10 + 20 * 5 + 40 + (0.5f + 0.2f) * 125, 2e-3);
  EXPECT_EQ(index("SHOW"), ps_show_(14, 10, -15));
  const float tlcl = pr_tlcl_(20, 16);
  EXPECT_EQ(index("LCLT"), tlcl);
  EXPECT_EQ(index("LCLP"), pr_plcl_(20, 1000, tlcl));

  // The lifted index: the 100-mb mean parcel against 500 mb.
  const float thte = pr_thte_(950, 18, 14);
  const float tp = pr_tmst_(thte, 500, 0);
  EXPECT_NEAR(index("LIFT"), -15 - pr_tmkc_(tp), 1e-4);
  // A saturated parcel's dew point equals its temperature, so the same value is passed twice.
  const float tvp = pr_tvrk_(pr_tmkc_(tp), pr_tmkc_(tp), 500);
  EXPECT_NEAR(index("LFTV"), pr_tmkc_(pr_tvrk_(-15, -25, 500)) - pr_tmkc_(tvp), 1e-4);
  EXPECT_LT(index("LIFT"), 0.0f);

  EXPECT_EQ(index("XXXX"), M);
  EXPECT_EQ(index("STID"), M);  // handled by the station routine, not here
}

TEST_F(PsParcel, PrecipitableWater) {
  define({}, names({"PWAT"}));
  station({kReport[0]});
  // A single level encloses no layer, which gives a total of 0 rather than M.
  EXPECT_EQ(index("PWAT"), 0.0f);
  station({kReport[0], kReport[1], kReport[2]});
  const float r[] = {pr_mixr_(16, 1000), pr_mixr_(14, 950), pr_mixr_(12, 900)};
  // Dividing by 1000 turns g/kg into kg/kg and the factor 100 turns mb into Pa, so each 50-mb
  // layer comes out in kg per square metre, equal to millimetres of water.
  const float want = ((r[0] + r[1]) / 2 / 1000) * 100 * 50 / 9.80616f + ((r[1] + r[2]) / 2 / 1000) * 100 * 50 / 9.80616f;
  EXPECT_NEAR(index("PWAT"), want, 1e-4);
  // A level without dew point adds nothing below or above it.
  std::vector<Row> rows = {kReport[0], kReport[1], kReport[2]};
  // The gap is not bridged from 1000 to 900 mb: both layers touching 950 drop out, leaving 0.
  rows[1].td = M;
  station(rows);
  EXPECT_EQ(index("PWAT"), 0.0f);
}

TEST_F(PsParcel, ReportEndingBelow500mb) {
  const auto all = names({"SHOW", "LIFT", "LFTV", "SWET", "KINX", "TOTL", "CTOT", "VTOT"});
  define({}, all);
  // The first five rows end at 700 mb. Each index listed needs a 500-mb value, so the result is M
  // instead of an extrapolation.
  station(std::vector<Row>(kReport.begin(), kReport.begin() + 5));
  for (const std::string& n : all) EXPECT_EQ(index(n.c_str()), M) << n;
}

}  // namespace
}  // namespace broma
