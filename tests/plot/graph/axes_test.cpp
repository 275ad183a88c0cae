/*
 * Checks the labels, ticks, grid lines and axis line that gdaxis draws, and the codes it returns,
 * through the device calls it leaves behind. The fixture starts a device in graph mode; a test
 * then sets a graph with graph(), draws with axis() and reads the result back with texts(),
 * labels() or lines(). These helpers share one recorder, which axis() clears first, so the readers
 * see the latest call alone. The graph must come before axis(), since gdaxis refuses to draw
 * without one.
 */
#include "plot/graph/axes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "device/device.h"
#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/access/status.h"
#include "plot/bounds/bounds.h"
#include "plot/graph/graph.h"
#include "plot/transform/gtrans.h"
#include "support/plot_world.h"

namespace broma {
namespace {

using Vec = std::vector<float>;

struct Text {
  std::string text;
  float x, y;  // in N
  int ixoff, iyoff;
};

class Axes : public test::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    ASSERT_EQ(test::start_plot_device("PLOTTEST", test::DeviceTable::ps, 0, 0, 10000, 10000), 0);
    devreq.ktxhw = 2;  // the driver's own text and line types
    devreq.klthw = 2;
    int ir = 0;
    gsattr(ir);
    gsmode(2, ir);
    gsgmgn(0.1f, 0.1f, 0.1f, 0.1f, ir);
    rec.clear();
  }
  // Returns void because ASSERT_EQ needs that; a failure here leaves only this helper, and the
  // test runs on.
  static void graph(int xt, int yt, float ratio, float xl, float yb, float xr, float yt_) {
    int ir = 0;
    gsgraf(xt, yt, ratio, xl, yb, xr, yt_, ir);
    ASSERT_EQ(ir, 0);
  }
  // np is a copy of the size because gdaxis may change it: thirteen angles from 0 to 360 come back
  // as 12. iret starts at 99, so a call that never sets it cannot pass for success.
  int axis(int iaxis, float axpos, bool laxis, int lb, int mt, int lg, int ndec, const Vec& v,
           int* np_out = nullptr) {
    rec.clear();
    int np = static_cast<int>(v.size());
    int iret = 99;
    gdaxis(iaxis, axpos, laxis, lb, mt, lg, ndec, np, v, iret);
    if (np_out) *np_out = np;
    return iret;
  }
  std::vector<Text> texts() const {
    std::vector<Text> out;
    for (const HCall& c : rec.calls()) {
      if (c.entry != "htext") continue;
      // Arguments 0 and 1 hold the device position; gtrans writes the N coordinates over it in the
      // same arrays.
      std::array<float, 1> x{static_cast<float>(c.args[0])}, y{static_cast<float>(c.args[1])};
      int ier = 0;
      gtrans("D", "N", 1, x, y, x, y, ier);
      out.push_back({c.text, x[0], y[0], static_cast<int>(c.args[3]), static_cast<int>(c.args[4])});
    }
    return out;
  }
  std::vector<std::string> labels() const {
    std::vector<std::string> out;
    for (const Text& t : texts()) out.push_back(t.text);
    return out;
  }
  // Polylines as device points.
  std::vector<std::vector<std::array<int, 2>>> lines() const {
    std::vector<std::vector<std::array<int, 2>>> out;
    for (const HCall& c : rec.calls()) {
      if (c.entry != "hline") continue;
      // The count n comes first, then n x values, then n y values: with n = 2 the points are
      // (args[1], args[3]) and (args[2], args[4]).
      const auto n = static_cast<std::size_t>(c.args[0]);
      std::vector<std::array<int, 2>> p;
      for (std::size_t i = 0; i < n; ++i)
        p.push_back({static_cast<int>(c.args[1 + i]), static_cast<int>(c.args[1 + n + i])});
      out.push_back(p);
    }
    return out;
  }

  test::HRecorder rec;
};

struct FormatCase {
  int ndec;
  Vec values;
  std::vector<std::string> labels;
};

TEST_F(Axes, LabelFormats) {
  graph(1, 1, 0, 0, 0, 300000, 10);
  const std::vector<FormatCase> cases = {
      {7, {1.5f}, {"1.50000"}},  // at most 5 decimals
      {2, {1.5f}, {"1.50"}},
      {0, {1.6f, 250}, {"2", "250"}},
      {-1, {0.5f, 1.25f}, {"0.50", "1.25"}},  // as many as the values need
      {-1, {0, 200000}, {"0.0E+00", "2.0E+05"}},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(axis(1, 0, false, 1, 0, 0, c.ndec, c.values), 0) << c.ndec;
    std::vector<std::string> got = labels();
    for (std::string& s : got) s.erase(0, s.find_first_not_of(' '));
    EXPECT_EQ(got, c.labels) << c.ndec;
  }
}

TEST_F(Axes, FrequenciesCountModulo100) {
  graph(1, 1, 0, 0, 0, 10, 10);
  const Vec v{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(axis(1, 0, false, 103, 0, 0, 0, v), 0);
  // 103 counts as 3, so values 0, 3, 6 and 9 of the ten get a label.
  EXPECT_EQ(labels(), (std::vector<std::string>{"0", "3", "6", "9"}));
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(axis(1, 0, false, 0, 0, 200, 0, v), 0);  // 200 is 0: nothing
  EXPECT_TRUE(rec.calls().empty());
  // Ticks on every second value, each a short stroke.
  EXPECT_EQ(axis(1, 0, false, 0, 2, 0, 0, v), 0);
  EXPECT_EQ(lines().size(), 5u);
  // Grid lines every fifth value across the plot area, the axis line once.
  EXPECT_EQ(axis(2, 0, true, 0, 0, 5, 0, v), 0);
  const auto l = lines();
  // One axis line plus the grid lines of 0 and 5. The checks below also pin the order: axis line
  // first, then the grid lines upward.
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].front()[0], l[0].back()[0]);  // the vertical axis line
  EXPECT_EQ(l[1].front()[1], l[1].back()[1]);
  EXPECT_LT(l[1].front()[1], l[2].front()[1]);
}

TEST_F(Axes, Refusals) {
  graph(1, 1, 0, 0, 0, 10, 10);
  const Vec v(531, 1.0f);
  EXPECT_EQ(axis(1, 0, true, 1, 1, 1, 0, v), PLOT_TOO_MANY_VALUES);
  EXPECT_TRUE(rec.calls().empty());
  EXPECT_EQ(axis(5, 0, true, 1, 1, 1, 0, {1}), PLOT_BAD_VALUES);
  EXPECT_EQ(axis(1, 0, true, 10000, 1, 1, 0, {1}), PLOT_BAD_VALUES);
  EXPECT_EQ(axis(1, 0, true, 1, -1, 1, 0, {1}), PLOT_BAD_VALUES);
  // From here one requirement is missing at a time: graph mode, then the device after ginit, then
  // the graph on a newly started device.
  int ir = 0;
  gsmode(1, ir);
  EXPECT_EQ(axis(1, 0, true, 1, 1, 1, 0, {1}), PLOT_BAD_MODE);
  ginit();
  gsmode(2, ir);
  EXPECT_EQ(axis(1, 0, true, 1, 1, 1, 0, {1}), PLOT_NO_DEVICE);
  ASSERT_EQ(test::start_plot_device("PLOTTEST", test::DeviceTable::ps, 0, 0, 10000, 10000), 0);
  gsmode(2, ir);
  EXPECT_EQ(axis(1, 0, true, 1, 1, 1, 0, {1}), PLOT_NO_GRAPH);
}

TEST_F(Axes, SkewedGraph) {
  // x leans right with height: one plot width over the graph's height.
  graph(4, 1, 1, -40, 0, 40, 10);
  EXPECT_EQ(axis(2, -40, false, 1, 1, 0, 0, {0, 5, 10}), 0);
  const auto t = texts();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].x, t[1].x);  // one column at the bottom bound's x
  EXPECT_EQ(t[0].x, t[2].x);
  const auto ticks = lines();
  ASSERT_EQ(ticks.size(), 3u);
  EXPECT_EQ(ticks[0].front()[0], ticks[2].front()[0]);

  // Grid lines of values left of the graph still lean into it.
  EXPECT_EQ(axis(1, 0, false, 1, 0, 1, 0, {-200, -60, 0}), 0);
  // The graph is 80 wide in x, so -60 starts a quarter width left of it and enters at a quarter of
  // the height; its line is drawn, but its label at the bottom is not. -200 starts two widths left
  // and ends one width short.
  EXPECT_EQ(labels(), std::vector<std::string>{"0"});
  EXPECT_EQ(lines().size(), 2u);  // -200 never reaches the plot area
  const auto g = lines();
  EXPECT_LT(g[0].front()[0], g[0].back()[0]);
}

TEST_F(Axes, PolarRaysAndCircles) {
  graph(5, 5, 0, 10, 0, 0, 0);
  Vec angles;
  for (int a = 0; a <= 360; a += 30) angles.push_back(static_cast<float>(a));
  int np = 0;
  EXPECT_EQ(axis(2, 10, true, 0, 7, 1, 0, angles, &np), 0);
  // 360 repeats the ray of 0 and is dropped. Neither the axis line nor the tick frequency 7 adds a
  // polyline to the twelve rays.
  EXPECT_EQ(np, 12);
  EXPECT_EQ(lines().size(), 12u);
  // Labels only on values with a ray; a grid frequency 0 is refused.
  EXPECT_EQ(axis(4, 10, true, 1, 0, 3, 0, angles, &np), 0);
  // Rays on every third value fall at 0, 90, 180 and 270, and label frequency 1 picks among these
  // only.
  EXPECT_EQ(labels(), (std::vector<std::string>{"0", "90", "180", "270"}));
  EXPECT_EQ(axis(2, 10, true, 1, 1, 0, 0, angles), PLOT_BAD_VALUES);
  // Circles of the radii, labelled straight above the centre.
  devchr.ncirhw = 2;
  EXPECT_EQ(axis(1, 0, true, 2, 0, 1, 0, {2, 4, 6}), 0);
  EXPECT_EQ(rec.lines("hcirc").size(), 3u);
  const auto t = texts();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].text, "2");
  EXPECT_EQ(t[1].text, "6");
  EXPECT_NEAR(t[0].x, t[1].x, 1e-3);
  EXPECT_LT(t[0].y, t[1].y);
}

struct OffsetCase {
  int iaxis;
  float angle;
  int ixoff, iyoff;
};

TEST_F(Axes, PolarLabelOffsets) {
  // Label "ab": the table's offsets where no angle rule applies.
  const std::vector<OffsetCase> cases = {
      {2, 45, 0, 2},   {2, 90, -5, 0},  {2, 135, -6, -1}, {2, 200, 2, -2},   {2, 300, 3, 0},
      {2, 0, 2, 1},    {2, 359.5f, -5, 0}, {4, 45, 1, -1},  {4, 135, -4, 2},  {4, 200, -6, -1},
      {4, 300, -5, -2}, {4, 0, 3, 0},   {1, 45, -1, -3},  {3, 45, -1, 2},
  };
  for (const OffsetCase& c : cases) {
    // gdaxlb is called here without axis(), so the record must be cleared by hand for texts() to
    // hold one entry.
    rec.clear();
    int iret = 99;
    gdaxlb(c.iaxis, 5, c.angle, 0.5f, 0.5f, "ab  ", iret);
    EXPECT_EQ(iret, 0);
    const auto t = texts();
    ASSERT_EQ(t.size(), 1u);
    // Angle 0 has offsets of its own: on axis 2 it gives 2, 1, while 359.5 gives -5, 0, the same
    // as 90.
    EXPECT_EQ(t[0].ixoff, c.ixoff) << c.iaxis << " " << c.angle;
    EXPECT_EQ(t[0].iyoff, c.iyoff) << c.iaxis << " " << c.angle;
  }
}

}  // namespace
}  // namespace broma
