/*
 * Checks the Skew-T diagram, both as a whole through draw_skewt and by its parts: traces, wind
 * barbs, omega bars, effective layer, parcel path, downdraft path and height marks. The recorded
 * calls are told apart by colour, line width and dashing. Much of the state is global: the
 * installed sounding, the storm motion, the panel and overlay settings, and the layer bounds p_bot
 * and p_top. A test that loops over cases therefore resets the world, installs a new canvas and
 * points rec at it before installing the next sounding. Handmade profiles each provoke one special
 * path, and a real sounding checks the whole picture.
 */
#include <algorithm>
#include <array>
#include <set>

#include "app/core/effective.h"
#include "app/core/profile.h"
#include "app/core/techniques.h"
#include "app/core/thermo.h"
#include "app/render/annotations.h"
#include "app/render/skewt.h"
#include "support/profiles.h"
#include "support/render_world.h"

namespace broma {
namespace {

using Rows = std::vector<std::vector<float>>;
using test::RenderTest;

// A moist, unstable warm-season profile; levels from 1000 to 100 mb.
Rows warm_profile(int levels = 12) {
  static const Rows all = {
      {1000, 100, 28, 22, 180, 15},   {950, 550, 24, 20, 190, 25},   {900, 1000, 21, 17, 200, 30},
      {850, 1480, 18, 13, 210, 35},   {800, 1980, 15, 8, 220, 38},   {700, 3050, 8, -2, 230, 42},
      {600, 4250, -1, -12, 240, 48},  {500, 5650, -11, -25, 245, 55}, {400, 7300, -23, -38, 250, 62},
      {300, 9300, -38, -50, 255, 70}, {200, 11950, -55, -65, 260, 80}, {100, 16400, -65, -80, 265, 40},
  };
  return Rows(all.begin(), all.begin() + levels);
}

class SkewT : public RenderTest {};

// Colour alone does not identify a trace: colour 2 serves both the solid temperature line of width
// 3 and the dashed virtual temperature line of width 2.
int lines(const test::RenderTest&, const std::vector<DrawCall>& c, int width, bool dashed) {
  return static_cast<int>(std::count_if(c.begin(), c.end(), [&](const DrawCall& d) {
    return d.gc.line_width == width && d.gc.dashed == dashed;
  }));
}

TEST_F(SkewT, ThreeLevelsGetEveryTraceTwoOnlyTheBackground) {
  for (int levels : {2, 3}) {
    SCOPED_TRACE(levels);
    test::reset_render_world();
    // The canvas is replaced on each pass, so rec has to be reassigned or it would go on pointing
    // at the old recording.
    rec = &install_recording_canvas(1230, 1018);
    current(warm_profile(levels));
    test::capture_stdout([] { draw_skewt(); });
    const bool traced = levels == 3;
    EXPECT_EQ(lines(*this, calls(DrawCall::Kind::kLine, 2), 3, false) > 0, traced);   // temperature
    EXPECT_EQ(lines(*this, calls(DrawCall::Kind::kLine, 3), 3, false) > 0, traced);   // dew point
    EXPECT_EQ(lines(*this, calls(DrawCall::Kind::kLine, 2), 2, true) > 0, traced);    // virtual, dashed
    EXPECT_EQ(lines(*this, calls(DrawCall::Kind::kLine, 6), 1, false) > 0, traced);   // wet bulb
    EXPECT_EQ(calls(DrawCall::Kind::kLine, 24).empty(), false);                       // background always
    // A single copy to the window shows that the picture is built on the pixmap and appears in one
    // step, with or without traces.
    EXPECT_EQ(rec->count(DrawCall::Kind::kCopy), 1);
  }
}

TEST_F(SkewT, VirtualTemperatureDashesWithThePatternLeftByTheHighlight) {
  current(warm_profile());
  test::capture_stdout([] { draw_skewt(); });
  const auto v = calls(DrawCall::Kind::kLine, 2);
  // Temperature is solid in this colour, so the first dashed line is the virtual temperature. Its
  // pattern is 3 pixels on, 3 off, and depends on what was drawn before it, so reordering the
  // drawing steps can change it.
  const auto it = std::find_if(v.begin(), v.end(), [](const DrawCall& d) { return d.gc.dashed; });
  ASSERT_NE(it, v.end());
  EXPECT_EQ(it->gc.ndashes, 2);
  EXPECT_EQ(it->gc.dashes[0], 3);
  EXPECT_EQ(it->gc.dashes[1], 3);
}

TEST_F(SkewT, MissingTemperaturesAreBridged) {
  Rows rows = warm_profile(4);
  // A temperature of -200 counts as missing even though it is not the usual -9999. The 900 mb
  // level drops out, and four levels give two segments, 1000 to 950 and 950 to 850 mb.
  rows[2][2] = -200.0f;
  current(rows);
  setcolor(2);
  trace_temp(3, 2);
  std::vector<DrawCall> trace;
  for (const DrawCall& c : calls(DrawCall::Kind::kLine, 2))
    if (c.gc.line_width == 3) trace.push_back(c);
  ASSERT_EQ(trace.size(), 2u);
  EXPECT_EQ(trace[0].y2, pres_to_pix(950));
  EXPECT_EQ(trace[1].x1, temp_to_pix(24, 950));
  EXPECT_EQ(trace[1].y1, pres_to_pix(950));
  EXPECT_EQ(trace[1].y2, pres_to_pix(850));
}

TEST_F(SkewT, WindBarbsByTheirSpeed) {
  struct Case {
    float speed;
    int lines;  // the shaft and the feathers
  };
  // 3 kt a bare shaft; 14 one and a half; 45 four and a half; 48 a pennant
  // (two strokes).
  for (const Case& c : {Case{3, 1}, Case{7, 2}, Case{14, 3}, Case{45, 6}, Case{48, 3}, Case{60, 4}}) {
    SCOPED_TRACE(c.speed);
    rec->calls.clear();
    wind_barb(0.0f, c.speed, 100, 100, 3);
    EXPECT_EQ(rec->count(DrawCall::Kind::kLine), c.lines);
    EXPECT_EQ(rec->count(DrawCall::Kind::kRectangle), 1);
    // Call 0 is the rectangle at the barb's origin, so the shaft is call 1 and the feathers start
    // at call 2.
    const DrawCall& shaft = rec->calls[1];
    // A north wind: the shaft points up, 20 px long for size 3.
    EXPECT_EQ(shaft.x2, 100);
    EXPECT_EQ(shaft.y2, 80);
    for (std::size_t i = 2; i < rec->calls.size(); ++i) EXPECT_GE(rec->calls[i].x2, 100);  // feathers right
  }
}

TEST_F(SkewT, BarbsNeedMoreThan400mBetweenThem) {
  for (auto [gap, barbs] : {std::pair{300.0f, 1}, std::pair{450.0f, 2}}) {
    SCOPED_TRACE(gap);
    test::reset_render_world();
    rec = &install_recording_canvas(1230, 1018);
    current({{1000, 100, 20, 10, 180, 20}, {1000 - gap / 10.0f, 100 + gap, 18, 8, 200, 25}});
    plot_barbs();
    // Each barb draws one rectangle, as the test above shows, which makes rectangles a count of
    // barbs. The surface barb is always there; the second appears with the 450 m gap but not with
    // 300 m.
    EXPECT_EQ(rec->count(DrawCall::Kind::kRectangle), barbs);
  }
}

TEST_F(SkewT, OmegaGuidesNeedMoreThanFiveBars) {
  for (int bars : {5, 6}) {
    SCOPED_TRACE(bars);
    test::reset_render_world();
    rec = &install_recording_canvas(1230, 1018);
    Rows rows;
    // All eight levels exist in both passes, but only the first few have an omega value. The
    // missing ones must neither draw a bar nor count towards the guides.
    for (int i = 0; i < 8; ++i)
      rows.push_back({1000.0f - 100 * i, 100.0f + 1000 * i, 20.0f - 7 * i, 10.0f - 7 * i, 200, 20,
                      i < bars ? -0.005f * (i + 1) : -9999.0f});
    current(rows, "PRES;HGHT;TEMP;DWPT;DRCT;SPED;OMEG");
    vvel_profile();
    // Rising air, negative omega, is drawn in colour 12. With five bars the bars themselves remain
    // and only the guides and the title are absent.
    EXPECT_EQ(static_cast<int>(calls(DrawCall::Kind::kLine, 12).size()), bars);
    EXPECT_EQ(rec->find_text("OMEGA") != nullptr, bars == 6);
  }
}

// Omega a hundred times too large (a column in Pa/s) keeps its bars in
// their strip, 20 microbars/s either side of the zero line.
TEST_F(SkewT, OmegaBarsStayInTheirStrip) {
  current(test::pascal_omega_profile(), test::kOmegaColumns);
  vvel_profile();
  const std::vector<DrawCall> up = calls(DrawCall::Kind::kLine, 12), down = calls(DrawCall::Kind::kLine, 25);
  // Every level must still have its bar: a value too large is cut to the strip's edge, not left
  // out. The zero line is 40 pixels in, so rising bars end at 80 and sinking ones at 0.
  ASSERT_EQ(up.size() + down.size(), 8u);
  for (const std::vector<DrawCall>* bars : {&up, &down})
    for (const DrawCall& c : *bars) {
      EXPECT_EQ(c.x1, skv.left + 40);
      EXPECT_EQ(c.x2, bars == &up ? skv.left + 80 : skv.left);
    }
}

TEST_F(SkewT, IsothermLabelsOnlyFromMinus30To50) {
  test::capture_stdout([] { draw_skewt(); });
  std::multiset<std::string> labels;
  // Only texts on the row just below the diagram are taken, which leaves out other labels of the
  // same colour. A multiset is needed because "0" is expected twice.
  const int baseline = skv.bottom + 2 + raster_font(3).ascent;
  for (const DrawCall& c : calls(DrawCall::Kind::kText, 1))
    if (c.y1 == baseline) labels.insert(c.text);
  const std::multiset<std::string> expect = {"-30", "-20", "-10", "0", "0", "10", "20", "30", "40", "50"};
  EXPECT_EQ(labels, expect);
}

TEST_F(SkewT, OverlayWithOneEntryAddsOnlyTheRightTitle) {
  raobtitle = "OUN 990504/0000";
  raob_type = "RAOB";
  current(warm_profile());
  overlay_previous = 1;
  test::capture_stdout([] { draw_skewt(); });
  // Colour 28 belongs to the overlay. With a single sounding stored there is no previous one, so
  // its title is one blank and it has no traces, while the current title is still written.
  EXPECT_EQ(texts_in(28), std::vector<std::string>{" "});
  EXPECT_TRUE(calls(DrawCall::Kind::kLine, 28).empty());
  EXPECT_NE(rec->find_text("OUN 990504/0000 (RAOB)"), nullptr);
}

TEST_F(SkewT, TitlesAreCutTo79Characters) {
  raobtitle = std::string(76, 'T');
  raob_type = "TYPE";
  test::capture_stdout([] { draw_skewt(); });
  const DrawCall* t = rec->find_text("TTTT");
  ASSERT_NE(t, nullptr);
  // The full title would be 76 + 2 + 4 + 1 = 83 characters. Cut to 79 it keeps the blank, the
  // bracket and the first letter of the type.
  EXPECT_EQ(t->text, std::string(76, 'T') + " (T");
}

TEST_F(SkewT, CurrentSoundingIsReinstalledAfterTheOverlay) {
  // The previous entry without rows, then one with rows.
  for (bool prev_has_rows : {false, true}) {
    SCOPED_TRACE(prev_has_rows);
    test::reset_render_world();
    rec = &install_recording_canvas(1230, 1018);
    Sounding* prev = current(warm_profile());
    if (!prev_has_rows) {
      // Emptied while it is still in the list, so the overlay meets an entry that exists but has
      // nothing to draw.
      prev->data.clear();
      prev->nlev = 0;
    }
    // Ten levels instead of twelve, so that numlvl also tells which sounding is installed after
    // drawing. Drawing the overlay makes the previous one current for a while, and later code
    // relies on the switch back.
    Sounding* now = current(warm_profile(10));
    overlay_previous = 1;
    test::capture_stdout([] { draw_skewt(); });
    EXPECT_EQ(getGlobalSounding(), now);
    EXPECT_EQ(numlvl, 10);
    EXPECT_EQ(calls(DrawCall::Kind::kLine, 28).empty(), !prev_has_rows);
  }
}

// A profile whose lowest 850 m are cold and dry under a warm moist layer.
Rows elevated_profile() {
  return {{1000, 0, 2, -20, 90, 10},      {960, 340, 6, -18, 120, 15},   {905, 850, 24, 21, 180, 30},
          {850, 1380, 20, 17, 200, 35},   {800, 1880, 16, 12, 210, 38},  {700, 2980, 8, 0, 230, 42},
          {600, 4180, -1, -12, 240, 48},  {500, 5580, -11, -25, 245, 55}, {400, 7230, -23, -38, 250, 62},
          {300, 9230, -38, -50, 255, 70}, {200, 11880, -55, -65, 260, 80}, {100, 16330, -65, -80, 265, 40}};
}

TEST_F(SkewT, EffectiveLayerLabels) {
  struct Case {
    const char* name;
    Rows rows;
    const char* label;
  };
  const Case cases[] = {{"surface based", warm_profile(), "SFC"}, {"elevated", elevated_profile(), "850m"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::reset_render_world();
    rec = &install_recording_canvas(1230, 1018);
    current(c.rows);
    // The storm motion is set before drawing because the label checked below is a storm-relative
    // helicity.
    st_dir = 240.0f;
    st_spd = 30.0f;
    display_effective_layer(27);
    ASSERT_GT(p_bot, 0.0f);
    const std::vector<std::string> t = texts_in(27);
    ASSERT_FALSE(t.empty());
    // The first text in this colour marks the layer's base. The elevated profile has its ground at
    // 0 m, so the warm level at 850 m is also 850 m above ground.
    EXPECT_EQ(t[0], c.label);
    const DrawCall* srh = rec->find_text(" m\xB2s\xB2");
    ASSERT_NE(srh, nullptr);
  }
}

TEST_F(SkewT, EffectiveLayerLeftIsTheCurrentSoundings) {
  struct Case {
    short left_panel;
    short overlay;
  };
  for (const Case& c : {Case{2, 0}, Case{1, 0}, Case{1, 1}, Case{3, 1}}) {
    SCOPED_TRACE(testing::Message() << "panel " << c.left_panel << " overlay " << c.overlay);
    test::reset_render_world();
    rec = &install_recording_canvas(1230, 1018);
    // Installed first, the elevated profile becomes the previous sounding and the warm one the
    // current. Their layers differ, so bounds left over from the overlay would not match.
    current(elevated_profile());
    current(warm_profile());
    display_mode_left = c.left_panel;
    overlay_previous = c.overlay;
    float bot = 0.0f, top = 0.0f;
    // The expected bounds are worked out for the current sounding before drawing. The globals are
    // then set to -999, so that a match can only come from draw_skewt storing them itself.
    effective_inflow_layer(bot, top, 100.0f, -250.0f);
    p_bot = p_top = -999.0f;
    test::capture_stdout([] { draw_skewt(); });
    EXPECT_EQ(p_bot, bot);
    EXPECT_EQ(p_top, top);
    // Winter draws no mark of the current layer.
    EXPECT_EQ(calls(DrawCall::Kind::kLine, 27).empty(), c.left_panel == 1);
  }
}

TEST_F(SkewT, ParcelAboveTheTopDrawsTheDryLegAndOneMoistPoint) {
  current(warm_profile());
  // The parcel is so dry that no 50 mb step fits between its LCL and 100 mb. Only the closing
  // point at 100 mb follows the dry leg. The parcel lifted from 1000 mb has its LCL near 920 mb
  // and so gets about 16 steps.
  trace_parcel(150.0f, -60.0f, -90.0f);
  EXPECT_EQ(calls(DrawCall::Kind::kLine, 18).size(), 2u);
  EXPECT_EQ(calls(DrawCall::Kind::kLine, 18)[1].y2, pres_to_pix(100.0f));
  rec->calls.clear();
  trace_parcel(1000.0f, 28.0f, 22.0f);
  // Origin, LCL, every 50 mb from the LCL, and 100 mb.
  EXPECT_GT(calls(DrawCall::Kind::kLine, 18).size(), 15u);
}

// Dry only from 750 to 650 mb: the layer of lowest mean theta-e is 750-650.
Rows dry_from_750_to_650() {
  return {{1000, 100, 28, 22, 180, 15}, {950, 550, 24, 20, 190, 25}, {900, 1000, 21, 17, 200, 30},
          {850, 1480, 18, 15, 210, 35}, {800, 1980, 15, 12, 220, 38}, {750, 2500, 11, -30, 225, 40},
          {700, 3050, 8, -35, 230, 42}, {650, 3630, 4, -35, 235, 45}, {600, 4250, -1, -3, 240, 48},
          {500, 5650, -11, -13, 245, 55}, {400, 7300, -23, -25, 250, 62}, {300, 9300, -38, -40, 255, 70}};
}

TEST_F(SkewT, DowndraftStartsAtTheMiddleOfItsSourceLayer) {
  current(dry_from_750_to_650());
  trace_dcape();
  const auto path = calls(DrawCall::Kind::kLine, 31);
  ASSERT_FALSE(path.empty());
  // The middle of 750 and 650 mb. The path runs downwards from there and ends at the surface,
  // which is why its last point is at 1000 mb.
  EXPECT_EQ(path[0].y1, pres_to_pix(700.0f));
  // The level lying exactly at 700 mb is passed over.
  EXPECT_EQ(path[0].y2, pres_to_pix(750.0f));
  EXPECT_EQ(path.back().y2, pres_to_pix(1000.0f));
}

// The trace is kept for the sounding and rate as they stand; an edit or a
// new rate draws it anew.
TEST_F(SkewT, DowndraftFollowsEditsAndTheEntrainmentRate) {
  const Rows rows = dry_from_750_to_650();
  current(rows);
  // Clears the recording and traces again, so two results can be compared segment by segment. A
  // kept trace has to draw the same lines as a freshly computed one.
  auto path = [&] {
    rec->calls.clear();
    trace_dcape();
    std::vector<std::array<int, 4>> out;
    for (const DrawCall& c : calls(DrawCall::Kind::kLine, 31)) out.push_back({c.x1, c.y1, c.x2, c.y2});
    return out;
  };
  const auto plain = path();
  ASSERT_FALSE(plain.empty());
  EXPECT_EQ(path(), plain);
  setdcape_entrain(0.5f);
  const auto entrained = path();
  EXPECT_NE(entrained, plain);
  // Going back to the old rate must bring back the old path, so a result kept for 0.5 may not be
  // used for 0.
  setdcape_entrain(0.0f);
  EXPECT_EQ(path(), plain);
  // Moist from 750 to 650 mb: the source moves to the dry layer above.
  for (int i : {5, 6, 7}) *sndg_cell(i, getParmIndex("DWPT")) = rows[static_cast<std::size_t>(i)][2] - 1.0f;
  const auto edited = path();
  ASSERT_FALSE(edited.empty());
  EXPECT_NE(edited[0][1], plain[0][1]);
}

TEST_F(SkewT, LevelMarksLeaveOutHeightsNotReached) {
  current(warm_profile(8));  // up to 500 mb, 5550 m above ground
  // A height above the last level has no pressure to place it at, so the marks stop at 3 km.
  display_levels(2);
  const std::vector<std::string> t = texts_in(2);
  EXPECT_EQ(t, (std::vector<std::string>{"SFC (100m)", "1 km", "3 km"}));
}

TEST_F(SkewT, RealSoundingDrawsWithinTheDiagram) {
  real("OUN_1999050400");
  st_dir = 240.0f;
  st_spd = 30.0f;
  test::capture_stdout([] { draw_skewt(); });
  EXPECT_GT(p_bot, 900.0f);
  RasterCanvas& r = recorded_raster(*rec);
  // The traces reached the window, and nothing strayed right of the barbs.
  EXPECT_GT(r.count(2, skv.left, skv.top, skv.right, skv.bottom, Surface::kWindow), 200);
  EXPECT_GT(r.count(3, skv.left, skv.top, skv.right, skv.bottom, Surface::kWindow), 200);
  // The canvas is 1230 pixels wide, so 1229 is its last column. This count is taken on the pixmap,
  // the two above on the window.
  EXPECT_EQ(r.count(2, skv.right + 2, skv.top, 1229, skv.bottom), 0);
}

}  // namespace
}  // namespace broma
