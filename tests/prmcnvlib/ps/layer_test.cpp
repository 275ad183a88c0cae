// Layer parameters among the level outputs: stability, lapse rate, shear
// and isentrope separation of the layer around a level.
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

const std::vector<Row> kReport = {
    {1000, 100, 20, 10, 270, 20}, {900, 1000, 14, 5, 300, 40}, {800, 2000, 8, 0, 320, 50}};
const std::vector<std::string> kLayer =
    names({"LAPS", "STAB", "STAP", "BVSQ", "BVFQ", "BVPD", "SHRM", "SHRD", "RICH", "SEPA"});

class PsLayer : public test::EngineTest {
 protected:
  // The layer outputs at level l, with the given condition strings.
  std::vector<float> at_level(const std::vector<Row>& rows, int l, const std::vector<std::string>& cond = {}) {
    define(kLayer);
    if (!cond.empty()) {
      int iret = 99;
      pc_slcd_(static_cast<int>(kLayer.size()), cond, iret);
      EXPECT_EQ(iret, 0);
    }
    station(rows);
    int iret = 99;
    std::vector<float> v = level(l, iret);
    EXPECT_EQ(iret, 0);
    return v;
  }
  static float u(const Row& r) { return pr_uwnd_(pr_knms_(r.kt), r.dir); }
  static float v(const Row& r) { return pr_vwnd_(pr_knms_(r.kt), r.dir); }
};

TEST_F(PsLayer, BetweenTheLevelAndTheNext) {
  const std::vector<float> out = at_level(kReport, 1);
  const Row &b = kReport[0], &t = kReport[1];
  const float thb = pr_thta_(b.t, b.p), tht = pr_thta_(t.t, t.p);
  const float n2 = (tht - thb) * (9.80616f / ((tht + thb) / 2)) / 900;
  const float du = (u(t) - u(b)) / 900, dv = (v(t) - v(b)) / 900;
  EXPECT_NEAR(out[0], -6.0f / 900, 1e-8);
  EXPECT_NEAR(out[1], (tht - thb) / 900, 1e-8);
  EXPECT_NEAR(out[2], (tht - thb) / 10000, 1e-9);  // per pascal
  EXPECT_NEAR(out[3], n2, 1e-9);
  EXPECT_NEAR(out[4], std::sqrt(n2), 1e-7);
  EXPECT_NEAR(out[5], 6.2831855f / std::sqrt(n2), 1e-2);
  EXPECT_NEAR(out[6], std::sqrt(du * du + dv * dv), 1e-7);
  EXPECT_NEAR(out[7], pr_drct_(du, dv), 1e-3);
  EXPECT_NEAR(out[8], n2 / (du * du + dv * dv), 1e-3);
  // Five kelvin of potential temperature around 1000 mb reach under the ground.
  EXPECT_EQ(out[9], M);
}

TEST_F(PsLayer, AlongADirection) {
  std::vector<std::string> cond(kLayer.size(), std::string(8, ' '));
  cond[6] = field("$180", 8);
  cond[7] = field("$180", 8);
  cond[8] = field("$180", 8);
  const std::vector<float> out = at_level(kReport, 1, cond);
  const Row &b = kReport[0], &t = kReport[1];
  // 270 - 180 = 90 degrees: the component is the v shear.
  const float along = (v(t) - v(b)) / 900;
  EXPECT_NEAR(out[6], along, 1e-7);
  EXPECT_EQ(out[7], 180.0f);
  const float thb = pr_thta_(b.t, b.p), tht = pr_thta_(t.t, t.p);
  EXPECT_NEAR(out[8], (tht - thb) * (9.80616f / ((tht + thb) / 2)) / 900 / (along * along), 1e-2);
}

TEST_F(PsLayer, DepthFromACondition) {
  // Half of 200 m either side of the 900-mb level, 1000 m high.
  std::vector<std::string> cond(kLayer.size(), std::string(8, ' '));
  cond[0] = field("!200", 8);
  const std::vector<float> out = at_level(kReport, 2, cond);
  // 6 C per 900 m below the level, 6 C per 1000 m above it: 100 m of each.
  EXPECT_NEAR(out[0], -(6.0f / 9 + 6.0f / 10) / 200, 2e-5);
}

TEST_F(PsLayer, UndefinedLayers) {
  // Potential temperature the same at both ends: no stability, no period.
  std::vector<Row> rows = kReport;
  rows[1].t = pr_tmkc_(pr_thta_(20, 1000) * std::pow(0.9f, 0.28571428f));
  std::vector<float> out = at_level(rows, 1);
  EXPECT_NEAR(out[3], 0.0f, 1e-7);
  EXPECT_EQ(out[5], M);
  // No level above the top.
  out = at_level(kReport, 3);
  for (std::size_t i = 0; i < kLayer.size(); ++i) EXPECT_EQ(out[i], M) << kLayer[i];
  // Unstable: N squared below 0 has no root, but the Richardson number is negative.
  rows = kReport;
  rows[1].t = 5;
  out = at_level(rows, 1);
  EXPECT_EQ(out[3], M);
  EXPECT_EQ(out[4], M);
  EXPECT_LT(out[8], 0.0f);
}

TEST_F(PsLayer, IsentropeSeparation) {
  const std::vector<Row> rows = {{1000, 100, 20, 10, 270, 20}, {900, 1000, 14, 5, 300, 40},
                                 {800, 2000, 8, 0, 320, 50},   {700, 3100, 2, -5, 320, 50}};
  const std::vector<float> out = at_level(rows, 2);
  // 2.5 K either side of the 900-mb potential temperature.
  const float th = pr_thta_(14, 900);
  float pb = 0, pt = 0;
  int iret = 99;
  pc_pval_(th - 2.5f, 1, 2, pb, iret);
  ASSERT_EQ(iret, 0);
  pc_pval_(th + 2.5f, 2, 3, pt, iret);
  ASSERT_EQ(iret, 0);
  EXPECT_NEAR(out[9], pt - pb, 1e-3);
  EXPECT_LT(out[9], -40.0f);
}

}  // namespace
}  // namespace broma
