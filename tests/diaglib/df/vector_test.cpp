/*
 * Evaluates vector operators from expression strings and reads the results back as components,
 * directions, magnitudes or products. The first tests compare values, point by point, with tables
 * or an analytic field. The later ones look at the shared grid store instead: how far its cursor
 * moves during a request, and whether grids saved under a name survive operators that reuse their
 * operands.
 */
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "common/missing.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_reads.h"
#include "diaglib/dg/dgcmn.h"
#include "support/diag_grids.h"

namespace broma {
namespace {

using test::DiagPoint;
using test::DiagResult;

constexpr float M = RMISSD;

// Vectors on a CED grid, whose north is its own: the north-relative
// forms equal the grid-relative ones (the turned frames of other
// projections are the rotation's own tests).
class Vectors : public test::DiagTest {
 protected:
  float first(const std::string& expr) {
    const DiagResult r = eval(expr);
    EXPECT_EQ(r.iret, 0) << expr << " " << r.errst;
    return r.grid.empty() ? 0.0f : r.grid.front();
  }
};

TEST_F(Vectors, PointRulesOfEveryOperator) {
  field("HOLE", {M});
  // Directions are those the vector comes from, so (1,0) gives 270. North is 360, which leaves 0
  // for a vector of no length. DSUB wraps its difference: 350 - 10 = 340 becomes -20, and 10 - 190
  // = -180 is given as 180. KNTV treats the components separately, so a hole in one leaves the
  // other usable, while KCRS loses both.
  const struct {
    const char* expr;
    float value;
  } cases[] = {
      {"DIRR(VECR(0,0))", 0},           {"DIRR(VECR(0,-1))", 360},         {"DIRR(VECR(1,0))", 270},
      {"DIRN(VECN(0,0))", 0},           {"DIRN(VECN(-1,-1))", 45},         {"DIRN(VECN(1,0))", 270},
      {"DIRN(VESD(5,135))", 135},       {"DSUB(VESD(1,350),VESD(1,10))", -20}, {"DSUB(VESD(1,10),VESD(1,350))", 20},
      {"DSUB(VESD(1,10),VESD(1,190))", 180}, {"DSUB(VECR(0,0),VESD(1,90))", -90},
      {"UR(KNTV(VECR(10,HOLE)))", 19.425f}, {"VR(KNTV(VECR(10,HOLE)))", M},    {"VR(KNTV(VECR(HOLE,10)))", 19.425f},
      {"UR(ROT(90,VECR(1,0)))", 0},     {"VR(ROT(90,VECR(1,0)))", -1},     {"UR(ROT(0,VECR(1,2)))", 1},
      {"VR(ROT(0,VECR(1,2)))", 2},      {"UR(KCRS(VECR(1,2)))", -2},       {"VR(KCRS(VECR(1,2)))", 1},
      {"UR(KCRS(VECR(HOLE,2)))", M},    {"VR(KCRS(VECR(HOLE,2)))", M},     {"DOT(VECR(1,2),VECR(3,4))", 11},
      {"CROS(VECR(1,2),VECR(3,4))", -2}, {"DOT(VECR(1,HOLE),VECR(3,4))", M}, {"UN(VECN(3,4))", 3},
      {"VN(VECN(3,4))", 4},             {"MAG(VECN(3,4))", 5},             {"UN(VECR(1,0))", 1},
      {"VN(VECR(1,0))", 0},
  };
  for (const auto& c : cases) {
    const float got = first(c.expr);
    // A missing result must match the marker exactly; a tolerance is for computed values only.
    if (c.value == M)
      EXPECT_EQ(got, M) << c.expr;
    else
      EXPECT_NEAR(got, c.value, 1e-4f) << c.expr;
  }
}

TEST_F(Vectors, AnalyticDeformationAboutTheCentre) {
  navigation(test::ced_nav(5, 4, 30, -100, 36, -90));
  // One missing angle at the first point must blank both components there and nowhere else.
  field("S", [](const DiagPoint& p) { return p.i == 1 && p.j == 1 ? M : 0.0f; });
  field("T", {45.0f});
  const DiagResult u0 = eval("UR(WNAN(S))"), v0 = eval("VR(WNAN(S))"), u45 = eval("UR(WNAN(T))"),
                   v45 = eval("VR(WNAN(T))");
  ASSERT_EQ(u0.iret, 0) << u0.errst;
  // Reference point column 3, row 3; spacings in km toward column 4, row 4.
  const auto& pts = points();
  // Points run along a row first and i and j start at 1, so (4, 3) is index 2 * 5 + 3 = 13.
  const auto pt = [&](int i, int j) { return pts.at(static_cast<std::size_t>((j - 1) * 5 + i - 1)); };
  const double delx = (pt(4, 3).lon - pt(3, 3).lon) * 111.0 * std::cos(pt(3, 3).lat * 0.017453292519943295);
  const double dely = (pt(3, 4).lat - pt(3, 3).lat) * 111.0;
  for (const DiagPoint& p : pts) {
    // Distances are measured from the middle of the grid, which is column 3 of five but row 2.5 of
    // four. Rows are 222 apart, so row 2 has y = -111 and, for angle 0, v = 22.2.
    const float x = static_cast<float>((p.i - 3.0) * delx), y = static_cast<float>((p.j - 2.5) * dely);
    if (p.i == 1 && p.j == 1) {
      EXPECT_EQ(u0.at(1, 1), M);
      EXPECT_EQ(v0.at(1, 1), M);
      continue;
    }
    EXPECT_NEAR(u0.at(p.i, p.j), 0.2f * x, 1e-2f) << p.i << "," << p.j;
    EXPECT_NEAR(v0.at(p.i, p.j), -0.2f * y, 1e-2f) << p.i << "," << p.j;
    EXPECT_NEAR(u45.at(p.i, p.j), 0.2f * y, 1e-2f) << p.i << "," << p.j;
    EXPECT_NEAR(v45.at(p.i, p.j), 0.2f * x, 1e-2f) << p.i << "," << p.j;
  }
  EXPECT_EQ(u0.parm, "UWAS");
}

TEST_F(Vectors, RenamingOperatorsTakeNoSlot) {
  field("A", {1.0f});
  field("B", {2.0f});
  // Slots taken by a request, counted on the store's cursor.
  const auto taken = [&](const char* expr) {
    const int before = _dggrid.idglst;
    EXPECT_EQ(eval(expr).iret, 0) << expr;
    // The cursor wraps round the store, so the difference can be negative: from kDgMaxGrids - 1 to
    // 1 counts as 2. The count holds only for requests taking fewer than kDgMaxGrids slots.
    return (_dggrid.idglst - before + kDgMaxGrids) % kDgMaxGrids;
  };
  const int operands = taken("UR(VECR(A,B))");
  EXPECT_EQ(operands, taken("VR(VECR(A,B))"));
  // ABS needs a grid for its result, which costs one slot more than the renaming UR inside it.
  EXPECT_EQ(taken("ABS(UR(VECR(A,B)))"), operands + 1);
  EXPECT_EQ(eval("UR(VECR(A,B))").parm, "UVECAB");
}

// A grid the user saved keeps its values and its name through every
// operator that writes into or renames its operands.
TEST_F(Vectors, SavedOperandsAreCopiedNotOverwritten) {
  field("A", {3.0f});
  field("B", {4.0f});
  const struct {
    const char* expr;
    float value;
  } cases[] = {
      {"UR(VECN(SA,SB))", 3.0f},
      {"UR(VESD(SA,SB))", 0},
      {"MAG(VECR(SA,SB))", 5},
      {"UR(PAIR)", 3},
      {"VR(PAIR)", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expr);
    // The grids are saved afresh for each case, so damage done by one expression cannot carry into
    // the next. PAIR is then found through its components UPAIR and VPAIR.
    ASSERT_EQ(eval("A//SA").iret, 0);
    ASSERT_EQ(eval("B//SB").iret, 0);
    ASSERT_EQ(eval("A//UPAIR").iret, 0);
    ASSERT_EQ(eval("B//VPAIR").iret, 0);
    const DiagResult r = eval(c.expr);
    ASSERT_EQ(r.iret, 0) << r.errst;
    // A 0 in the table means the result is not compared; such a case checks only that the saved
    // grids survive.
    if (c.value != 0) {
      EXPECT_NEAR(r.grid.front(), c.value, 1e-4f);
    }
    for (const auto& [name, value] : {std::pair{"SA", 3.0f}, {"SB", 4.0f}, {"UPAIR", 3.0f}, {"VPAIR", 4.0f}}) {
      const DiagResult kept = eval(name);
      ASSERT_EQ(kept.iret, 0) << name << " " << kept.errst;
      EXPECT_EQ(kept.grid.front(), value) << name;
    }
  }
}

}  // namespace
}  // namespace broma
