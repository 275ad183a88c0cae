/*
 * Smooths a two-component vector and requires each component to equal, value for value, the scalar
 * smoother applied to that component alone. Both tests store their fields on the fixture's 12 x 10
 * grid, evaluate the vector and the scalar expressions through one helper, then compare whole
 * grids.
 */
#include <cmath>
#include <string>
#include <vector>

#include "common/missing.h"
#include "support/diag_grids.h"

namespace broma {
namespace {

using test::DiagPoint;
using test::DiagResult;

constexpr float M = RMISSD;

class VectorSmoothers : public test::DiagTest {
 protected:
  void SetUp() override {
    DiagTest::SetUp();
    navigation(test::ced_nav(12, 10, 20, -110, 29, -99));
  }
  std::vector<float> grid(const std::string& expr) {
    const DiagResult r = eval(expr);
    EXPECT_EQ(r.iret, 0) << expr << ": " << r.errst;
    return r.grid;
  }
};

float wavy_u(const DiagPoint& p) { return std::sin(0.7f * static_cast<float>(p.i)) * static_cast<float>(p.j); }
float wavy_v(const DiagPoint& p) { return std::cos(0.4f * static_cast<float>(p.j + p.i * p.i)); }

TEST_F(VectorSmoothers, EachComponentKeepsItsOwnMissingPoints) {
  field("UQ", [](const DiagPoint& p) { return p.i == 5 && p.j == 4 ? M : wavy_u(p); });
  field("VQ", [](const DiagPoint& p) { return p.i == 8 && p.j == 7 ? M : wavy_v(p); });
  const std::vector<float> u = grid("UR(SM5V(Q))"), v = grid("VR(SM5V(Q))");
  EXPECT_EQ(u, grid("SM5S(UQ)"));
  EXPECT_EQ(v, grid("SM5S(VQ)"));
  // Points count from 1 and i runs fastest over rows of 12, so (5, 4) is index 3 * 12 + 4 = 40.
  const auto at = [](int i, int j) { return static_cast<std::size_t>((j - 1) * 12 + i - 1); };
  EXPECT_EQ(u[at(5, 4)], M);
  EXPECT_NE(v[at(5, 4)], M);
  EXPECT_NE(u[at(8, 7)], M);
  EXPECT_EQ(v[at(8, 7)], M);
  EXPECT_EQ(eval("UR(SM5V(Q))").parm, "USM5Q");
}

TEST_F(VectorSmoothers, TheGaussianFilterOnBothComponentsOfTheWind) {
  field("UWND", wavy_u);
  field("VWND", wavy_v);
  const std::vector<float> u = grid("UR(GWFV(WND,6))"), v = grid("VR(GWFV(WND,6))");
  EXPECT_EQ(u, grid("GWFS(UR(WND),6)"));
  EXPECT_EQ(v, grid("GWFS(VR(WND),6)"));
  // Had both filters returned their input unchanged, the two comparisons above would still pass;
  // this one would not.
  EXPECT_NE(u, grid("UR(WND)"));
  // The u slot's own name: the wind's U and V read as WND.
  EXPECT_EQ(eval("UR(GWFV(WND,6))").parm, "UGWFWND");
}

}  // namespace
}  // namespace broma
