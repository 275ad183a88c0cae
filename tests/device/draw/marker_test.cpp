/*
 * Checks markers and tick marks against tables of offsets, which at() moves to a position and
 * scales before they are compared with the lines and fills the driver received. imark and iticmk
 * are tried directly in device units, dmark and dticmk through the layer above them. Further tests
 * follow the order of colour and width calls around a marker, the return to the line settings that
 * were in force, and which driver entry dmark chooses for each device.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "device/color/color.h"
#include "device/device.h"
#include "device/draw/draw.h"
#include "device/plot/plot.h"
#include "support/device_layer.h"

namespace broma {
namespace {

using test::Points;
using Strings = std::vector<std::string>;

// The shapes as strokes of offsets, y up.
const std::map<int, std::vector<Points>> kMarkerShapes = {
    {1, {{{-3, 0}, {3, 0}}, {{0, -3}, {0, 3}}}},
    {2, {{{-1, -3}, {1, -3}, {3, -1}, {3, 1}, {1, 3}, {-1, 3}, {-3, 1}, {-3, -1}, {-1, -3}}}},
    {3, {{{-3, -3}, {3, -3}, {0, 3}, {-3, -3}}}},
    {4, {{{-3, -3}, {3, -3}, {3, 3}, {-3, 3}, {-3, -3}}}},
    {5, {{{-2, -2}, {2, 2}}, {{2, -2}, {-2, 2}}}},
    {6, {{{0, -3}, {-3, 0}, {0, 3}, {3, 0}, {0, -3}}}},
    {7, {{{0, -3}, {0, 0}, {-3, 0}, {0, 3}, {3, 0}, {0, 0}}}},
    {8, {{{-3, -3}, {3, 3}, {-3, 3}, {3, -3}}}},
    {9, {{{-3, 3}, {3, 3}, {-3, -3}, {3, -3}}, {{-1, 0}, {2, 0}}}},
    {10, {{{-3, 3}, {0, 0}, {0, -3}}, {{0, 0}, {3, 3}}}},
    {11, {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}, {-3, -3}}, {{1, -1}, {3, -3}},
          {{1, 1}, {3, 3}}, {{-1, 1}, {-3, 3}}}},
    {12, {{{-2, -2}, {2, 2}}, {{2, -2}, {-2, 2}}, {{-3, 0}, {3, 0}}, {{0, -3}, {0, 3}}}},
    {13, {{{-3, -3}, {3, 3}, {-3, 3}, {3, -3}, {-3, -3}}}},
    {14, {{{0, 3}, {-1, 1}, {-3, 1}, {-1, 0}, {-2, -2}, {0, -1}, {2, -2}, {1, 0}, {3, 1}, {1, 1}, {0, 3}}}},
    {15, {{{0, 0}, {0, 0}}}},
    {16, {{{-3, -3}, {3, 3}}, {{3, -3}, {-3, 3}}}},
    {22, {{{-3, 0}, {3, 0}}}},
};
// A filled marker reuses the outline of another, whose first stroke is a closed polygon: 18 is
// marker 3 filled.
const std::map<int, int> kFilledAs = {{17, 2}, {18, 3}, {19, 4}, {20, 6}, {21, 14}};

// Offsets at size one, y up: 1 to 4 go right, left, down and up by 2, 5 to 8 do the same by 4, and
// 9 to 12 reach to both sides.
const std::map<int, Points> kTicks = {
    {1, {{0, 0}, {2, 0}}},  {2, {{0, 0}, {-2, 0}}}, {3, {{0, 0}, {0, -2}}},
    {4, {{0, 0}, {0, 2}}},  {5, {{0, 0}, {4, 0}}},  {6, {{0, 0}, {-4, 0}}},
    {7, {{0, 0}, {0, -4}}}, {8, {{0, 0}, {0, 4}}},  {9, {{-2, 0}, {2, 0}}},
    {10, {{0, -2}, {0, 2}}}, {11, {{-4, 0}, {4, 0}}}, {12, {{0, -4}, {0, 4}}},
};

// ysign -1 mirrors the shape for a y axis that grows downward: the offset (0, 3) at (50, 50) with
// scale 2 becomes (50, 44).
Points at(const Points& shape, int x, int y, int scale = 1, int ysign = 1) {
  Points p;
  for (auto [dx, dy] : shape) p.emplace_back(x + dx * scale, y + ysign * dy * scale);
  return p;
}

class Markers : public test::DeviceLayerTest {
 protected:
  void SetUp() override {
    DeviceLayerTest::SetUp();
    window(0, 0, 100, 100);
    line(1);
    colour(3);
    rec.clear();
  }
  void colour(int c) {
    int j = 0, iret = 0;
    dscolr(c, j, iret);
  }
  void marker(int m, float size, int width) {
    int a = 0, b = 0, c = 0, iret = 0;
    float s = 0;
    dsmrkr(m, 1, size, width, a, b, s, c, iret);
  }
  // Widths the driver draws, so that the recorder sees them.
  void hardware_widths(int w) {
    int a = 0, b = 0, c = 0, d = 0, iret = 0;
    dsline(1, 1, w, 2, a, b, c, d, iret);
  }
};

TEST_F(Markers, EveryMarkerAtSizeOne) {
  for (const auto& [m, strokes] : kMarkerShapes) {
    SCOPED_TRACE(m);
    rec.clear();
    int iret = -1;
    imark(50, 50, m, 1.0f, iret);
    EXPECT_EQ(iret, 0);
    std::vector<Points> want;
    for (const Points& s : strokes) want.push_back(at(s, 50, 50));
    EXPECT_EQ(hlines(), want);
  }
  marker(1, 1, 1);
  for (const auto& [m, like] : kFilledAs) {
    SCOPED_TRACE(m);
    rec.clear();
    int iret = 0;
    imark(50, 50, m, 1.0f, iret);
    EXPECT_TRUE(hlines().empty());
    EXPECT_EQ(hfills(), std::vector<Points>{at(kMarkerShapes.at(like)[0], 50, 50)});
  }
}

TEST_F(Markers, EveryTickAtSizeOne) {
  for (const auto& [t, shape] : kTicks) {
    rec.clear();
    int iret = -1;
    iticmk(50, 50, t, 1.0f, iret);
    EXPECT_EQ(hlines(), std::vector<Points>{at(shape, 50, 50)}) << t;
  }
  // Numbers without a shape and anchors outside the window must send nothing at all, not even a
  // colour or width call.
  rec.clear();
  int iret = 0;
  iticmk(50, 50, 13, 1.0f, iret);
  iticmk(50, 50, 0, 1.0f, iret);
  iticmk(101, 50, 1, 1.0f, iret);
  imark(50, 50, 23, 1.0f, iret);
  imark(101, 50, 1, 1.0f, iret);  // just outside: not even its inside half
  imark(50, -1, 1, 1.0f, iret);
  EXPECT_TRUE(rec.calls().empty());
}

TEST_F(Markers, SizeAndAxisDirection) {
  int iret = 0;
  imark(50, 50, 4, 2.0f, iret);
  EXPECT_EQ(hlines(), std::vector<Points>{at(kMarkerShapes.at(4)[0], 50, 50, 2)});
  device("TEST", test::DeviceTable::xw, 0, 100, 100, 0);
  line(1);
  rec.clear();
  imark(50, 50, 3, 2.0f, iret);
  // The triangle still points up on the screen.
  EXPECT_EQ(hlines(), std::vector<Points>{at(kMarkerShapes.at(3)[0], 50, 50, 2, -1)});
}

TEST_F(Markers, OutlineWidths) {
  struct Case {
    int marker, width;
    Strings calls;
  };
  // The hundreds widen an outline that is drawn first in colour 101: 205 sets 5 + 2 = 7 before the
  // marker's own 5, 200 counts its 0 as 1 and sets 3, and 102 sets 2 + 1 = 3. The width goes back
  // to 1 at the end unless it is already there, as with 200.
  const std::vector<Case> cases = {
      {1, 205, {"hscolr 101", "hslwid 7", "hline", "hline", "hscolr 3", "hslwid 5", "hline", "hline",
                "hslwid 1"}},
      {5, 200, {"hscolr 101", "hslwid 3", "hline", "hline", "hscolr 3", "hslwid 1", "hline", "hline"}},
      {19, 102, {"hscolr 101", "hslwid 3", "hslwid 1", "hline", "hscolr 3", "hslwid 2", "hsfill 1 1",
                 "hfill", "hsfill 1 1", "hslwid 1"}},
      {4, 3, {"hslwid 3", "hline", "hslwid 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    hardware_widths(1);
    marker(c.marker, 1, c.width);
    // Cleared only after the settings are made, so that the list holds the calls of imark alone.
    rec.clear();
    int iret = 0;
    imark(50, 50, c.marker, 1.0f, iret);
    Strings calls;
    // Points are left out for hline and hfill, because the order of colour, width and drawing
    // calls is what counts here.
    for (const HCall& h : rec.calls())
      calls.push_back(h.entry == "hline" || h.entry == "hfill" ? h.entry : h.str());
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(devact.mcolr, 3);
  }
}

TEST_F(Markers, DotMarkerIsADisc) {
  // X: nint(1.4 / 1.5 * 4.3) = 4.
  int iret = 0;
  imark(50, 50, 15, 4.3f, iret);
  const auto h = hlines();
  ASSERT_EQ(h.size(), 17u);  // the dot, then 5 + 5 + 5 + 1 dots of the disc
  for (const Points& p : h) EXPECT_EQ(p[0], p[1]);
  EXPECT_EQ(devact.mlwid, 1);
}

TEST_F(Markers, DmarkAndDticmkRestoreTheLine) {
  line(2, 3);
  marker(1, 1, 1);
  // The second point lies outside the window and must be skipped without an error status.
  const std::vector<float> x{50, 150}, y{50, 50};
  int iret = -1;
  dmark(1, 2, x, y, iret);
  EXPECT_EQ(iret, 0);
  // The settings of line(2, 3) must not show in the marker: its strokes come undashed and in a
  // single copy, and type 2 and width 3 are back in devact afterwards.
  EXPECT_EQ(hlines(), (std::vector<Points>{{{45, 50}, {55, 50}}, {{50, 45}, {50, 55}}}));
  EXPECT_EQ(devact.mltyp, 2);
  EXPECT_EQ(devact.mlwid, 3);
  rec.clear();
  // X: tick size 2 * 1.5 per unit.
  dticmk(1, 9, 1.0f, 1, x, y, iret);
  // Tick 9 reaches 2 units to each side, and 2 * 3 = 6 gives 44 to 56.
  EXPECT_EQ(hlines(), (std::vector<Points>{{{44, 50}, {56, 50}}}));
  EXPECT_EQ(devact.mltyp, 2);
  EXPECT_EQ(devact.mlwid, 3);
}

TEST_F(Markers, DmarkRoads) {
  // The fractions show that the driver gets the real coordinates: hmark and hsymb must both
  // receive them unrounded.
  const std::vector<float> x{50.4f}, y{49.6f};
  int iret = 0;
  dmark(1, 1, x, y, iret);  // no marker size yet
  EXPECT_TRUE(rec.calls().empty());
  marker(7, 2, 1);
  for (const char* name : {"UTF", "RBK", "VG"}) {
    device(name, test::DeviceTable::xw, 0, 0, 100, 100);
    line(1);
    rec.clear();
    // hsymb carries the marker number 7 in its arguments, while hmark is given just a count and
    // the position.
    dmark(1, 1, x, y, iret);
    EXPECT_EQ(rec.lines(), Strings{std::string(name) == "VG" ? "hmark 1 50.4 49.6"
                                                             : "hsymb 9 1 7 50.4 49.6 0 0"});
  }
  device("TEST", test::DeviceTable::xw, 0, 0, 100, 100);
  devchr.nmkhw = 1;
  marker(7, 2, 1);
  int a = 0, b = 0, c = 0;
  float s = 0;
  // The 2 asks for the driver's own markers, which nmkhw = 1 makes available, so one hmark is
  // expected in place of the strokes.
  dsmrkr(0, 2, 0, 0, a, b, s, c, iret);
  line(1);
  rec.clear();
  dmark(1, 1, x, y, iret);
  EXPECT_EQ(rec.lines(), Strings{"hmark 1 50.4 49.6"});
}

}  // namespace
}  // namespace broma
