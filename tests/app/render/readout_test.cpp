/*
 * Checks the cursor read-outs of the Skew-T and the hodograph, and the two searches that find the
 * sounding level nearest a pressure. A read-out first copies the pixmap back to the window, which
 * wipes the previous read-out, then draws its texts on the window only. The tests therefore look
 * at the recorded calls in order and, in the last case, compare window and pixmap pixel by pixel.
 * Positions follow from the diagram boxes skv and hov, and values from the installed sounding.
 */
#include <string>
#include <vector>

#include "app/core/profile.h"
#include "app/core/thermo.h"
#include "app/render/readout.h"
#include "support/profiles.h"
#include "support/render_world.h"

namespace broma {
namespace {

class LevelPick : public test::RenderTest {};

TEST_F(LevelPick, NearestLevelTiesGoToTheEarlier) {
  // PRES HGHT TEMP DWPT DRCT SPED.
  current({{1000, 100, 25, 20, 180, 10},
           {860, 1400, 15, 10, 200, 20},
           {850.4f, 1480, 14, 9, 205, 21},
           {850, 1500, -9999, 9, 205, 21},
           {850.9f, 1490, 14, 9, 205, 21},
           {840, 1600, 13, 8, 210, 22},
           {500, 5700, -10, -20, 250, 40},
           {300, 9200, -38, -50, 265, 70}});
  // The two searches differ in precision: grab_level compares true distances, get_level_pointer
  // whole millibars. At 851.2 the distances are 0.3 to 850.9 and 0.8 to 850.4; the first search
  // takes 850.9, the second sees 0 for both and keeps the earlier level.
  struct Case {
    float p;
    short grab, pointer;
  };
  const Case cases[] = {
      {850.0f, 2, 2},   // 850 itself has no temperature; 850.4 and 850.9 truncate to a tie
      {851.2f, 4, 2},   // 850.9 is nearer, but 850.4 truncates to 0 too and comes first
      {400.0f, 6, 6},   // 500 and 300 are 100 away: the earlier wins
      {700.0f, 5, 5},
      {300.0f, 7, 7},
      {2000.0f, 0, 0},  // 1000 mb away: beyond the picker's 999, the grab's first level
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    EXPECT_EQ(grab_level(c.p), c.grab);
    EXPECT_EQ(get_level_pointer(c.p), c.pointer);
  }
}

TEST_F(LevelPick, NoSoundingOrColumnGivesLevelZero) {
  EXPECT_EQ(grab_level(850.0f), 0);
  EXPECT_EQ(get_level_pointer(850.0f), 0);
  // There is no TEMP column here. grab_level needs a temperature and falls back to level 0, while
  // get_level_pointer goes by pressure alone and finds 850 mb at index 1.
  current({{1000, 100, -9999}, {850, 1500, 15}, {700, 3000, 5}}, "PRES;HGHT;DWPT");
  EXPECT_EQ(grab_level(850.0f), 0);
  EXPECT_EQ(get_level_pointer(850.0f), 1);
}

class Readout : public test::RenderTest {
 protected:
  // Texts are recorded by their baseline, so a text whose top is at y is expected at y plus the
  // ascent of its font.
  int ascent(int font) const { return font_attrib[static_cast<std::size_t>(font)].ascent; }
  // Image texts drawn on the window, in drawing order. Texts on the pixmap are left out because
  // they belong to the diagram, not to the read-out.
  std::vector<DrawCall> window_texts() const {
    std::vector<DrawCall> out;
    for (const DrawCall& c : rec->calls)
      if (c.kind == DrawCall::Kind::kImageText && c.where == Surface::kWindow) out.push_back(c);
    return out;
  }
};

TEST_F(Readout, SkewtTextsAtTheirPlacesAndColours) {
  current(test::veering_profile());
  const short y = pres_to_pix(700.0f);
  const short x = temp_to_pix(8.0f, 700.0f);
  skewt_cursor_data(x, y);
  ASSERT_FALSE(rec->calls.empty());
  EXPECT_EQ(rec->calls[0].kind, DrawCall::Kind::kCopy);
  // Taken back from the pixel row rather than set to 700: a row stands for a small range of
  // pressure, and the hodograph mark is placed by the wind at the pressure the row gives.
  const float p = pix_to_pres(y);
  short hx, hy;
  hodo_to_pix(i_wdir(p, 0), i_wspd(p, 0), hx, hy);
  const int r = skv.right, l = skv.left, t = skv.top;
  struct Want {
    int x, y, colour;
    const char* piece;
  };
  // In drawing order, since the loop below pairs by index. The "e=" stands as a separate literal
  // because e is a hex digit and would otherwise be read as part of the \xd8 escape.
  const Want want[] = {
      {r - 35, y, 5, " kt"},          {l + 2, y, 5, "mb"},
      {l + 45, y, 5, "m agl"},        {r - 110, y, 5, "C"},
      {l + 150, y, 5, "%"},           {hx, hy - 3, 5, "x -- "},
      {r - 240, t + 25, 31, "mb "},   {r - 180, t + 25, 6, "m "},
      {r - 180, t + 40, 6, "ft "},    {r - 240, t + 40, 2, "C "},
      {r - 240, t + 57, 2, "F "},     {r - 180, t + 57, 3, "g/kg "},
      {r - 120, t + 25, 5, "\xd8="},  {r - 120, t + 40, 5, "\xd8w="},
      {r - 120, t + 57, 5, "\xd8" "e="}, {r - 250, t + 74, 31, " kt"},
  };
  const auto texts = window_texts();
  ASSERT_EQ(texts.size(), std::size(want));
  for (std::size_t k = 0; k < texts.size(); ++k) {
    SCOPED_TRACE(texts[k].text);
    EXPECT_EQ(texts[k].x1, want[k].x);
    EXPECT_EQ(texts[k].y1, want[k].y + ascent(4));
    EXPECT_EQ(static_cast<int>(texts[k].gc.foreground), want[k].colour);
    EXPECT_NE(texts[k].text.find(want[k].piece), std::string::npos);
    EXPECT_EQ(texts[k].gc.font, 4);
  }
  // The level nearest the pointer, which sits at 700 mb within a pixel.
  EXPECT_EQ(texts.back().text, "  700mb  3050m  8.0/-2.0C  240/45 kt");
}

TEST_F(Readout, HumidityOnlyWhereTemperatureAndDewPointExist) {
  test::Rows rows = test::veering_profile();
  for (std::size_t i = 7; i < rows.size(); ++i) rows[i][3] = -9999.0f;  // no dew point from 500 mb up
  current(rows);
  auto has_humidity = [&](float p) {
    // Clearing first means that each probe sees its own texts only. The search for "-9999.0C"
    // below therefore looks at the 400 mb read-out, the last one probed.
    rec->calls.clear();
    skewt_cursor_data(temp_to_pix(0.0f, p), pres_to_pix(p));
    for (const DrawCall& c : window_texts())
      if (c.text.back() == '%') return true;
    return false;
  };
  EXPECT_TRUE(has_humidity(700.0f));
  EXPECT_FALSE(has_humidity(400.0f));
  EXPECT_NE(rec->find_text("-9999.0C"), nullptr);
}

TEST_F(Readout, WithoutSoundingValuesAreMissingAndNoLevelLine) {
  skewt_cursor_data(static_cast<short>(skv.left + 100), static_cast<short>(skv.top + 200));
  EXPECT_NE(rec->find_text("-9999/-9999 kt"), nullptr);
  EXPECT_NE(rec->find_text("-9999.0/-9999.0C"), nullptr);
  // The full read-out has 16 texts, as in the placement test. With no sounding two drop out; with
  // five columns humidity returns and only the level line is absent, giving 15.
  EXPECT_EQ(window_texts().size(), 14u);  // no humidity, no nearest level
  // Five of the six columns: still no nearest-level line.
  rec->calls.clear();
  current({{1000, 100, 25, 20, 180}, {700, 3000, 8, -2, 240}}, "PRES;HGHT;TEMP;DWPT;DRCT");
  skewt_cursor_data(static_cast<short>(skv.left + 100), pres_to_pix(800.0f));
  EXPECT_EQ(window_texts().size(), 15u);
}

TEST_F(Readout, HodographWindAtItsPlace) {
  current(test::veering_profile());
  // Chosen before the call because the expected baseline below uses the ascent of font 2.
  set_font(2);
  short x, y;
  hodo_to_pix(270.0f, 30.0f, x, y);
  hodo_cursor_data(x, y);
  ASSERT_EQ(rec->calls.size(), 2u);
  EXPECT_EQ(rec->calls[0].kind, DrawCall::Kind::kCopy);
  const DrawCall& t = rec->calls[1];
  EXPECT_EQ(t.kind, DrawCall::Kind::kImageText);
  EXPECT_EQ(t.where, Surface::kWindow);
  EXPECT_EQ(t.text, "270\xb0 30kt");
  EXPECT_EQ(t.x1, hov.right - 50);
  EXPECT_EQ(t.y1, hov.top + 10 + ascent(2));
  EXPECT_EQ(t.gc.foreground, 31u);
}

TEST_F(Readout, MovingBetweenDiagramsLeavesNothingStale) {
  current(test::veering_profile());
  RasterCanvas& raster = recorded_raster(*rec);
  // With a plain fill copied to the window, both surfaces start equal, so a pixel that differs
  // later was drawn by a read-out.
  raster.clear(9);  // a pixmap unlike the read-outs' colours
  copytodisplay();
  auto stale_in = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += raster.at(x, y, Surface::kWindow) != raster.at(x, y);
    return n;
  };
  skewt_cursor_data(static_cast<short>(skv.left + 200), pres_to_pix(600.0f));
  ASSERT_GT(stale_in(skv.left, skv.top, skv.right, skv.bottom), 0);
  // Moving to the other diagram has to clean up the one just left: the Skew-T area must match the
  // pixmap again although this call draws on the hodograph. The last step checks the way back.
  hodo_cursor_data(static_cast<short>(hov.left + 50), static_cast<short>(hov.top + 50));
  EXPECT_EQ(stale_in(skv.left, skv.top, skv.right, skv.bottom), 0);
  EXPECT_GT(stale_in(hov.right - 50, hov.top + 10, hov.right, hov.top + 30), 0);
  skewt_cursor_data(static_cast<short>(skv.left + 200), pres_to_pix(600.0f));
  EXPECT_EQ(stale_in(hov.right - 50, hov.top + 10, hov.right, hov.top + 30), 0);
}

}  // namespace
}  // namespace broma
