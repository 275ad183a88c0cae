/*
 * Checks the table drawn by show_shear_new: which rows appear, where they stand, and that the
 * current parcel is the same afterwards. The input is global state: the sounding, the storm
 * motion, lplvals, and the effective layer bounds p_bot and p_top. Rows are found by their label
 * in the recorded calls, and a value is taken as the next text on the label's baseline.
 */
#include "app/core/effective.h"
#include "app/core/thermo.h"
#include "app/pages/kinematic.h"
#include "common/strformat.h"
#include "support/profiles.h"
#include "support/render_world.h"

namespace broma {
namespace {

class Kinematic : public test::RenderTest {
 protected:
  const DrawCall* row(const char* label) const { return rec->find_text(label); }
  // The first text drawn after a label on its row: its value.
  std::string value_of(const char* label) const {
    const DrawCall* l = row(label);
    // The walk relies on the value being drawn after its label with the same y1. When the label is
    // missing, l is null and the test ends the loop before c is advanced, so the result is an
    // empty string.
    for (const DrawCall* c = l; l && ++c < rec->calls.data() + rec->calls.size();)
      if (c->kind == DrawCall::Kind::kText && c->y1 == l->y1) return c->text;
    return "";
  }
  void storm() {
    st_dir = 250.0f;
    st_spd = 30.0f;
  }
};

TEST_F(Kinematic, NoEffectiveLayerNoLayerRowsPositionsKept) {
  current(test::veering_profile());
  storm();
  define_parcel(3, 400.0f);
  // A bound of -9999 stands for no effective layer.
  p_bot = p_top = -9999.0f;
  show_shear_new();
  EXPECT_EQ(row("Eff Inflow Layer"), nullptr);
  EXPECT_EQ(row("Lower Half Storm Depth"), nullptr);
  ASSERT_NE(row("SFC - 6 km"), nullptr);
  // The row keeps its place when the layer rows above are left out. y1 is the baseline, so the
  // ascent of font 4 is added to the top at skv.bottom + 100.
  EXPECT_EQ(row("SFC - 6 km")->y1, skv.bottom + 100 + raster_font(4).ascent);
  EXPECT_NE(row("LCL - EL (Cloud Layer)"), nullptr);
}

TEST_F(Kinematic, LayerRowsWithAnEffectiveLayer) {
  current(test::veering_profile());
  storm();
  define_parcel(3, 400.0f);
  effective_inflow_layer(p_bot, p_top, 100.0f, -250.0f);
  show_shear_new();
  ASSERT_NE(row("Eff Inflow Layer"), nullptr);
  EXPECT_EQ(row("Eff Inflow Layer")->gc.foreground, 5u);
  EXPECT_NE(row("Lower Half Storm Depth"), nullptr);
  EXPECT_NE(rec->find_text("BRN Shear =  "), nullptr);
  EXPECT_NE(rec->find_text("m\xB2/s\xB2"), nullptr);
  EXPECT_EQ(lplvals.type, 3);
}

TEST(KinematicRows, LowerHalfNeedsCapeOf100AndALayer) {
  // The CAPE limit is inclusive: 100 passes and 99.99 does not. A layer pressure of -9999 or 0
  // counts as no layer, however large the CAPE is.
  EXPECT_TRUE(lower_half_shown(100.0f, 950.0f));
  EXPECT_FALSE(lower_half_shown(99.99f, 950.0f));
  EXPECT_FALSE(lower_half_shown(3000.0f, -9999.0f));
  EXPECT_FALSE(lower_half_shown(3000.0f, 0.0f));
}

TEST_F(Kinematic, ParcelIsRestoredWhetherOrNotTheLowerHalfIsDrawn) {
  struct Case {
    const char* name;
    test::Rows rows;
    bool drawn;
  };
  const Case cases[] = {{"unstable", test::veering_profile(), true}, {"stable", test::stable_profile(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::reset_render_world();
    rec = &install_recording_canvas(1230, 1018);
    current(c.rows);
    storm();
    user_level = 850.0f;
    define_parcel(5, 850.0f);
    // Both cases get the same layer by hand, so only the profile decides whether the lower half is
    // drawn.
    p_bot = 1000.0f;
    p_top = 800.0f;
    show_shear_new();
    EXPECT_EQ(row("Lower Half Storm Depth") != nullptr, c.drawn);
    EXPECT_EQ(lplvals.type, 5);
    // The type alone would not show that a user-defined parcel came back at its own level, so the
    // pressure is checked too.
    EXPECT_FLOAT_EQ(lplvals.pres, 850.0f);
  }
}

// The Bunkers line shows the computed right mover whatever the storm motion
// is; a storm motion of another value gets a line of its own below the
// left mover.
TEST_F(Kinematic, BunkersRightIsComputedAndAnotherStormMotionHasItsOwnLine) {
  current(test::veering_profile());
  define_parcel(3, 400.0f);
  float u, v, dir, spd;
  // The expected text is computed once, before the loop changes st_dir and st_spd. It must stay
  // the same in all three cases.
  bunkers_storm_motion(u, v, dir, spd);
  ASSERT_TRUE(qc(dir) && qc(spd));
  const std::string bunkers = strformat("%4.0f/%.0f kt", dir, spd);
  struct Case {
    const char* what;
    float dir, spd;
    const char* own_line;  // null: none
  };
  for (const Case& c : {Case{"the Bunkers motion", dir, spd, nullptr}, Case{"the user's", 288.0f, 32.0f, " 288/32 kt"},
                        Case{"none", RMISSD, RMISSD, "M"}}) {
    SCOPED_TRACE(c.what);
    // row returns the first match, so a line left from the previous case would be taken for the
    // current one.
    rec->calls.clear();
    st_dir = c.dir;
    st_spd = c.spd;
    show_shear_new();
    EXPECT_EQ(value_of("Bunkers Right ="), bunkers);
    const DrawCall* own = row("Storm Motion =");
    ASSERT_EQ(own != nullptr, c.own_line != nullptr);
    if (!own) continue;
    EXPECT_EQ(value_of("Storm Motion ="), c.own_line);
    EXPECT_EQ(own->y1, row("Bunkers Left =")->y1 + 11);
    EXPECT_EQ(own->gc.foreground, 31u);
  }
}

TEST_F(Kinematic, CalmOneKilometreWindDrawsNoBarb) {
  test::Rows rows = test::veering_profile();
  // Column 5 is the wind speed. The first four rows are set to zero so that the wind at 1 km is
  // calm on both sides of that height.
  for (int i = 0; i <= 3; ++i) rows[static_cast<std::size_t>(i)][5] = 0.0f;  // calm up to 1.4 km
  current(rows);
  storm();
  show_shear_new();
  EXPECT_TRUE(calls(DrawCall::Kind::kLine, 2).empty());
  // The lines in colour 25 prove that the page did draw, so the empty result for colour 2 does not
  // come from an empty record.
  EXPECT_FALSE(calls(DrawCall::Kind::kLine, 25).empty());
}

}  // namespace
}  // namespace broma
