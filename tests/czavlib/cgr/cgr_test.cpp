#include "czavlib/cgr/cgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "plot/access/records.h"
#include "plot/access/status.h"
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

// A polygon's outputs get the room the pole closing needs; the outputs
// are cut to nout.
Range range(const char* in, const Vec& x, const Vec& y, const char* out, int qpoly = 0) {
  Range r;
  const std::size_t room = x.size() + (qpoly == 1 ? 8 : 0);
  r.x.assign(room, 0);
  r.y.assign(room, 0);
  cgr_range_(in, static_cast<int>(x.size()), x, y, qpoly, out, r.roll, r.nout, r.x, r.y, r.xll,
             r.yll, r.xur, r.yur, r.ir);
  r.x.resize(static_cast<std::size_t>(std::max(r.nout, 0)));
  r.y.resize(static_cast<std::size_t>(std::max(r.nout, 0)));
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
  EXPECT_EQ(ir, CGR_REFUSED);
  EXPECT_EQ(nout, 0);

  // No map: the projection query's status.
  reset_plot_state();
  pxydef.igmode = kPlotModeMap;
  EXPECT_EQ(range("U", {0.1f, 0.2f}, {0.1f, 0.2f}, "U").ir, PLOT_UNDEFINED);
  EXPECT_EQ(range("U", {0.1f, 0.2f}, {0.1f, 0.2f}, "I").ir, PLOT_UNDEFINED);
  pxydef.igmode = kPlotModeNone;
  EXPECT_EQ(range("U", {0.1f, 0.2f}, {0.1f, 0.2f}, "U").ir, PLOT_BAD_MODE);
}

// Polygons on a CED map centred at 0, given and returned in U.
class PolygonRange : public test::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    test::ced_map(0.0f);
  }
};

constexpr float kE = 2.9670596f;     // 170 degrees
constexpr float k80 = 1.3962634f;    // 80 N
constexpr float kPole = 1.5707964f;  // the pole line

void expect_points(const Range& r, const Vec& x, const Vec& y) {
  ASSERT_EQ(r.nout, static_cast<int>(x.size()));
  for (std::size_t i = 0; i < x.size(); ++i) {
    EXPECT_FLOAT_EQ(r.x[i], x[i]) << i;
    EXPECT_FLOAT_EQ(r.y[i], y[i]) << i;
  }
}

TEST_F(PolygonRange, RingAroundTheNorthPole) {
  // The only crossing lies between the third and fourth point: the ring
  // goes up the seam, along the pole line and down again.
  const Range r = range("U", {0, 1.5f, kE, -kE, -1.5f}, Vec(5, k80), "U", 1);
  EXPECT_EQ(r.ir, 0);
  EXPECT_EQ(r.roll, 0);
  expect_points(r, {0, 1.5f, kE, 3.1415927f, 3.1415927f, -3.1415925f, -3.1415925f, -kE, -1.5f},
                {k80, k80, k80, k80, kPole, kPole, k80, k80, k80});
  // The points on the seam are exactly its two sides.
  EXPECT_EQ(r.x[3], 3.1415927f);
  EXPECT_EQ(r.x[5], -3.1415925f);
  EXPECT_EQ(r.y[4], kPole);
  EXPECT_EQ(r.xll, -3.1415925f);
  EXPECT_EQ(r.xur, 3.1415927f);
  EXPECT_EQ(r.yll, k80);
  EXPECT_EQ(r.yur, kPole);

  // Drawn as a line the same points get no pole points.
  const Range line = range("U", {0, 1.5f, kE, -kE, -1.5f}, Vec(5, k80), "U", 0);
  EXPECT_EQ(line.nout, 5);
  EXPECT_EQ(line.roll, 1);
}

TEST_F(PolygonRange, CrossingOnlyOnTheClosingSegment) {
  // One turn, yet the closing segment crosses: the cap is closed along the
  // pole line all the same.
  const Range r = range("U", {-kE, -1.5f, 0, 1.5f, kE}, Vec(5, k80), "U", 1);
  EXPECT_EQ(r.ir, 0);
  EXPECT_EQ(r.roll, 0);
  expect_points(r, {-kE, -1.5f, 0, 1.5f, kE, 3.1415927f, 3.1415927f, -3.1415927f, -3.1415927f},
                {k80, k80, k80, k80, k80, k80, kPole, kPole, k80});

  // The pole closing itself: direction 0, so the detour runs west and the
  // whole ring, the detour included, moves one turn west.
  Vec lx{-kE, -1.5f, 0, 1.5f, kE}, ly(5, k80), c(5, -9999.0f);
  std::vector<int> t(13, 0);
  lx.resize(13);
  ly.resize(13);
  c[4] = 3.1415927f;
  int nout = 0, lo = 0, hi = 0, ir = 99;
  range_pole(5, lx, ly, t, c, nout, lo, hi, ir);
  EXPECT_EQ(ir, 0);
  ASSERT_EQ(nout, 9);
  EXPECT_EQ(lo, -1);
  EXPECT_EQ(hi, -1);
  const float w = 6.2831853f;
  const Vec want{-kE - w, -1.5f - w, -w, 1.5f - w, kE - w, 3.1415927f - w, 3.1415927f - w,
                 3.1415927f - 2 * w, 3.1415927f - 2 * w};
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(lx[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)], 1e-5f) << i;
    EXPECT_EQ(t[static_cast<std::size_t>(i)], -1) << i;
  }
}

TEST_F(PolygonRange, NoPolePoints) {
  const struct {
    const char* what;
    Vec x, y;
    int roll;
  } cases[] = {
      // East over the seam in the north, back west in the south: a band
      // round the globe surrounds no pole.
      {"band", {0, 2, -2, -2, 2, 0}, {1, 1, 1, -1, -1, -1}, 1},
      // No crossing at all.
      {"inside the map", {0, 1, 1, 0}, {0, 0, 1, 1}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Range r = range("U", c.x, c.y, "U", 1);
    EXPECT_EQ(r.ir, 0);
    EXPECT_EQ(r.roll, c.roll);
    EXPECT_EQ(r.nout, static_cast<int>(c.x.size()));
    for (float v : r.y) EXPECT_LT(std::fabs(v), 1.5f);
  }
}

TEST_F(PolygonRange, RingSouthOfTheEquatorClosesOnlyAtTheSouthPole) {
  // The northern pass finds its crossing south of 0 and inserts nothing;
  // the southern pass closes the ring at the south pole.
  const float y = -0.3f;
  const Range r = range("U", {0, 1.5f, kE, -kE, -1.5f}, Vec(5, y), "U", 1);
  EXPECT_EQ(r.ir, 0);
  expect_points(r, {0, 1.5f, kE, 3.1415927f, 3.1415927f, -3.1415925f, -3.1415925f, -kE, -1.5f},
                {y, y, y, y, -kPole, -kPole, y, y, y});
  EXPECT_EQ(r.yll, -kPole);
  EXPECT_EQ(r.yur, y);
}

TEST_F(PolygonRange, RoomAndOtherProjections) {
  // A polygon needs room for eight more points, whatever the map.
  Vec x{0, 1.5f, kE, -kE, -1.5f}, y(5, k80), ox(12), oy(12);
  int roll = 0, nout = 7, ir = 0;
  float a = 0, b = 0, c = 0, d = 0;
  cgr_range_("U", 5, x, y, 1, "U", roll, nout, ox, oy, a, b, c, d, ir);
  EXPECT_EQ(ir, CGR_REFUSED);
  EXPECT_EQ(nout, 0);
  Vec lx(12), ly(12), cr(5, -9999.0f);
  std::vector<int> t(13);
  range_pole(5, lx, ly, t, cr, nout, roll, roll, ir);
  EXPECT_EQ(ir, CGR_REFUSED);
  EXPECT_EQ(nout, 0);

  test::north_str_map(0.0f, 10.0f);
  const Range p = range("M", {80, 80, 80}, {170, -170, 0}, "U", 1);
  EXPECT_EQ(p.ir, 0);
  EXPECT_EQ(p.nout, 3);
  EXPECT_EQ(p.roll, 0);
}

}  // namespace
}  // namespace broma
