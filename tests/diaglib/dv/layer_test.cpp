/*
 * Checks the operators that work on a wind between two pressure levels: layer mean and difference,
 * mass transport, mass divergence and the layer Q vector. SetUp() stores one wind at 850 and
 * another at 500 hPa, with a single hole in the upper u. Most expected values are built from
 * simpler expressions, such as single-level reads or LAV and VLAV, so the tests check that the
 * operators agree with each other. The last test lists the requests that must be refused, with
 * their statuses.
 */
#include <cmath>
#include <string>

#include "common/missing.h"
#include "diaglib/dg/dg.h"
#include "support/diag_grids.h"

namespace broma {
namespace {

using test::DiagAt;
using test::DiagPoint;
using test::DiagResult;

constexpr float M = RMISSD;

// A CED grid between 30 and 50 N with the observed wind (UREL, VREL) at
// 850 and 500 hPa, different at every point and level.
class LayerVector : public test::DiagTest {
 protected:
  // 7 columns and 6 rows. At (1, 1) the wind is (4, -1.5) at 850 and (19, 7.25) at 500, so the
  // layer mean is (11.5, 2.875) and the difference (-15, -8.75).
  void SetUp() override {
    DiagTest::SetUp();
    navigation(test::ced_nav(7, 6, 30, -100, 50, -80));
    wind(850, [](const DiagPoint& p) { return 3.0f + p.i; }, [](const DiagPoint& p) { return -2.0f + 0.5f * p.j; });
    wind(500, [](const DiagPoint& p) { return p.i == 3 && p.j == 2 ? M : 20.0f - p.j; },
         [](const DiagPoint& p) { return 7.0f + 0.25f * p.i; });
  }
  // Storing a wind again at a level replaces the one from SetUp(), its hole included.
  void wind(int level, const test::DiagFieldFn& u, const test::DiagFieldFn& v) {
    field("UREL", u, DiagAt{level});
    field("VREL", v, DiagAt{level});
  }
  DiagResult ok(const std::string& expr) {
    DiagResult r = eval(expr);
    EXPECT_EQ(r.iret, 0) << expr << ": " << r.errst;
    return r;
  }
};

TEST_F(LayerVector, MeanAndDifferenceComponentByComponent) {
  const DiagResult u850 = ok("UR(WND@850)"), v850 = ok("VR(WND@850)"), u500 = ok("UR(WND@500)"),
                   v500 = ok("VR(WND@500)");
  // The flag v picks which component supplies the expected values, and f combines the first level
  // with the second. For the difference that order matters: 850 minus 500.
  const struct {
    const char* expr;
    bool v;
    float (*f)(float a, float b);
  } cases[] = {
      {"UR(VLAV(WND@850:500))", false, [](float a, float b) { return (a + b) / 2.0f; }},
      {"VR(VLAV(WND@850:500))", true, [](float a, float b) { return (a + b) / 2.0f; }},
      {"UR(VLDF(WND@850:500))", false, [](float a, float b) { return a - b; }},
      {"VR(VLDF(WND@850:500))", true, [](float a, float b) { return a - b; }},
  };
  for (const auto& c : cases) {
    const DiagResult r = ok(c.expr);
    const DiagResult& a = c.v ? v850 : u850;
    const DiagResult& b = c.v ? v500 : u500;
    for (const DiagPoint& p : points()) {
      // Only u is missing at 500 hPa at (3, 2): v stays.
      const bool lost = !c.v && p.i == 3 && p.j == 2;
      // Exact equality holds because f does the same single-precision arithmetic on the same two
      // level values.
      EXPECT_EQ(r.at(p.i, p.j), lost ? M : c.f(a.at(p.i, p.j), b.at(p.i, p.j))) << c.expr << " at " << p.i << "," << p.j;
    }
  }
  // MAG is applied to the result, and both levels must survive that further step.
  const DiagResult named = ok("MAG(VLDF(WND@850:500))");
  EXPECT_EQ(named.level1, 850);
  EXPECT_EQ(named.level2, 500);
}

TEST_F(LayerVector, MassTransportIsMassTimesMeanThetaTimesMeanWind) {
  field("THTA", [](const DiagPoint& p) { return 290.0f + p.i; }, DiagAt{850});
  field("THTA", [](const DiagPoint& p) { return 320.0f - p.j; }, DiagAt{500});
  const DiagResult mass = ok("MASS@850:500"), theta = ok("LAV(THTA@850:500)"), u = ok("UR(VLAV(WND@850:500))"),
                   v = ok("VR(VLAV(WND@850:500))");
  const DiagResult tu = ok("UR(LTRN(THTA@850:500,WND@850:500))"), tv = ok("VR(LTRN(THTA@850:500,WND@850:500))");
  for (const DiagPoint& p : points()) {
    // The value is 1 / 9.80616 and holds no factor for the 350 hPa between the levels.
    EXPECT_FLOAT_EQ(mass.at(p.i, p.j), 0.101976715f);
    // Theta times mass comes first and the wind second, since another order could round
    // differently and break the exact comparisons. At (1, 1) theta is (291 + 319) / 2 = 305, am
    // about 31.10 and the u transport about 357.7.
    const float am = theta.at(p.i, p.j) * mass.at(p.i, p.j);
    EXPECT_EQ(tv.at(p.i, p.j), am * v.at(p.i, p.j)) << p.i << "," << p.j;
    EXPECT_EQ(tu.at(p.i, p.j), p.i == 3 && p.j == 2 ? M : am * u.at(p.i, p.j)) << p.i << "," << p.j;
  }
  // UR names the component after the first eight characters.
  EXPECT_EQ(tu.parm, "ULTRNTHTA");
  EXPECT_EQ(tu.level1, 850);
  EXPECT_EQ(tu.level2, 500);
}

TEST_F(LayerVector, MassDivergenceOfAUniformWind) {
  // Uniform at each level: only the curvature of the grid diverges it.
  constexpr float u850 = 6.0f, v850 = 2.0f, u500 = 14.0f, v500 = -6.0f;
  // These constants overwrite the varying winds and the hole, so every point can be compared.
  field("UREL", {u850}, DiagAt{850});
  field("VREL", {v850}, DiagAt{850});
  field("UREL", {u500}, DiagAt{500});
  field("VREL", {v500}, DiagAt{500});
  field("S", {2.5f}, DiagAt{850});
  field("S", {2.5f}, DiagAt{500});
  const DiagResult mdiv = ok("MDIV(WND@850:500)"), msdv = ok("MSDV(S@850:500,WND@850:500)");
  // The mean v is -2. The mean u of 10 plays no part, being constant along each row.
  const double v = (v850 + v500) / 2.0;
  for (const DiagPoint& p : points()) {
    // Minus mass times v times tan(lat) / R. The southward mean wind makes it positive: about
    // 1.85e-8 at 30 N.
    const double want = -0.101976715 * v * std::tan(p.lat * 0.017453292519943295) / 6371200.0;
    EXPECT_NEAR(mdiv.at(p.i, p.j), want, 1e-5 * std::fabs(want)) << p.i << "," << p.j;
    // S is 2.5 at both levels, so its mean is a plain factor and the scalar form must be 2.5 times
    // MDIV.
    EXPECT_NEAR(msdv.at(p.i, p.j), 2.5 * mdiv.at(p.i, p.j), 1e-6 * std::fabs(want)) << p.i << "," << p.j;
  }
  EXPECT_EQ(mdiv.parm, "MDIVWND");
  EXPECT_EQ(msdv.parm, "MSDVSWND");
  EXPECT_EQ(mdiv.level1, 850);
  EXPECT_EQ(mdiv.level2, 500);
}

TEST_F(LayerVector, LayerQVectorOverTheStaticStability) {
  // Theta 20 K warmer at 500 hPa than at 850, but for one point where the
  // layer has no stability at all.
  const auto lower = [](const DiagPoint& p) { return 295.0f + 0.8f * p.i + 0.3f * p.j * p.j; };
  field("THTA", lower, DiagAt{850});
  // At (5, 4) both levels hold the same theta, so the divisor dtheta/dp is 0 there.
  field("THTA", [&](const DiagPoint& p) { return p.i == 5 && p.j == 4 ? lower(p) : lower(p) + 20.0f; }, DiagAt{500});
  // The plain Q vector of the layer means is the reference; the layer form should differ from it
  // by the stability factor alone.
  const DiagResult qx = ok("UR(QVEC(LAV(THTA@850:500),VLAV(WND@850:500)))"),
                   qy = ok("VR(QVEC(LAV(THTA@850:500),VLAV(WND@850:500)))");
  const DiagResult lx = ok("UR(QVCL(THTA@850:500,WND@850:500))"), ly = ok("VR(QVCL(THTA@850:500,WND@850:500))");
  // dtheta/dp = (theta(850) - theta(500)) / (850 - 500).
  const float scale = -1.0f / (-20.0f / 350.0f);
  int compared = 0;
  for (const DiagPoint& p : points()) {
    if (p.i == 5 && p.j == 4) {
      EXPECT_EQ(lx.at(p.i, p.j), M);
      EXPECT_EQ(ly.at(p.i, p.j), M);
      continue;
    }
    // Its neighbours' mean theta, and so their gradient, sees the odd point.
    if (std::abs(p.i - 5) + std::abs(p.j - 4) == 1 || qx.at(p.i, p.j) == M) continue;
    // Counted because the loop skips points: five of the 42 belong to the odd point and its
    // neighbours, and more are lost around the hole in the wind. Without the count, an entirely
    // missing qx would pass.
    ++compared;
    // The tiny constant keeps the tolerance above zero where the expected value is 0.
    EXPECT_NEAR(lx.at(p.i, p.j), qx.at(p.i, p.j) * scale, 1e-5f * std::fabs(qx.at(p.i, p.j) * scale) + 1e-30f);
    EXPECT_NEAR(ly.at(p.i, p.j), qy.at(p.i, p.j) * scale, 1e-5f * std::fabs(qy.at(p.i, p.j) * scale) + 1e-30f);
  }
  EXPECT_GT(compared, 20);
  EXPECT_EQ(lx.parm, "UQVCLTHTA");
  EXPECT_EQ(lx.level1, 850);
}

TEST_F(LayerVector, RefusalsComeBackFromTheLayerPops) {
  // Theta exists at both levels, so the layer requests fail on their form and not on an absent
  // field.
  field("THTA", {300.0f}, DiagAt{850});
  field("THTA", {300.0f}, DiagAt{500});
  field("THTA", {300.0f}, DiagAt{320, std::string(test::kDiagTime), 2});
  // THRM and ISAL are refused once their heights are read.
  field("HGHT", {1500.0f}, DiagAt{850});
  field("HGHT", {5600.0f}, DiagAt{500});
  // A nullptr text means that just the status is checked. The rows cover a wrong vertical
  // coordinate, a layer with one level or two equal ones, an operand that is already computed and
  // so cannot be read again at each level, and THRM or ISAL, which need a layer or a time pair of
  // their own.
  const struct {
    const char* expr;
    int iret;
    const char* errst;
  } cases[] = {
      {"QVCL(THTA@320:310%THTA,WND@320:310%THTA)", DG_BAD_VCORD, " %THTA in QVCL"},
      {"VLAV(WND@850)", DG_BAD_LAYER, nullptr},
      {"VLDF(WND@850:850)", DG_BAD_LAYER, nullptr},
      {"MDIV(WND@850)", DG_BAD_LAYER, nullptr},
      {"LTRN(THTA@850:500,WND@850)", DG_BAD_LAYER, nullptr},
      {"LTRN(THTA@850,WND@850:500)", DG_BAD_LAYER, nullptr},
      {"VLAV(VLDF(WND@850:500))", DG_COMPUTED, nullptr},
      {"MSDV(ADD(THTA@850,1),WND@850:500)", DG_COMPUTED, nullptr},
      {"QVCL(THTA@850:500,VLDF(WND@850:500))", DG_COMPUTED, nullptr},
      {"MDIV(VLDF(WND@850:500))", DG_COMPUTED, "UVLDFWNDUOBS in MDIV"},
      {"LTRN(THTA@850:500,VLDF(WND@850:500))", DG_COMPUTED, "UVLDFWNDUOBS in LTRN"},
      {"VLAV(THRM@850:500)", DG_THRM_LAYER, nullptr},
      {"VLDF(ISAL@850:500)", DG_ISAL_LAYER, nullptr},
      {"MDIV(THRM@850:500)", DG_THRM_LAYER, nullptr},
  };
  for (const auto& c : cases) {
    const DiagResult r = eval(c.expr);
    // The text is printed on a mismatch, which helps to tell rows with the same status apart.
    EXPECT_EQ(r.iret, c.iret) << c.expr << ": " << r.errst;
    if (c.errst != nullptr) {
      EXPECT_EQ(r.errst, c.errst) << c.expr;
    }
  }
}

}  // namespace
}  // namespace broma
