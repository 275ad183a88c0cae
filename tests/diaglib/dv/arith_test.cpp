/*
 * Evaluates diagnostic expressions on vectors and checks the arithmetic, the handling of missing
 * data, the names given to results and the error codes. Constant operands are written inline with
 * VECR, while stored fields supply holes and values that vary over the grid. UR or VR around an
 * expression picks one component, so each check reads a single scalar grid. Fields have to be
 * stored before the eval that reads them.
 */
#include <cmath>
#include <string>
#include <vector>

#include "common/missing.h"
#include "diaglib/dg/dg.h"
#include "support/diag_grids.h"

namespace broma {
namespace {

using test::DiagPoint;
using test::DiagResult;

constexpr float M = RMISSD;

using VectorArithmetic = test::DiagTest;

TEST_F(VectorArithmetic, PointRules) {
  field("HOLE", {M});
  const struct {
    const char* expr;
    // Expected component, or M where it must be missing. For VASV of (1,2) along (3,4) the factor
    // is (3 + 8) / 25 = 0.44, which gives 0.44 * 3 = 1.32 and 0.44 * 4 = 1.76.
    float value;
  } cases[] = {
      // One component missing leaves the other.
      {"UR(VADD(VECR(HOLE,1),VECR(2,3)))", M},   {"VR(VADD(VECR(HOLE,1),VECR(2,3)))", 4},
      {"UR(VSUB(VECR(5,1),VECR(2,3)))", 3},      {"VR(VSUB(VECR(5,1),VECR(2,3)))", -2},
      {"UR(VMUL(VECR(5,1),VECR(2,3)))", 10},     {"VR(VMUL(VECR(5,HOLE),VECR(2,3)))", M},
      {"UR(SMUL(2,VECR(1,HOLE)))", 2},           {"VR(SMUL(2,VECR(1,HOLE)))", M},
      // Division by zero, and V divided by S.
      {"UR(VQUO(VECR(6,8),VECR(0,2)))", M},      {"VR(VQUO(VECR(6,8),VECR(0,2)))", 4},
      {"UR(SQUO(2,VECR(6,8)))", 3},              {"VR(SQUO(2,VECR(6,8)))", 4},
      {"UR(SQUO(0,VECR(6,8)))", M},              {"VR(SQUO(0,VECR(6,8)))", M},
      // The component along V2; V along itself; a calm V2.
      {"UR(VASV(VECR(1,2),VECR(3,4)))", 1.32f},  {"VR(VASV(VECR(1,2),VECR(3,4)))", 1.76f},
      {"UR(VASV(VECR(6,-8),VECR(6,-8)))", 6},    {"VR(VASV(VECR(6,-8),VECR(6,-8)))", -8},
      {"UR(VASV(VECR(1,2),VECR(0,0)))", M},      {"VR(VASV(VECR(1,2),VECR(0,0)))", M},
      {"UR(VASV(VECR(1,HOLE),VECR(3,4)))", M},
      // Speed 5 against its bounds, either way round, both excluded.
      {"UR(VGE(VECR(3,4),5))", 3},               {"VR(VGE(VECR(3,4),5))", 4},
      {"UR(VGT(VECR(3,4),5))", M},               {"UR(VLE(VECR(3,4),5))", 3},
      {"UR(VLT(VECR(3,4),5))", M},               {"UR(VLT(VECR(3,4),6))", 3},
      {"UR(VGT(VECR(3,4),HOLE))", M},            {"UR(VGE(VECR(3,HOLE),0))", M},
      {"UR(VBTW(VECR(3,4),4,6))", 3},            {"VR(VBTW(VECR(3,4),6,4))", 4},
      {"UR(VBTW(VECR(3,4),5,6))", M},            {"UR(VBTW(VECR(3,4),6,5))", M},
      {"UR(VBTW(VECR(3,4),6,7))", M},            {"UR(VBTW(VECR(3,4),4,HOLE))", M},
      // A component kept where S is present, whatever the other does.
      {"VR(VMSK(VECR(HOLE,3),1))", 3},           {"UR(VMSK(VECR(HOLE,3),1))", M},
      {"UR(VMSK(VECR(2,3),HOLE))", M},
  };
  for (const auto& c : cases) {
    const DiagResult r = eval(c.expr);
    // Stops the test on a failed evaluation, since front() on an empty grid is undefined.
    ASSERT_EQ(r.iret, 0) << c.expr << " " << r.errst;
    if (c.value == M)
      EXPECT_EQ(r.grid.front(), M) << c.expr;
    else
      EXPECT_NEAR(r.grid.front(), c.value, 1e-5f) << c.expr;
  }
}

TEST_F(VectorArithmetic, AreaMeansAndNames) {
  // UW and VW together form the vector W used below. Column 2 is missing in U only, so the two
  // components have different holes.
  field("UW", [](const DiagPoint& p) { return p.i == 2 ? M : static_cast<float>(p.i + p.j); });
  field("VW", {7.0f});
  field("K", {1.0f});
  const DiagResult u = eval("UR(VAVS(W))"), v = eval("VR(VAVS(W))");
  ASSERT_EQ(u.iret, 0) << u.errst;
  // Columns 1, 3 and 4 of rows 1 to 3: (i + j) averages 8/3 + 2.
  for (const DiagPoint& p : points()) {
    if (p.i == 2)
      EXPECT_EQ(u.at(p.i, p.j), M);
    else
      EXPECT_NEAR(u.at(p.i, p.j), 8.0f / 3.0f + 2.0f, 1e-5f);
    // V has no hole, so its mean also stands in column 2, where U is missing.
    EXPECT_EQ(v.at(p.i, p.j), 7.0f);
  }
  EXPECT_EQ(u.parm, "UAVSW");
  // The mask K precedes the component name UW in the result, although it is the second operand.
  EXPECT_EQ(eval("UR(VMSK(W,K))").parm, "USMSKKUW");
  EXPECT_EQ(eval("UR(VADD(W,W))").parm, "UVADDWUW");
}

TEST_F(VectorArithmetic, AScalarWhereAVectorIsWanted) {
  field("T", {1.0f});
  // T is stored as a scalar, with no UT and VT to make a vector of it. The error text names both
  // the operand and the function.
  const DiagResult r = eval("VADD(VECR(1,2),T)");
  EXPECT_EQ(r.iret, DG_UNKNOWN_VECTOR);
  EXPECT_EQ(r.errst, "T in VADD");
  // The reverse mistake, a vector as the first operand of SMUL, has its own code.
  const DiagResult s = eval("SMUL(VECR(1,2),VECR(1,2))");
  EXPECT_EQ(s.iret, DG_NOT_SCALAR);
}

}  // namespace
}  // namespace broma
