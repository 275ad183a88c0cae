/*
 * Checks the derivative operators (divergence, vorticity, deformation, advection, Laplacian and
 * others) on latitude-longitude grids, where the right answer follows from spherical geometry.
 * Each test stores scalar fields and U/V pairs, evaluates expressions, and compares them with an
 * analytic value at points where the finite differences are accurate enough. Later tests cover
 * missing values, zero divisors and error statuses. Calling navigation() again inside a test
 * replaces the grid from SetUp(), so fields are stored after it.
 */
#include <cmath>
#include <string>
#include <vector>

#include "common/missing.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_geom.h"
#include "support/diag_grids.h"

namespace broma {
namespace {

using test::DiagPoint;
using test::DiagResult;

constexpr float M = RMISSD;
constexpr double kR = 6371200.0;
constexpr double kRad = 0.017453292519943295;
constexpr double kOmega2 = 1.45842e-4;

// A CED grid between 30 and 60 N, whose rows are circles of latitude, and
// winds given as the component pairs U<name>, V<name>.
class Kinematics : public test::DiagTest {
 protected:
  // 11 columns and 13 rows, 2.5 degrees apart both ways; row 7 is 45 N.
  void SetUp() override {
    DiagTest::SetUp();
    navigation(test::ced_nav(11, 13, 30, -100, 60, -75));
  }
  void wind(const std::string& name, const test::DiagFieldFn& u, const test::DiagFieldFn& v) {
    field("U" + name, u);
    field("V" + name, v);
  }
  DiagResult ok(const std::string& expr) {
    DiagResult r = eval(expr);
    EXPECT_EQ(r.iret, 0) << expr << ": " << r.errst;
    return r;
  }
  static double tan_lat(const DiagPoint& p) { return std::tan(p.lat * kRad); }
};

// The tolerance scales with want, so a want of exactly zero would demand an exact match; callers
// pass nonzero values.
void expect_relative(float got, double want, double tol, const std::string& what, const DiagPoint& p) {
  EXPECT_NEAR(got, want, tol * std::fabs(want)) << what << " at " << p.i << "," << p.j;
}

TEST_F(Kinematics, AUniformWindMeetsTheCurvatureTerms) {
  // u differs from v, so taking one map-factor grid for the other shows.
  constexpr float u = 10.0f, v = 4.0f;
  // The components are constant in the grid's own frame, but the meridians converge, so curvature
  // terms in tan(lat) / R remain. At 45 N that factor is 1.57e-7, giving DIV -6.28e-7 and VOR
  // 1.57e-6.
  wind("W", [](const DiagPoint&) { return u; }, [](const DiagPoint&) { return v; });
  const DiagResult div = ok("DIV(W)"), vor = ok("VOR(W)"), inad_u = ok("UR(INAD(W,W))"),
                   inad_v = ok("VR(INAD(W,W))");
  for (const DiagPoint& p : points()) {
    const double t = tan_lat(p);
    expect_relative(div.at(p.i, p.j), -v * t / kR, 1e-5, "DIV", p);
    expect_relative(vor.at(p.i, p.j), u * t / kR, 1e-5, "VOR", p);
    // Advecting the wind by itself leaves -u v and u * u times the same factor: about -6.28e-6 and
    // 1.57e-5 at 45 N.
    expect_relative(inad_u.at(p.i, p.j), -u * v * t / kR, 1e-5, "INAD u", p);
    expect_relative(inad_v.at(p.i, p.j), u * u * t / kR, 1e-5, "INAD v", p);
  }
  EXPECT_EQ(div.parm, "DIVW");
}

TEST_F(Kinematics, SolidBodyRotationAboutThePole) {
  constexpr float U = 20.0f;
  wind("S", [](const DiagPoint& p) { return static_cast<float>(U * std::cos(p.lat * kRad)); },
       [](const DiagPoint&) { return 0.0f; });
  const DiagResult vor = ok("VOR(S)"), avor = ok("AVOR(S)"), corl = ok("CORL"), div = ok("DIV(S)");
  for (const DiagPoint& p : points()) {
    // Exactly zero: v is 0 and u does not change along a row, so no rounding enters.
    EXPECT_EQ(div.at(p.i, p.j), 0.0f) << p.i << "," << p.j;
    EXPECT_EQ(avor.at(p.i, p.j), vor.at(p.i, p.j) + corl.at(p.i, p.j)) << p.i << "," << p.j;
    // The one-sided differences of the edge rows are first order only.
    if (p.j == 1 || p.j == ky()) continue;
    // Shear and curvature each give U sin(lat) / R. The centred difference over 2.5 degree steps
    // falls short by about 3 parts in 10000 on the shear half, within the tolerance of 1e-3.
    expect_relative(vor.at(p.i, p.j), 2.0 * U * std::sin(p.lat * kRad) / kR, 1e-3, "VOR", p);
  }
  EXPECT_NEAR(corl.at(1, 1), kOmega2 * std::sin(30 * kRad), 1e-9);
  EXPECT_EQ(avor.parm, "AVORS");
}

TEST_F(Kinematics, TheLaplacianOfABellIsTheSphericalOne) {
  // A spacing of a quarter degree, near a twentieth of the bell's width.
  navigation(test::ced_nav(101, 121, 30, -100, 60, -75));
  // The bell is centred on the grid, at 45 N and 87.5 W, with s in metres.
  constexpr double s = 500e3, lat0 = 45 * kRad, lon0 = -87.5 * kRad;
  const auto distance = [=](const DiagPoint& p) {
    const double lat = p.lat * kRad, lon = p.lon * kRad;
    const double c = std::sin(lat0) * std::sin(lat) + std::cos(lat0) * std::cos(lat) * std::cos(lon - lon0);
    // Rounding can push c just above 1 at the centre, where acos would return NaN.
    return kR * std::acos(std::min(1.0, c));
  };
  const auto bell = [=](const DiagPoint& p) {
    const double d = distance(p);
    return static_cast<float>(std::exp(-d * d / (2 * s * s)));
  };
  field("B", bell);
  // With no wind, the transport term of DIVT drops out and minus the Laplacian of B is left, which
  // the loop checks exactly.
  wind("C", [](const DiagPoint&) { return 0.0f; }, [](const DiagPoint&) { return 0.0f; });
  const DiagResult lap = ok("LAP(B)"), divt = ok("DIVT(B,C)");
  // One percent of the peak size 2 / s^2, so 8e-14. It is absolute because the Laplacian passes
  // through zero away from the centre, where a relative tolerance would shrink to nothing.
  const double tol = 0.01 * 2.0 / (s * s);
  for (const DiagPoint& p : points()) {
    EXPECT_EQ(divt.at(p.i, p.j), -lap.at(p.i, p.j)) << p.i << "," << p.j;
    // A Laplacian differentiates twice, so the one-sided differences on the edge also reach the
    // next row or column in.
    if (p.i <= 2 || p.j <= 2 || p.i >= kx() - 1 || p.j >= ky() - 1) continue;
    const double d = distance(p), f = bell(p);
    // d -> 0: (d / s^2) cot(d / R) / R -> 1 / s^2.
    const double curl = d < 1.0 ? 1.0 / (s * s) : (d / (s * s)) / std::tan(d / kR) / kR;
    // The second derivative of the bell along the great circle plus the term for circles widening
    // on a sphere. At the centre f is 1 and both parts are -1 / s^2, so the sum is -8e-12.
    const double want = f * (d * d / (s * s * s * s) - 1.0 / (s * s) - curl);
    EXPECT_NEAR(lap.at(p.i, p.j), want, tol) << p.i << "," << p.j;
  }
  EXPECT_EQ(lap.parm, "LAPB");
  EXPECT_EQ(divt.parm, "DIVTBUC");
}

TEST_F(Kinematics, AdvectionOfAFieldLinearInLongitude) {
  constexpr float a = 0.5f, u = 8.0f, v = -3.0f;
  // T depends on longitude alone, so v adds nothing to the advection; a is its slope per degree.
  field("T", [](const DiagPoint& p) { return p.i == 4 && p.j == 5 ? M : a * (p.lon + 87.5f); });
  wind("W", [](const DiagPoint&) { return u; }, [](const DiagPoint&) { return v; });
  const DiagResult adv = ok("ADV(T,W)");
  for (const DiagPoint& p : points()) {
    // The hole spoils the x derivative of its row neighbours and the y
    // derivative of its column neighbours, which stay missing after the
    // change of sign; its own centred differences do not read it.
    if ((p.j == 5 && std::abs(p.i - 4) == 1) || (p.i == 4 && std::abs(p.j - 5) == 1)) {
      EXPECT_EQ(adv.at(p.i, p.j), M) << p.i << "," << p.j;
      continue;
    }
    // Dividing by kRad turns the slope per degree into one per radian. At 45 N the gradient is
    // about 6.36e-6 per metre, and with u = 8 the advection is about -5.09e-5.
    const double east = a / kRad / (kR * std::cos(p.lat * kRad));
    expect_relative(adv.at(p.i, p.j), -u * east, 1e-5, "ADV", p);
  }
  EXPECT_EQ(adv.parm, "ADVTUW");
}

TEST_F(Kinematics, PointRules) {
  // Row 1 of 21 rows from -10 to 10 lies on the equator at row 11.
  navigation(test::ced_nav(5, 21, -10, -100, 10, -96));
  // Stretching 3 and shearing 4 on the equator, where the map factors are 1
  // and their derivative products 0.
  const float gddx = static_cast<float>(4 * kRad / 4 * kR);
  // Each step of one column adds 3 gddx to u and 4 gddx to v, so du/dx is 3 and dv/dx is 4 at the
  // equator. DEF is the root of 9 + 16, which is 5.
  wind("D", [=](const DiagPoint& p) { return 3.0f * gddx * static_cast<float>(p.i); },
       [=](const DiagPoint& p) { return 4.0f * gddx * static_cast<float>(p.i); });
  wind("Z", [](const DiagPoint&) { return 0.0f; }, [](const DiagPoint&) { return 0.0f; });
  // Only v has a hole, yet every operator in the second list must lose the point, including those
  // that return a derivative of u.
  wind("H", [](const DiagPoint&) { return 5.0f; }, [](const DiagPoint& p) { return p.i == 3 && p.j == 5 ? M : 2.0f; });
  wind("R", [](const DiagPoint& p) { return p.i == 2 && p.j == 4 ? 0.0f : 6.0f; },
       [](const DiagPoint& p) { return p.i == 2 && p.j == 4 ? 0.0f : -2.0f; });
  field("K", {273.0f});
  const DiagResult str = ok("STR(D)"), shr = ok("SHR(D)"), def = ok("DEF(D)");
  EXPECT_NEAR(str.at(3, 11), 3.0f, 1e-4f);
  EXPECT_NEAR(shr.at(3, 11), 4.0f, 1e-4f);
  EXPECT_NEAR(def.at(3, 11), 5.0f, 1e-4f);
  for (const char* expr : {"UR(GRAD(K))", "VR(GRAD(K))", "UR(DVDX(Z))", "VR(DVDX(Z))", "UR(DVDY(Z))", "VR(DVDY(Z))"}) {
    const DiagResult r = ok(expr);
    for (float x : r.grid) EXPECT_EQ(x, 0.0f) << expr;
  }
  for (const char* expr : {"DIV(H)", "VOR(H)", "SHR(H)", "STR(H)", "UR(DVDX(H))", "VR(DVDX(H))", "UR(DVDY(H))",
                           "VR(DVDY(H))"}) {
    const DiagResult r = ok(expr);
    EXPECT_EQ(r.at(3, 5), M) << expr;
    // A corner far from the hole stays valid, so a result that is missing everywhere fails.
    EXPECT_NE(r.at(1, 1), M) << expr;
  }
  const DiagResult ross = ok("ROSS(R,H)");
  // Row 11 is the equator, where f is 0 and the ratio has no value; the calm point of R at (2, 4)
  // is lost for the same kind of reason.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(ross.at(i, 11), M) << i;
  EXPECT_EQ(ross.at(2, 4), M);
  EXPECT_NE(ross.at(2, 6), M);
  EXPECT_EQ(ross.parm, "ROSSRUH");
}

TEST_F(Kinematics, FailuresComeBackFromTheStepThatFailed) {
  wind("W", [](const DiagPoint&) { return 1.0f; }, [](const DiagPoint&) { return 2.0f; });
  field("T", {1.0f});
  // In turn: a scalar where a vector is needed, a second operand left out, and a vector where a
  // scalar is needed. With no operand to name, the text of the second begins with a blank.
  const struct {
    const char* expr;
    int status;
    const char* errst;
  } cases[] = {
      {"DIV(T)", DG_UNKNOWN_VECTOR, "T in DIV"},
      {"ADV(T)", DG_STACK_EMPTY, " in ADV"},
      {"LAP(WND)", DG_NOT_SCALAR, "WND in LAP"},
  };
  for (const auto& c : cases) {
    const DiagResult r = eval(c.expr);
    EXPECT_EQ(r.iret, c.status) << c.expr;
    EXPECT_EQ(r.errst, c.errst) << c.expr;
  }
  // The same wind and scalar are stored again for this 5 by 4 grid, so the operands are present
  // and the projection is what fails.
  test::GridNav mcd = test::ced_nav(5, 4, 20, -120, 40, -90);
  mcd.proj = "MCD";
  navigation(mcd);
  wind("W", [](const DiagPoint&) { return 1.0f; }, [](const DiagPoint&) { return 2.0f; });
  field("T", {1.0f});
  for (const char* name : {"DIV", "VOR", "SHR", "STR", "DVDX", "DVDY", "AVOR", "DEF", "INAD", "ROSS"}) {
    // INAD and ROSS take two vectors; with a single one they would stop on the operand count
    // instead.
    const std::string expr = std::string(name) + (std::string(name) == "INAD" || std::string(name) == "ROSS" ? "(W,W)" : "(W)");
    const DiagResult r = eval(expr);
    EXPECT_EQ(r.iret, DG_NO_GEOMETRY) << expr;
    // The text names the operator that was requested, also for AVOR and DEF, which combine other
    // kinematic quantities.
    EXPECT_EQ(r.errst, "MCD in " + std::string(name)) << expr;
  }
  for (const char* expr : {"LAP(T)", "GRAD(T)", "ADV(T,W)", "SDIV(T,W)", "DIVT(T,W)"}) {
    const DiagResult r = eval(expr);
    EXPECT_EQ(r.iret, DG_NO_GEOMETRY) << expr;
  }
}

}  // namespace
}  // namespace broma
