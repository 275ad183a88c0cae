/*
 * Checks the diagnostic functions that average, sum or take extremes over rows, columns, a whole
 * grid or a display subarea, and those that combine two times or two levels. The tests store
 * fields through the fixture, evaluate expression strings and compare the answers with values
 * worked out by hand. ok() carries the requests that must succeed, while eval() is called directly
 * where an error status is the expected answer.
 */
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

class Averages : public test::DiagTest {
 protected:
  // EXPECT rather than ASSERT, so a failed request still hands its result back and the caller's
  // own checks run as well.
  DiagResult ok(const std::string& expr, std::string_view glevel = "500") {
    DiagResult r = eval(expr, glevel);
    EXPECT_EQ(r.iret, 0) << expr << ": " << r.errst;
    return r;
  }
};

TEST_F(Averages, RowsColumnsAndTheWholeGrid) {
  // 4 x 3: G = i + 10 j with column 4 missing; F has one value in row 1,
  // none in row 2 and zeros in row 3; ONE has a single value.
  field("G", [](const DiagPoint& p) { return p.i == 4 ? M : static_cast<float>(p.i + 10 * p.j); });
  // Values fill row 1 first, so the 5 lies at i = 2, j = 1. XAV(F) is 5 there and missing at the
  // row's other points: a result is kept only where the operand is present.
  field("F", {M, 5, M, M, M, M, M, M, 0, 0, 0, 0});
  field("ONE", [](const DiagPoint& p) { return p.i == 3 && p.j == 2 ? 7.0f : M; });
  using Fn = float (*)(const DiagPoint&);
  // Row j of G holds 10j + 1, 10j + 2 and 10j + 3, so its sum is 6 + 30j and its mean, divided by
  // 3 and not by 4, is 2 + 10j. Over the grid the mean is 2 + 20 = 22.
  const struct {
    const char* expr;
    Fn want;
  } cases[] = {
      {"XAV(G)", [](const DiagPoint& p) { return p.i == 4 ? M : 2.0f + 10.0f * p.j; }},
      {"XSUM(G)", [](const DiagPoint& p) { return p.i == 4 ? M : 6.0f + 30.0f * p.j; }},
      {"YAV(G)", [](const DiagPoint& p) { return p.i == 4 ? M : p.i + 20.0f; }},
      {"YSUM(G)", [](const DiagPoint& p) { return p.i == 4 ? M : 3.0f * p.i + 60.0f; }},
      {"SAVS(G)", [](const DiagPoint& p) { return p.i == 4 ? M : 22.0f; }},
      {"XAV(F)", [](const DiagPoint& p) { return p.j == 3 ? 0.0f : p.j == 1 && p.i == 2 ? 5.0f : M; }},
      {"XSUM(F)", [](const DiagPoint& p) { return p.j == 3 ? 0.0f : p.j == 1 && p.i == 2 ? 5.0f : M; }},
      {"YSUM(F)", [](const DiagPoint& p) { return p.j == 3 ? (p.i == 2 ? 5.0f : 0.0f) : p.j == 1 && p.i == 2 ? 5.0f : M; }},
      {"SAVS(ONE)", [](const DiagPoint& p) { return p.i == 3 && p.j == 2 ? 7.0f : M; }},
      {"XAV(ONE)", [](const DiagPoint& p) { return p.i == 3 && p.j == 2 ? 7.0f : M; }},
  };
  for (const auto& c : cases) {
    const DiagResult r = ok(c.expr);
    for (const DiagPoint& p : points()) EXPECT_FLOAT_EQ(r.at(p.i, p.j), c.want(p)) << c.expr << " at " << p.i << "," << p.j;
  }
  EXPECT_EQ(ok("XAV(G)").parm, "XAVG");
  // A SAVS result is named AVS plus the operand, without the leading S.
  EXPECT_EQ(ok("SAVS(G)").parm, "AVSG");
}

TEST_F(Averages, ExtremesOfTheDisplaySubarea) {
  navigation(test::ced_nav(6, 5, 30, -100, 34, -95));
  // The margin holds the grid's extremes; the subarea's are 20 and 4.
  const auto t = [](const DiagPoint& p) {
    if (p.i == 6 && p.j == 5) return 100.0f;
    if (p.i == 1 && p.j == 1) return -50.0f;
    if (p.i == 3 && p.j == 3) return M;
    return static_cast<float>(p.i * p.j);
  };
  field("T", t, {700});
  // Columns 2 to 5 and rows 2 to 4, so i * j runs from 2 * 2 = 4 to 5 * 4 = 20.
  display_area(2, 5, 2, 4);
  const DiagResult mx = ok("SGMX(T@700)"), mn = ok("SGMN(T@700)");
  for (const DiagPoint& p : points()) {
    const bool hole = p.i == 3 && p.j == 3;
    EXPECT_EQ(mx.at(p.i, p.j), hole ? M : 20.0f) << p.i << "," << p.j;
    EXPECT_EQ(mn.at(p.i, p.j), hole ? M : 4.0f) << p.i << "," << p.j;
  }
  // Named and dated by the request, not by the operand.
  EXPECT_EQ(mx.parm, "SGMX");
  EXPECT_EQ(mn.parm, "SGMN");
  EXPECT_EQ(mx.level1, 500);
  EXPECT_EQ(mn.level1, 500);

  // A subarea the statistics refuse leaves nothing present.
  display_area(5, 2, 2, 4);
  // The first column lies beyond the last. The status is still 0, so only the missing values tell
  // the caller.
  const DiagResult refused = ok("SGMX(T@700)");
  for (float x : refused.grid) EXPECT_EQ(x, M);

  // A grid the user saved is not overwritten.
  display_area(2, 5, 2, 4);
  ASSERT_EQ(ok("T@700//KEEP").iret, 0);
  // The result needs a grid of its own: it is 20 at (1,1), where KEEP must go on holding -50.
  EXPECT_EQ(ok("SGMX(KEEP)").at(1, 1), 20.0f);
  EXPECT_EQ(ok("KEEP").at(1, 1), -50.0f);
}

TEST_F(Averages, TwoTimesAndTwoLevels) {
  const auto base = [](const DiagPoint& p) { return p.i == 2 && p.j == 2 ? M : static_cast<float>(p.i); };
  field("T", base, {500, "230101/0000"});
  field("T", [](const DiagPoint& p) { return 3.0f * static_cast<float>(p.i); }, {500, "230101/0300"});
  // Valid at 03 as well, by a forecast of the 00 run.
  field("T", {9.0f}, {500, "230101/0000F003"});
  field("HGHT", {5600.0f}, {500});
  field("HGHT", {3000.0f}, {700});
  const DiagResult ddt = ok("DDT(T^230101/0300:230101/0000)"), back = ok("DDT(T^230101/0000:230101/0300)"),
                   tdf = ok("TDF(T^230101/0300:230101/0000)"), tav = ok("TAV(T^230101/0300:230101/0000)"),
                   same = ok("DDT(T^230101/0000F003:230101/0300)"), ldf = ok("LDF(HGHT@500:700)"),
                   lav = ok("LAV(HGHT@500:700)");
  for (const DiagPoint& p : points()) {
    const bool hole = p.i == 2 && p.j == 2;
    const float i = static_cast<float>(p.i);
    EXPECT_EQ(tdf.at(p.i, p.j), hole ? M : 2.0f * i);
    EXPECT_EQ(tav.at(p.i, p.j), hole ? M : 2.0f * i);
    // Three hours are 10800 seconds. Swapping the times turns the sign of both the difference and
    // the interval, so the rate in back is unchanged.
    EXPECT_EQ(ddt.at(p.i, p.j), hole ? M : 2.0f * i / 10800.0f);
    EXPECT_EQ(back.at(p.i, p.j), ddt.at(p.i, p.j));
    // Both times are valid at 03, so the interval is 0 and the rate is missing, not an error.
    EXPECT_EQ(same.at(p.i, p.j), M);
    EXPECT_EQ(ldf.at(p.i, p.j), 2600.0f);
    EXPECT_EQ(lav.at(p.i, p.j), 4300.0f);
  }
  EXPECT_EQ(tdf.parm, "TDFT");
  EXPECT_EQ(ddt.parm, "DDTT");
  EXPECT_EQ(ddt.time1, "230101/0300");
  EXPECT_EQ(ddt.time2, "230101/0000");
  EXPECT_EQ(ldf.parm, "LDFHGHT");
  EXPECT_EQ(ldf.level1, 500);
  EXPECT_EQ(ldf.level2, 700);
}

TEST_F(Averages, PairsThatCannotBeHad) {
  // T exists at both levels, so the layer requests below fail on how the pair is given and not for
  // want of data.
  field("T", {1.0f}, {500, "230101/0000"});
  field("T", {2.0f}, {700, "230101/0000"});
  const struct {
    const char* expr;
    int status;
  } cases[] = {
      {"TDF(T)", DG_BAD_PAIR},         {"DDT(T^230101/0000:230101/0000)", DG_BAD_PAIR},
      {"TAV(ADD(T,T))", DG_COMPUTED},  {"DDT(ADD(T,T))", DG_COMPUTED},
      {"LDF(T@500:500)", DG_BAD_LAYER}, {"LAV(T)", DG_BAD_LAYER},
      {"LDF(ADD(T,T))", DG_COMPUTED},  {"SGMX()", DG_LEFT_OVER},
  };
  for (const auto& c : cases) EXPECT_EQ(eval(c.expr).iret, c.status) << c.expr;
}

}  // namespace
}  // namespace broma
