#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/missing.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_reads.h"
#include "diaglib/dg/dgcmn.h"
#include "diaglib/dv/dv.h"
#include "support/diag_grids.h"

namespace broma {
namespace {

using test::DiagPoint;
using test::DiagResult;

constexpr float M = RMISSD;
constexpr double kPi = 3.14159265358979;
constexpr double kRadius = 6371200.0;
constexpr double kDeg = kPi / 180.0;

// A wind that differs from point to point, so that a swapped or misplaced
// component shows.
float wind_u(const DiagPoint& p) { return 3.0f + static_cast<float>(p.i) - 0.5f * static_cast<float>(p.j); }
float wind_v(const DiagPoint& p) { return -2.0f + 0.75f * static_cast<float>(p.i * p.j); }

class Section : public test::DiagTest {
 protected:
  // The fields of the wind, then the line as a host writes it.
  void line(float theta, float xo = M, float yo = M) {
    field("U", wind_u);
    field("V", wind_v);
    field("S", [](const DiagPoint& p) { return 10.0f * static_cast<float>(p.i) + static_cast<float>(p.j); });
    ready();
    _dgovec.ornang = theta;
    _dgorig.orgxpt = xo;
    _dgorig.orgypt = yo;
  }
  DiagResult ok(const std::string& expr) {
    DiagResult r = eval(expr);
    EXPECT_EQ(r.iret, 0) << expr << " " << r.errst;
    if (r.grid.size() != points().size()) r.grid.assign(points().size(), 0.0f);
    return r;
  }
  // Every point of expr against the rule.
  void every_point(const std::string& expr, const std::function<double(const DiagPoint&, float u, float v)>& rule,
                   float tol = 1e-4f) {
    const DiagResult r = ok(expr);
    for (const DiagPoint& p : points())
      EXPECT_NEAR(r.at(p.i, p.j), rule(p, wind_u(p), wind_v(p)), tol) << expr << " at " << p.i << "," << p.j;
  }
};

// Equal map factors everywhere on a Mercator grid: the line's own
// orientation, untilted.
TEST_F(Section, ComponentsAtRightAnglesWithEqualFactors) {
  navigation(test::mer_nav(4, 3, 30.0f, -100.0f, 34.0f, -95.0f));
  using Rule = std::function<double(const DiagPoint&, float, float)>;
  const struct {
    float theta;
    const char* expr;
    Rule rule;
  } cases[] = {
      {0.0f, "NORM(VECR(U,V))", [](const DiagPoint&, float u, float) { return u; }},
      {0.0f, "TANG(VECR(U,V))", [](const DiagPoint&, float, float v) { return -v; }},
      {static_cast<float>(kPi / 2), "NORM(VECR(U,V))", [](const DiagPoint&, float, float v) { return -v; }},
      {static_cast<float>(kPi / 2), "TANG(VECR(U,V))", [](const DiagPoint&, float u, float) { return -u; }},
      // N (cos theta, -sin theta) and T (-sin theta, -cos theta).
      {0.5f, "UR(NORMV(VECR(U,V)))",
       [](const DiagPoint&, float u, float v) {
         const double n = u * std::cos(0.5) - v * std::sin(0.5);
         return n * std::cos(0.5);
       }},
      {0.5f, "VR(TANGV(VECR(U,V)))",
       [](const DiagPoint&, float u, float v) {
         const double t = -u * std::sin(0.5) - v * std::cos(0.5);
         return -t * std::cos(0.5);
       }},
  };
  for (const auto& c : cases) {
    line(c.theta);
    every_point(c.expr, c.rule);
  }
}

TEST_F(Section, NormalAndTangentialVectorsAddBackToTheWind) {
  // CED factors differ off the equator, which tilts the unit tangent.
  for (const test::GridNav& nav : {test::mer_nav(4, 3, 30.0f, -100.0f, 34.0f, -95.0f),
                                   test::ced_nav(4, 3, 30.0f, -100.0f, 60.0f, -95.0f)}) {
    navigation(nav);
    line(1.1f);
    every_point("ADD(UR(NORMV(VECR(U,V))),UR(TANGV(VECR(U,V))))", [](const DiagPoint&, float u, float) { return u; });
    every_point("ADD(VR(NORMV(VECR(U,V))),VR(TANGV(VECR(U,V))))", [](const DiagPoint&, float, float v) { return v; });
  }
}

TEST_F(Section, TiltedByUnequalFactorsTheComponentsKeepTheSpeed) {
  navigation(test::ced_nav(4, 3, 30.0f, -100.0f, 60.0f, -95.0f));
  line(0.3f);
  const DiagResult n = ok("NORM(VECR(U,V))"), t = ok("TANG(VECR(U,V))");
  bool tilted = false;
  for (const DiagPoint& p : points()) {
    const double u = wind_u(p), v = wind_v(p), nn = n.at(p.i, p.j), tt = t.at(p.i, p.j);
    EXPECT_NEAR(nn * nn + tt * tt, u * u + v * v, 1e-3 * (u * u + v * v)) << p.i << "," << p.j;
    // Untilted, N would be u cos theta - v sin theta.
    tilted = tilted || std::fabs(nn - (u * std::cos(0.3) - v * std::sin(0.3))) > 0.05;
  }
  EXPECT_TRUE(tilted);
}

TEST_F(Section, CirculationPairsTheTangentialComponentWithTheScalar) {
  navigation(test::ced_nav(4, 3, 30.0f, -100.0f, 60.0f, -95.0f));
  line(0.8f);
  const DiagResult t = ok("TANG(VECR(U,V))"), cu = ok("UR(CIRC(VECR(U,V),S))"), cv = ok("VR(CIRC(VECR(U,V),S))");
  EXPECT_EQ(cu.grid, t.grid);
  for (const DiagPoint& p : points()) EXPECT_EQ(cv.at(p.i, p.j), 10.0f * p.i + p.j);
  EXPECT_EQ(cu.parm.rfind("UCIRC", 0), 0u) << cu.parm;
  // S as the user saved it keeps its values and its name.
  ASSERT_EQ(eval("S//KEEP").iret, 0);
  ok("VR(CIRC(VECR(U,V),KEEP))");
  const DiagResult kept = ok("KEEP");
  EXPECT_EQ(kept.at(2, 3), 23.0f);
}

// Absolute momentum on a CED grid: f times the distance from the origin
// along the origin's latitude circle, then along the meridian.
TEST_F(Section, MomentumAddsTheCoriolisParameterTimesTheDistance) {
  navigation(test::ced_nav(5, 4, 30.0f, -100.0f, 36.0f, -92.0f));
  const double dlon = 2.0 * kDeg, dlat = 2.0 * kDeg;
  const auto f = [](const DiagPoint& p) { return 1.45842e-4 * std::sin(p.lat * kDeg); };
  const auto lat_of_row = [](int j) { return (30.0 + 2.0 * (j - 1)) * kDeg; };
  line(0.0f, 2.0f, 3.0f);
  const DiagResult calm = ok("MSFC(VECR(0,0))");
  for (const DiagPoint& p : points()) {
    if (p.j == 3) {
      EXPECT_NEAR(calm.at(p.i, p.j), f(p) * kRadius * std::cos(lat_of_row(3)) * std::abs(p.i - 2) * dlon,
                  1e-4 * (1 + std::abs(p.i - 2)))
          << p.i;
    }
    if (p.i == 2) {
      EXPECT_NEAR(calm.at(p.i, p.j), f(p) * kRadius * std::abs(p.j - 3) * dlat, 1e-4 * (1 + std::abs(p.j - 3))) << p.j;
    }
  }
  EXPECT_EQ(calm.parm, "MSFC");
  EXPECT_EQ(calm.level1, 500);
  const DiagResult m = ok("MSFC(VECR(U,V))"), n = ok("NORM(VECR(U,V))");
  EXPECT_EQ(m.at(2, 3), n.at(2, 3));
  EXPECT_GT(std::fabs(m.at(5, 1) - n.at(5, 1)), 10.0f);

  // An origin off the grid: every point scales both legs by its own factors.
  line(0.0f, 8.0f, -2.0f);
  const DiagResult off = ok("MSFC(VECR(0,0))");
  for (const DiagPoint& p : points()) {
    const double dx = kRadius * dlon * (p.i - 8.0) * std::cos(p.lat * kDeg), dy = kRadius * dlat * (p.j + 2.0);
    EXPECT_NEAR(off.at(p.i, p.j), f(p) * std::hypot(dx, dy), 1e-3) << p.i << "," << p.j;
  }
}

TEST_F(Section, MissingPointsStayMissing) {
  field("HOLE", [](const DiagPoint& p) { return p.i == 2 && p.j == 2 ? M : 1.0f; });
  line(0.4f, 1.0f, 1.0f);
  for (const char* expr : {"NORM(VECR(HOLE,V))", "TANG(VECR(U,HOLE))", "UR(NORMV(VECR(HOLE,V)))",
                           "VR(TANGV(VECR(HOLE,V)))", "MSFC(VECR(U,HOLE))"}) {
    const DiagResult r = ok(expr);
    EXPECT_EQ(r.at(2, 2), M) << expr;
    EXPECT_NE(r.at(1, 2), M) << expr;
  }
}

// The line unset: the orientation before anything is popped for MSFC's
// origin; the operand stays on the stack and the result holds missing
// values.
TEST_F(Section, UnsetLineFailsBeforeTheOperandIsTaken) {
  const struct {
    float theta, xo, yo;
    void (*op)(int&);
    int iret;
    bool filled;
  } cases[] = {
      {M, 1.0f, 1.0f, dv_norm, DV_NO_ORIENTATION, true},
      {M, M, M, dv_tang, DV_NO_ORIENTATION, true},
      {M, M, M, dv_nrmv, DV_NO_ORIENTATION, true},
      {M, M, M, dv_tngv, DV_NO_ORIENTATION, true},
      {M, M, M, dv_circ, DV_NO_ORIENTATION, true},
      {0.5f, M, 1.0f, dv_msfc, DV_NO_ORIGIN, false},
      {0.5f, 1.0f, M, dv_msfc, DV_NO_ORIGIN, false},
      {M, 1.0f, 1.0f, dv_msfc, DV_NO_ORIENTATION, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.theta << " " << c.xo << " " << c.yo << " " << c.iret);
    line(c.theta, c.xo, c.yo);
    int iret = 0, u = 0, v = 0;
    dg_ssub(iret);
    dg_nxtv(u, v, iret);
    ASSERT_EQ(iret, 0);
    dg_putv(u, v, iret);
    const int level = _dggrid.isubid;
    c.op(iret);
    EXPECT_EQ(iret, c.iret);
    ASSERT_EQ(_dgstck.itop, 0);
    EXPECT_EQ(_dgstck.istack[0], u * 100 + v);
    // The slots the operator took: its levels are still open.
    int filled = 0;
    for (int s = 1; s <= _dggrid.maxdgg; ++s) {
      if (s == u || s == v || _dggrid.iusesv[static_cast<std::size_t>(s - 1)] <= level) continue;
      const grid_t& g = _dggrid.dgg[static_cast<std::size_t>(s - 1)];
      const bool all_missing = g.size > 0 && std::all_of(g.grid, g.grid + g.size, [](float x) { return x == M; });
      EXPECT_TRUE(all_missing) << "slot " << s;
      ++filled;
    }
    EXPECT_EQ(filled > 0, c.filled);
    reset_dg_state();
  }
}

TEST_F(Section, ThroughTheRequestTheStatusAndTheFunctionNamed) {
  line(M);
  const DiagResult r = eval("NORM(VECR(U,V))");
  EXPECT_EQ(r.iret, DV_NO_ORIENTATION);
  EXPECT_EQ(r.errst, " in NORM");
  line(0.5f);
  EXPECT_EQ(eval("MSFC(VECR(U,V))").iret, DV_NO_ORIGIN);
}

}  // namespace
}  // namespace broma
