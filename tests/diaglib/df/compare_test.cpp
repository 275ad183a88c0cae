/*
 * Checks the comparison, selection and logical functions at the values where their answer changes.
 * Expressions of literals and a missing field go through eval(), and the result grid or status is
 * compared with a fixed answer. The last test also calls the three logical routines directly, to
 * reach an argument count of 0.
 */
#include <string>
#include <vector>

#include "common/missing.h"
#include "diaglib/df/df.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dgcmn.h"
#include "support/diag_grids.h"

namespace broma {
namespace {

using test::DiagResult;
using Compare = test::DiagTest;

constexpr float M = RMISSD;

TEST_F(Compare, EveryFunctionAtThePointsThatDecideIt) {
  field("HOLE", {M});
  // Logical arguments count as true when above 0, so -1 is false. A missing argument makes the
  // result missing even if another already decides it, as in AND(0,HOLE); BOOL and MISS are the
  // exceptions. SBTW takes its bounds in either order and excludes both.
  const struct {
    const char* expr;
    float value;
  } cases[] = {
      {"GT(5,5)", 0},          {"GE(5,5)", 1},          {"LT(4,5)", 1},         {"LE(5,5)", 1},
      {"LE(6,5)", 0},          {"SGT(5,5)", M},         {"SGE(5,5)", 5},        {"SLT(4,5)", 4},
      {"SLE(6,5)", M},         {"EQ(10.0,10.4,0.5)", 1}, {"EQ(10.0,10.6,0.5)", 0}, {"NE(10.0,10.4,0.5)", 0},
      {"NE(10.0,10.6,0.5)", 1}, {"EQ(10.4,10.4,0)", 1},  {"EQ(10.0,10.4,0)", 0},  {"NE(10.0,10.4,0)", 1},
      {"GTLT(3,1,5)", 1},      {"GTLT(5,1,5)", 0},      {"GTLE(5,1,5)", 1},     {"GELT(1,1,5)", 1},
      {"GELE(1,1,5)", 1},      {"GELE(6,1,5)", 0},      {"SBTW(3,5,1)", 3},     {"SBTW(3,1,5)", 3},
      {"SBTW(5,5,1)", M},      {"SMAX(3,7)", 7},        {"SMIN(3,7)", 3},       {"SMAX(HOLE,7)", M},
      {"BOOL(HOLE)", 0},       {"BOOL(0)", 1},          {"NOT(0.0000005)", 1},  {"NOT(0.000002)", 0},
      {"NOT(HOLE)", M},        {"MISS(HOLE,0)", 0},     {"MISS(HOLE,HOLE)", M}, {"MISS(2,HOLE)", 2},
      {"GT(HOLE,1)", M},       {"EQ(1,1,HOLE)", M},     {"SBTW(3,HOLE,5)", M},
      {"AND(0.5,2,-1)", 0},    {"OR(0.5,2,-1)", 1},     {"EOR(0.5,2,-1)", 0},   {"EOR(0.5,0,-1)", 1},
      {"AND(0.5,2,HOLE)", M},  {"OR(0.5,2,HOLE)", M},   {"EOR(HOLE,2,-1)", M},  {"AND(0,HOLE)", M},
      {"AND(0.5)", 1},         {"AND(0)", 0},           {"AND(-1)", 0},         {"AND(0.5,2)", 1},
  };
  for (const auto& c : cases) {
    const DiagResult r = eval(c.expr);
    ASSERT_EQ(r.iret, 0) << c.expr << " " << r.errst;
    EXPECT_EQ(r.grid.front(), c.value) << c.expr;
    EXPECT_EQ(r.grid.back(), c.value) << c.expr;
  }
}

TEST_F(Compare, MaskKeepsTheFieldWhereTheSelectionIsPresent) {
  field("TMPC", [](const test::DiagPoint& p) { return static_cast<float>(p.i + 10 * p.j); });
  const DiagResult r = eval("MASK(TMPC,SGT(TMPC,22))");
  ASSERT_EQ(r.iret, 0);
  for (int j = 1; j <= ky(); ++j)
    for (int i = 1; i <= kx(); ++i) {
      const float t = static_cast<float>(i + 10 * j);
      // The limit itself is dropped: 22 at (2,2) becomes missing, while 23 at (3,2) is kept.
      EXPECT_EQ(r.at(i, j), t > 22 ? t : M) << i << "," << j;
    }
  // The name ends at 12 characters, so only SGTT is left of the inner function's name.
  EXPECT_EQ(r.parm, "MASKTMPCSGTT");
}

TEST_F(Compare, TheLogicalFunctionsAreNamedAfterTheirLastArgument) {
  field("TMPC", {1.0f});
  field("DWPC", {-1.0f});
  field("SPED", {0.0f});
  DiagResult r = eval("OR(TMPC,DWPC,SPED)");
  ASSERT_EQ(r.iret, 0);
  EXPECT_EQ(r.parm, "ORSPED");
  EXPECT_EQ(r.grid.front(), 1.0f);
  r = eval("GT(TMPC,DWPC)");
  EXPECT_EQ(r.parm, "GTTMPCDWPC");
}

TEST_F(Compare, TooFewOperandsEndWithAnEmptyStack) {
  field("TMPC", {1.0f});
  // One operand short in each case: an empty second argument, no tolerance, and no second field.
  for (const char* expr : {"OR(TMPC,)", "EQ(TMPC,TMPC)", "GT(TMPC)"}) {
    const DiagResult r = eval(expr);
    EXPECT_EQ(r.iret, DG_STACK_EMPTY) << expr;
  }
  // A count of 0 pops nothing and takes no slot.
  using Nary = void (*)(int, int&);
  // Called directly, so the slot index is compared with whatever the earlier requests left.
  for (Nary op : {Nary{df_and}, Nary{df_or}, Nary{df_eor}}) {
    const int before = _dggrid.idglst;
    int iret = 0;
    op(0, iret);
    EXPECT_EQ(iret, DG_STACK_EMPTY);
    EXPECT_EQ(_dggrid.idglst, before);
  }
}

}  // namespace
}  // namespace broma
