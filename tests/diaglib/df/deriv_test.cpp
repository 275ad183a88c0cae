/*
 * Evaluates DDX, DDY, JCBN, CORL and BETA on small latitude-longitude grids and compares them with
 * finite differences worked out here from the same field formulas. A test sets the navigation,
 * stores its fields, then evaluates expressions; spacings() has to come after an evaluation, since
 * it reads what the last request left behind. Inner points are expected to use centred differences
 * and edge points one-sided ones, scaled by map factors and divided by the grid spacing.
 */
#include <cmath>
#include <vector>

#include "common/missing.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_geom.h"
#include "diaglib/dg/dgcmn.h"
#include "support/diag_grids.h"

namespace broma {
namespace {

using test::DiagPoint;
using test::DiagResult;
using Derivatives = test::DiagTest;

constexpr float M = RMISSD;
constexpr float kA = 3.0f, kB = -2.0f;

float linear(const DiagPoint& p) { return kA * static_cast<float>(p.i) + kB * static_cast<float>(p.j); }
// Slopes 0.5 and 4 against 3 and -2 in linear() give a Jacobian of 3 * 4 - 0.5 * (-2) = 13 before
// map factors and spacings, so neither product vanishes.
float other(const DiagPoint& p) { return 0.5f * static_cast<float>(p.i) + 4.0f * static_cast<float>(p.j); }
float curved(const DiagPoint& p) { return static_cast<float>(p.i * p.i) * 0.3f + static_cast<float>(p.i * p.j); }
float wavy(const DiagPoint& p) { return std::sin(static_cast<float>(p.j)) * static_cast<float>(p.i); }

// The spacings of the grid the last request used.
std::pair<float, float> spacings() {
  int ixm = 0, iym = 0, ier = 0;
  float gddx = 0.0f, gddy = 0.0f;
  dg_qmsl(ixm, iym, gddx, gddy, ier);
  return {gddx, gddy};
}

// The tolerance scales with the wanted value, because derivatives per metre are far too small for
// a fixed one. A wanted value of zero would demand an exact match.
void expect_relative(float got, float want, const char* what, int i, int j) {
  EXPECT_NEAR(got, want, 1e-5f * std::fabs(want)) << what << " at " << i << "," << j;
}

TEST_F(Derivatives, LinearFieldsEverywhereIncludingTheEdges) {
  navigation(test::ced_nav(6, 5, -40, -20, 40, 30));
  field("F", linear);
  field("G", other);
  const DiagResult ddx = eval("DDX(F)"), ddy = eval("DDY(F)"), jcbn = eval("JCBN(F,G)");
  const DiagResult msfx = eval("MSFX"), msfy = eval("MSFY");
  ASSERT_EQ(ddx.iret, 0) << ddx.errst;
  ASSERT_EQ(ddy.iret, 0) << ddy.errst;
  ASSERT_EQ(jcbn.iret, 0) << jcbn.errst;
  const auto [gddx, gddy] = spacings();
  ASSERT_GT(gddx, 0.0f);
  for (const DiagPoint& p : points()) {
    // East-west distances shrink with the cosine of latitude, so the factor is 1 at the equator
    // and about 1.305 at 40 degrees. The north-south factor is 1, which is why DDY below has none.
    const double mx = 1.0 / std::cos(p.lat * 0.017453292519943295);
    expect_relative(ddx.at(p.i, p.j), static_cast<float>(kA * mx / gddx), "DDX", p.i, p.j);
    expect_relative(ddy.at(p.i, p.j), kB / gddy, "DDY", p.i, p.j);
    const float mx_f = msfx.at(p.i, p.j), my_f = msfy.at(p.i, p.j);
    const float want = (kA * mx_f / gddx) * (4.0f * my_f / gddy) - (0.5f * mx_f / gddx) * (kB * my_f / gddy);
    expect_relative(jcbn.at(p.i, p.j), want, "JCBN", p.i, p.j);
  }
  EXPECT_EQ(ddx.parm, "DDXF");
  EXPECT_EQ(jcbn.parm, "JCBNFG");
}

TEST_F(Derivatives, HolesSpoilTheirNeighboursNotThemselves) {
  navigation(test::ced_nav(6, 5, -40, -20, 40, 30));
  field("F", [](const DiagPoint& p) { return (p.i == 3 && p.j == 2) || (p.i == 1 && p.j == 4) ? M : linear(p); });
  const DiagResult ddx = eval("DDX(F)"), ddy = eval("DDY(F)");
  ASSERT_EQ(ddx.iret, 0);
  for (const DiagPoint& p : points()) {
    // A centred difference skips its own point, so the hole at (3,2) spoils columns 2 and 4 but
    // keeps a value itself. The hole at (1,4) lies on the edge, where the one-sided difference
    // does read the point, so columns 1 and 2 both go.
    const bool gone_x = (p.j == 2 && (p.i == 2 || p.i == 4)) || (p.j == 4 && p.i <= 2);
    EXPECT_EQ(ddx.at(p.i, p.j) == M, gone_x) << p.i << "," << p.j;
    const bool gone_y = (p.i == 3 && (p.j == 1 || p.j == 3)) || (p.i == 1 && (p.j == 3 || p.j == 5));
    EXPECT_EQ(ddy.at(p.i, p.j) == M, gone_y) << p.i << "," << p.j;
  }
}

TEST_F(Derivatives, TwoColumnsShareTheirOneSidedValue) {
  navigation(test::ced_nav(2, 3, 10, 0, 30, 10));
  field("F", curved);
  const DiagResult ddx = eval("DDX(F)"), msfx = eval("MSFX");
  ASSERT_EQ(ddx.iret, 0);
  const float gddx = spacings().first;
  for (int j = 1; j <= 3; ++j) {
    const float f1 = curved({1, j}), f2 = curved({2, j});
    // Both columns are edges and difference the same pair, with the map factor averaged over the
    // two. For j = 1 the field step is 3.2 - 1.3 = 1.9.
    const float want = (f2 - f1) * (0.5f * (msfx.at(1, j) + msfx.at(2, j))) / gddx;
    EXPECT_FLOAT_EQ(ddx.at(1, j), want) << j;
    EXPECT_FLOAT_EQ(ddx.at(2, j), want) << j;
  }
}

TEST_F(Derivatives, TheJacobianIsAntisymmetric) {
  navigation(test::ced_nav(6, 5, -40, -20, 40, 30));
  field("S", curved);
  field("T", wavy);
  const DiagResult self = eval("JCBN(S,S)"), st = eval("JCBN(S,T)"), ts = eval("JCBN(T,S)");
  ASSERT_EQ(st.iret, 0);
  for (const DiagPoint& p : points()) {
    EXPECT_NEAR(self.at(p.i, p.j), 0.0f, 1e-18f) << p.i << "," << p.j;
    EXPECT_FLOAT_EQ(st.at(p.i, p.j), -ts.at(p.i, p.j)) << p.i << "," << p.j;
  }
  // Grids of zeros would pass the antisymmetry check too, so one point must differ from zero.
  EXPECT_NE(st.at(3, 3), 0.0f);
}

TEST_F(Derivatives, NoMapFactorsLeaveTheOperandOnTheStack) {
  test::GridNav mcd = test::ced_nav(5, 4, 20, -120, 40, -90);
  mcd.proj = "MCD";
  navigation(mcd);
  field("F", linear);
  for (const char* expr : {"DDX(F)", "DDY(F)", "JCBN(F,F)"}) {
    const DiagResult r = eval(expr);
    EXPECT_EQ(r.iret, DG_NO_GEOMETRY) << expr;
    EXPECT_EQ(r.errst.substr(0, 3), "MCD") << expr;
  }
  const DiagResult r = eval("DDX(F)");
  EXPECT_EQ(r.errst, "MCD in DDX");
  // itop counts from 0, so 0 means one entry: the failed operator has not popped F.
  ASSERT_EQ(_dgstck.itop, 0);
  EXPECT_EQ(_dgstck.stack[0].str(), "F");
}

using Coriolis = test::DiagTest;

TEST_F(Coriolis, TheParameterAndItsDerivativeOnAGlobalGrid) {
  navigation(test::ced_nav(5, 181, -90, 0, 90, 4));
  const DiagResult f = eval("CORL"), beta = eval("BETA"), added = eval("ADD(BETA,0)"), my = eval("MSFY");
  ASSERT_EQ(f.iret, 0) << f.errst;
  ASSERT_EQ(beta.iret, 0) << beta.errst;
  ASSERT_EQ(added.iret, 0) << added.errst;
  EXPECT_NEAR(f.at(2, 91), 0.0f, 1e-10f);
  EXPECT_NEAR(f.at(2, 181), 1.45842e-4f, 1e-10f);
  EXPECT_NEAR(f.at(2, 1), -1.45842e-4f, 1e-10f);
  // This test stores no field F, so the bare name has to yield the Coriolis parameter.
  EXPECT_EQ(eval("F").grid, f.grid);
  const float gddy = spacings().second;
  // Rows are one degree apart with the equator at j = 91, where the wanted value is about
  // 2.289e-11.
  for (int j = 2; j < 181; ++j) {
    const double lat = (j - 91) * 0.017453292519943295;
    const float want = static_cast<float>(1.45842e-4 * std::cos(lat) / 6371200.0);
    EXPECT_NEAR(beta.at(3, j), want, 1e-3f * want) << j;
  }
  // At a pole the analytic derivative is zero, but a one-sided difference gives the slope half a
  // row inwards. The end rows are therefore held to the difference formula instead.
  const float bottom = (f.at(3, 2) - f.at(3, 1)) * (0.5f * (my.at(3, 1) + my.at(3, 2))) / gddy;
  const float top = (f.at(3, 181) - f.at(3, 180)) * (0.5f * (my.at(3, 180) + my.at(3, 181))) / gddy;
  EXPECT_FLOAT_EQ(beta.at(3, 1), bottom);
  EXPECT_FLOAT_EQ(beta.at(3, 181), top);
  EXPECT_EQ(added.grid, beta.grid);
  EXPECT_EQ(beta.parm, "BETA");
}

}  // namespace
}  // namespace broma
