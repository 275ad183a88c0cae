/*
 * Checks the small graphs beside and below the main diagrams: wind speed, temperature advection,
 * theta-e, storm-relative wind and storm inflow. Each test installs a sounding, sets the storm
 * motion st_dir and st_spd where the graph uses it, calls one plot function and inspects the
 * recorded calls. Colour and line width tell the parts of a graph apart, so the filters calls()
 * and wide_lines() do most of the work. Expected positions are offsets from the boxes skv and hov,
 * and expected values come from the same interpolation functions that serve the sounding.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/core/indices.h"
#include "app/core/profile.h"
#include "app/core/techniques.h"
#include "app/core/thermo.h"
#include "app/render/side_graphs.h"
#include "common/strformat.h"
#include "support/profiles.h"
#include "support/render_world.h"

namespace broma {
namespace {

class SideGraphs : public test::RenderTest {
 protected:
  // Width 2 picks out data such as profiles, layer means and vectors from thinner lines of the
  // same colour.
  std::vector<DrawCall> wide_lines(int colour) const {
    std::vector<DrawCall> out;
    for (const DrawCall& c : calls(DrawCall::Kind::kLine, colour))
      if (c.gc.line_width == 2) out.push_back(c);
    return out;
  }
  bool has_text(std::string_view s) const { return rec->find_text(s) != nullptr; }
};

TEST_F(SideGraphs, MissingColumnDrawsNothingAtAll) {
  struct Case {
    const char* name;
    void (*graph)();
    std::string_view columns;
  };
  // What counts is which column names are present. The same five numbers per row are installed
  // under each list, so a value may stand under an unlikely name; nothing may be drawn, not even a
  // closing copy to the window.
  const Case cases[] = {
      {"speed without HGHT", plot_windspeedprofile, "PRES;TEMP;DWPT;DRCT;SPED"},
      {"speed without SPED", plot_windspeedprofile, "PRES;HGHT;TEMP;DWPT;DRCT"},
      {"advection without HGHT", plot_advectionprofile, "PRES;TEMP;DWPT;DRCT;SPED"},
      {"theta-e without DWPT", plot_thetae, "PRES;HGHT;TEMP;DRCT;SPED"},
      {"theta-e without TEMP", plot_thetae, "PRES;HGHT;DWPT;DRCT;SPED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    current({{1000, 100, 20, 10, 180}, {500, 5600, -10, -20, 250}}, c.columns);
    rec->calls.clear();
    c.graph();
    EXPECT_TRUE(rec->calls.empty());
  }
  rec->calls.clear();
  // The same must hold with no sounding at all, so the graphs cannot assume that one is installed.
  reset_core_state();
  plot_windspeedprofile();
  plot_advectionprofile();
  plot_thetae();
  EXPECT_TRUE(rec->calls.empty());
}

TEST_F(SideGraphs, SpeedBarsTakeTheirHeightBandsColour) {
  test::Rows rows = test::veering_profile();
  rows[4][5] = -9999.0f;  // 800 mb: no speed, no bar
  current(rows);
  plot_windspeedprofile();
  const int x0 = skv.right;
  struct Want {
    float p;
    int colour;
  };
  // Heights above ground: 2950, 4050, 7100, 9100, 11750, 16200 m.
  const Want want[] = {{700, 2}, {600, 3}, {400, 5}, {300, 6}, {200, 6}, {100, 29}, {1000, 2}};
  for (const Want& w : want) {
    SCOPED_TRACE(w.p);
    const short y = pres_to_pix(w.p);
    // A bar is recognised by lying flat on its level's row and starting at the diagram's right
    // edge. This keeps grid lines and frame out of the match.
    const auto bar = std::find_if(rec->calls.begin(), rec->calls.end(), [&](const DrawCall& c) {
      return c.kind == DrawCall::Kind::kLine && c.x1 == x0 && c.y1 == y && c.y2 == y;
    });
    ASSERT_NE(bar, rec->calls.end());
    EXPECT_EQ(static_cast<int>(bar->gc.foreground), w.colour);
    // One pixel for 1.5 kt, with the fraction dropped after the edge is added: 45 kt makes a bar
    // of 30 pixels.
    EXPECT_EQ(bar->x2, static_cast<int>(x0 + i_wspd(w.p, 0) / 1.5f));
    EXPECT_FALSE(bar->gc.dashed);
  }
  const short y800 = pres_to_pix(800.0f);
  for (const DrawCall& c : rec->calls) EXPECT_FALSE(c.kind == DrawCall::Kind::kLine && c.y1 == y800 && c.y2 == y800);
  // The speed grid: 20 to 120 kt, dashed in colour 8, numbered below.
  EXPECT_EQ(calls(DrawCall::Kind::kLine, 8).size(), 6u);
  EXPECT_TRUE(has_text("120"));
  EXPECT_EQ(rec->calls.back().kind, DrawCall::Kind::kCopy);
}

// Winds only in the lowest 100 mb, turning from 180 to 270 degrees (warm
// advection; backing gives cold), scaled until the layer's advection is a.
test::Rows advecting(float a) {
  const bool warm = a > 0.0f;
  test::Rows rows = test::veering_profile();
  // Levels from 850 mb up lose their wind, which leaves one layer with advection and so one bar
  // for the test to find.
  for (std::size_t i = 3; i < rows.size(); ++i) rows[i][4] = rows[i][5] = -9999.0f;
  rows[0][4] = 180.0f;
  rows[1][4] = warm ? 225.0f : 135.0f;
  rows[2][4] = warm ? 270.0f : 90.0f;
  rows[0][5] = rows[1][5] = rows[2][5] = 20.0f;
  auto s = test::install_sounding(test::kObservedColumns, rows);
  float a0;
  advection_layer(a0, 1000.0f, 900.0f);
  // Advection inferred from the turning wind grows with the square of its speed, since both the
  // wind and the temperature gradient behind it scale with speed. Multiplying speeds by sqrt(a /
  // a0) thus multiplies advection by a / a0: from 0.5 to 1.5 takes a factor of about 1.73. The
  // turn chosen above gives a0 the sign of a, which keeps the root real.
  const float k = std::sqrt(a / a0);
  for (int i = 0; i < 3; ++i) rows[i][5] *= k;
  return rows;
}

TEST_F(SideGraphs, AdvectionBarsCarryTheirLabelsBySize) {
  const int xc = skv.right + 93 + 33;
  struct Case {
    float a;
    int box_left, box_right;
    const char* label;
    int label_left;  // -1: right-aligned
    int label_right;
    int colour;
  };
  // The edges fit 2.5 pixels per unit with the fraction cut from the finished coordinate. So 1.5
  // ends at xc + 3.75, cut to xc + 3, but -1.5 starts at xc - 3.75, cut to xc - 4. A bar too short
  // for its label gets it outside.
  const Case cases[] = {
      {1.5f, xc, xc + 3, "1.5", xc + 3 + 3, 0, 13},    // outside, right of the bar
      {3.0f, xc, xc + 7, "3.0", xc + 3, 0, 13},        // inside, from the centre line
      {-1.5f, xc - 4, xc, "-1.5", -1, xc - 4, 26},     // outside, left of the bar
      {-3.0f, xc - 8, xc, "-3.0", -1, xc, 26},         // inside, ending at the centre line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    current(advecting(c.a));
    float a;
    ASSERT_NEAR(advection_layer(a, 1000.0f, 900.0f), c.a, 0.01f);
    rec->calls.clear();
    plot_advectionprofile();
    const auto boxes = calls(DrawCall::Kind::kRectangle, c.colour);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].x1, c.box_left);
    // For a rectangle the recorded x2 is a width, not a coordinate, hence the sum.
    EXPECT_EQ(boxes[0].x1 + boxes[0].x2, c.box_right);
    EXPECT_EQ(boxes[0].y1, pres_to_pix(900.0f));
    const DrawCall* label = rec->find_text(c.label);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->gc.foreground, static_cast<unsigned>(c.colour));
    if (c.label_left >= 0)
      EXPECT_EQ(label->x1, c.label_left);
    else
      EXPECT_EQ(label->x1 + recorded_raster(*rec).text_width(4, c.label), c.label_right);
  }
}

// The theta-e axis's middle label: the centre value in kelvin.
std::string centre_label(float a, float b, float ps) {
  // The mean of theta-e at two fixed pressures and the surface. It is in Celsius until 273.15 is
  // added for the label.
  const float m = (thetae(a, i_temp(a, 0), i_dwpt(a, 0)) + thetae(b, i_temp(b, 0), i_dwpt(b, 0)) +
                   thetae(ps, i_temp(ps, 0), i_dwpt(ps, 0))) /
                  3.0f;
  return strformat("%.0f", m + 273.15f);
}

TEST_F(SideGraphs, ThetaeAxisCentresBySurfacePressure) {
  const int x0 = hov.left + 120;
  struct Case {
    float surface, height, a, b;
  };
  // Surface pressure decides the two upper levels: 850 and 700 mb for a surface at 900 mb, 700 and
  // 500 mb for one at 840 mb.
  for (const Case& c : {Case{900.0f, 950.0f, 850.0f, 700.0f}, Case{840.0f, 1500.0f, 700.0f, 500.0f}}) {
    SCOPED_TRACE(c.surface);
    test::Rows rows;
    for (const auto& r : test::veering_profile())
      if (r[0] < c.surface) rows.push_back(r);
    // The new surface goes in front, and only levels of strictly lower pressure were kept, so
    // pressure still falls from row to row.
    rows.insert(rows.begin(), {c.surface, c.height, 22.0f, 16.0f, 170.0f, 20.0f});
    current(rows);
    rec->calls.clear();
    set_font(5);
    plot_thetae();
    const auto labels = calls(DrawCall::Kind::kText, 19);
    ASSERT_EQ(labels.size(), 8u);  // seven axis labels, then the index
    EXPECT_EQ(labels[3].x1, x0 + 60 - 6);
    EXPECT_EQ(labels[3].text, centre_label(c.a, c.b, c.surface));
    const bool low = c.a == 850.0f;
    // The other pair of levels must give a different label; otherwise the match above could not
    // tell which pair was used.
    EXPECT_NE(labels[3].text, centre_label(low ? 700.0f : 850.0f, low ? 500.0f : 700.0f, c.surface));
    EXPECT_FALSE(wide_lines(2).empty());
    EXPECT_TRUE(has_text("TEI = "));
  }
}

TEST_F(SideGraphs, ThetaeWithoutFiveHundredMbHasNoScale) {
  test::Rows rows;
  for (const auto& r : test::veering_profile())
    if (r[0] >= 600.0f) rows.push_back(r);
  current(rows);
  plot_thetae();
  // The box, title, axis and index are still drawn; what drops out is everything placed by the
  // pressure scale.
  EXPECT_EQ(calls(DrawCall::Kind::kFillRectangle, 0).size(), 1u);
  EXPECT_TRUE(has_text("Theta-E vs"));
  EXPECT_EQ(calls(DrawCall::Kind::kText, 19).size(), 8u);  // the axis and the index
  EXPECT_TRUE(wide_lines(2).empty());
  EXPECT_FALSE(has_text("900"));  // no pressure ticks
  // Reaching 500 mb but not above it: the scale is there, the profile not.
  rows.push_back(test::veering_profile()[7]);
  current(rows);
  rec->calls.clear();
  plot_thetae();
  EXPECT_TRUE(wide_lines(2).empty());
  EXPECT_TRUE(has_text("900"));
}

TEST_F(SideGraphs, StormRelativeProfileTouchesTheEdgeWhereTheStormMovesWithTheWind) {
  current(test::veering_profile());
  // With the storm moving exactly as the wind 1500 m above ground, the relative speed there is
  // zero and the profile must meet the graph's left edge on that row. msl() turns the height above
  // ground into the height that i_pres expects.
  const float p = i_pres(msl(1500.0f));
  st_dir = i_wdir(p, 0);
  st_spd = i_wspd(p, 0);
  plot_vertsrw();
  const int x0 = hov.left + 254;
  const int y = vert_coords(hov.bottom, 1500.0f, 16000.0f);
  const auto profile = wide_lines(2);
  ASSERT_GT(profile.size(), 30u);
  // The point may be the end of one segment or the start of the next, so both ends are tried.
  const bool touches = std::any_of(profile.begin(), profile.end(), [&](const DrawCall& c) {
    return (c.x1 == x0 && c.y1 == y) || (c.x2 == x0 && c.y2 == y);
  });
  EXPECT_TRUE(touches);
  // The three layer means, each a vertical line of width 2.
  for (int colour : {15, 25, 7}) {
    SCOPED_TRACE(colour);
    const auto mean = wide_lines(colour);
    ASSERT_EQ(mean.size(), 1u);
    EXPECT_EQ(mean[0].x1, mean[0].x2);
  }
  EXPECT_EQ(rec->calls.back().kind, DrawCall::Kind::kCopy);
}

// The first argument is the graph's top row, with height zero 120 rows below it. For 1500 m of
// 16000 m the rise is 11.25 rows, and 220 - 11.25 = 208.75.
TEST(VertCoords, HeightToRowOfA120PixelGraph) {
  EXPECT_EQ(vert_coords(100, 0.0f, 16000.0f), 220);
  EXPECT_EQ(vert_coords(100, 16000.0f, 16000.0f), 100);
  EXPECT_EQ(vert_coords(100, 1500.0f, 16000.0f), 208);  // 208.75 truncated
}

TEST_F(SideGraphs, StormInflowVectorsStayClipped) {
  current(test::veering_profile());
  st_dir = 250.0f;
  st_spd = 30.0f;
  set_font(4);
  plot_storminflow();
  EXPECT_EQ(rec->count(DrawCall::Kind::kEllipse), 3);
  for (auto [letter, colour] : {std::pair{"L", 2}, {"M", 6}, {"H", 7}}) {
    SCOPED_TRACE(letter);
    const DrawCall* t = rec->find_text(letter);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(static_cast<int>(t->gc.foreground), colour);
    EXPECT_EQ(wide_lines(colour).size(), 1u);
  }
  // This graph does not copy itself to the window, and its clip rectangle is still in force when
  // it returns. Code that draws next must set its own clip.
  EXPECT_EQ(rec->count(DrawCall::Kind::kCopy), 0);
  EXPECT_EQ(gc_state().clip.x, hov.right - 150 - 1);
}

}  // namespace
}  // namespace broma
