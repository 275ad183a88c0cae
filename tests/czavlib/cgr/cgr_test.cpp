#include "czavlib/cgr/cgr.h"

#include <gtest/gtest.h>

#include <vector>

#include "plot/access/records.h"
#include "support/plot_world.h"

namespace broma {
namespace {

constexpr float M = -9999.0f;
using Vec = std::vector<float>;

struct Range {
  Vec x, y;
  int roll = -1, nout = -1, ir = 99;
  float xll = 0, yll = 0, xur = 0, yur = 0;
};

Range range(const char* in, const Vec& x, const Vec& y, const char* out, int qpoly = 0) {
  Range r;
  r.x.assign(x.size(), 0);
  r.y.assign(x.size(), 0);
  cgr_range_(in, static_cast<int>(x.size()), x, y, qpoly, out, r.roll, r.nout, r.x, r.y, r.xll,
             r.yll, r.xur, r.yur, r.ir);
  return r;
}

class LineRange : public test::PlotTest {};

TEST_F(LineRange, CylindricalMapsUnroll) {
  test::ced_map(0.0f);
  const float e = 2.9670596f;  // 170 degrees
  const struct {
    Vec x;
    Vec want;
    int roll;
  } rows[] = {
      {{e, -e}, {e, 3.3161256f}, 1},             // east over the seam
      {{-e, e}, {3.3161256f, e}, 1},             // west: the whole line a turn east
      {{e, -e, e}, {e, 3.3161256f, e}, 1},       // over and back
      {{0.5f, 1.0f, -1.0f}, {0.5f, 1.0f, -1.0f}, 0},  // no crossing
  };
  for (const auto& row : rows) {
    const Vec y(row.x.size(), 0.3f);
    const Range r = range("U", row.x, y, "U");
    EXPECT_EQ(r.ir, 0);
    EXPECT_EQ(r.roll, row.roll);
    EXPECT_EQ(r.nout, static_cast<int>(row.x.size()));
    for (std::size_t i = 0; i < row.want.size(); ++i) EXPECT_NEAR(r.x[i], row.want[i], 1e-5) << i;
  }

  // Into M the eastern turn's longitudes grow by a turn, and the box too.
  const Range m = range("M", {40, 40}, {170, -170}, "M");
  EXPECT_EQ(m.roll, 1);
  EXPECT_NEAR(m.y[0], 170.0f, 1e-3);
  EXPECT_NEAR(m.y[1], 190.0f, 1e-3);
  EXPECT_NEAR(m.yur, 170.0f + 360.0f, 1e-3);
  EXPECT_NEAR(m.yll, -170.0f, 1e-3);  // taken before the turns are added

  // A missing point stays missing: no segment touching it crosses, it
  // takes no turn and stays out of the box.
  const Range g = range("U", {e, M, -e, -1}, {0.3f, M, 0.3f, 0.2f}, "U");
  EXPECT_EQ(g.roll, 0);
  EXPECT_EQ(g.x[1], M);
  EXPECT_EQ(g.y[1], M);
  EXPECT_NEAR(g.x[2], -e, 1e-6);
  EXPECT_NEAR(g.xll, -e, 1e-6);
  EXPECT_NEAR(g.yll, 0.2f, 1e-6);

  // Polygons need the pole closing, which this form refuses.
  const Range p = range("U", {e, -e, 0}, {0.3f, 0.3f, 0.3f}, "U", 1);
  EXPECT_EQ(p.ir, -1);
  EXPECT_EQ(p.nout, 0);
}

TEST_F(LineRange, OtherProjectionsAndStatuses) {
  test::north_str_map(-100.0f, 10.0f);
  const Range r = range("M", {40, M, 60}, {-170, M, 10}, "U");
  EXPECT_EQ(r.ir, 0);
  EXPECT_EQ(r.roll, 0);
  EXPECT_EQ(r.nout, 3);
  EXPECT_EQ(r.x[1], M);
  EXPECT_EQ(r.xll, std::min(r.x[0], r.x[2]));
  EXPECT_EQ(r.yur, std::max(r.y[0], r.y[2]));

  // Outputs too small for the points.
  Vec x{1, 2, 3}, y{1, 2, 3}, ox(2), oy(2);
  int roll = 0, nout = 0, ir = 0;
  float a = 0, b = 0, c = 0, d = 0;
  cgr_range_("U", 3, x, y, 0, "U", roll, nout, ox, oy, a, b, c, d, ir);
  EXPECT_EQ(ir, -1);
  EXPECT_EQ(nout, 0);

  // No map: the projection query's status.
  reset_plot_state();
  pxydef.igmode = kPlotModeMap;
  EXPECT_EQ(range("U", {0.1f, 0.2f}, {0.1f, 0.2f}, "U").ir, -15);
  EXPECT_EQ(range("U", {0.1f, 0.2f}, {0.1f, 0.2f}, "I").ir, -15);
  pxydef.igmode = kPlotModeNone;
  EXPECT_EQ(range("U", {0.1f, 0.2f}, {0.1f, 0.2f}, "U").ir, -12);
}

}  // namespace
}  // namespace broma
