#include "plot/transform/gtrans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/device.h"
#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/access/status.h"
#include "plot/transform/projections.h"
#include "support/plot_world.h"

namespace broma {
namespace {

constexpr float M = -9999.0f;
using Vec = std::vector<float>;

class Gtrans : public test::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    // A device 1000 by 500 with y up: N runs 0..1 by 0..0.5.
    ASSERT_EQ(test::start_plot_device("PLOTTEST", test::DeviceTable::ps, 0, 0, 1000, 500), 0);
  }

  int run(std::string_view from, std::string_view to, Vec& x, Vec& y) {
    int ir = 99;
    gtrans(from, to, static_cast<int>(x.size()), x, y, x, y, ir);
    return ir;
  }
};

TEST_F(Gtrans, NamesAndCounts) {
  test::ced_map(0.0f);
  Vec x{10, 20}, y{30, 40};
  Vec ox{1, 2}, oy{3, 4};
  int ir = 0;
  for (const char* bad : {"X", "", "Z", "mD"}) {
    gtrans(bad, "D", 2, x, y, ox, oy, ir);
    EXPECT_EQ(ir, PLOT_BAD_SYSTEM) << bad;
    gtrans("D", bad, 2, x, y, ox, oy, ir);
    EXPECT_EQ(ir, PLOT_BAD_SYSTEM) << bad;
    EXPECT_EQ(ox, (Vec{1, 2}));
    EXPECT_EQ(oy, (Vec{3, 4}));
  }
  gtrans("X", "D", 0, x, y, ox, oy, ir);
  EXPECT_EQ(ir, PLOT_BAD_SYSTEM);
  gtrans("M", "D", 0, x, y, ox, oy, ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(ox, (Vec{1, 2}));

  // Either case names the same system.
  Vec lx{40, -20}, ly{-100, 60}, ux = lx, uy = ly;
  EXPECT_EQ(run("m", "d", lx, ly), 0);
  EXPECT_EQ(run("M", "D", ux, uy), 0);
  EXPECT_EQ(lx, ux);
  EXPECT_EQ(ly, uy);

  // "D" has no meaning on the "VG" device.
  devchr.ddev = {'V', 'G', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  gtrans("d", "N", 2, x, y, ox, oy, ir);
  EXPECT_EQ(ir, PLOT_BAD_SYSTEM);
  EXPECT_EQ(ox, (Vec{1, 2}));
}

TEST_F(Gtrans, LinearSteps) {
  // N, V and P are one space.
  Vec x{0.25f, 0.7f}, y{0.1f, 0.4f};
  const Vec x0 = x, y0 = y;
  EXPECT_EQ(run("P", "N", x, y), 0);
  EXPECT_EQ(x, x0);
  EXPECT_EQ(y, y0);
  EXPECT_EQ(run("N", "D", x, y), 0);
  EXPECT_FLOAT_EQ(x[0], 250.0f);
  EXPECT_FLOAT_EQ(y[1], 400.0f);

  // The screen offset follows the N to D step.
  devchr.isxoff = 10;
  devchr.isyoff = 20;
  int ir = 0;
  gsattr(ir);
  ASSERT_EQ(ir, 0);
  Vec sx = x0, sy = y0;
  EXPECT_EQ(run("N", "S", sx, sy), 0);
  EXPECT_FLOAT_EQ(sx[0], 250.0f - 10.0f);
  EXPECT_FLOAT_EQ(sy[0], 100.0f - 20.0f);
  EXPECT_EQ(run("S", "N", sx, sy), 0);
  EXPECT_NEAR(sx[0], x0[0], 1e-6);
  EXPECT_NEAR(sy[1], y0[1], 1e-6);

  // A missing point passes every linear step.
  for (auto [from, to] : {std::pair{"S", "L"}, {"L", "S"}, {"D", "P"}, {"N", "D"}}) {
    Vec mx{M, 0.5f}, my{45.0f, 0.2f};
    EXPECT_EQ(run(from, to, mx, my), 0);
    EXPECT_EQ(mx[0], M) << from << to;
    EXPECT_EQ(my[0], 45.0f) << from << to;
  }
}

TEST_F(Gtrans, LongitudesComeBackNormalised) {
  test::ced_map(170.0f);
  // 185 east is east of the date line: the plane holds it, M gives -175.
  Vec x{10.0f, -30.0f}, y{-175.0f, 160.0f};
  EXPECT_EQ(run("M", "D", x, y), 0);
  EXPECT_EQ(run("D", "M", x, y), 0);
  EXPECT_NEAR(x[0], 10.0f, 1e-3);
  EXPECT_NEAR(y[0], -175.0f, 1e-3);
  EXPECT_NEAR(y[1], 160.0f, 1e-3);
  for (float v : y) {
    EXPECT_GE(v, -180.0f);
    EXPECT_LE(v, 180.0f);
  }
}

TEST_F(Gtrans, GraphModeUsesTheGraphAxes) {
  test::log_y_graph(0.0f, 1000.0f, 10.0f, 100.0f, 0.0f);
  // A rotation left in the map record must not touch graph points.
  mxydef.mtmtyp = 2;
  mxydef.mset = true;
  mtxdef.am2w.at(1, 1) = 0.0f;
  Vec x{5.0f, 0.0f}, y{1000.0f, 100.0f};
  EXPECT_EQ(run("M", "N", x, y), 0);
  // The graph fills the plot area (the whole N area without margins).
  EXPECT_NEAR(x[0], 0.5f, 1e-6);
  EXPECT_NEAR(y[0], 0.0f, 1e-6);
  EXPECT_NEAR(x[1], 0.0f, 1e-6);
  EXPECT_NEAR(y[1], 0.5f, 1e-6);
  const float mid = std::sqrt(1000.0f * 100.0f);
  Vec back{0.5f}, by{0.25f};
  EXPECT_EQ(run("N", "M", back, by), 0);
  EXPECT_NEAR(back[0], 5.0f, 1e-4);
  EXPECT_NEAR(by[0], mid, 0.05);
}

TEST_F(Gtrans, FailingProjectionStepLeavesLinearSteps) {
  // No mode: the projection step refuses, the linear steps still run.
  Vec x{0.5f}, y{0.25f};
  EXPECT_EQ(run("L", "D", x, y), 0);
  EXPECT_FLOAT_EQ(x[0], 500.0f);
  Vec ux{0.5f}, uy{0.25f};
  EXPECT_EQ(run("U", "D", ux, uy), PLOT_BAD_MODE);
  EXPECT_FLOAT_EQ(ux[0], 500.0f);
  // A map mode without a map: the W to U step has no class.
  pxydef.igmode = kPlotModeMap;
  Vec mx{10.0f}, my{20.0f};
  EXPECT_EQ(run("M", "D", mx, my), PLOT_UNDEFINED);
  Vec dx{10.0f}, dy{20.0f};
  EXPECT_EQ(run("D", "M", dx, dy), PLOT_UNDEFINED);
  EXPECT_EQ(run("D", "G", dx, dy), PLOT_UNDEFINED);
}

// Round trips from M to S and back on each test map, and the projection of
// a point to the device agreeing with the plane.
TEST_F(Gtrans, MapRoundTripsWithinADeviceUnit) {
  struct Case {
    std::string name;
    std::function<void()> set;
    float lat0, lat1, lon0, lon1;
  };
  const std::vector<Case> cases{
      {"CED", [] { test::ced_map(0.0f); }, -80, 80, -175, 175},
      {"STR", [] { test::north_str_map(-100.0f, 10.0f); }, 15, 89, -180, 175},
      {"LCC", [] { test::lcc_map(-95.0f, 20.0f, -125.0f, 50.0f, -60.0f); }, 22, 48, -120, -70},
  };
  for (const Case& c : cases) {
    c.set();
    Vec lat, lon;
    for (float a = c.lat0; a <= c.lat1; a += (c.lat1 - c.lat0) / 7)
      for (float o = c.lon0; o <= c.lon1; o += (c.lon1 - c.lon0) / 9) {
        lat.push_back(a);
        lon.push_back(o);
      }
    Vec sx = lat, sy = lon;
    ASSERT_EQ(run("M", "S", sx, sy), 0) << c.name;
    Vec mx = sx, my = sy;
    ASSERT_EQ(run("S", "M", mx, my), 0) << c.name;
    Vec dx = mx, dy = my;
    ASSERT_EQ(run("M", "S", dx, dy), 0) << c.name;
    for (std::size_t i = 0; i < lat.size(); ++i) {
      ASSERT_NE(sx[i], M) << c.name << " " << i;
      EXPECT_LT(std::hypot(dx[i] - sx[i], dy[i] - sy[i]), 1.0f) << c.name << " " << i;
    }
  }
}

TEST_F(Gtrans, VisibilityAtTheExtentEdge) {
  test::linear_graph(0.0f, 0.0f, 1.0f, 1.0f, 0.0f);
  // More than two blocks of 1100: every third point is 2e-4 outside, every
  // third 0.5e-4 outside, the rest inside.
  const int n = 2500;
  Vec x(n), y(n);
  for (int i = 0; i < n; ++i) {
    y[i] = 0.5f;
    x[i] = i % 3 == 0 ? 1.0002f : (i % 3 == 1 ? -0.00005f : 0.5f);
  }
  x[n - 1] = M;
  auto vis = std::make_unique<bool[]>(n);
  int ir = 99;
  gptvis("M", n, x, y, std::span<bool>(vis.get(), n), ir);
  EXPECT_EQ(ir, 0);
  for (int i = 0; i < n - 1; ++i) EXPECT_EQ(vis[i], i % 3 != 0) << i;
  EXPECT_FALSE(vis[n - 1]);
  gptvis("G", 2, x, y, std::span<bool>(vis.get(), n), ir);
  EXPECT_EQ(ir, PLOT_UNDEFINED);  // graph mode without a grid
  EXPECT_FALSE(vis[0]);
}

}  // namespace
}  // namespace broma
