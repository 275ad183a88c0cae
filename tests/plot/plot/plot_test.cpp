#include "plot/plot/plot.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "device/device.h"
#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/access/status.h"
#include "plot/coord/chain.h"
#include "support/plot_world.h"

namespace broma {
namespace {

constexpr float M = -9999.0f;
using Vec = std::vector<float>;
using Points = std::vector<std::pair<int, int>>;

class Drawing : public test::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    ASSERT_EQ(test::start_plot_device("PLOTTEST", test::DeviceTable::ps, 0, 0, 1000, 500), 0);
    rec.clear();
  }

  std::vector<Points> lines() const {
    std::vector<Points> out;
    for (const HCall& c : rec.calls()) {
      if (c.entry != "hline") continue;
      const auto n = static_cast<std::size_t>(c.args[0]);
      Points p;
      for (std::size_t i = 0; i < n; ++i)
        p.emplace_back(static_cast<int>(c.args[1 + i]), static_cast<int>(c.args[1 + n + i]));
      out.push_back(p);
    }
    return out;
  }

  int line(std::string_view sys, const Vec& x, const Vec& y) {
    int ir = 99;
    gline(sys, static_cast<int>(x.size()), x, y, ir);
    return ir;
  }

  test::HRecorder rec;
};

TEST_F(Drawing, LineRunsAndRefusals) {
  EXPECT_EQ(line("D", {10}, {10}), 0);
  EXPECT_EQ(line("D", {}, {}), 0);
  EXPECT_EQ(line("D", {10, M}, {10, M}), 0);  // a run of one point, then none
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(line("Z", {10, 20}, {10, 20}), PLOT_BAD_SYSTEM);
  EXPECT_EQ(line("", {10, 20}, {10, 20}), PLOT_BAD_SYSTEM);

  EXPECT_EQ(line("d", {10, 20, M, 30, 40, 50}, {10, 20, 0, 30, 40, 50}), 0);
  EXPECT_EQ(lines(), (std::vector<Points>{{{10, 10}, {20, 20}}, {{30, 30}, {40, 40}, {50, 50}}}));

  ginit();  // no device
  rec.clear();
  EXPECT_EQ(line("D", {10, 20}, {10, 20}), PLOT_NO_DEVICE);
  EXPECT_TRUE(lines().empty());
}

TEST_F(Drawing, LongLinesInJoinedPasses) {
  const int n = 100000;
  Vec x(n), y(n);
  for (int i = 0; i < n; ++i) {
    x[i] = static_cast<float>(i % 1000);
    y[i] = 100.0f + 50.0f * static_cast<float>(i % 2);
  }
  EXPECT_EQ(line("D", x, y), 0);
  const auto l = lines();
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].size(), 80000u);
  EXPECT_EQ(l[1].size(), 20001u);
  EXPECT_EQ(l[1].front(), l[0].back());
  EXPECT_EQ(l[1].back(), (std::pair<int, int>{999, 150}));
}

TEST_F(Drawing, WindowsOfTheSystems) {
  int ir = 0;
  gsview(0.25f, 0, 0.75f, 1, ir);
  // Across the whole device: V draws in the view, N anywhere.
  EXPECT_EQ(line("V", {0, 1}, {0.25f, 0.25f}), 0);
  EXPECT_EQ(line("N", {0, 1}, {0.1f, 0.1f}), 0);
  EXPECT_EQ(lines(), (std::vector<Points>{{{250, 250}, {750, 250}}, {{0, 100}, {1000, 100}}}));
}

TEST_F(Drawing, MapLinesAcrossTheSeam) {
  test::ced_map(0.0f);
  // Latitude 40 from 170 east to 170 west: once at each edge, never across.
  EXPECT_EQ(line("M", {40, 40}, {170, -170}), 0);
  const auto l = lines();
  ASSERT_EQ(l.size(), 2u);
  for (const Points& p : l) {
    ASSERT_EQ(p.size(), 2u);
    EXPECT_LE(std::abs(p[0].first - p[1].first), 30) << p[0].first << " " << p[1].first;
  }
  EXPECT_GE(l[0][0].first, 950);
  EXPECT_LE(l[1][1].first, 50);

  // A missing point breaks the line there and goes nowhere near the map.
  rec.clear();
  EXPECT_EQ(line("M", {10, 10, M, 10, 10}, {-20, 0, M, 20, 40}), 0);
  const auto b = lines();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].size(), 2u);
  EXPECT_EQ(b[1].size(), 2u);
  EXPECT_EQ(b[0][1].first, 500);
  EXPECT_GT(b[1][0].first, 500);
}

TEST_F(Drawing, Markers) {
  test::ced_map(0.0f);
  int ir = 99;
  gmark("M", 1, Vec{45}, Vec{30}, ir);
  EXPECT_EQ(ir, 0);
  const auto one = rec.lines();
  ASSERT_FALSE(one.empty());
  // A missing point reaches the device outside every window: one marker.
  rec.clear();
  gmark("M", 2, Vec{M, 45}, Vec{30, 30}, ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(rec.lines(), one);
  rec.clear();
  gmark("M", 0, Vec{45}, Vec{30}, ir);
  EXPECT_EQ(ir, 0);
  gmark("K", 1, Vec{45}, Vec{30}, ir);
  EXPECT_EQ(ir, PLOT_BAD_SYSTEM);
  EXPECT_TRUE(rec.calls().empty());
  ginit();
  gmark("M", 1, Vec{45}, Vec{30}, ir);
  EXPECT_EQ(ir, PLOT_NO_DEVICE);
}

class Texts : public Drawing {
 protected:
  void SetUp() override {
    Drawing::SetUp();
    // The driver's own text, so each call shows its position and angle.
    devreq.ktxhw = 2;
    devreq.krrotn = 2;  // relative to north
    int ir = 0;
    gsattr(ir);
    test::north_str_map(-100.0f, 10.0f);
    rec.clear();
  }
  // The angle of every text the driver was handed.
  std::vector<double> angles() const {
    std::vector<double> out;
    for (const HCall& c : rec.calls())
      if (c.entry == "htext" || c.entry == "htextc") out.push_back(c.args.back());
    return out;
  }
};

TEST_F(Texts, NorthRelativeRotation) {
  int ir = 99;
  // A quarter turn east of the centre north points left on the plot.
  gtext("m", 50, -10, "N", 0, 0, 0, ir);
  EXPECT_EQ(ir, 0);
  gtextc("M", 50, -100, "C", 20, 0, 0, ir);
  EXPECT_EQ(ir, 0);
  // In N the rotation is the screen's.
  gtext("N", 0.5f, 0.2f, "S", 30, 0, 0, ir);
  const auto a = angles();
  ASSERT_EQ(a.size(), 3u);
  EXPECT_NEAR(a[0], 90.0, 0.01);
  EXPECT_NEAR(a[1], 20.0, 0.01);
  EXPECT_NEAR(a[2], 30.0, 0.01);
  EXPECT_EQ(rec.lines("htextc").size(), 1u);
}

TEST_F(Texts, PointsWithoutAnImage) {
  int ir = 99;
  gtext("M", -90, 0, "SOUTH POLE", 0, 0, 0, ir);  // no image on a north polar map
  EXPECT_EQ(ir, 0);
  EXPECT_TRUE(rec.calls().empty());
  gtext("Y", 0, 0, "X", 0, 0, 0, ir);
  EXPECT_EQ(ir, PLOT_BAD_SYSTEM);
  // Trailing blanks are not drawn.
  gtext("N", 0.5f, 0.2f, "AB   ", 0, 0, 0, ir);
  ASSERT_EQ(rec.calls().size(), 1u);
  EXPECT_EQ(rec.calls()[0].text, "AB");
  ginit();
  gtext("N", 0.5f, 0.2f, "AB", 0, 0, 0, ir);
  EXPECT_EQ(ir, PLOT_NO_DEVICE);
}

}  // namespace
}  // namespace broma
