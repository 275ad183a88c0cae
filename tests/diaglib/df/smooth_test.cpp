#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "diaglib/dg/dgcmn.h"

#include "common/missing.h"
#include "support/diag_grids.h"

namespace broma {
namespace {

using test::DiagPoint;
using test::DiagResult;
using Smoothers = test::DiagTest;

constexpr float M = RMISSD;

float fi(const DiagPoint& p) { return static_cast<float>(p.i); }
float fj(const DiagPoint& p) { return static_cast<float>(p.j); }

DiagResult ok(DiagResult r, const std::string& expr) {
  EXPECT_EQ(r.iret, 0) << expr << ": " << r.errst;
  return r;
}

TEST_F(Smoothers, ConstantUnchangedEdgesIncluded) {
  navigation(test::ced_nav(7, 6, -30, -40, 30, 40));
  field("F", {12.5f});
  for (const std::string expr : {"SM5S(F)", "SM9S(F)", "GWFS(F,2)", "GWFS(F,10)"}) {
    const DiagResult r = ok(eval(expr), expr);
    ASSERT_EQ(r.grid.size(), 42u) << expr;
    for (const DiagPoint& p : points()) EXPECT_NEAR(r.at(p.i, p.j), 12.5f, 1e-5f) << expr << " " << p.i << "," << p.j;
  }
  EXPECT_EQ(eval("SM5S(F)").parm, "SM5F");
  EXPECT_EQ(eval("SM9S(F)").parm, "SM9F");
  EXPECT_EQ(eval("GWFS(F,2)").parm, "GWFF");
}

TEST_F(Smoothers, LinearFieldUnchangedWhereTheWindowIsInside) {
  navigation(test::ced_nav(7, 6, -30, -40, 30, 40));
  auto linear = [](const DiagPoint& p) { return 2.0f * fi(p) - 3.0f * fj(p) + 1.0f; };
  field("F", linear);
  // GWFS with a wavelength of 2 has a window of one point each way.
  for (const std::string expr : {"SM5S(F)", "SM9S(F)", "GWFS(F,2)"}) {
    const DiagResult r = ok(eval(expr), expr);
    for (const DiagPoint& p : points()) {
      if (p.i == 1 || p.i == 7 || p.j == 1 || p.j == 6) continue;
      EXPECT_NEAR(r.at(p.i, p.j), linear(p), 1e-5f) << expr << " " << p.i << "," << p.j;
    }
  }
}

TEST_F(Smoothers, TwoGridWavesInTheInterior) {
  navigation(test::ced_nav(6, 6, -30, -40, 30, 40));
  field("WX", [](const DiagPoint& p) { return p.i % 2 ? 3.0f : -3.0f; });
  field("CHK", [](const DiagPoint& p) { return (p.i + p.j) % 2 ? 3.0f : -3.0f; });
  struct Case {
    const char* expr;
    float factor;  // of the wave's value at the point
  };
  for (const Case c : {Case{"SM5S(WX)", 0.5f}, Case{"SM5S(CHK)", 0.0f}, Case{"SM9S(WX)", 0.0f}, Case{"SM9S(CHK)", 0.0f}}) {
    const DiagResult r = ok(eval(c.expr), c.expr);
    const bool chk = std::string(c.expr).find("CHK") != std::string::npos;
    for (const DiagPoint& p : points()) {
      if (p.i == 1 || p.i == 6 || p.j == 1 || p.j == 6) continue;
      const float wave = (chk ? (p.i + p.j) : p.i) % 2 ? 3.0f : -3.0f;
      EXPECT_NEAR(r.at(p.i, p.j), c.factor * wave, 1e-6f) << c.expr << " " << p.i << "," << p.j;
    }
  }
}

TEST_F(Smoothers, CornersCountOutsideNeighboursByTheirOwnRule) {
  navigation(test::ced_nav(4, 3, -30, -40, 30, 40));
  auto f = [](const DiagPoint& p) { return fi(p) * fi(p) + 3.0f * fj(p) * fj(p); };
  field("F", f);
  const DiagResult sm5 = ok(eval("SM5S(F)"), "SM5S"), sm9 = ok(eval("SM9S(F)"), "SM9S");
  auto v = [&](int i, int j) { return f({i, j}); };
  EXPECT_NEAR(sm5.at(1, 1), (0.5f * v(1, 1) + 0.125f * v(2, 1) + 0.125f * v(1, 2)) / 0.75f, 1e-5f);
  EXPECT_NEAR(sm9.at(1, 1), (11.0f * v(1, 1) + 2.0f * v(2, 1) + 2.0f * v(1, 2) + v(2, 2)) / 16.0f, 1e-5f);
  EXPECT_NEAR(sm5.at(4, 3), (0.5f * v(4, 3) + 0.125f * v(3, 3) + 0.125f * v(4, 2)) / 0.75f, 1e-5f);
  EXPECT_NEAR(sm9.at(4, 3), (11.0f * v(4, 3) + 2.0f * v(3, 3) + 2.0f * v(4, 2) + v(3, 2)) / 16.0f, 1e-5f);
  // An edge point that is not a corner: one neighbour outside.
  EXPECT_NEAR(sm5.at(2, 1), (0.5f * v(2, 1) + 0.125f * (v(3, 1) + v(1, 1) + v(2, 2))) / 0.875f, 1e-5f);
  EXPECT_NEAR(sm9.at(2, 1),
              (8.0f * v(2, 1) + 2.0f * (v(3, 1) + v(1, 1) + v(2, 2)) + v(1, 2) + v(3, 2)) / 16.0f, 1e-5f);
}

TEST_F(Smoothers, MissingPoints) {
  navigation(test::ced_nav(5, 5, -30, -40, 30, 40));
  // (2, 2) present with every neighbour of its window missing; (4, 4)
  // missing among present values.
  field("F", [](const DiagPoint& p) {
    if (p.i == 2 && p.j == 2) return 7.0f;
    if (p.i <= 3 && p.j <= 3) return M;
    if (p.i == 4 && p.j == 4) return M;
    return fi(p) + 10.0f * fj(p);
  });
  auto v = [](int i, int j) { return static_cast<float>(i) + 10.0f * static_cast<float>(j); };
  for (const std::string expr : {"SM5S(F)", "SM9S(F)", "GWFS(F,2)"}) {
    const DiagResult r = ok(eval(expr), expr);
    EXPECT_NEAR(r.at(2, 2), 7.0f, 1e-5f) << expr;
    EXPECT_EQ(r.at(4, 4), M) << expr;
    EXPECT_EQ(r.at(1, 1), M) << expr;
    EXPECT_NE(r.at(5, 4), M) << expr;
  }
  // Beside the hole: SM5S renormalises over the three present neighbours,
  // SM9S puts the centre in the hole's place.
  const DiagResult sm5 = eval("SM5S(F)"), sm9 = eval("SM9S(F)");
  EXPECT_NEAR(sm5.at(4, 5), (0.5f * v(4, 5) + 0.125f * (v(5, 5) + v(3, 5))) / 0.75f, 1e-4f);
  EXPECT_NEAR(sm9.at(5, 4),
              (4.0f * v(5, 4) + 2.0f * (v(5, 4) + v(5, 4) + v(5, 5) + v(5, 3)) + v(4, 3) + v(5, 4) + v(4, 5) + v(5, 4)) / 16.0f,
              1e-4f);
}

// The two stencils written straight from their rules, over columns x0..x1
// and rows y0..y1 of a kx-wide grid; what the operators must give bit for
// bit.
struct Window {
  int x0, x1, y0, y1, kx;
  bool inside(int i, int j) const { return i >= x0 && i <= x1 && j >= y0 && j <= y1; }
};

float reference(bool nine, const std::vector<float>& s, const Window& w, int i, int j) {
  const auto at = [&](int ii, int jj) { return s[static_cast<std::size_t>((jj - 1) * w.kx + ii - 1)]; };
  const float c = at(i, j);
  if (ermiss(c)) return M;
  constexpr int step[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  if (!nine) {
    float sum = 0.5f * c, weight = 0.5f;
    for (int k = 0; k < 4; ++k) {
      const int ii = i + step[k][0], jj = j + step[k][1];
      if (!w.inside(ii, jj) || ermiss(at(ii, jj))) continue;
      sum += 0.125f * at(ii, jj);
      weight += 0.125f;
    }
    return sum / weight;
  }
  float sum = 4.0f * c;
  for (int k = 0; k < 8; ++k) {
    const int ii = i + step[k][0], jj = j + step[k][1];
    float v = w.inside(ii, jj) ? at(ii, jj) : c;
    if (ermiss(v)) v = c;
    sum += (k < 4 ? 2.0f : 1.0f) * v;
  }
  return sum / 16.0f;
}

// Uneven values, so that any change in the order of the sums shows, with
// missing points alone and in a cluster inside, on every edge and in two
// corners.
float uneven(const DiagPoint& p) {
  const std::vector<std::pair<int, int>> holes = {{5, 4}, {8, 6}, {9, 6}, {8, 7}, {1, 1}, {12, 9}, {6, 1},
                                                  {12, 5}, {3, 9},  {1, 7}, {2, 2}, {11, 8}};
  for (const auto& [i, j] : holes)
    if (p.i == i && p.j == j) return M;
  return 271.3f + 3.7f * std::sin(0.9f * fi(p)) + 1.3f * std::cos(1.7f * fj(p)) + 0.01f * fi(p) * fj(p);
}

TEST_F(Smoothers, StencilsFollowTheirRulesBitForBit) {
  navigation(test::ced_nav(12, 9, -30, -40, 30, 40));
  struct Field {
    const char* parm;
    test::DiagFieldFn fn;
  };
  // With holes; with the holes moved to lie side by side across a row and
  // a column; and with none.
  const Field fields[] = {
      {"F", uneven},
      {"G", [](const DiagPoint& p) { return uneven({p.i == 5 ? 6 : p.i, p.j == 6 ? 5 : p.j, 0, 0}); }},
      {"H", [](const DiagPoint& p) { return 3.0f + 0.37f * fi(p) * fi(p) - 0.11f * fj(p); }}};
  for (const Field& f : fields) field(f.parm, f.fn);
  // The whole grid, and a band of rows standing as the extended subgrid.
  for (const Window w : {Window{1, 12, 1, 9, 12}, Window{1, 12, 3, 7, 12}}) {
    for (const Field& f : fields) {
      std::vector<float> s;
      for (const DiagPoint& p : points()) s.push_back(f.fn(p));
      for (const bool nine : {false, true}) {
        const std::string expr = std::string(nine ? "SM9S(" : "SM5S(") + f.parm + ")";
        ready();
        _dgarea.jgymin = w.y0;
        _dgarea.jgymax = w.y1;
        const DiagResult r = ok(eval(expr), expr);
        for (int j = w.y0; j <= w.y1; ++j)
          for (int i = w.x0; i <= w.x1; ++i)
            EXPECT_EQ(std::bit_cast<std::uint32_t>(r.at(i, j)), std::bit_cast<std::uint32_t>(reference(nine, s, w, i, j)))
                << "rows " << w.y0 << ".." << w.y1 << " " << expr << " at " << i << "," << j;
      }
    }
  }
}

// A unit spike on zeros: at a point whose whole window lies inside the
// grid the result is the weight at the point's distance from the spike.
TEST_F(Smoothers, GaussianWidthFollowsTheWavelength) {
  navigation(test::ced_nav(13, 13, -30, -40, 30, 40));
  field("F", [](const DiagPoint& p) { return p.i == 7 && p.j == 7 ? 1.0f : 0.0f; });
  auto weight1 = [](double n) {
    const double s = n / 4.442882933081632;
    return 1.0 / (s * s * 3.14159265) * std::exp(-1.0 / (s * s));
  };
  const DiagResult two = ok(eval("GWFS(F,2)"), "GWFS(F,2)");
  EXPECT_NEAR(two.at(8, 7), weight1(2.0), 1e-6);
  EXPECT_EQ(two.at(9, 7), 0.0f);
  EXPECT_EQ(two.at(9, 9), 0.0f);
  EXPECT_GT(two.at(8, 8), 0.0f);
  for (const std::string n : {"1", "0", "-3", "1.4"}) {
    const DiagResult r = ok(eval("GWFS(F," + n + ")"), n);
    EXPECT_EQ(r.grid, two.grid) << n;
  }
  const DiagResult ten = ok(eval("GWFS(F,10)"), "GWFS(F,10)");
  EXPECT_NEAR(ten.at(8, 7), weight1(10.0), 1e-5);
  EXPECT_GT(ten.at(12, 7), 0.0f);
  EXPECT_GT(ten.at(2, 2), 0.0f);
  EXPECT_EQ(ten.at(13, 7), 0.0f);
  EXPECT_EQ(ten.at(1, 7), 0.0f);
  // 9.5 rounds away from zero to 10.
  EXPECT_EQ(ok(eval("GWFS(F,9.5)"), "9.5").grid, ten.grid);
}

TEST_F(Smoothers, GaussianWindowIsClampedAt99) {
  navigation(test::ced_nav(101, 2, -30, -40, 30, 40));
  field("F", [](const DiagPoint& p) { return p.i == 1 ? 1.0f : 0.0f; });
  for (const std::string n : {"1000", "100000"}) {
    const DiagResult r = ok(eval("GWFS(F," + n + ")"), n);
    EXPECT_GT(r.at(100, 1), 0.0f) << n;
    EXPECT_EQ(r.at(101, 1), 0.0f) << n;
  }
}

}  // namespace
}  // namespace broma
