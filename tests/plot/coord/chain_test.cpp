#include "plot/coord/chain.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "device/device.h"
#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/access/status.h"
#include "plot/bounds/bounds.h"
#include "plot/map/map.h"
#include "support/plot_world.h"

namespace broma {
namespace {

using Box = std::array<float, 4>;

Box bounds(std::string_view sys, int* ir = nullptr) {
  Box b{-1, -1, -1, -1};
  int st = 99;
  gqbnd(sys, b[0], b[1], b[2], b[3], st);
  if (ir) *ir = st;
  return b;
}

void expect_box(const Box& got, const Box& want, float tol = 1e-6f) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], tol) << i;
}

class Chain : public test::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    // Twice as wide as high, y up, aspect 1.
    ASSERT_EQ(test::start_plot_device("PLOTTEST", test::DeviceTable::ps, 0, 0, 1000, 500), 0);
  }
};

TEST(Intdlm, RoundsTowardItsOwnEdge) {
  const struct {
    float x;
    int a, b, want;
  } cases[] = {{10.5f, 0, 100, 10}, {10.5f, 100, 0, 11}, {150.0f, 0, 100, 100},
               {-3.5f, 0, 100, 0},  {-3.5f, 0, -100, -3}, {-3.5f, -100, 0, -4},
               {1e30f, 0, 100, 100}, {-1e30f, 100, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(intdlm(c.x, c.a, c.b), c.want) << c.x << " " << c.a;
}

TEST_F(Chain, DeviceNormalisedAndViewSystems) {
  expect_box(bounds("D"), {0, 0, 1000, 500});
  expect_box(bounds("S"), {0, 0, 1000, 500});
  expect_box(bounds("N"), {0, 0, 1, 0.5f});
  expect_box(bounds("V"), {0, 0, 1, 0.5f});
  EXPECT_FLOAT_EQ(nxydef.andx1, 1000.0f);
  EXPECT_FLOAT_EQ(nxydef.andy1, 1000.0f);

  // Fractions beyond 0..1 are refused, each tested alone.
  int ir = 0;
  for (Box f : {Box{-0.1f, 0, 1, 1}, Box{0, 0, 1.5f, 1}, Box{0, 0, 1, 1.0001f}}) {
    gsview(f[0], f[1], f[2], f[3], ir);
    EXPECT_EQ(ir, PLOT_BAD_VIEW);
    expect_box(bounds("V"), {0, 0, 1, 0.5f});
  }
  // Left may exceed right.
  gsview(0.6f, 0, 0.4f, 1, ir);
  EXPECT_EQ(ir, 0);
  expect_box(bounds("V"), {0.6f, 0, 0.4f, 0.5f});
  EXPECT_EQ(vxydef.ixwlv, 600);
  EXPECT_EQ(vxydef.ixwrv, 400);

  // The same view again recomputes nothing.
  vxydef.xbndlv = 0.33f;
  gsview(0.6f, 0, 0.4f, 1, ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(vxydef.xbndlv, 0.33f);
  gsview(0, 0, 1, 1, ir);
  expect_box(bounds("V"), {0, 0, 1, 0.5f});
}

TEST_F(Chain, ClipWindowsRoundOutward) {
  test::linear_graph(0, 0, 1, 1, 0);
  int ir = 0;
  gsview(0.1234f, 0.1111f, 0.8765f, 0.9999f, ir);
  ASSERT_EQ(ir, 0);
  // Each edge rounds toward its own side of the device.
  EXPECT_EQ(vxydef.ixwlv, 123);
  EXPECT_EQ(vxydef.iywbv, 55);
  EXPECT_EQ(vxydef.ixwrv, 877);
  EXPECT_EQ(vxydef.iywtv, 500);
  // And the three windows reach the device layer.
  EXPECT_EQ(dvwndw.iwleft, (std::array<int, 3>{0, 123, pxydef.ixwlp}));
  EXPECT_EQ(dvwndw.iwbot, (std::array<int, 3>{0, 55, pxydef.iywbp}));
  EXPECT_EQ(dvwndw.iwrght, (std::array<int, 3>{1000, 877, pxydef.ixwrp}));
  EXPECT_EQ(dvwndw.iwtop, (std::array<int, 3>{500, 500, pxydef.iywtp}));
  EXPECT_EQ(pxydef.ixwlp, 123);
}

TEST_F(Chain, Margins) {
  test::linear_graph(0, 0, 1, 1, 0);
  pxydef.xlgmgn = pxydef.ybgmgn = pxydef.xrgmgn = pxydef.ytgmgn = 0.1f;
  updpxy();
  expect_box(bounds("P"), {0.1f, 0.05f, 0.9f, 0.45f});

  // 1.0 on any side: all four count characters of 7 by 9 units.
  pxydef.xlgmgn = 1.0f;
  pxydef.cszg = 2.0f;
  updpxy();
  const float cw = 7 * devchr.bscalc * 2 / 1000, ch = 9 * devchr.bscalc * 2 / 1000;
  expect_box(bounds("P"), {cw, 0.1f * ch, 1 - 0.1f * cw, 0.5f - 0.1f * ch});
}

TEST_F(Chain, MapIsCentredAndGraphKeepsItsRatio) {
  // A map four times as wide as high in an area twice as wide: equal bands.
  pxydef.igmode = kPlotModeMap;
  mxydef.mset = true;
  lxydef.xmbndl = -2, lxydef.xmbndr = 2, lxydef.ymbndb = 0, lxydef.ymbndt = 1;
  updpxy();
  expect_box(bounds("P"), {0, 0.125f, 1, 0.375f});
  expect_box(bounds("L"), {-2, 0, 2, 1});

  test::linear_graph(0, 0, 10, 10, 0);
  expect_box(bounds("P"), {0, 0, 1, 0.5f});
  test::linear_graph(0, 0, 10, 10, 1);
  expect_box(bounds("P"), {0.25f, 0, 0.75f, 0.5f});
  // A tall graph uses the full width and is centred in height.
  test::linear_graph(0, 0, 10, 10, 0.25f);
  expect_box(bounds("P"), {0, 0.125f, 1, 0.375f});
}

TEST_F(Chain, BoundsOfEverySystem) {
  int ir = 0;
  for (const char* s : {"U", "W", "Q", "I", "X", "u", ""}) {
    const Box b = bounds(s, &ir);
    EXPECT_EQ(ir, PLOT_BAD_SYSTEM) << s;
    expect_box(b, {-1, -1, -1, -1});
  }
  for (const char* s : {"L", "M", "G", "m"}) {
    const Box b = bounds(s, &ir);
    EXPECT_EQ(ir, PLOT_NO_BOUNDS) << s;
    expect_box(b, {-1, -1, -1, -1});
  }
  test::ced_map(0);
  expect_box(bounds("l", &ir), {-3.1415927f, -1.5707964f, 3.1415927f, 1.5707964f});
  EXPECT_EQ(ir, 0);
  expect_box(bounds("M", &ir), {-90, -180, 90, 180});
  EXPECT_EQ(ir, 0);
  bounds("G", &ir);
  EXPECT_EQ(ir, PLOT_NO_BOUNDS);  // no grid
  test::linear_graph(-5, 1000, 40, 100, 0);
  expect_box(bounds("M", &ir), {-5, 1000, 40, 100});
  expect_box(bounds("p", &ir), {0, 0, 1, 0.5f});
  EXPECT_EQ(ir, 0);
}

// A 5 by 12 grid in graph mode whose point (i, j) is the graph point (i, j).
void graph_grid() {
  GxyDef& g = gxydef;
  g.ggset = true;
  g.jgxtyp = g.jgytyp = 1;
  g.gxx1 = g.gyy1 = 1;
  g.gglx1 = g.ggly1 = 1;
  g.gpxr = 5;
  g.gpyt = 12;
}

TEST_F(Chain, VisibleGridPoints) {
  float xl = -1, yb = -1, xr = -1, yt = -1;
  int ir = 0;
  updgxy(xl, yb, xr, yt, ir);
  EXPECT_EQ(ir, PLOT_UNDEFINED);
  graph_grid();
  struct Case {
    float y1, y2;
    int ir;
    Box want;
  };
  const Case cases[] = {
      {0.0f, 20.0f, 0, {1, 1, 5, 12}},               // all visible
      {4.5f, 7.5f, 0, {1, 4, 5, 8}},                 // rows 5 to 7, widened by one
      {11.5f, 20.0f, 0, {1, 11, 5, 12}},             // only the last row
      {-5.0f, 1.2f, 0, {1, 1, 5, 2}},                // only the first row
      {13.0f, 20.0f, PLOT_NO_BOUNDS, {0, 0, 0, 0}},  // none
  };
  for (const Case& c : cases) {
    test::linear_graph(0, c.y1, 10, c.y2, 0);
    updgxy(xl, yb, xr, yt, ir);
    EXPECT_EQ(ir, c.ir) << c.y1;
    expect_box({xl, yb, xr, yt}, c.want);
    expect_box(bounds("G", &ir), c.want);
  }
}

}  // namespace
}  // namespace broma
