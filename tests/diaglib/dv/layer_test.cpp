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
  void SetUp() override {
    DiagTest::SetUp();
    navigation(test::ced_nav(7, 6, 30, -100, 50, -80));
    wind(850, [](const DiagPoint& p) { return 3.0f + p.i; }, [](const DiagPoint& p) { return -2.0f + 0.5f * p.j; });
    wind(500, [](const DiagPoint& p) { return p.i == 3 && p.j == 2 ? M : 20.0f - p.j; },
         [](const DiagPoint& p) { return 7.0f + 0.25f * p.i; });
  }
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
      EXPECT_EQ(r.at(p.i, p.j), lost ? M : c.f(a.at(p.i, p.j), b.at(p.i, p.j))) << c.expr << " at " << p.i << "," << p.j;
    }
  }
  const DiagResult named = ok("MAG(VLDF(WND@850:500))");
  EXPECT_EQ(named.level1, 850);
  EXPECT_EQ(named.level2, 500);
}

}  // namespace
}  // namespace broma
