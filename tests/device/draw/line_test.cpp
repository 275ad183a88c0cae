/*
 * Checks how lines are cut, dashed, thinned and widened on their way to the driver. iclip is tried
 * alone on single segments; the other tests send whole polylines through iline and compare the
 * pieces that hlines() returns. A polyline is split into runs where it leaves the window, the dash
 * pattern starts anew on each run, and software widths are built from parallel strokes and dots.
 * The type and width must be set with line() before anything is drawn.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "device/device.h"
#include "device/draw/draw.h"
#include "support/device_layer.h"

namespace broma {
namespace {

using test::Points;

class Lines : public test::DeviceLayerTest {
 protected:
  void SetUp() override {
    DeviceLayerTest::SetUp();
    window(0, 0, 100, 100);
  }
  void draw(const Points& p) {
    std::vector<int> x, y;
    for (auto [a, b] : p) {
      x.push_back(a);
      y.push_back(b);
    }
    int iret = -1;
    iline(static_cast<int>(p.size()), x, y, iret);
    EXPECT_EQ(iret, 0);
  }
  // A dot reaches the driver as a line of two equal points.
  static Points dot(int x, int y) { return {{x, y}, {x, y}}; }
};

TEST_F(Lines, SegmentClipping) {
  struct Case {
    std::array<int, 4> in;
    int vis;
    std::array<int, 4> out;
  };
  // The last segment overlaps the window only by its bounding box: at the left edge, x = 0, it is
  // already at y = 110.
  const Case cases[] = {
      {{10, 10, 20, 20}, 1, {10, 10, 20, 20}},      // inside
      {{-10, 50, 110, 50}, 1, {0, 50, 100, 50}},    // both ends out, crossing
      {{-10, 0, -5, 100}, 0, {}},                   // both left
      {{20, 120, 80, 101}, 0, {}},                  // both above
      {{0, 0, 100, 0}, 1, {0, 0, 100, 0}},          // on the edge
      {{5, 5, 5, 5}, 1, {5, 5, 5, 5}},              // identical points
      {{-10, -10, 50, 50}, 1, {0, 0, 50, 50}},      // through a corner
      {{50, 50, 150, 100}, 1, {50, 50, 100, 75}},   // second end moved
      {{0, 0, 3, 200}, 1, {0, 0, 2, 100}},          // 1.5 rounds away from zero
      {{-10, 90, 10, 130}, 0, {}},                  // passes beside the corner
  };
  for (const Case& c : cases) {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0, vis = -1;
    iclip(c.in[0], c.in[1], c.in[2], c.in[3], x1, y1, x2, y2, vis);
    EXPECT_EQ(vis, c.vis) << c.in[0] << "," << c.in[1] << " " << c.in[2] << "," << c.in[3];
    if (c.vis) {
      EXPECT_EQ((std::array{x1, y1, x2, y2}), c.out);
    }
  }
  // y growing downward: below the window means a larger y.
  device("TEST", test::DeviceTable::xw, 0, 849, 879, 0);
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0, vis = 0;
  iclip(10, 900, 10, 800, x1, y1, x2, y2, vis);
  EXPECT_EQ((std::array{vis, x1, y1, x2, y2}), (std::array{1, 10, 849, 10, 800}));
}

TEST_F(Lines, RunsInsideTheWindow) {
  line(1);
  draw({{10, 10}, {20, 30}, {40, 35}});
  draw({{10, 50}, {150, 60}, {150, 70}, {10, 80}, {20, 90}});
  draw({{-10, -10}, {50, 110}, {-20, 40}});
  draw({{50, 50}});
  // The second line leaves x = 100 at 50 + 10 * 90 / 140 = 56.4 and comes back in at 73.6, hence
  // 56 and 74, with a new run for the second part. The single point (50, 50) draws nothing.
  EXPECT_EQ(hlines(), (std::vector<Points>{
                          {{10, 10}, {20, 30}, {40, 35}},
                          {{10, 50}, {100, 56}},
                          {{100, 74}, {10, 80}, {20, 90}},
                          {{0, 10}, {45, 100}},  // a piece through the window
                          {{40, 100}, {0, 60}},
                      }));
}

TEST_F(Lines, EveryRunStartsWithAFullDash) {
  line(2);  // X scale: dash 8, gap 12
  draw({{10, 50}, {150, 50}, {150, 60}, {70, 60}});
  const auto h = hlines();
  ASSERT_GE(h.size(), 3u);
  EXPECT_EQ(h[0], (Points{{10, 50}, {18, 50}}));
  EXPECT_EQ(h[1], (Points{{30, 50}, {38, 50}}));
  // The first run ends two units into a gap, but the run coming back in at x = 100 starts with 8
  // units of dash and does not use up the rest of that gap.
  Points second_run_start{{100, 60}, {92, 60}};
  bool found = false;
  for (const Points& p : h) found = found || p == second_run_start;
  EXPECT_TRUE(found);
  EXPECT_EQ(h.back(), (Points{{80, 60}, {72, 60}}));
}

TEST_F(Lines, DashWalk) {
  struct Case {
    int type;
    Points line;
    std::vector<Points> pieces;
  };
  // Traced for the first case: 3 of the 8 dash units go on the first segment and 5 on the next, up
  // to (3, 5); the gap of 12 ends at 17 and the next dash at 25.
  const Case cases[] = {
      // The first dash runs on past a short segment.
      {2, {{0, 0}, {3, 0}, {3, 30}}, {{{0, 0}, {3, 0}, {3, 5}}, {{3, 17}, {3, 25}}}},
      // A dash ending on a vertex; the gap starts there.
      {2, {{0, 0}, {8, 0}, {8, 20}}, {{{0, 0}, {8, 0}}, {{8, 12}, {8, 20}}}},
      // Dots in the middle of cells of 6.
      {10, {{0, 0}, {20, 0}}, {dot(3, 0), dot(9, 0), dot(15, 0)}},
      // Dash 32, then a dot centred in 16.
      {7, {{0, 0}, {0, 70}}, {{{0, 0}, {0, 32}}, dot(0, 40), {{0, 48}, {0, 70}}}},
      // Type 1 and types above 99 are solid.
      {105, {{0, 0}, {3, 0}, {3, 30}}, {{{0, 0}, {3, 0}, {3, 30}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    rec.clear();
    line(c.type);
    draw(c.line);
    EXPECT_EQ(hlines(), c.pieces);
  }
}

TEST_F(Lines, PatternsThatWouldNotAdvanceDrawSolid) {
  const Points l{{0, 0}, {50, 0}, {50, 50}};
  devchr.lpscal = 0;
  line(2);
  EXPECT_EQ(dvwndw.actpat[0], 0.0f);
  draw(l);
  devchr.lpscal = 4;
  line(3);
  // tszdsh changes after line(3), so the step has to be checked when the line is drawn and not
  // only when its type is set. A step of zero or less would never reach the end of the line.
  devact.tszdsh = 0;
  draw(l);
  devact.tszdsh = -1;
  draw(l);
  EXPECT_EQ(hlines(), (std::vector<Points>(3, l)));
}

TEST_F(Lines, CompressionBeforeTheDriver) {
  line(1);
  draw({{0, 0}, {5, 0}, {10, 0}, {10, 5}});
  draw({{0, 0}, {0, 0}, {0, 3}, {0, 3}});
  // With all points equal two are kept, since a single point would draw nothing.
  draw({{7, 7}, {7, 7}, {7, 7}});
  draw({{0, 0}, {0, 5}, {0, 2}});  // turning back is not "between"
  EXPECT_EQ(hlines(), (std::vector<Points>{{{0, 0}, {10, 0}, {10, 5}},
                                           {{0, 0}, {0, 3}},
                                           dot(7, 7),
                                           {{0, 0}, {0, 5}, {0, 2}}}));
}

TEST_F(Lines, SoftwareWidths) {
  struct Case {
    int width;
    Points line;
    std::vector<Points> strokes;
  };
  // Width 3 adds a stroke on both sides and two dots at each end. Width 2 has its one extra stroke
  // at y - 1 for a flat line and at x + 1 for a diagonal.
  const Case cases[] = {
      {3, {{10, 10}, {20, 10}},
       {{{10, 10}, {20, 10}}, {{10, 9}, {20, 9}}, {{10, 11}, {20, 11}},
        dot(10, 10), dot(11, 10), dot(20, 10), dot(21, 10)}},
      {2, {{10, 10}, {20, 10}}, {{{10, 10}, {20, 10}}, {{10, 9}, {20, 9}}}},
      // Mostly vertical (and the diagonal): strokes side by side in x.
      {2, {{10, 10}, {15, 15}}, {{{10, 10}, {15, 15}}, {{11, 10}, {16, 15}}}},
      // Strokes are clipped to the window.
      {3, {{0, 50}, {0, 60}},
       {{{0, 50}, {0, 60}}, {{1, 50}, {1, 60}}, dot(0, 50), dot(1, 50), dot(0, 60), dot(1, 60)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    rec.clear();
    line(1, c.width);
    draw(c.line);
    EXPECT_EQ(hlines(), c.strokes);
  }
}

TEST_F(Lines, DotOfWidthFiveIsADisc) {
  line(1, 5);
  draw(dot(50, 50));
  auto h = hlines();
  ASSERT_FALSE(h.empty());
  EXPECT_EQ(h.front(), dot(50, 50));
  std::map<int, int> per_row;
  // Entry 0 is the line itself. The rest are the dots of the disc, counted by row so that their
  // order does not matter.
  for (std::size_t i = 1; i < h.size(); ++i) {
    ASSERT_EQ(h[i].size(), 2u);
    EXPECT_EQ(h[i][0], h[i][1]);
    ++per_row[h[i][0].second];
  }
  EXPECT_EQ(per_row, (std::map<int, int>{{48, 5}, {49, 5}, {50, 7}, {51, 5}, {52, 5}}));
}

TEST_F(Lines, WidthOnlyWhereTheLayerDrawsIt) {
  const Points l{{10, 10}, {20, 10}};
  for (const char* name : {"UTF", "RBK"}) {
    device(name, test::DeviceTable::xw, 0, 0, 100, 100);
    line(1, 3);
    draw(l);
  }
  device("TEST", test::DeviceTable::xw, 0, 0, 100, 100);
  int a = 0, b = 0, c = 0, d = 0, iret = 0;
  dsline(1, 1, 3, 2, a, b, c, d, iret);  // X draws widths itself
  line(1, 1);
  draw(l);
  // The recorder is not cleared between the devices, so one unwidened copy is expected from each
  // of the three.
  EXPECT_EQ(hlines(), (std::vector<Points>(3, l)));
}

}  // namespace
}  // namespace broma
