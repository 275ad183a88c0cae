/*
 * Checks which graphs gsgraf accepts, what gqgraf then reports, and where gtrans places points on
 * the graph. The fixture starts a device and enters graph mode, which gsgraf and gqgraf need;
 * graph() wraps gsgraf and returns its code. A refused graph leaves the one before it in force,
 * and the tests rely on that state.
 */
#include "plot/graph/graph.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/access/status.h"
#include "plot/transform/gtrans.h"
#include "support/plot_world.h"

namespace broma {
namespace {

class GraphSetup : public test::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    ASSERT_EQ(test::start_plot_device("PLOTTEST", test::DeviceTable::ps, 0, 0, 1000, 500), 0);
    int ir = 0;
    gsmode(2, ir);
  }
  int graph(int xt, int yt, float r, float x1, float y1, float x2, float y2) {
    int ir = 99;
    gsgraf(xt, yt, r, x1, y1, x2, y2, ir);
    return ir;
  }
};

TEST_F(GraphSetup, TypesAndBounds) {
  const struct {
    int xt, yt;
    float r, x1, y1, x2, y2;
    int ir;
  } rows[] = {
      {1, 2, 0, -40, 1050, 50, 100, 0},        // a pressure axis
      {1, 2, 0, -40, 1050, 50, 0, PLOT_LOG_BOUND},
      {2, 1, 0, 0, 0, 10, 1, PLOT_LOG_BOUND},
      {4, 3, 1.5f, -40, 1050, 50, 100, 0},     // skew x, kappa y
      {1, 4, 0, 0, 0, 1, 1, PLOT_BAD_VALUES},  // skew is an x type only
      {0, 1, 0, 0, 0, 1, 1, PLOT_BAD_VALUES},
      {5, 1, 0, 0, 0, 1, 1, PLOT_BAD_VALUES},
      {1, 1, -0.5f, 0, 0, 1, 1, PLOT_BAD_VALUES},
      {1, 1, 0, 3, 0, 3, 1, PLOT_BAD_VALUES},
      {1, 1, 0, 0, 2, 1, 2, PLOT_BAD_VALUES},
  };
  for (const auto& r : rows) {
    // Each row starts from this known graph, so a refused row can be told from one that changed
    // the state.
    graph(1, 1, 0.5f, 0, 0, 10, 10);
    const int ir = graph(r.xt, r.yt, r.r, r.x1, r.y1, r.x2, r.y2);
    EXPECT_EQ(ir, r.ir) << r.xt << r.yt << " " << r.y2;
    int xt = 0, yt = 0, ig = 0;
    float rr = 0, a = 0, b = 0, c = 0, d = 0;
    gqgraf(xt, yt, rr, a, b, c, d, ig);
    EXPECT_EQ(ig, 0);
    if (r.ir == 0) {
      EXPECT_EQ((std::array<float, 5>{rr, a, b, c, d}),
                (std::array<float, 5>{r.r, r.x1, r.y1, r.x2, r.y2}));
    } else {  // refused: the graph before stays
      EXPECT_EQ((std::array<float, 5>{rr, a, b, c, d}), (std::array<float, 5>{0.5f, 0, 0, 10, 10}));
    }
  }
  // The pressure axis: 1050 at the bottom, 100 at the top, logarithmic.
  graph(1, 2, 0, -40, 1050, 50, 100);
  // The second y, about 324, is the geometric mean of the bounds and so halfway on a logarithmic
  // axis; x = 5 is halfway too, (5 + 40) / 90.
  std::vector<float> x{5, 5}, y{1050, std::sqrt(1050.0f * 100.0f)};
  int ir = 0;
  gtrans("M", "L", 2, x, y, x, y, ir);
  EXPECT_NEAR(y[0], 0.0f, 1e-6);
  EXPECT_NEAR(y[1], 0.5f, 1e-5);
  EXPECT_NEAR(x[0], 0.5f, 1e-6);
}

TEST_F(GraphSetup, Polar) {
  ASSERT_EQ(graph(5, 5, 0, 10, 0, 0, 0), 0);
  const MxyDef& m = mxydef;
  // The bounds are kept as corners of the square round the circle: (-10, -10) and (10, 10) have
  // radius 10 times the square root of 2, at 225 and 45 degrees.
  EXPECT_FLOAT_EQ(m.xlmg, 14.142135f);
  EXPECT_FLOAT_EQ(m.xrmg, 14.142135f);
  EXPECT_EQ(m.ybmg, 225.0f);
  EXPECT_EQ(m.ytmg, 45.0f);
  EXPECT_NEAR(m.yxgraf, 1.0f, 1e-6);
  // A point on the circle, at the top.
  std::vector<float> r{10}, a{90};
  int ir = 0;
  gtrans("M", "L", 1, r, a, r, a, ir);
  EXPECT_NEAR(r[0], 0.5f, 1e-5);
  EXPECT_NEAR(a[0], 1.0f, 1e-5);
  // Corners that do not increase in both x and y are refused.
  EXPECT_EQ(graph(5, 5, 0, 10, 45, 5, 45), PLOT_BAD_VALUES);
  // The refused corners were about (7.1, 7.1) and (3.5, 3.5), so the full circle stays. The next
  // pair runs from (-4.7, -1.7) to (8.7, 5) and is accepted, although its angle falls from 200 to
  // 30.
  EXPECT_FLOAT_EQ(m.xlmg, 14.142135f);
  EXPECT_EQ(graph(5, 5, 0, 5, 200, 10, 30), 0);
}

TEST_F(GraphSetup, ModeAndMargins) {
  int ir = 0, xt = 0, yt = 0;
  float r = 0, a = 0, b = 0, c = 0, d = 0;
  gqgraf(xt, yt, r, a, b, c, d, ir);
  EXPECT_EQ(ir, PLOT_NO_GRAPH);
  gsgmgn(6, 4, 4, 1, ir);
  EXPECT_EQ(ir, 0);
  gsgmgn(0.5f, 4, 4, 1, ir);
  EXPECT_EQ(ir, PLOT_BAD_VALUES);
  std::array<float, 4> g{};
  gqgmgn(g[0], g[1], g[2], g[3], ir);
  // The refused call with 0.5 changed none of the four margins.
  EXPECT_EQ(g, (std::array<float, 4>{6, 4, 4, 1}));
  gsmode(1, ir);
  EXPECT_EQ(graph(1, 1, 0, 0, 0, 1, 1), PLOT_BAD_MODE);
  gqgraf(xt, yt, r, a, b, c, d, ir);
  EXPECT_EQ(ir, PLOT_BAD_MODE);
  gsgmgn(0, 0, 0, 0, ir);
  EXPECT_EQ(ir, PLOT_BAD_MODE);
  gqgmgn(g[0], g[1], g[2], g[3], ir);
  EXPECT_EQ(ir, PLOT_BAD_MODE);
  // In mode 1 updgrf reports PLOT_UNDEFINED, where the calls above report PLOT_BAD_MODE.
  updgrf(ir);
  EXPECT_EQ(ir, PLOT_UNDEFINED);
}

}  // namespace
}  // namespace broma
