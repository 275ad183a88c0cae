/*
 * Checks the routines that work on grid values: interpolation at points, statistics over an area,
 * rotation of columns and the adding of a wrap-around column. Grids are flat arrays, row after
 * row, addressed by columns and rows counted from 1. Interpolation and statistics write separate
 * outputs, while the two column routines change the grid in place and must leave it untouched when
 * they refuse.
 */
#include <cmath>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "gridlib/gr/gr.h"
#include "support/grid_writer.h"

namespace broma {
namespace {

// Marks a missing value in both directions: the tests plant it in grids as a hole and expect it
// back where there is no result.
constexpr float M = -9999.0f;

TEST(Interpolation, Cases) {
  // v(i, j) = i + 100 j on 4 by 3 points.
  std::vector<float> g = test::ramp(4, 3);
  std::vector<float> holed = g;
  holed[1 * 4 + 2] = M;  // (3, 2)
  const struct Case {
    const char* what;
    float x, y;
    bool holes;
    float want;
  } cases[] = {
      {"a grid point", 2, 2, false, 202},
      {"between points", 1.5f, 2.25f, false, 226.5f},
      {"x = kx takes column kx whole", 4, 1.5f, false, 154},
      {"y = ky and x = kx", 4, 3, false, 304},
      {"just beyond kx", 4.001f, 2, false, M},
      {"below 1", 0.999f, 2, false, M},
      {"beyond ky", 2, 3.5f, false, M},
      {"a missing corner", 2.5f, 1.5f, true, M},
      {"the missing point's cell is left", 1.5f, 1.5f, true, 151.5f},
      {"no number", std::nanf(""), 2, false, M},
  };
  // On this ramp the result is x + 100 y, so (1.5, 2.25) gives 226.5. The hole at (3, 2) is a
  // corner of the cell around (2.5, 1.5) but not of the one around (1.5, 1.5). A point without a
  // result is not an error: iret stays 0 and the value is M.
  for (const Case& c : cases) {
    const std::vector<float> x = {c.x}, y = {c.y};
    std::vector<float> out = {7.0f};
    int iret = 9;
    gr_intp_(1, x, y, 1, 4, 3, c.holes ? holed : g, out, iret);
    EXPECT_EQ(iret, 0) << c.what;
    EXPECT_FLOAT_EQ(out[0], c.want) << c.what;
  }
}

TEST(Interpolation, NeverPastTheSpans) {
  const std::vector<float> g = test::ramp(4, 3);
  const std::vector<float> x = {2, 3, 4}, y = {1.5f, 1.5f, 3};
  std::vector<float> out(3, 7.0f);
  int iret = 9;
  // Nine points are asked for, but x and y hold three and the output two, so two are written and
  // the third keeps its 7.
  gr_intp_(0, x, y, 9, 4, 3, g, std::span<float>(out).first(2), iret);
  EXPECT_EQ(out, (std::vector<float>{152, 153, 7}));
  // A grid span shorter than kx * ky: corners beyond it are missing.
  gr_intp_(0, x, y, 3, 4, 3, std::span<const float>(g).first(10), out, iret);
  // The third point (4, 3) is element 11 counted from 0, past the ten given. The first two need
  // nothing beyond element 7 and keep their values.
  EXPECT_EQ(out, (std::vector<float>{152, 153, M}));
}

TEST(Statistics, Cases) {
  std::vector<float> field(20);
  std::iota(field.begin(), field.end(), 1.0f);  // 5 by 4, 1..20
  std::vector<float> constant(20, 3.5f);
  std::vector<float> some(20, M);
  // Elements 0, 6 and 12 are the points (1, 1), (2, 2) and (3, 3). Their mean is 5 and the
  // deviation is expected as 0, whereas the four values of the 2 by 2 sub-area do give one: 7, 8,
  // 12 and 13 have mean 10 and deviation sqrt(26 / 4) = 2.5495.
  some[0] = 2, some[6] = 4, some[12] = 9;
  // The single-precision squares leave a variance a little below 0.
  std::vector<float> near(20, 3000.0f);
  // Floats near 3000 lie about 0.000244 apart, so this literal becomes the next float above 3000.
  // The deviation must come out as 0, not as the root of a negative number.
  near[19] = 3000.0002f;
  const std::vector<float> none(20, M);
  const struct Case {
    const char* what;
    const std::vector<float>* z;
    int imin, jmin, imax, jmax;
    int iret;
    float rmin, rmax, ravg, rdev;
  } cases[] = {
      {"the whole field", &field, 1, 1, 5, 4, 0, 1, 20, 10.5f, 5.766281f},
      {"a sub-area", &field, 2, 2, 3, 3, 0, 7, 13, 10, 2.5495098f},
      {"a constant field: its mean", &constant, 1, 1, 5, 4, 0, 3.5f, 3.5f, 3.5f, 0},
      {"three values: their mean", &some, 1, 1, 5, 4, 0, 2, 9, 5, 0},
      {"one value", &field, 4, 3, 4, 3, 0, 14, 14, 14, 0},
      {"rounding below 0", &near, 1, 1, 5, 4, 0, 3000, 3000.0002f, 3000.0000f, 0},
      {"no value", &none, 1, 1, 5, 4, GR_NO_VALUES, M, M, M, M},
      {"imin 0", &field, 0, 1, 5, 4, GR_BAD_AREA, M, M, M, M},
      {"imax beyond kx", &field, 1, 1, 6, 4, GR_BAD_AREA, M, M, M, M},
      {"jmin above jmax", &field, 1, 3, 5, 2, GR_BAD_AREA, M, M, M, M},
      {"jmax beyond ky", &field, 1, 1, 5, 5, GR_BAD_AREA, M, M, M, M},
  };
  for (const Case& c : cases) {
    // The failing cases want M in all four results, so a 1 left over from here would be noticed.
    float rmin = 1, rmax = 1, ravg = 1, rdev = 1;
    int iret = 9;
    gr_stat_(*c.z, 5, 4, c.imin, c.jmin, c.imax, c.jmax, rmin, rmax, ravg, rdev, iret);
    EXPECT_EQ(iret, c.iret) << c.what;
    EXPECT_FLOAT_EQ(rmin, c.rmin) << c.what;
    EXPECT_FLOAT_EQ(rmax, c.rmax) << c.what;
    EXPECT_FLOAT_EQ(ravg, c.ravg) << c.what;
    EXPECT_FLOAT_EQ(rdev, c.rdev) << c.what;
  }
  float a = 0, b = 0, c = 0, d = 0;
  int iret = 0;
  // The area asked for lies within the 19 values, but the span is checked against the whole 5 by 4
  // grid.
  gr_stat_(std::span<const float>(field).first(19), 5, 4, 1, 1, 2, 2, a, b, c, d, iret);
  EXPECT_EQ(iret, GR_BAD_AREA);  // the span is shorter than the grid
}

TEST(Columns, RotationOfAGlobalRow) {
  // 360 columns, the last repeating the first: column i holds i - 1.
  std::vector<float> g(2 * 360);
  for (int r = 0; r < 2; ++r)
    for (int i = 0; i < 359; ++i) g[static_cast<std::size_t>(r * 360 + i)] = static_cast<float>(i + 1000 * r);
  g[359] = g[0];
  g[719] = g[360];
  int iret = 9;
  std::vector<float> one = g;
  gr_dorg_(360, 2, 1, one, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(one, g);
  std::vector<float> zero = g;
  gr_dorg_(360, 2, 0, zero, iret);
  EXPECT_EQ(zero, g);

  std::vector<float> hundred = g;
  // The rotation runs over the 359 distinct columns, and the last column is then filled from the
  // new first. Element n of a row becomes (99 + n) mod 359: n = 259 gives 358 and n = 260 gives 0.
  gr_dorg_(360, 2, 100, hundred, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(hundred[0], 99.0f);      // old column 100
  EXPECT_EQ(hundred[259], 358.0f);   // old column 359
  EXPECT_EQ(hundred[260], 0.0f);     // old column 1
  EXPECT_EQ(hundred[358], 98.0f);    // old column 99
  EXPECT_EQ(hundred[359], 99.0f);    // the first again
  EXPECT_EQ(hundred[360], 1099.0f);  // every row

  // Column 360 exists but only repeats column 1, so the highest start accepted is kx - 1.
  for (int bad : {-1, 360, 400}) {
    std::vector<float> h = g;
    gr_dorg_(360, 2, bad, h, iret);
    EXPECT_EQ(iret, GR_BAD_SHAPE) << bad;
    EXPECT_EQ(h, g) << bad;
  }
  std::vector<float> h = g;
  gr_dorg_(360, 3, 5, h, iret);  // three rows asked of two
  EXPECT_EQ(iret, GR_BAD_SHAPE);
  EXPECT_EQ(h, g);
}

TEST(Columns, RowsLongerThanABuffer) {
  std::vector<float> g(9000);
  std::iota(g.begin(), g.end(), 0.0f);
  int iret = 9;
  // The last column does not repeat the first here. Its 8999 is lost, because that place receives
  // the new first value, 8998.
  gr_dorg_(9000, 1, 8999, g, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(g[0], 8998.0f);
  EXPECT_EQ(g[1], 0.0f);
  EXPECT_EQ(g[8998], 8997.0f);
  EXPECT_EQ(g[8999], 8998.0f);
}

TEST(Columns, AWrapAroundColumn) {
  std::vector<float> g = {1, 2, 3, 4, 5, 6, 7, 7};
  int kx = 0, ky = 0, iret = 9;
  // The six values need room for eight, and the two sevens are filler. The second row moves from
  // element 3 to 4, so its 4 must be read before the first row's repeated 1 is written there.
  gr_acol_(3, 2, g, kx, ky, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(kx, 4);
  EXPECT_EQ(ky, 2);
  EXPECT_EQ(g, (std::vector<float>{1, 2, 3, 1, 4, 5, 6, 4}));
  // Seven places hold the six values but not the eight of the widened grid.
  std::vector<float> small = {1, 2, 3, 4, 5, 6, 7};
  gr_acol_(3, 2, small, kx, ky, iret);
  EXPECT_EQ(iret, GR_BAD_SHAPE);
  EXPECT_EQ(small, (std::vector<float>{1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
}  // namespace broma
