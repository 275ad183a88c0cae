// The interpolators of the transfer, on small input grids and output
// positions set by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "common/missing.h"
#include "diaglib/dg/dg_t2ig.h"

namespace broma {
namespace {

using Member = void (*)(int, int, int, int, std::span<const float>, int, int, std::span<float>, std::span<float>,
                        std::span<float>, int&);

struct Input {
  int kx, ky;
  std::vector<float> v;
  Input(int x, int y, const std::function<float(int, int)>& f) : kx(x), ky(y) {
    for (int j = 1; j <= ky; ++j)
      for (int i = 1; i <= kx; ++i) v.push_back(f(i, j));
  }
  float& at(int i, int j) { return v[static_cast<std::size_t>((j - 1) * kx + i - 1)]; }
};

struct Result {
  std::vector<float> out, x, y;
  int iret = 99;
};

Result run(Member m, int rule, int wrap, const Input& in, int kxo, int kyo, std::vector<float> x,
           std::vector<float> y) {
  Result r{std::vector<float>(x.size(), 42.0f), std::move(x), std::move(y)};
  m(rule, wrap, in.kx, in.ky, in.v, kxo, kyo, r.x, r.y, r.out, r.iret);
  return r;
}

// One output point at (x, y): a row of three points around it, spaced
// step apart, so that rule 0 sees the spacing.
Result at(Member m, int rule, int wrap, const Input& in, float x, float y, float step = 1.0f) {
  Result r = run(m, rule, wrap, in, 3, 1, {x - step, x, x + step}, {y, y, y});
  return r;
}

const Input kLinear(5, 4, [](int i, int j) { return static_cast<float>(i + 10 * j); });

TEST(Interpolation, RulesOnALinearField) {
  const struct {
    const char* what;
    int rule;
    float x, y, want;
  } cases[] = {
      {"nearest", 1, 2.4f, 3.6f, 42.0f},
      {"nearest, halves away from zero", 1, 2.5f, 1.5f, 23.0f},
      {"bilinear", 2, 2.5f, 1.5f, 17.5f},
      {"bilinear on the last column and row", 2, 5.0f, 4.0f, 45.0f},
      {"spacing of one point: bilinear", 0, 3.25f, 2.75f, 30.75f},
  };
  for (const auto& c : cases) {
    const Result r = at(dg_g2gi, c.rule, 0, kLinear, c.x, c.y, 0.5f);
    ASSERT_EQ(r.iret, 0) << c.what;
    EXPECT_FLOAT_EQ(r.out[1], c.want) << c.what;
  }
}

TEST(Interpolation, RefusalsAndClippedPositions) {
  for (const int rule : {-1, 3}) {
    const Result r = at(dg_g2gi, rule, 0, kLinear, 2, 2);
    EXPECT_EQ(r.iret, DG_NO_TRANSFER) << rule;
    EXPECT_EQ(r.out, std::vector<float>(3, 42.0f)) << "output untouched";
  }
  // Output neighbours more than half a non-wrapping input apart.
  EXPECT_EQ(at(dg_g2gi, 0, 0, kLinear, 3.5f, 2, 2.5f).iret, DG_TOO_COARSE);
  // An input the span does not hold.
  Input shorter = kLinear;
  shorter.v.pop_back();
  EXPECT_EQ(at(dg_g2gi, 2, 0, shorter, 2, 2).iret, DG_NO_TRANSFER);

  // Positions off the input become missing in the position grids; a
  // missing position gives a missing value.
  const Result r = run(dg_g2gi, 2, 0, kLinear, 4, 1, {0.7f, 5.5f, 2.0f, RMISSD}, {2, 2, 4.2f, 2});
  ASSERT_EQ(r.iret, 0);
  EXPECT_EQ(r.x, (std::vector<float>{RMISSD, RMISSD, 2.0f, RMISSD}));
  EXPECT_EQ(r.y, (std::vector<float>{2, 2, RMISSD, 2}));
  EXPECT_EQ(r.out, std::vector<float>(4, RMISSD));
}

// Output points four input lengths apart (r2 = 8): the weighted mean over
// the circle of radius 2.005, whose points at distance 2 weigh 0.505.
TEST(Interpolation, AreaAverageOverTheCircle) {
  const float ring = 0.5f + 0.020025f / 4.01f;
  const float total = 9.0f + 4.0f * ring;
  const struct {
    int i, j;
    float want;
  } spikes[] = {{10, 10, 1.0f / total}, {11, 11, 1.0f / total}, {10, 12, ring / total}, {12, 11, 0.0f}, {12, 12, 0.0f}};
  for (const auto& s : spikes) {
    Input in(20, 20, [](int, int) { return 0.0f; });
    in.at(s.i, s.j) = 1.0f;
    const Result r = run(dg_g2gi, 0, 0, in, 3, 3, {6, 10, 14, 6, 10, 14, 6, 10, 14}, {6, 6, 6, 10, 10, 10, 14, 14, 14});
    ASSERT_EQ(r.iret, 0);
    EXPECT_NEAR(r.out[4], s.want, 1e-6f) << s.i << "," << s.j;
  }
  // Fewer than four present points: the bilinear value, missing here
  // since a corner is missing; a missing value stays out of the sums.
  Input sparse(20, 20, [](int, int) { return RMISSD; });
  sparse.at(10, 10) = 1;
  sparse.at(11, 10) = 2;
  sparse.at(10, 11) = 3;
  const std::vector<float> x{6, 10, 14, 6, 10, 14, 6, 10, 14}, y{6, 6, 6, 10, 10, 10, 14, 14, 14};
  EXPECT_EQ(run(dg_g2gi, 0, 0, sparse, 3, 3, x, y).out[4], RMISSD);
  sparse.at(11, 11) = 4;
  EXPECT_FLOAT_EQ(run(dg_g2gi, 0, 0, sparse, 3, 3, x, y).out[4], 2.5f);
}

// A spacing that jumps from 1 to 9 is held to 1.5 times the last squared
// radius: the bilinear value (0 on this field) instead of a mean.
TEST(Interpolation, RememberedRadiusCapsASuddenGrowth) {
  const Input bowl(30, 20, [](int i, int) { return static_cast<float>((i - 11) * (i - 11)); });
  const Result r = run(dg_g2gi, 0, 0, bowl, 3, 1, {10, 11, 20}, {10, 10, 10});
  ASSERT_EQ(r.iret, 0);
  EXPECT_FLOAT_EQ(r.out[1], 0.0f);
  EXPECT_FLOAT_EQ(r.out[2], 81.0f);
}

// A wrapping input of 9 columns (the 9th repeats the 1st).
TEST(Interpolation, WrappingSeamAndPoleReflection) {
  const Input ring(9, 3, [](int i, int j) { return static_cast<float>((i == 9 ? 1 : i) + 10 * j); });
  // Neighbours across the seam are skipped instead of refused.
  const Result seam = run(dg_g2gi, 0, 1, ring, 2, 1, {8.5f, 1.5f}, {2, 2});
  ASSERT_EQ(seam.iret, 0);
  EXPECT_FLOAT_EQ(seam.out[0], 24.5f);
  EXPECT_EQ(run(dg_g2gi, 0, 0, ring, 2, 1, {8.5f, 1.5f}, {2, 2}).iret, DG_TOO_COARSE);

  // Pole rows constant: the circle reaches over the pole to the far
  // side, where the only non-zero values lie.
  Input globe(9, 7, [](int, int) { return 0.0f; });
  globe.at(6, 2) = globe.at(7, 2) = 100.0f;
  const std::vector<float> x{2, 6, 2, 6}, y{1, 1, 5, 5};
  const Result over = run(dg_g2gi, 0, 1, globe, 2, 2, x, y);
  ASSERT_EQ(over.iret, 0);
  EXPECT_GT(over.out[0], 1.0f);
  globe.at(6, 1) = 0.2f;  // a pole row that is no single point
  EXPECT_FLOAT_EQ(run(dg_g2gi, 0, 1, globe, 2, 2, x, y).out[0], 0.0f);
  // The direction members never reflect.
  globe.at(6, 1) = 0.0f;
  EXPECT_FLOAT_EQ(run(dg_g2gs, 0, 1, globe, 2, 2, x, y).out[0], 0.0f);
}

TEST(Interpolation, DirectionMembersWithoutClipping) {
  const float a = 0.5f;
  const Input angles(9, 3, [&](int i, int) { return a * static_cast<float>(i == 9 ? 1 : i); });
  const struct {
    const char* what;
    Member m;
    int rule, wrap;
    float x, want;
  } cases[] = {
      {"sine, nearest at kxi + 1 on a wrapping grid", dg_g2gs, 1, 1, 10.0f, std::sin(2 * a)},
      {"cosine, nearest at kxi + 1 on a wrapping grid", dg_g2gc, 1, 1, 10.0f, std::cos(2 * a)},
      {"scalar, nearest at kxi + 1: clipped", dg_g2gi, 1, 1, 10.0f, RMISSD},
      {"sine, nearest in [0.5, 1)", dg_g2gs, 1, 0, 0.6f, std::sin(a)},
      {"scalar, nearest in [0.5, 1): clipped", dg_g2gi, 1, 0, 0.6f, RMISSD},
      {"sine, bilinear across the seam", dg_g2gs, 2, 1, 9.5f,
       static_cast<float>((std::sin(double{a}) + std::sin(2.0 * a)) / 2)},
  };
  for (const auto& c : cases) {
    const Result r = run(c.m, c.rule, c.wrap, angles, 1, 1, {c.x}, {2});
    ASSERT_EQ(r.iret, 0) << c.what;
    EXPECT_NEAR(r.out[0], c.want, 1e-6f) << c.what;
  }
  // A missing direction: missing by nearest point and in its cells, left
  // out of an area average.
  Input holes(20, 20, [](int, int) { return 1.0f; });
  holes.at(10, 10) = RMISSD;
  EXPECT_EQ(run(dg_g2gs, 1, 0, holes, 1, 1, {10}, {10}).out[0], RMISSD);
  EXPECT_EQ(run(dg_g2gc, 2, 0, holes, 1, 1, {9.5f}, {9.5f}).out[0], RMISSD);
  const Result avg = run(dg_g2gc, 0, 0, holes, 3, 3, {6, 10, 14, 6, 10, 14, 6, 10, 14}, {6, 6, 6, 10, 10, 10, 14, 14, 14});
  ASSERT_EQ(avg.iret, 0);
  EXPECT_NEAR(avg.out[4], std::cos(1.0), 1e-6);
}

}  // namespace
}  // namespace broma
