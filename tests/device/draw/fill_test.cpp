/*
 * Checks how polygon fills, arcs and circles reach the driver after clipping and rounding. The
 * fixture opens a window of 0 to 100 both ways, and hfills() and hlines() hand back the point
 * lists that a recording driver was given. The recorder keeps adding until it is cleared, so a
 * case that compares the whole list clears it first. Some tests reopen the device midway to turn
 * the y axis or to reach another driver.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "device/device.h"
#include "device/draw/draw.h"
#include "device/plot/plot.h"
#include "support/device_layer.h"

namespace broma {
namespace {

using test::Points;

class Fills : public test::DeviceLayerTest {
 protected:
  void SetUp() override {
    DeviceLayerTest::SetUp();
    window(0, 0, 100, 100);
    line(1);
  }
  // iret starts at -1, so the check fails unless ifill sets it to 0, which is also expected when
  // nothing is drawn.
  void fill(const Points& p) {
    std::vector<int> x, y;
    for (auto [a, b] : p) {
      x.push_back(a);
      y.push_back(b);
    }
    int iret = -1;
    ifill(static_cast<int>(p.size()), x, y, iret);
    EXPECT_EQ(iret, 0);
  }
};

TEST_F(Fills, PolygonsClippedToTheWindow) {
  struct Case {
    const char* what;
    Points polygon;
    std::vector<Points> fills;
  };
  const Points window{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  // The diamond holds the window although its edges never touch it: corner (0, 0) lies at |dx| +
  // |dy| = 100 from the centre and the diamond reaches 130. The last polygon but one is an L along
  // two sides, whose bounding box overlaps the window while its area does not.
  const std::vector<Case> cases = {
      {"inside", {{10, 10}, {50, 10}, {30, 40}}, {{{10, 10}, {50, 10}, {30, 40}}}},
      {"over a corner, with the corner added",
       {{-60, -60}, {60, -60}, {60, 60}, {-60, 60}},
       {{{0, 0}, {60, 0}, {60, 60}, {0, 60}, {0, 0}}}},
      {"across the window", {{-10, 20}, {110, 20}, {110, 40}, {-10, 40}},
       {{{0, 20}, {100, 20}, {100, 40}, {0, 40}}}},
      {"around the whole window", {{-10, -10}, {110, -10}, {110, 110}, {-10, 110}}, {window}},
      {"around it as a diamond", {{50, -80}, {180, 50}, {50, 180}, {-80, 50}}, {window}},
      {"beside it", {{200, 0}, {300, 0}, {250, 50}}, {}},
      {"beside it, passing two sides", {{-20, 150}, {-20, -20}, {150, -20}, {150, -10}, {-10, -10}, {-10, 150}}, {}},
      {"two points", {{10, 10}, {50, 10}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rec.clear();
    fill(c.polygon);
    EXPECT_EQ(hfills(), c.fills);
  }
}

TEST_F(Fills, TooManyPointsFillNothing) {
  Points p;
  for (int i = 0; i <= kGBuffSize; ++i) p.emplace_back(i % 100, i % 2 == 0 ? 10 : 90);
  fill(p);
  EXPECT_TRUE(hfills().empty());
  // Every edge through the window doubles the points the driver gets.
  p.resize(kGBuffSize);
  // Exactly kGBuffSize points are accepted, so the limit holds for the input and not for the
  // longer clipped polygon.
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = {i % 2 == 0 ? -10 : 110, static_cast<int>(i % 100)};
  fill(p);
  ASSERT_EQ(hfills().size(), 1u);
  EXPECT_GT(hfills()[0].size(), static_cast<std::size_t>(kGBuffSize));
}

TEST_F(Fills, Arcs) {
  struct Case {
    const char* what;
    int np;
    float from, to;
    int close;
    Points line;
  };
  const std::vector<Case> cases = {
      {"np 0: the chord", 0, 0, 90, 0, {{60, 50}, {50, 60}}},
      {"720 degrees: one turn", 4, 0, 720, 0, {{60, 50}, {50, 60}, {40, 50}, {50, 40}, {60, 50}}},
      {"below one turn back", 4, 0, -800, 0, {{60, 50}, {50, 60}, {40, 50}, {50, 40}, {60, 50}}},
      {"closed", 2, 0, 180, 1, {{60, 50}, {50, 60}, {40, 50}, {60, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rec.clear();
    std::array<int, 4> ends{};
    int iret = -1;
    // The y radius is subtracted: -10 with y upward puts 90 degrees at 60, and +10 on the downward
    // axis below puts it at 40, higher on the screen both times.
    iarc(50, 50, 10, -10, c.np, c.from, c.to, ends, 0, c.close, iret);
    EXPECT_EQ(iret, 0);
    EXPECT_EQ(hlines(), std::vector<Points>{c.line});
    // The reported end is the arc's own, not the closing point: the closed half circle ends at
    // (40, 50), one before the last.
    const auto last = c.line[c.line.size() - 1 - (c.close ? 1 : 0)];
    EXPECT_EQ(ends, (std::array{c.line[0].first, c.line[0].second, last.first, last.second}));
  }
  // Filled; and counter-clockwise stays so when y grows downward.
  rec.clear();
  device("TEST", test::DeviceTable::xw, 0, 100, 100, 0);
  std::array<int, 4> ends{};
  int iret = 0;
  iarc(50, 50, 10, 10, 2, 0, 180, ends, 1, 0, iret);
  EXPECT_EQ(hfills(), (std::vector<Points>{{{60, 50}, {50, 40}, {40, 50}}}));
}

TEST_F(Fills, Circles) {
  int iret = 0;
  // Eight steps of 45 degrees and the return to the start; 10 * 0.707 rounds to 7, hence 57 and
  // 43.
  icirc(50, 50, 10, 4, iret);
  icirc(20, 20, 0, 8, iret);
  EXPECT_EQ(hlines(), (std::vector<Points>{
                          {{60, 50}, {57, 57}, {50, 60}, {43, 57}, {40, 50}, {43, 43}, {50, 40},
                           {57, 43}, {60, 50}},
                          {{20, 20}, {20, 20}},  // radius 0: a dot
                      }));
}

TEST_F(Fills, DeviceCirclesAreSoftwareHere) {
  for (auto table : {test::DeviceTable::xw, test::DeviceTable::ps}) {
    device("TEST", table, 0, 0, 100, 100);
    rec.clear();
    int iret = 0;
    // The second pair is a point on the circle: offsets 6 and 8 give radius 10, so the outline
    // starts at (60, 50).
    dcircl(1, 50, 50, 56, 58, 0, iret);
    EXPECT_TRUE(rec.lines("hcirc").empty());
    ASSERT_EQ(hlines().size(), 1u);
    EXPECT_EQ(hlines()[0].size(), 9u);
    EXPECT_EQ(hlines()[0][0], (std::pair{60, 50}));
  }
  // A driver that draws circles gets only those wholly inside.
  devchr.ncirhw = 2;
  rec.clear();
  int iret = 0;
  dcircl(1, 50, 50, 56, 58, 0, iret);
  // Radius 10 around x = 95 reaches 105, past the window, so this circle comes as a line.
  dcircl(1, 95, 50, 105, 50, 0, iret);
  EXPECT_EQ(rec.lines("hcirc"), std::vector<std::string>{"hcirc 50 50 56 58"});
  EXPECT_EQ(hlines().size(), 1u);
  device("VG", test::DeviceTable::xw, 0, 0, 100, 100);
  rec.clear();
  dcircl(1, 95, 50, 105, 50, 0, iret);
  EXPECT_EQ(rec.lines(), std::vector<std::string>{"hcirc 95 50 105 50"});
}

}  // namespace
}  // namespace broma
