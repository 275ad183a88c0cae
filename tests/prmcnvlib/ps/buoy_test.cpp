// Level of free convection, equilibrium level, CAPE and CIN of the
// mixed-layer parcel: constructed soundings checked against a fine
// independent integration, and a real sounding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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

// Colder than its surroundings at every level.
const std::vector<Row> kStable = {{1000, 100, 10, 0, 180, 10},
                                  {900, 1000, 12, -5, 200, 10},
                                  {700, 3000, 10, -10, 250, 20},
                                  {500, 5700, 0, -20, 250, 30},
                                  {300, 9300, -20, -40, 250, 30}};
// A deep moist sounding with its equilibrium level near 185 mb.
const std::vector<Row> kDeep = {{1000, 100, 30, 24, 180, 10},  {900, 1050, 21, 18, 200, 10},
                                {800, 2050, 12, 5, 250, 20},   {700, 3100, 3, -5, 250, 30},
                                {500, 5700, -18, -28, 250, 30}, {300, 9300, -40, -50, 260, 40},
                                {200, 11800, -55, -65, 260, 40}, {150, 13600, -50, -70, 260, 40},
                                {100, 16200, -50, -70, 260, 40}};
// The same air under a warm, dry cap at 850 mb.
const std::vector<Row> kCapped = {{1000, 100, 30, 24, 180, 10},  {900, 1050, 24, 18, 200, 10},
                                  {850, 1530, 26, 5, 220, 15},   {800, 2050, 20, 0, 250, 20},
                                  {700, 3100, 8, -10, 250, 30},  {500, 5700, -15, -30, 250, 30},
                                  {300, 9300, -40, -50, 260, 40}, {200, 11800, -55, -65, 260, 40},
                                  {100, 16200, -50, -70, 260, 40}};

const std::vector<std::string> kIndices =
    names({"CAPE", "CAPV", "CINS", "CINV", "LFCT", "LFCV", "EQLV", "EQTV", "BRCH", "BRCV", "LIFT", "LFTV"});

// The report's environment at a height or a pressure, as the engine
// interpolates it: pressure log-linear in height, temperature linear in ln p.
struct Profile {
  const std::vector<Row>& rows;

  bool at_height(double z, double& p, double& t) const {
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
      const Row &a = rows[i], &b = rows[i + 1];
      if (z < a.z || z > b.z) continue;
      p = a.p * std::exp((z - a.z) * std::log(double{b.p} / a.p) / (b.z - a.z));
      t = a.t + (b.t - a.t) * std::log(p / a.p) / std::log(double{b.p} / a.p);
      return true;
    }
    return false;
  }
  bool at_pressure(double p, double& z, double& t) const {
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
      const Row &a = rows[i], &b = rows[i + 1];
      if (p > a.p || p < b.p) continue;
      const double r = std::log(p / a.p) / std::log(double{b.p} / a.p);
      z = a.z + (b.z - a.z) * r;
      t = a.t + (b.t - a.t) * r;
      return true;
    }
    return false;
  }
};

class PsBuoyancy : public test::EngineTest {
 protected:
  void use(const std::vector<Row>& rows) {
    rows_ = rows;
    define({}, kIndices);
    station(rows, 100);
  }

  // g times the integral of (Tp - Te) / Te of the mixed-layer parcel from
  // z0 to z1 in 1-m steps, over its positive (sign 1) or negative parts.
  double integral(double z0, double z1, int sign) {
    float depth, pavg = M, tavg = M, tdavg = M, u, v, z, th, r;
    int idcord = 0, iret = 99;
    ps_prcl_(data, pcfile.jdsprm, 500, 3, 1, depth, idcord, pavg, tavg, tdavg, u, v, z, th, r, iret);
    EXPECT_EQ(iret, 0);
    const float tlcl = pr_tlcl_(tavg, tdavg), plcl = pr_plcl_(tavg, pavg, tlcl);
    const float theta = pr_thta_(pr_tmkc_(tlcl), plcl);
    const float thte = pr_thte_(plcl, pr_tmkc_(tlcl), pr_tmkc_(tlcl));
    const Profile env{rows_};
    double zlcl = 0, tl = 0;
    EXPECT_TRUE(env.at_pressure(plcl, zlcl, tl));
    double sum = 0;
    for (double zz = z0 + 0.5; zz < z1; zz += 1.0) {
      double p = 0, t = 0;
      if (!env.at_height(zz, p, t)) break;
      const double te = t + 273.15;
      const double tp = zz < zlcl ? pr_tmpk_(static_cast<float>(p), theta)
                                  : pr_tmst_(thte, static_cast<float>(p), 0);
      const double b = (tp - te) / te;
      if (b * sign > 0) sum += b;
    }
    return sum * 9.80616;
  }
  double height_of(float p) {
    double z = 0, t = 0;
    EXPECT_TRUE(Profile{rows_}.at_pressure(p, z, t)) << p;
    return z;
  }
  // The mixed parcel's equivalent potential temperature minus the
  // environment's saturated one at p.
  double thte_gap(float p) {
    float depth, pavg = M, tavg = M, tdavg = M, u, v, z, th, r;
    int idcord = 0, iret = 99;
    ps_prcl_(data, pcfile.jdsprm, 500, 3, 1, depth, idcord, pavg, tavg, tdavg, u, v, z, th, r, iret);
    const float tlcl = pr_tlcl_(tavg, tdavg), plcl = pr_plcl_(tavg, pavg, tlcl);
    const float thte = pr_thte_(plcl, pr_tmkc_(tlcl), pr_tmkc_(tlcl));
    double zz = 0, t = 0;
    EXPECT_TRUE(Profile{rows_}.at_pressure(p, zz, t));
    return thte - pr_thte_(p, static_cast<float>(t), static_cast<float>(t));
  }

  // The saturated parcel's virtual temperature minus the environment's at p.
  double tv_gap(float p) {
    const Profile env{rows_};
    double z = 0, t = 0;
    EXPECT_TRUE(env.at_pressure(p, z, t)) << p;
    double td = 0;
    for (std::size_t i = 0; i + 1 < rows_.size(); ++i)
      if (p <= rows_[i].p && p >= rows_[i + 1].p)
        td = rows_[i].td + (rows_[i + 1].td - rows_[i].td) * std::log(p / rows_[i].p) /
                               std::log(double{rows_[i + 1].p} / rows_[i].p);
    float depth, pavg = M, tavg = M, tdavg = M, u, v, zz, th, r;
    int idcord = 0, iret = 99;
    ps_prcl_(data, pcfile.jdsprm, 500, 3, 1, depth, idcord, pavg, tavg, tdavg, u, v, zz, th, r, iret);
    const float tlcl = pr_tlcl_(tavg, tdavg), plcl = pr_plcl_(tavg, pavg, tlcl);
    const float thte = pr_thte_(plcl, pr_tmkc_(tlcl), pr_tmkc_(tlcl));
    const float tp = pr_tmkc_(pr_tmst_(thte, p, 0));
    return pr_tvrk_(tp, tp, p) - pr_tvrk_(static_cast<float>(t), static_cast<float>(td), p);
  }

  std::vector<Row> rows_;
};

TEST_F(PsBuoyancy, ParcelColderEverywhere) {
  use(kStable);
  for (const char* n : {"LFCT", "LFCV", "EQLV", "EQTV"}) EXPECT_EQ(index(n), M) << n;
  for (const char* n : {"CAPE", "CAPV", "CINS", "CINV"}) EXPECT_EQ(index(n), 0.0f) << n;
  EXPECT_GT(index("LIFT"), 10.0f);
}

TEST_F(PsBuoyancy, DeepConvection) {
  use(kDeep);
  const float lfc = index("LFCT"), el = index("EQLV"), cape = index("CAPE");
  ASSERT_NE(lfc, M);
  ASSERT_NE(el, M);
  EXPECT_NEAR(thte_gap(lfc), 0.0, 0.05);  // the parcel meets its surroundings there
  EXPECT_NEAR(thte_gap(el), 0.0, 0.5);
  EXPECT_GT(el, 150.0f);
  EXPECT_LT(el, 200.0f);
  const double want = integral(600, height_of(el), 1);
  EXPECT_NEAR(cape, want, 0.001 * want);
  EXPECT_GT(index("CAPV"), cape);  // moist air is lighter
  EXPECT_NEAR(tv_gap(index("EQTV")), 0.0, 0.3);
  EXPECT_LE(index("CINS"), 0.0f);
}

TEST_F(PsBuoyancy, CappedSounding) {
  use(kCapped);
  const float lfc = index("LFCT"), cin = index("CINS"), cape = index("CAPE");
  ASSERT_NE(lfc, M);
  EXPECT_LT(lfc, 800.0f);  // above the cap
  EXPECT_GT(lfc, 700.0f);
  EXPECT_NEAR(thte_gap(lfc), 0.0, 0.05);
  const double neg = integral(600, height_of(lfc), -1);
  EXPECT_LT(cin, -50.0f);
  EXPECT_NEAR(cin, neg, 0.005 * std::fabs(neg));
  const float el = index("EQLV");
  ASSERT_NE(el, M);
  const double pos = integral(600, height_of(el), 1);
  EXPECT_NEAR(cape, pos, 0.001 * pos);

  // The virtual form meets where the virtual temperatures do, lower down
  // here: the parcel is much moister than the air above the cap.
  const float lfcv = index("LFCV");
  EXPECT_GT(lfcv, lfc + 10);
  EXPECT_NEAR(tv_gap(lfcv), 0.0, 0.3);
  EXPECT_LT(index("CINV"), 0.0f);
}

TEST_F(PsBuoyancy, StillBuoyantAtTheTop) {
  std::vector<Row> rows(kDeep.begin(), kDeep.begin() + 6);  // ends at 300 mb
  use(rows);
  EXPECT_EQ(index("EQLV"), M);
  EXPECT_EQ(index("EQTV"), M);
  const float cape = index("CAPE");
  const double want = integral(600, 9300, 1);
  EXPECT_NEAR(cape, want, 0.001 * want);

  // Temperatures that stop there give the same integral up to them.
  std::vector<Row> cut = kDeep;
  for (std::size_t i = 6; i < cut.size(); ++i) cut[i].t = cut[i].td = M;
  use(cut);
  EXPECT_EQ(index("EQLV"), M);
  EXPECT_FLOAT_EQ(index("CAPE"), cape);
}

TEST_F(PsBuoyancy, WindLevelsWithoutTemperature) {
  // Levels reporting only wind (as merged reports have) change nothing that
  // matters: the scans pass over them, and the temperature next to them is
  // taken between the levels that have one.
  use(kCapped);
  const float lfc = index("LFCT"), lfcv = index("LFCV"), el = index("EQLV");
  const float cape = index("CAPE"), cin = index("CINS"), capv = index("CAPV");
  std::vector<Row> rows = kCapped;
  rows.insert(rows.begin() + 4, Row{750, 2550, M, M, 250, 25});
  rows.insert(rows.begin() + 6, Row{600, 4300, M, M, 250, 30});
  rows.insert(rows.begin() + 9, Row{250, 10500, M, M, 260, 45});
  use(rows);
  EXPECT_FLOAT_EQ(index("LFCT"), lfc);
  EXPECT_FLOAT_EQ(index("LFCV"), lfcv);
  EXPECT_NEAR(index("EQLV"), el, 0.5f);
  // The wind levels' heights refine where each pressure lies: slightly
  // different integrals.
  EXPECT_NEAR(index("CAPE"), cape, 0.005 * cape);
  EXPECT_NEAR(index("CAPV"), capv, 0.005 * capv);
  EXPECT_NEAR(index("CINS"), cin, 0.005 * std::fabs(cin));
}

TEST_F(PsBuoyancy, FreeConvectionBelowTheMixedLayerTop) {
  // Saturated near the ground: the parcel is free below 600 m.
  use({{1000, 100, 25, 25, 180, 10},
       {950, 560, 22, 22, 200, 10},
       {900, 1030, 19, 19, 250, 20},
       {800, 2030, 12, 10, 250, 30},
       {500, 5700, -18, -28, 250, 30},
       {300, 9300, -40, -50, 260, 40},
       {100, 16200, -50, -70, 260, 40}});
  EXPECT_GT(height_of(index("LFCT")), 100.0);
  EXPECT_LT(height_of(index("LFCT")), 600.0);
  EXPECT_EQ(index("CINS"), 0.0f);
  EXPECT_GT(index("CAPE"), 1000.0f);
}

TEST_F(PsBuoyancy, RealSounding) {
  const std::vector<Row> rows = test::read_sounding(test::data_path("soundings/OUN_2011052212.txt"));
  ASSERT_GT(rows.size(), 60u);
  ASSERT_EQ(rows[0].p, 966.0f);
  use(rows);
  const float cape = index("CAPE"), capv = index("CAPV"), cin = index("CINS"), lfc = index("LFCT");
  const float el = index("EQLV"), li = index("LIFT"), brch = index("BRCH");
  std::printf("OUN 2011-05-22 12Z: CAPE %.0f CAPV %.0f CINS %.2f CINV %.2f LFCT %.1f LFCV %.1f "
              "EQLV %.1f EQTV %.1f LIFT %.2f LFTV %.2f BRCH %.1f\n",
              cape, capv, cin, index("CINV"), lfc, index("LFCV"), el, index("EQTV"), li, index("LFTV"),
              brch);
  EXPECT_GT(cape, 2500.0f);
  EXPECT_LT(cape, 4500.0f);
  EXPECT_GT(capv, cape);
  EXPECT_LE(cin, 0.0f);
  EXPECT_GT(cin, -100.0f);
  EXPECT_LT(lfc, 966.0f);
  EXPECT_GT(lfc, 600.0f);
  EXPECT_GT(el, 150.0f);
  EXPECT_LT(el, 250.0f);
  EXPECT_LT(li, -4.0f);
  EXPECT_GT(li, -12.0f);
  // From the top of the mixed layer, 500 m above the ground: the thin
  // inhibition under the LFC is nearly all partial steps.
  EXPECT_NEAR(cape, integral(845, height_of(el), 1), 0.001 * cape);
  EXPECT_NEAR(cin, integral(845, height_of(lfc), -1), 0.02);
  // The bulk Richardson number: CAPE over the 0-6 km minus 0-500 m shear.
  float d, p, t, td, z, th, r, ul = M, vl = M, uh = M, vh = M;
  int idcord = 0, iret = 99;
  pccond.icndtp = 0;
  ps_prcl_(data, pcfile.jdsprm, 500, 3, 1, d, idcord, p, t, td, ul, vl, z, th, r, iret);
  ps_prcl_(data, pcfile.jdsprm, 6000, 3, 1, d, idcord, p, t, td, uh, vh, z, th, r, iret);
  EXPECT_NEAR(brch, cape / (0.5f * ((uh - ul) * (uh - ul) + (vh - vl) * (vh - vl))), 0.01f);
}

}  // namespace
}  // namespace broma
