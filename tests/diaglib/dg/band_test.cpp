/*
 * Checks how many rows of neighbours an expression needs around a point, and the scoped object
 * that narrows the shared grid area to a band of rows and restores it on leaving.
 */
#include "diaglib/dg/dg_band.h"

#include <gtest/gtest.h>

#include <tuple>

#include "dg_fixture.h"

namespace broma {
namespace {

// Nested stencils add, as in SM9S(LAP(HGHT)) with 1 + 2 = 3, while side-by-side operands count by
// the larger, so two of reach 1 stay at 1. One operand needing the whole grid decides for the
// entire expression.
TEST(Reach, StencilsAddUpAlongTheNesting) {
  struct Case {
    const char* expr;
    int reach;
  };
  const Case cases[] = {
      {"TMPK", 0},
      {"TMPK^230101/0000@850%PRES+2", 0},
      {"-3.5", 0},
      {"ADD(TMPK,1)", 0},
      {"MAG(WND)", 0},
      {"VOR(WND)", 1},
      {"ADD(DDX(TMPK),SM5S(TMPK))", 1},
      {"LAP(HGHT)", 2},
      {"SM9S(LAP(HGHT))", 3},
      {"vor( wnd@500 )", 1},
      {"BETA", 1},
      {"DDY(BETA)", 2},
      // Unknown, far-reaching or derived on the fly: the whole grid.
      {"GEO", kDgWholeGrid},
      {"MAG(THRM)", kDgWholeGrid},
      {"GWFS(TMPK,4)", kDgWholeGrid},
      {"SM5S(XAV(TMPK))", kDgWholeGrid},
      {"LYR_SWTM(TMPK|500;700)", kDgWholeGrid},
      {"ENS_SAVG(TMPK)", kDgWholeGrid},
      // Texts that do not parse.
      {"", kDgWholeGrid},
      {"VOR(WND", kDgWholeGrid},
      {"VOR(WND))", kDgWholeGrid},
      {"VOR()", kDgWholeGrid},
      {"ADD(TMPK,,1)", kDgWholeGrid},
  };
  for (const Case& c : cases) EXPECT_EQ(dg_reach(c.expr), c.reach) << c.expr;
}

using RowBand = test::DgTest;

// The band holds to the grid and goes when its scope ends.
TEST_F(RowBand, SetsTheRowsAndGivesThemBack) {
  const DgArea before = _dgarea;
  {
    // Row 0 is clamped to 1. Rows hold three points, so the band covers points 1 to 3.
    const DgRowBand band(0, 1);
    EXPECT_EQ(std::tie(_dgarea.jgymin, _dgarea.jgymax, _dgarea.ksub1, _dgarea.ksub2), std::make_tuple(1, 1, 1, 3));
    EXPECT_EQ(std::tie(_dgarea.jgxmin, _dgarea.jgxmax), std::tie(before.jgxmin, before.jgxmax));
  }
  EXPECT_EQ(std::tie(_dgarea.jgymin, _dgarea.jgymax, _dgarea.ksub1, _dgarea.ksub2),
            std::tie(before.jgymin, before.jgymax, before.ksub1, before.ksub2));
  {
    // Row 9 is clamped to the last row, 2, whose points are 4 to 6.
    const DgRowBand band(2, 9);
    EXPECT_EQ(std::tie(_dgarea.jgymin, _dgarea.jgymax, _dgarea.ksub1, _dgarea.ksub2), std::make_tuple(2, 2, 4, 6));
  }
}

}  // namespace
}  // namespace broma
