/*
 * Checks the operators that work on one grid point at a time, together with the rules around them:
 * missing values, operand order, result names, levels and times, error codes, and what a failed
 * request leaves behind. A test stores fields, evaluates an expression given as text, and compares
 * the returned grid and header. ValuesAndDomains packs many input pairs into one evaluation by
 * giving each its own grid point. Tests that set no navigation run on a default grid of 4 by 3
 * points.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/missing.h"
#include "diaglib/dg/dg.h"
#include "support/diag_grids.h"

namespace broma {
namespace {

using test::DiagAt;
using test::DiagResult;
using Contract = test::DiagTest;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float M = RMISSD;

TEST_F(Contract, MissingIsATwentiethAroundMinus9999AndNeverANaN) {
  // Twelve values fill the default grid. Those 0.05 away from -9999 must count as missing, while
  // those 0.15 away are ordinary numbers.
  const std::vector<float> a = {-9999.05f, -9998.95f, -9999.15f, -9998.85f, kNaN, 1.0f,
                                -9999.0f,  0.0f,      0.0f,      0.0f,      0.0f, 0.0f};
  field("A", a);
  field("ZERO", {0.0f});
  // Near-missing inputs come back as exactly M, not as the value stored. Adding zero leaves
  // -9999.15 and -9998.85 as they were, and the vector holds no NaN because a NaN would make the
  // comparison fail.
  const std::vector<float> sum = {M, M, -9999.15f, -9998.85f, M, 1.0f, M, 0, 0, 0, 0, 0};
  EXPECT_EQ(eval("ADD(A,ZERO)").grid, sum);
  EXPECT_EQ(eval("ADD(ZERO,A)").grid, sum);
  // A NaN is never missing to the test, but the grid file reads a stored
  // NaN as its missing value, so it reaches the operator as -9999.
  EXPECT_FALSE(ermiss(kNaN));
  const DiagResult r = eval("ATN2(A,ZERO)");
  EXPECT_EQ(r.grid[0], M);
  EXPECT_EQ(r.grid[1], M);
  // A large negative A over a zero second operand gives minus a quarter turn, which shows that
  // -9999.15 was really computed with.
  EXPECT_EQ(r.grid[2], -1.5707964f);
  EXPECT_EQ(r.grid[3], -1.5707964f);
  EXPECT_EQ(r.grid[4], M);
  EXPECT_EQ(r.parm, "ATANAZERO");
}

TEST_F(Contract, OperandsNamesLevelsAndFailures) {
  field("TMPC", [](const test::DiagPoint& p) { return static_cast<float>(p.i + 10 * p.j); }, DiagAt{500});
  field("TMPC", {-5.0f}, DiagAt{700});
  field("TMPC", {1.0f}, DiagAt{700, "230101/1200"});

  DiagResult r = eval("SUB(TMPC@500,TMPC@700)");
  ASSERT_EQ(r.iret, 0);
  // The level 500 field holds 2 + 10 * 3 = 32 at this point and the level 700 field holds -5, so
  // the result is 37.
  EXPECT_EQ(r.at(2, 3), 32.0f + 5.0f);  // A - B, not B - A
  EXPECT_EQ(r.parm, "SUBTMPC");
  EXPECT_EQ(r.level1, 500);
  EXPECT_EQ(r.level2, 700);
  EXPECT_EQ(r.time1, "230101/0000");
  EXPECT_EQ(r.time2, "");
  EXPECT_EQ(r.igx, 4);
  EXPECT_EQ(r.igy, 3);

  r = eval("ABS(SUB(TMPC@700,TMPC@500))");
  // The inner difference is -5 - 11 = -16 here. The levels below follow operand order, 700 first.
  EXPECT_EQ(r.at(1, 1), 16.0f);
  EXPECT_EQ(r.parm, "ABSSUBTMPC");
  EXPECT_EQ(r.level1, 700);
  EXPECT_EQ(r.level2, 500);

  r = eval("SUB(TMPC@700,TMPC^230101/1200@700)");
  EXPECT_EQ(r.grid[0], -6.0f);
  EXPECT_EQ(r.time1, "230101/0000");
  EXPECT_EQ(r.time2, "230101/1200");
  // Both operands are at 700, so the second level stays unused at -1, while the differing times
  // are both kept.
  EXPECT_EQ(r.level2, -1);

  // The error text names the operand at fault and the operator. ADD(TMPC) runs out of operands, so
  // nothing stands before " in ADD".
  const struct {
    const char* expr;
    int iret;
    const char* errst;
  } failures[] = {
      {"ADD(TMPC)", DG_STACK_EMPTY, " in ADD"},
      {"ADD(TMPC,TMPC,TMPC)", DG_LEFT_OVER, ""},
      {"ADDX(TMPC)", DG_UNKNOWN_FUNCTION, "ADDX"},
      {"ADD(WND,TMPC)", DG_NOT_SCALAR, "WND in ADD"},
      {"SQRT(WND)", DG_NOT_SCALAR, "WND in SQRT"},
  };
  for (const auto& c : failures) {
    r = eval(c.expr);
    EXPECT_EQ(r.iret, c.iret) << c.expr;
    EXPECT_EQ(r.errst, c.errst) << c.expr;
  }
}

TEST_F(Contract, AFailedOperatorLeavesNothingToTheNextRequest) {
  field("TMPC", {4.0f});
  // The //KEEP suffix saves the result under that name, so later requests can use it as an
  // operand.
  ASSERT_EQ(eval("TMPC//KEEP").iret, 0);
  // The inner ADD fails with two levels of operators open.
  EXPECT_EQ(eval("SQRT(QUO(KEEP,ADD(TMPC)))").iret, DG_STACK_EMPTY);
  // After the failure, a slot may hold a grid only if it is flagged as saved; a leftover from the
  // half-finished expression would show up here. Slot numbers start at 1, the arrays at 0.
  for (int num = 1; num <= kDgMaxGrids; ++num) {
    const bool saved = _dggrid.savflg[num - 1] != 0;
    EXPECT_EQ(_dggrid.dgg[num - 1].grid != nullptr, saved) << num;
  }
  const DiagResult r = eval("SQRT(KEEP)");
  EXPECT_EQ(r.iret, 0);
  EXPECT_EQ(r.grid[0], 2.0f);
  EXPECT_EQ(_dggrid.isubid, 0);
  for (int num = 1; num <= kDgMaxGrids; ++num) {
    if (_dggrid.savflg[num - 1] == 0) {
      EXPECT_EQ(_dggrid.dgg[num - 1].grid, nullptr) << num;
    }
  }
}

using Pointwise = test::DiagTest;

// Functions of A alone ignore b, which their cases set to 0.
struct Case {
  float a, b, expect;
};

// Every case of a function is a point of the fields A and B.
struct Function {
  const char* expr;
  std::vector<Case> cases;
};

// Marks the tangent the single fold does not bring to the pole: the
// library's very large value.
constexpr float kLarge = std::numeric_limits<float>::infinity();

TEST_F(Pointwise, ValuesAndDomains) {
  // Sixteen points bound the number of cases a function may have, since case k is written straight
  // into element k of the operand vectors.
  navigation(test::ced_nav(4, 4, 30.0f, -100.0f, 33.0f, -97.0f));
  const float quarter = 1.5707964f;
  // TAN is expected to fold its argument by one turn at most. A quarter plus one turn lands on the
  // pole and is missing; a quarter plus two turns stays one turn above it and yields a huge
  // number. Negative angles gain a turn, so -0.5 is computed as about 5.783.
  const float turn = 6.2831853f;
  // Results beyond the float range become missing: 3e38 - (-3e38) does, and so does AVG of 3e38
  // twice, whose sum overflows before halving. QUO refuses a divisor of 5e-7 but accepts 2e-6.
  // EXPI rounds its exponent to the nearest integer, halves away from zero: 2.5 becomes 3 and
  // gives 8, -2.5 becomes -3 and gives 0.125.
  const std::vector<Function> functions = {
      {"ADD(A,B)", {{-9999.0f, 9999.0f, M}, {1.5f, 2.25f, 3.75f}}},
      {"SUB(A,B)", {{5.0f, 3.0f, 2.0f}, {3e38f, -3e38f, M}}},
      {"MUL(A,B)", {{1e30f, 1e30f, M}, {-2.0f, 4.5f, -9.0f}}},
      {"QUO(A,B)", {{1.0f, 5e-7f, M}, {1.0f, -5e-7f, M}, {1.0f, 2e-6f, 1.0f / 2e-6f}, {6.0f, 3.0f, 2.0f},
                    {3e38f, 0.5f, M}}},
      {"AVG(A,B)", {{1.0f, 2.0f, 1.5f}, {3e38f, 3e38f, M}}},
      {"ABS(A)", {{-3.0f, 0, 3.0f}, {kNaN, 0, M}}},
      {"SQRT(A)", {{0.0f, 0, 0.0f}, {-0.0001f, 0, M}, {4.0f, 0, 2.0f}}},
      {"EXP(A,B)", {{-8.0f, 3.0f, M}, {2.0f, 3.0f, 8.0f}, {4.0f, 0.5f, 2.0f}, {0.0f, -1.0f, M}, {10.0f, 50.0f, M}}},
      {"EXPI(A,B)", {{-8.0f, 3.0f, -512.0f}, {2.0f, 2.5f, 8.0f}, {2.0f, -2.5f, 0.125f}, {0.0f, -2.0f, M},
                     {1.0f, 3e9f, M}, {-2.0f, 2.4999f, 4.0f}}},
      {"LN(A)", {{0.0f, 0, M}, {-1.0f, 0, M}, {1.0f, 0, 0.0f}, {2.7182817f, 0, static_cast<float>(std::log(2.7182817))}}},
      {"LOG(A)", {{0.0f, 0, M}, {1000.0f, 0, 3.0f}}},
      {"SIN(A)", {{0.5f, 0, static_cast<float>(std::sin(0.5))}}},
      {"COS(A)", {{0.5f, 0, static_cast<float>(std::cos(0.5))}}},
      {"TAN(A)",
       {{quarter, 0, M},
        {quarter + turn, 0, M},
        {-quarter, 0, M},
        {quarter + 2.0f * turn, 0, kLarge},
        {0.5f, 0, static_cast<float>(std::tan(0.5))},
        {-0.5f, 0, static_cast<float>(std::tan(static_cast<double>(static_cast<float>(-0.5 + 6.2831853))))},
        {-10005.2831853f, 0, M}}},  // folded onto the missing value
      {"ASIN(A)", {{1.0f, 0, quarter}, {-1.0f, 0, -quarter}, {1.0001f, 0, M}, {-1.0001f, 0, M}}},
      {"ACOS(A)", {{1.0f, 0, 0.0f}, {-1.0f, 0, 3.1415927f}, {1.0001f, 0, M}}},
      {"ATAN(A)", {{1.0f, 0, 0.7853982f}, {-1e30f, 0, -quarter}}},
      {"ATN2(A,B)", {{0.0f, 0.0f, quarter}, {-1.0f, 1e-7f, -quarter}, {1.0f, -1.0f, 2.3561945f}, {0.0f, -1.0f, 3.1415927f}}},
      {"NINT(A)", {{2.5f, 0, 3.0f}, {-2.5f, 0, -3.0f}, {2.4999f, 0, 2.0f}, {-2.4999f, 0, -2.0f},
                   {0.49999997f, 0, 0.0f}, {3e9f, 0, 3e9f}, {-3e9f, 0, -3e9f}}},
      {"INT(A)", {{2.9f, 0, 2.0f}, {-2.9f, 0, -2.0f}, {3e9f, 0, 3e9f}}},
      {"KNTS(A)", {{10.0f, 0, 19.425f}, {M, 0, M}}},
  };
  for (const Function& f : functions) {
    // Points beyond the listed cases hold 1, which lies in the domain of all the functions; their
    // results are not checked.
    std::vector<float> a(16, 1.0f), b(16, 1.0f);
    for (std::size_t k = 0; k < f.cases.size(); ++k) {
      a[k] = f.cases[k].a;
      b[k] = f.cases[k].b;
    }
    field("A", a);
    field("B", b);
    const DiagResult r = eval(f.expr);
    ASSERT_EQ(r.iret, 0) << f.expr << " " << r.errst;
    for (std::size_t k = 0; k < f.cases.size(); ++k) {
      const Case& c = f.cases[k];
      // kLarge is only a marker. The result itself must be finite and merely large, as its exact
      // size hangs on rounding next to the pole.
      if (c.expect == kLarge) {
        EXPECT_TRUE(std::isfinite(r.grid[k]) && std::fabs(r.grid[k]) > 1e6f) << f.expr << " " << r.grid[k];
      } else {
        EXPECT_EQ(r.grid[k], c.expect) << f.expr << " of " << c.a << ", " << c.b;
      }
    }
  }
}

TEST_F(Pointwise, NamesAndHeaders) {
  field("SPED", {10.0f}, DiagAt{700});
  field("A", {1.0f});
  field("B", {2.0f}, DiagAt{500, "230101/1200"});
  // The name prefix is not always the function's own: ATN2 yields ATAN and EXPI yields EXI. A
  // second level or time is filled only where it differs from the first.
  const struct {
    const char* expr;
    const char* parm;
    int level1, level2;
    const char* time2;
  } cases[] = {
      {"KNTS(SPED@700)", "KNTSPED", 700, -1, ""},
      {"SQRT(SPED@700)", "SQRTSPED", 700, -1, ""},
      {"ATN2(A,B^230101/1200)", "ATANAB", 500, -1, "230101/1200"},
      {"EXPI(A,SPED@700)", "EXIASPED", 500, 700, ""},
      {"AVG(SPED@700,A)", "AVGSPEDA", 700, 500, ""},
  };
  for (const auto& c : cases) {
    const DiagResult r = eval(c.expr);
    ASSERT_EQ(r.iret, 0) << c.expr;
    EXPECT_EQ(r.parm, c.parm) << c.expr;
    EXPECT_EQ(r.level1, c.level1) << c.expr;
    EXPECT_EQ(r.level2, c.level2) << c.expr;
    EXPECT_EQ(r.time1, "230101/0000") << c.expr;
    EXPECT_EQ(r.time2, c.time2) << c.expr;
    EXPECT_EQ(r.ivcord, 1) << c.expr;
  }
}

TEST_F(Pointwise, ANarrowedSubsetRange) {
  field("SPED", {10.0f});
  // The range counts from 1 and includes both ends, so points 3 to 5 are elements 2 to 4 below.
  subset(3, 5);
  // KNTS converts the whole grid; the others leave the points outside.
  const DiagResult knts = eval("KNTS(SPED)");
  EXPECT_EQ(knts.grid, std::vector<float>(12, 19.425f));
  const DiagResult sum = eval("ADD(SPED,SPED)");
  for (std::size_t k = 0; k < sum.grid.size(); ++k) {
    if (k >= 2 && k <= 4) {
      EXPECT_EQ(sum.grid[k], 20.0f) << k;
    } else {
      // No particular value is promised outside the range, only that the sum was not written
      // there.
      EXPECT_NE(sum.grid[k], 20.0f) << k;
    }
  }
}

}  // namespace
}  // namespace broma
