/*
 * Checks the hodograph through the calls it records and through the label winds of
 * km_label_winds(). The drawing reads global state: the sounding installed by current(), the storm
 * and boundary motions, the effective layer in p_bot and p_top, and the mode. A test sets these
 * first and then calls draw(), which sets the mode and empties the recording. Recorded lines carry
 * no names, so the tests tell them apart by colour, width and starting point.
 */
#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "app/core/effective.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/render/hodo.h"
#include "support/profiles.h"
#include "support/render_world.h"
#include "support/soundings.h"
#include "support/test_util.h"

namespace broma {
namespace {

using Rows = std::vector<std::vector<float>>;

// Levels every 500 m from a station at 1500 m to 10.5 km.
Rows high_station() {
  Rows rows;
  for (int i = 0; i <= 22; ++i) {
    // The last level, i = 22, lies at 1500 + 500 * 22 = 12500 m, 11 km above the station and so
    // beyond the 9 km where the labels stop.
    const float z = 1500.0f + 500.0f * i;
    rows.push_back({static_cast<float>(1013.0 * std::exp(-z / 8000.0)), z, 20.0f - 3.0f * i, 10.0f - 3.0f * i,
                    200.0f + 3.0f * i, 20.0f + 2.0f * i});
  }
  return rows;
}

class Hodo : public test::RenderTest {
 protected:
  void draw(short mode) {
    hodo_mode = mode;
    // Several tests draw twice and compare, so calls of the earlier drawing must not remain.
    rec->calls.clear();
    draw_hodo();
  }
  bool has_text(std::string_view piece) const { return rec->find_text(piece) != nullptr; }
  void storm() {
    st_dir = 250.0f;
    st_spd = 30.0f;
  }
};

TEST_F(Hodo, StormRelativeModeDrawsNoMotionsAndLegsFromTheOrigin) {
  current(test::veering_profile());
  storm();
  effective_inflow_layer(p_bot, p_top, 100.0f, -250.0f);
  // Without an effective layer there would be no legs to check.
  ASSERT_GT(p_bot, 0.0f);
  draw(kHodoStormRelative);
  for (const char* mark : {" MW", " RM", " LM", "DP=", "UP="}) EXPECT_FALSE(has_text(mark)) << mark;
  EXPECT_TRUE(calls(DrawCall::Kind::kEllipse, 11).empty());  // no 30R75
  short ox, oy;
  hodo_to_pix(0.0f, 0.0f, ox, oy);
  const auto legs = calls(DrawCall::Kind::kLine, 26);
  ASSERT_GE(legs.size(), 2u);
  for (const DrawCall& l : legs) {
    // Relative to the storm, the storm itself stands still, so its legs start at the pixel of zero
    // wind and not at that of the ground-relative motion.
    EXPECT_EQ(l.x1, ox);
    EXPECT_EQ(l.y1, oy);
  }
  EXPECT_TRUE(has_text("Critical Angle = "));
}

TEST_F(Hodo, BoundaryModeOneColourNoCurrentButtonNoCorfidi) {
  current(test::veering_profile());
  storm();
  bd_dir = 300.0f;
  bd_spd = 20.0f;
  draw(kHodoBoundary);
  // Gathers the colours of thin solid lines after leaving out those used by other parts of the
  // diagram; what remains is the trace.
  std::set<int> trace_colours;
  for (const DrawCall& c : rec->calls)
    if (c.kind == DrawCall::Kind::kLine && c.gc.line_width == 1 && !c.gc.dashed && c.gc.foreground != 31 &&
        c.gc.foreground != 1 && c.gc.foreground != 26 && c.gc.foreground != 11 && c.gc.foreground != 12 &&
        c.gc.foreground != 15)
      trace_colours.insert(static_cast<int>(c.gc.foreground));
  EXPECT_EQ(trace_colours, std::set<int>{14});
  EXPECT_FALSE(has_text("DP="));
  EXPECT_TRUE(has_text(" RM"));
  // In normal mode the NORMAL button is drawn in colour 1 as the current one. In boundary mode
  // these three all keep colour 26.
  for (const char* b : {"NORMAL", "STORMREL", "MEAN WIND"}) EXPECT_EQ(rec->find_text(b)->gc.foreground, 26u) << b;
  EXPECT_FALSE(calls(DrawCall::Kind::kLine, 18).empty());  // the boundary
  // The buttons are framed twice as wide once the diagram is drawn.
  EXPECT_EQ(rec->find_text("NORMAL")->gc.line_width, 2);
}

TEST_F(Hodo, NormalModeLegsAndCriticalAngleBySurfaceOrElevatedLayer) {
  current(test::veering_profile());
  storm();
  effective_inflow_layer(p_bot, p_top, 100.0f, -250.0f);
  // The layer has to start at the surface here, because the critical angle and the 500-m leg are
  // drawn for such a layer only.
  ASSERT_GT(p_bot, 999.0f);
  draw(kHodoNormal);
  EXPECT_EQ(rec->find_text("NORMAL")->gc.foreground, 1u);
  EXPECT_TRUE(has_text("Critical Angle = "));
  EXPECT_TRUE(has_text("DP="));
  short sx, sy;
  hodo_to_pix(st_dir, st_spd, sx, sy);
  // Counts the lines of colour 26 that start at the pixel of the storm motion.
  auto from_storm = [&] {
    int n = 0;
    for (const DrawCall& l : calls(DrawCall::Kind::kLine, 26)) n += l.x1 == sx && l.y1 == sy;
    return n;
  };
  EXPECT_EQ(from_storm(), 2);
  EXPECT_EQ(calls(DrawCall::Kind::kLine, 7).size(), 1u);  // the 500-m leg
  // Elevated: the base is taken 950 mb up, 450 m above ground.
  p_bot = 950.0f;
  draw(kHodoNormal);
  EXPECT_FALSE(has_text("Critical Angle = "));
  EXPECT_TRUE(calls(DrawCall::Kind::kLine, 7).empty());
  // Raising the base removes the critical angle and the 500-m leg, but both legs from the storm
  // motion stay.
  EXPECT_EQ(from_storm(), 2);
}

TEST(CriticalAngle, IsFoldedIntoZeroTo180) {
  struct Case {
    float s, h, angle;
  };
  // The result is 180 less the smaller angle between the two directions. 350 and 10 are 20 apart
  // across north and give 160; 90 and 300 are 150 apart and give 30.
  for (const Case& c : {Case{200, 100, 80}, Case{90, 300, 30}, Case{100, 280, 0}, Case{10, 10, 180},
                        Case{350, 10, 160}, Case{250, 300, 130}, Case{181, 181, 180}}) {
    SCOPED_TRACE(testing::Message() << c.s << " " << c.h);
    EXPECT_FLOAT_EQ(critical_angle(c.s, c.h), c.angle);
  }
  // A missing direction gives the missing value back, not an angle computed from it.
  EXPECT_EQ(critical_angle(-9999.0f, 10.0f), -9999.0f);
}

TEST_F(Hodo, ThirtyRightOf350IsTwenty) {
  Rows rows = test::veering_profile();
  // With one wind at all levels the mean is 350 at 40 as well. Thirty degrees to the right is 380,
  // which must wrap to 20, and 75 percent of 40 is 30.
  for (auto& r : rows) {
    r[4] = 350.0f;
    r[5] = 40.0f;
  }
  current(rows);
  storm();
  draw(kHodoNormal);
  short x, y;
  hodo_to_pix(20.0f, 30.0f, x, y);
  const auto marks = calls(DrawCall::Kind::kEllipse, 11);
  ASSERT_FALSE(marks.empty());
  // The ellipse is recorded by its corner, 3 pixels before the centre; the tolerance of 1 allows
  // for rounding.
  EXPECT_NEAR(marks[0].x1 + 3, x, 1);
  EXPECT_NEAR(marks[0].y1 + 3, y, 1);
}

TEST_F(Hodo, KilometreLabelsOfAHighStation) {
  Rows rows = high_station();
  current(rows);
  draw(kHodoNormal);
  std::set<std::string> labels;
  for (const DrawCall& c : calls(DrawCall::Kind::kText, 1))
    if (c.gc.font == 5) labels.insert(c.text);
  // The number is the height above sea level in whole kilometres. The lowest level, 1500 m, gives
  // 1, and the limit of 9 km above ground lies at 10500 m, which gives 10.
  EXPECT_EQ(labels, (std::set<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
}

TEST_F(Hodo, CalmBoundaryDrawsNoLineButTheVectors) {
  current(test::veering_profile());
  storm();
  bd_dir = 0.0f;
  bd_spd = 0.0f;
  draw(kHodoBoundary);
  EXPECT_TRUE(calls(DrawCall::Kind::kLine, 18).empty());
  EXPECT_TRUE(has_text("0-6km shr"));
  EXPECT_TRUE(has_text("9-11km SR"));
}

TEST_F(Hodo, ClipStaysAtTheBoxAfterTheLegs) {
  current(test::veering_profile());
  storm();
  effective_inflow_layer(p_bot, p_top, 100.0f, -250.0f);
  draw(kHodoNormal);
  // One pixel outside the view at the left and top, and 5 wider and higher than the difference of
  // its edges. The casts match the 16-bit members and avoid a narrowing error in the braces.
  const ClipRect box{static_cast<short>(hov.left - 1), static_cast<short>(hov.top - 1),
                     static_cast<unsigned short>(hov.right - hov.left + 5),
                     static_cast<unsigned short>(hov.bottom - hov.top + 5)};
  EXPECT_EQ(gc_state().clip, box);
  // The copy went through it.
  const auto copies = rec->count(DrawCall::Kind::kCopy);
  ASSERT_EQ(copies, 1);
  for (const DrawCall& c : rec->calls) {
    if (c.kind == DrawCall::Kind::kCopy) {
      EXPECT_EQ(c.gc.clip, box);
    }
  }
}

TEST_F(Hodo, NoLevelsNoButtonsNoCopy) {
  current({});
  Sounding* s = current(test::veering_profile());
  // The levels are removed after installation, so the sounding is installed again for the drawing
  // to take notice.
  s->data.clear();
  changeGlobalSounding(s);
  draw(kHodoNormal);
  EXPECT_FALSE(has_text("NORMAL"));
  EXPECT_EQ(rec->count(DrawCall::Kind::kCopy), 0);
  EXPECT_FALSE(calls(DrawCall::Kind::kEllipse, 24).empty());  // the rings
}

TEST_F(Hodo, OverlayDrawsThePreviousTraceAndReinstalls) {
  current(test::veering_profile());
  // Installing a second sounding makes the first the previous one, which the overlay draws in
  // colour 14.
  Sounding* now = current(test::veering_profile(300.0f));
  overlay_previous = 1;
  draw(kHodoNormal);
  EXPECT_FALSE(calls(DrawCall::Kind::kLine, 14).empty());
  // Code that runs after the drawing reads the global sounding, so it must be the current one
  // again.
  EXPECT_EQ(getGlobalSounding(), now);
}

// The labels' levels and winds are kept for the sounding as it stands: the
// storm motion still moves the storm-relative ones, an edit moves them all,
// and what is drawn then is what a fresh sounding state gives.
TEST_F(Hodo, KilometreLabelsFollowTheStormMotionAndEdits) {
  current(test::veering_profile());
  storm();
  auto labels = [&](short mode) {
    draw(mode);
    std::vector<std::pair<int, int>> at;
    for (const DrawCall& c : rec->calls)
      if (c.kind == DrawCall::Kind::kText && c.gc.font == 5 && !c.text.empty() && std::isdigit(c.text[0]))
        at.emplace_back(c.x1, c.y1);
    return at;
  };
  auto fresh = [&](short mode) {
    // Discards the kept levels and winds, so the next drawing has to work them out anew.
    sndg_changed();
    return labels(mode);
  };
  const auto sr = labels(kHodoStormRelative);
  ASSERT_FALSE(sr.empty());
  // The second drawing may use the kept values and must put the labels in the same places.
  EXPECT_EQ(labels(kHodoStormRelative), sr);
  st_dir = 200.0f;
  // The storm motion is no part of the sounding, so it is changed without telling the sounding
  // state; the labels must still move.
  const auto turned = labels(kHodoStormRelative);
  EXPECT_NE(turned, sr);
  EXPECT_EQ(turned, fresh(kHodoStormRelative));

  const auto ground = labels(kHodoNormal);
  *sndg_cell(2, getParmIndex("SPED")) += 20.0f;
  // sndg_changed() is not called after the edit: writing through sndg_cell() has to be enough to
  // drop the kept values.
  const auto edited = labels(kHodoNormal);
  EXPECT_NE(edited, ground);
  EXPECT_EQ(edited, fresh(kHodoNormal));
}

// One label a level up to 9 km above ground, each with the winds of its
// kilometre as the interpolations give them there: on real soundings, on
// one resampled to 2,000 levels (hundreds of levels a kilometre), on a high
// station and on one whose heights go back down and have gaps.
TEST_F(Hodo, KilometreLabelsAreThoseOfEachLevelsKilometre) {
  // Works the labels out directly, interpolating anew for each level, as the reference for
  // km_label_winds().
  auto expected = [] {
    const int hc = getParmIndex("HGHT");
    const float top = msl(9000.0f);
    KmLabels out;
    for (int i = 0; i < sndg_levels(); ++i) {
      const float h = sndg_value(i, hc);
      if (!qc(h)) continue;
      // The first level above the limit ends the search, even if a later one is lower again.
      // Levels without a height are skipped before this test and do not end it.
      if (h > top) break;
      const int k = static_cast<int>(h / 1000.0f);
      // The winds belong to the whole kilometre and not to the level: a level at 2750 m gives k =
      // 2 and the winds for 2000 m. Hundreds of levels can thus share one result.
      const float p = pres_agl(k * 1000.0f);
      out.push_back({k, i_wdir(p, 0), i_wspd(p, 0), i_wndu(p, 0), i_wndv(p, 0)});
    }
    return out;
  };
  auto expect_labels = [&](const std::string& what) {
    SCOPED_TRACE(what);
    const KmLabels want = expected();
    const KmLabels got = km_label_winds();
    ASSERT_EQ(got.size(), want.size());
    // Two empty lists would match and the loop would check nothing.
    ASSERT_FALSE(got.empty());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].k, want[i].k) << i;
      // Compared bit by bit, so the kept winds must be exactly what the interpolations return,
      // without a tolerance for rounding.
      for (auto field : {&KmLabel::d, &KmLabel::s, &KmLabel::u, &KmLabel::v})
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got[i].*field), std::bit_cast<std::uint32_t>(want[i].*field)) << i;
    }
  };
  for (const char* name : {"OUN_2011052212", "OUN_1999050400", "OUN_2013012012"}) {
    Rows rows;
    ASSERT_TRUE(test::read_sounding_rows(test::data_path(std::string("soundings/") + name + ".txt"), rows));
    current(rows);
    expect_labels(name);
    // Picks OUN_2011052212 alone, since the other two names have 99 and 13 in these places.
    if (name[6] == '1' && name[7] == '1') {
      Rows dense;
      const float bottom = sndg_value(sfc(), getParmIndex("PRES")), top = top_pres();
      for (int i = 0; i < 2000; ++i) {
        // Equal steps in pressure: i = 0 gives the bottom and i = 1999 the top.
        const float p = bottom + (top - bottom) * static_cast<float>(i) / 1999.0f;
        dense.push_back({p, i_hght(p, 0), i_temp(p, 0), i_dwpt(p, 0), i_wdir(p, 0), i_wspd(p, 0)});
      }
      // Installed only when complete, because the interpolations in the loop read the sounding
      // that is current.
      current(dense);
      expect_labels(std::string(name) + " at 2000 levels");
    }
  }
  Rows rows = high_station();
  current(rows);
  expect_labels("high station");
  rows[3][1] = RMISSD;
  // Row 6 falls from 4500 m to the 3500 m of row 4, below the 4000 m of row 5. Row 3 has lost its
  // height and row 7 loses its wind direction.
  rows[6][1] = rows[4][1];
  rows[7][4] = RMISSD;
  current(rows);
  expect_labels("heights out of order, gaps");
}

}  // namespace
}  // namespace broma
