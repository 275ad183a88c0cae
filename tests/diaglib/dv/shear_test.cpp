#include <cmath>
#include <string>

#include "common/missing.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dgcmn.h"
#include "support/diag_grids.h"

namespace broma {
namespace {

using test::DiagAt;
using test::DiagPoint;
using test::DiagResult;

constexpr float M = RMISSD;
constexpr int kPres = 1, kThta = 2, kHght = 3, kSgma = 4;
constexpr double kG = 9.80616;
constexpr double kRad = 0.017453292519943295;

// The wind at the lower level of every layer below, and the change to the
// upper one, which differs from point to point; at (2, 2) the change is
// below 1 mm/s (and exact in single precision).
float u_low(const DiagPoint&) { return 5.0f; }
float v_low(const DiagPoint&) { return 2.0f; }
float du(const DiagPoint& p) { return p.i == 2 && p.j == 2 ? 1.0f / 2048.0f : 0.5f * static_cast<float>(p.i); }
float dv(const DiagPoint& p) { return p.i == 2 && p.j == 2 ? 0.0f : -0.25f * static_cast<float>(p.j); }

class LayerShear : public test::DiagTest {
 protected:
  void SetUp() override {
    DiagTest::SetUp();
    navigation(test::ced_nav(7, 6, 30, -100, 50, -80));
  }
  DiagAt at(int level, int vcord) const { return DiagAt{level, std::string(test::kDiagTime), vcord}; }
  // Level 1 of the layer holds the lower wind, level 2 that plus the change.
  void shear(int level1, int level2, int vcord) {
    field("UREL", u_low, at(level1, vcord));
    field("VREL", v_low, at(level1, vcord));
    field("UREL", [](const DiagPoint& p) { return u_low(p) + du(p); }, at(level2, vcord));
    field("VREL", [](const DiagPoint& p) { return v_low(p) + dv(p); }, at(level2, vcord));
  }
  void column(const char* parm, int level1, float value1, int level2, float value2, int vcord) {
    field(parm, {value1}, at(level1, vcord));
    field(parm, {value2}, at(level2, vcord));
  }
  DiagResult ok(const std::string& expr) {
    DiagResult r = eval(expr);
    EXPECT_EQ(r.iret, 0) << expr << ": " << r.errst;
    return r;
  }
  static double shear_sq(const DiagPoint& p) {
    const double x = du(p), y = dv(p);
    return x * x + y * y;
  }
  int slots_in_use() const {
    int n = 0;
    for (int i = 0; i < kDgMaxGrids; ++i) n += _dggrid.dgg[i].grid != nullptr;
    return n;
  }
};

void expect_relative(float got, double want, double tol, const std::string& what, const DiagPoint& p) {
  EXPECT_NEAR(got, want, tol * std::fabs(want)) << what << " at " << p.i << "," << p.j;
}

TEST_F(LayerShear, ShearOverTheThicknessOfEachCoordinate) {
  shear(850, 500, kPres);
  column("TMPK", 850, 285.0f, 500, 255.0f, kPres);
  // No heights: the hypsometric thickness, and no error.
  const double hypsometric = -29.271399 * 270.0 * 350.0 / 675.0;
  DiagResult r = ok("WSHR(WND@850:500)");
  for (const DiagPoint& p : points())
    expect_relative(r.at(p.i, p.j), std::sqrt(shear_sq(p)) / std::fabs(hypsometric), 1e-5, "hypsometric", p);
  EXPECT_EQ(r.parm, "WSHRWND");
  EXPECT_EQ(r.level1, 850);
  EXPECT_EQ(r.level2, 500);

  // With heights, their difference; a missing one leaves the point missing.
  field("HGHT", {1500.0f}, at(850, kPres));
  field("HGHT", [](const DiagPoint& p) { return p.i == 4 && p.j == 3 ? M : 5600.0f; }, at(500, kPres));
  r = ok("WSHR(WND@850:500)");
  for (const DiagPoint& p : points()) {
    if (p.i == 4 && p.j == 3)
      EXPECT_EQ(r.at(p.i, p.j), M);
    else
      expect_relative(r.at(p.i, p.j), std::sqrt(shear_sq(p)) / 4100.0, 1e-5, "heights", p);
  }

  // On height levels the levels are the heights.
  shear(3000, 1000, kHght);
  r = ok("WSHR(WND@3000:1000%HGHT)");
  for (const DiagPoint& p : points())
    expect_relative(r.at(p.i, p.j), std::sqrt(shear_sq(p)) / 2000.0, 1e-5, "height levels", p);
  EXPECT_EQ(r.ivcord, kHght);

  // Sigma goes by heights like pressure.
  shear(1000, 900, kSgma);
  column("HGHT", 1000, 100.0f, 900, 950.0f, kSgma);
  r = ok("WSHR(WND@1000:900%SGMA)");
  for (const DiagPoint& p : points())
    expect_relative(r.at(p.i, p.j), std::sqrt(shear_sq(p)) / 850.0, 1e-5, "sigma", p);
}

TEST_F(LayerShear, RichardsonNumberOfKnownLayers) {
  // g dtheta dz / (mean theta |dV|^2), for a layer on each coordinate.
  shear(850, 500, kPres);
  column("THTA", 850, 295.0f, 500, 315.0f, kPres);
  column("HGHT", 850, 1500.0f, 500, 5600.0f, kPres);
  shear(3000, 1000, kHght);
  column("THTA", 3000, 308.0f, 1000, 300.0f, kHght);
  shear(310, 300, kThta);
  column("PRES", 310, 600.0f, 300, 800.0f, kThta);
  const double kappa = static_cast<double>(0.2857143f);
  const double theta_dz = -200.0 / 700.0 * (-29.271399 * 305.0) * std::pow(0.7, kappa);
  const struct {
    const char* expr;
    double dth, dz, ath;
    int level1, vcord;
  } cases[] = {
      {"RICH(WND@850:500)", -20.0, -4100.0, 305.0, 850, kPres},
      {"RICH(WND@3000:1000%HGHT)", 8.0, 2000.0, 304.0, 3000, kHght},
      // On theta levels the levels give dtheta and the mean theta.
      {"RICH(WND@310:300%THTA)", 10.0, theta_dz, 305.0, 310, kThta},
  };
  for (const auto& c : cases) {
    const DiagResult r = ok(c.expr);
    for (const DiagPoint& p : points()) {
      if (p.i == 2 && p.j == 2) {
        EXPECT_EQ(r.at(p.i, p.j), M) << c.expr << ": a shear below 1 mm/s";
        continue;
      }
      expect_relative(r.at(p.i, p.j), kG * c.dth * c.dz / (c.ath * shear_sq(p)), 1e-4, c.expr, p);
    }
    EXPECT_EQ(r.parm, "RICHWND") << c.expr;
    EXPECT_EQ(r.level1, c.level1) << c.expr;
    EXPECT_EQ(r.ivcord, c.vcord) << c.expr;
  }
}

TEST_F(LayerShear, RefusedCoordinates) {
  shear(1000, 900, kSgma);
  shear(3000, 1000, kHght);
  column("HGHT", 1000, 100.0f, 900, 950.0f, kSgma);
  column("THTA", 3000, 308.0f, 1000, 300.0f, kHght);
  shear(5, 3, 5);
  EXPECT_EQ(eval("WSHR(WND@1000:900%SGMA)").iret, 0);
  const struct {
    const char* expr;
    int iret;
    const char* errst;
  } cases[] = {
      {"RICH(WND@1000:900%SGMA)", DG_BAD_VCORD, " %SGMA in RICH"},
      {"WSHR(WND@5:3%DPTH)", DG_BAD_VCORD, " %DPTH in WSHR"},
      {"PVOR(THTA@3000:1000%HGHT,WND@3000:1000%HGHT)", DG_BAD_VCORD, " %HGHT in PVOR"},
      {"WSHR(WND@1000%SGMA)", DG_BAD_LAYER, nullptr},
      {"RICH(VLDF(WND@3000:1000%HGHT))", DG_COMPUTED, nullptr},
  };
  for (const auto& c : cases) {
    const DiagResult r = eval(c.expr);
    EXPECT_EQ(r.iret, c.iret) << c.expr << ": " << r.errst;
    if (c.errst != nullptr) {
      EXPECT_EQ(r.errst, c.errst) << c.expr;
    }
  }
}

TEST_F(LayerShear, AFailedHeightReadClosesItsLevels) {
  // Every layer goes through the hypsometric thickness: levels the failed
  // height reads left open would pile up and shut the wrong ones.
  for (int level = 1000; level >= 100; level -= 50) {
    const float warmth = static_cast<float>(level) / 10.0f;
    field("UREL", [=](const DiagPoint& p) { return warmth * 0.1f + p.i; }, at(level, kPres));
    field("VREL", {2.0f}, at(level, kPres));
    field("TMPK", {200.0f + warmth}, at(level, kPres));
  }
  ASSERT_EQ(eval("TMPK@850").iret, 0);
  const int depth = _dggrid.isubid, in_use = slots_in_use();
  const DiagResult r = eval("LYR_SWTM(WSHR(WND)|1000-100-50)");
  ASSERT_EQ(r.iret, 0) << r.errst;
  EXPECT_GT(r.grid[0], 0.0f);
  EXPECT_EQ(_dggrid.isubid, depth);
  EXPECT_EQ(slots_in_use(), in_use);
}

class PotentialVorticity : public LayerShear {
 protected:
  void still(int level, int vcord) {
    field("UREL", {0.0f}, at(level, vcord));
    field("VREL", {0.0f}, at(level, vcord));
  }
};

TEST_F(PotentialVorticity, OnPressureLevels) {
  // Theta 10 K warmer at 500 than at 700 hPa, but for one point.
  field("THTA", {300.0f}, at(700, kPres));
  field("THTA", [](const DiagPoint& p) { return p.i == 6 && p.j == 2 ? 300.0f : 310.0f; }, at(500, kPres));
  still(700, kPres);
  still(500, kPres);
  const DiagResult f = ok("CORL");
  for (const char* expr : {"PVOR(THTA@700:500,WND@700:500)", "PVOR(THTA@500:700,WND@500:700)"}) {
    const DiagResult r = ok(expr);
    for (const DiagPoint& p : points()) {
      if (p.i == 6 && p.j == 2) {
        EXPECT_EQ(r.at(p.i, p.j), M) << expr << ": one theta at both levels";
        continue;
      }
      // Its mean theta spoils the gradient of its neighbours.
      if (std::abs(p.i - 6) + std::abs(p.j - 2) == 1) continue;
      // -g f dtheta / dp, dp in Pa: -10 K over 200 hPa either way up.
      expect_relative(r.at(p.i, p.j), kG * f.at(p.i, p.j) * 10.0 / 20000.0, 1e-4, expr, p);
      EXPECT_GT(r.at(p.i, p.j), 0.0f) << expr;
    }
    EXPECT_EQ(r.parm, "PVORTHTA") << expr;
  }

  // Solid-body rotation adds its vorticity 2 U sin(lat) / R.
  constexpr float U = 20.0f;
  for (int level : {700, 500}) {
    field("UREL", [](const DiagPoint& p) { return static_cast<float>(U * std::cos(p.lat * kRad)); }, at(level, kPres));
    field("VREL", {0.0f}, at(level, kPres));
  }
  field("THTA", {310.0f}, at(500, kPres));
  const DiagResult r = ok("PVOR(THTA@700:500,WND@700:500)");
  for (const DiagPoint& p : points()) {
    if (p.j == 1 || p.j == ky()) continue;
    const double eta = f.at(p.i, p.j) + 2.0 * U * std::sin(p.lat * kRad) / 6371200.0;
    expect_relative(r.at(p.i, p.j), kG * eta * 10.0 / 20000.0, 1e-4, "solid body", p);
  }
}

TEST_F(PotentialVorticity, OnThetaLevels) {
  // Pressure 600 hPa on the 310 K surface and 800 on the 300 K one, but
  // for one point where the two surfaces meet.
  field("PRES", {800.0f}, at(300, kThta));
  field("PRES", [](const DiagPoint& p) { return p.i == 3 && p.j == 5 ? 800.0f : 600.0f; }, at(310, kThta));
  still(310, kThta);
  still(300, kThta);
  const DiagResult f = ok("CORL"), r = ok("PVOR(PRES@310:300%THTA,WND@310:300%THTA)");
  for (const DiagPoint& p : points()) {
    if (p.i == 3 && p.j == 5) {
      EXPECT_EQ(r.at(p.i, p.j), M);
      continue;
    }
        // 10 K over -200 hPa.
    expect_relative(r.at(p.i, p.j), kG * f.at(p.i, p.j) * 10.0 / 20000.0, 1e-4, "theta", p);
  }
  EXPECT_EQ(r.parm, "PVORPRES");
  EXPECT_EQ(r.ivcord, kThta);
}

}  // namespace
}  // namespace broma
