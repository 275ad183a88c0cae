/*
 * Checks the fire weather panel in two ways: the colour and warning functions are called directly
 * with values at their limits, and the whole panel is drawn from made-up soundings onto a
 * recording canvas. The drawn texts are then looked up by their beginning or by their place, and
 * compared in position, font and colour. show_fire() works on the current sounding and parcel, so
 * each panel test sets those before it draws.
 */
#include "app/pages/fire.h"

#include "app/core/parcel.h"
#include "app/pages/panel_test.h"

namespace broma {
namespace {

class FirePanel : public test::PanelTest {
 protected:
  void SetUp() override {
    test::PanelTest::SetUp();
    display_mode_right = kPanelFire;
    // The left edge and the top of the panel; the expected places below are offsets from them.
    L = skv.left + 1066;
    T = skv.bottom + 20;
  }
  int L = 0, T = 0;
};

TEST(FireColours, ThresholdsAtTheirBounds) {
  // Humidity limits belong to the drier class: 35 still gives 18 and 35.5 gives 8. Fosberg limits
  // belong to the higher class: 29.9 gives 8 and 30 gives 18. A missing value returns the fallback
  // colour passed as the second argument.
  test::expect_colours({
      {"RH 10", [](float v) { return fire_rh_colour(v, 17); }, 10, 7},
      {"RH 15", [](float v) { return fire_rh_colour(v, 17); }, 15, 2},
      {"RH 20", [](float v) { return fire_rh_colour(v, 17); }, 20, 19},
      {"RH 30", [](float v) { return fire_rh_colour(v, 17); }, 30, 31},
      {"RH 35", [](float v) { return fire_rh_colour(v, 17); }, 35, 18},
      {"RH 35.5", [](float v) { return fire_rh_colour(v, 17); }, 35.5f, 8},
      {"RH missing", [](float v) { return fire_rh_colour(v, 17); }, -9999, 17},
      {"BL max 10", [](float v) { return bl_max_colour(v, 31); }, 10, 8},
      {"BL max 10.5", [](float v) { return bl_max_colour(v, 31); }, 10.5f, 18},
      {"BL max 50", [](float v) { return bl_max_colour(v, 31); }, 50, 2},
      {"BL max 51", [](float v) { return bl_max_colour(v, 31); }, 51, 7},
      {"BL max missing", [](float v) { return bl_max_colour(v, 31); }, -9999, 31},
      {"Fosberg 29", fosberg_colour, 29.9f, 8},
      {"Fosberg 30", fosberg_colour, 30, 18},
      {"Fosberg 40", fosberg_colour, 40, 31},
      {"Fosberg 50", fosberg_colour, 50, 19},
      {"Fosberg 60", fosberg_colour, 60, 2},
      {"Fosberg 70", fosberg_colour, 70, 7},
  });
}

TEST(FireColours, DryThunderstorms) {
  // The first call meets all three conditions, and each later one moves a single argument onto its
  // limit. As 50, 35 and 0.5 all fail, the limits themselves are excluded.
  EXPECT_TRUE(dry_thunderstorm(0.49f, 51, 34));
  EXPECT_FALSE(dry_thunderstorm(0.49f, 50, 34));
  EXPECT_FALSE(dry_thunderstorm(0.49f, 51, 35));
  EXPECT_FALSE(dry_thunderstorm(0.5f, 51, 34));
}

TEST_F(FirePanel, RowsInTheirPlaces) {
  convective();
  define_parcel(6, mu_layer);
  // Kept for the end of the test, where the parcel chosen by the user must be current again after
  // the draw.
  const LplValues before = lplvals;
  show_fire();
  const struct {
    const char* prefix;
    int x, y, font;
  } left[] = {{"SFC RH  = ", 35, 60, 6}, {"0-1 km RH  = ", 35, 80, 4}, {"BL mean RH  = ", 35, 100, 4},
              {"PW  = ", 35, 120, 4},    {"Fire Weather Parameters", 85, 5, 6}};
  for (const auto& r : left) {
    SCOPED_TRACE(r.prefix);
    const auto found = texts_with(r.prefix);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->x1, L + r.x);
    EXPECT_EQ(top(*found[0]), T + r.y);
    EXPECT_EQ(found[0]->gc.font, r.font);
  }
  // Winds are aligned on their right end, at 35 + 270 = 305 from the left edge whatever their
  // length. MissingWindShowsM looks for its "M" in the same column.
  for (const char* prefix : {"SFC = ", "0-1 km mean = ", "BL mean = ", "BL max = "})
    EXPECT_EQ(right_end(*texts_with(prefix).at(0)), L + 35 + 270) << prefix;
  const DrawCall* fwi = texts_with("Fosberg FWI = ").at(0);
  EXPECT_EQ(right_end(*fwi), L + 35 + 205);
  EXPECT_EQ(top(*fwi), T + 205);
  EXPECT_EQ(lplvals.type, 6);
  EXPECT_EQ(lplvals.pres, before.pres);
}

TEST_F(FirePanel, MissingWindShowsM) {
  test::Rows rows = test::veering_profile();
  // Columns 4 and 5 hold wind direction and speed; temperature and moisture stay, so nothing but
  // the wind is missing.
  for (auto& r : rows) r[4] = r[5] = -9999.0f;
  current(rows);
  show_fire();
  // A bare "M" has no label to search by, so it is found by its top and its right end; nullptr
  // means that nothing ends there.
  auto right_at = [&](int y, int x) -> const DrawCall* {
    for (const DrawCall* c : texts_at_top(y))
      if (right_end(*c) == x) return c;
    return nullptr;
  };
  for (int dy : {60, 80, 100, 120}) {
    const DrawCall* wind = right_at(T + dy, L + 305);
    ASSERT_NE(wind, nullptr) << dy;
    EXPECT_EQ(wind->text, "M") << dy;
  }
  // Without a wind there is no index; its "M" keeps the colour of the line before.
  EXPECT_TRUE(texts_with("Fosberg").empty());
  const DrawCall* fwi = right_at(T + 205, L + 240);
  ASSERT_NE(fwi, nullptr);
  EXPECT_EQ(fwi->text, "M");
  EXPECT_EQ(fwi->gc.foreground, right_at(T + 120, L + 305)->gc.foreground);
}

// Hot and dry below a moist layer at 600 mb that lifts to some CAPE.
test::Rows desert(float td600) {
  // The columns are pressure, height, temperature, dew point, wind direction and speed. td600
  // changes the dew point at 600 mb and leaves the dry air below as it is.
  return {{900, 1000, 35, -5, 200, 10},   {850, 1480, 30, -12, 210, 15},  {700, 3100, 14, -15, 230, 20},
          {600, 4350, 3, td600, 240, 25}, {500, 5800, -10, -25, 250, 30}, {400, 7400, -22, -35, 255, 35},
          {300, 9400, -37, -45, 260, 40}, {200, 12000, -52, -62, 265, 45}, {100, 16500, -65, -80, 270, 30}};
}

TEST_F(FirePanel, DryThunderstormWarning) {
  current(desert(-2));
  show_fire();
  const DrawCall* pw = texts_with("PW  = 0.4").at(0);
  EXPECT_EQ(pw->gc.foreground, 2u);
  EXPECT_EQ(pw->gc.font, 6);
  EXPECT_EQ(texts_with("SFC RH  = 7%").at(0)->gc.foreground, 7u);

  // Without this, at(0) below would find the PW line of the first draw, which has the warning
  // colour.
  rec->calls.clear();
  current(desert(-30));  // nothing to lift
  show_fire();
  EXPECT_EQ(texts_with("PW  = ").at(0)->gc.foreground, 31u);
  EXPECT_EQ(texts_with("PW  = ").at(0)->gc.font, 4);
}

}  // namespace
}  // namespace broma
