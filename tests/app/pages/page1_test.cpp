/*
 * Checks the parcel table, its threshold colours, the parcel trace and the hail panels of the
 * first page. The tests draw either the table alone through show_parcel_new or the whole page
 * through show_skewtpage1, and capture standard output, where the trace lines of the hail model
 * appear. Parcel, storm motion, effective layer and panel choice are globals that must be set
 * before drawing. Several tests also compare lplvals before and after, because drawing must leave
 * the current parcel as it was.
 */
#include <cmath>

#include "app/core/composites.h"
#include "app/core/effective.h"
#include "app/core/profile.h"
#include "app/core/thermo.h"
#include "app/hail/hail_state.h"
#include "app/pages/page1.h"
#include "app/state/parcel_restore.h"
#include "common/strformat.h"
#include "common/workdir.h"
#include "support/profiles.h"
#include "app/pages/panel_test.h"
#include "support/render_world.h"

namespace broma {
namespace {

class PageOne : public test::RenderTest {
 protected:
  // Hail state outlives a single test, so it is reset here, and the work directory is pointed at a
  // temporary one. TearDown takes that setting back while the member work still exists, since
  // gtest destroys the fixture only afterwards.
  void SetUp() override {
    test::RenderTest::SetUp();
    reset_hail_state();
    set_work_dir(work.path());
  }
  void TearDown() override {
    set_work_dir("");
    test::RenderTest::TearDown();
  }
  // Needs the exact text, unlike rec->find_text, which also accepts a longer text containing the
  // wanted one.
  const DrawCall* label(const char* text) const {
    for (const DrawCall& c : rec->calls)
      if (c.kind == DrawCall::Kind::kText && c.text == text) return &c;
    return nullptr;
  }
  std::string table() {
    // Capturing keeps the printed table out of the test log; the draw calls still land in rec.
    return test::capture_stdout([] { show_parcel_new(); });
  }
  test::TempDir work;
};

const char* const kLabels[] = {"SB PARCEL", "ML PARCEL", "FCST SFC", "MU PARCEL", "EFF PARCEL", "USER DEF"};
// Parallel to kLabels: entry k is the type number of the parcel in label k. The numbers do not
// follow the order of the rows, so both arrays must be changed together.
const short kTypes[] = {1, 4, 2, 3, 6, 5};

TEST_F(PageOne, EachParcelTypeHighlightsItsRow) {
  real("OUN_1999050400");
  st_dir = 240.0f;
  st_spd = 30.0f;
  for (int row = 0; row < 6; ++row) {
    const short type = kTypes[row];
    SCOPED_TRACE(kLabels[row]);
    // The layer value comes from the table's own restore form, so the value found after drawing
    // can be compared exactly with the one before.
    define_parcel(type, restore_layer_value(type, RestoreForm::kTable));
    const LplValues before = lplvals;
    rec->calls.clear();
    table();
    for (int k = 0; k < 6; ++k) {
      const DrawCall* c = label(kLabels[k]);
      ASSERT_NE(c, nullptr);
      // Exactly one of the six labels may carry the highlight, so the others are checked for the
      // plain colour and font as well.
      EXPECT_EQ(c->gc.foreground, k == row ? 27u : 1u);
      EXPECT_EQ(c->gc.font, k == row ? 2 : 4);
    }
    EXPECT_FALSE(calls(DrawCall::Kind::kLine, 18).empty());   // the parcel path
    EXPECT_FALSE(texts_in(22).empty());                        // the LCL mark
    EXPECT_EQ(lplvals.type, before.type);
    EXPECT_EQ(lplvals.pres, before.pres);
    EXPECT_EQ(lplvals.value, before.value);
  }
}

TEST(PageOneColours, ThresholdsAtTheirBounds) {
  // The cases sit on both sides of the limits. CAPE limits belong to the upper class: 99.9 keeps
  // the base colour 8 passed in, and 100 gives 18. LCL limits belong to the lower class: 500 keeps
  // the base colour 21, 501 gives 22, and 1000 is still 22. CIN also depends on its other
  // arguments: -26 gives 23, but 22 in the surface row, and without CAPE even a CIN of 0 gets the
  // colour of -101.
  test::expect_colours({
      {"CAPE 99", [](float v) { return cape_colour(v, 8); }, 99.9f, 8},
      {"CAPE 100", [](float v) { return cape_colour(v, 8); }, 100, 18},
      {"CAPE 500", [](float v) { return cape_colour(v, 8); }, 500, 10},
      {"CAPE 1000", [](float v) { return cape_colour(v, 8); }, 1000, 19},
      {"CAPE 2500", [](float v) { return cape_colour(v, 8); }, 2500, 2},
      {"CAPE 4000", [](float v) { return cape_colour(v, 8); }, 4000, 7},
      {"LCL 500", [](float v) { return lcl_colour(v, 21); }, 500, 21},
      {"LCL 501", [](float v) { return lcl_colour(v, 21); }, 501, 22},
      {"LCL 1000", [](float v) { return lcl_colour(v, 21); }, 1000, 22},
      {"LCL 1500", [](float v) { return lcl_colour(v, 21); }, 1500, 23},
      {"LCL 2000", [](float v) { return lcl_colour(v, 21); }, 2000, 18},
      {"LCL 2001", [](float v) { return lcl_colour(v, 21); }, 2001, 8},
      {"CIN -10", [](float v) { return cin_colour(v, 500, 21, false); }, -10, 21},
      {"CIN -26", [](float v) { return cin_colour(v, 500, 21, false); }, -26, 23},
      {"CIN -26 surface row", [](float v) { return cin_colour(v, 500, 21, true); }, -26, 22},
      {"CIN -51", [](float v) { return cin_colour(v, 500, 21, false); }, -51, 18},
      {"CIN -101", [](float v) { return cin_colour(v, 500, 21, false); }, -101, 8},
      {"CIN 0 without CAPE", [](float v) { return cin_colour(v, 0, 21, false); }, 0, 8},
      {"Supercell -0.46", scp_colour, -0.46f, 6},
      {"Supercell -0.45", scp_colour, -0.45f, 8},
      {"Supercell 0.45", scp_colour, 0.45f, 18},
      {"Supercell 1.95", scp_colour, 1.95f, 19},
      {"Supercell 11.95", scp_colour, 11.95f, 2},
      {"Supercell 19.95", scp_colour, 19.95f, 7},
      {"STP (CIN) 0.44", stpc_colour, 0.44f, 8},
      {"STP (CIN) 0.45", stpc_colour, 0.45f, 31},
      {"STP (CIN) 5.95", stpc_colour, 5.95f, 7},
      {"STP (fixed) 1.0", stpf_colour, 1.0f, 8},
      {"STP (fixed) 1.95", stpf_colour, 1.95f, 31},
      {"STP (fixed) 7.95", stpf_colour, 7.95f, 2},
      {"SHIP 0.44", ship_colour, 0.44f, 8},
      {"SHIP 0.45", ship_colour, 0.45f, 31},
      {"SHIP 0.95", ship_colour, 0.95f, 19},
      {"SHIP 1.95", ship_colour, 1.95f, 2},
      {"SHIP 4.95", ship_colour, 4.95f, 7},
  });
}

// A saturated, warm layer at 700 mb above a cool lower troposphere: the
// 700-mb parcel has the highest wet-bulb potential temperature, but the
// surface parcel, buoyant all the way up from below, has more CAPE.
test::Rows sb_beats_mu() {
  test::Rows rows = test::veering_profile();
  const float t[] = {30, 24, 16, 11, 8, 12, -1};
  const float d[] = {22, 15, 5, 0, -5, 12, -12};
  // Only temperature (column 2) and dewpoint (column 3) of the first seven rows are replaced; the
  // other columns stay as in the veering profile. The sixth row has 12 for both, which makes it
  // the saturated one.
  for (std::size_t i = 0; i < 7; ++i) {
    rows[i][2] = t[i];
    rows[i][3] = d[i];
  }
  return rows;
}

TEST_F(PageOne, SurfaceParcelStandsInTheMostUnstableRowWhenStronger) {
  current(sb_beats_mu());
  ParcelResult sb, mu;
  define_parcel(1, 0.0f);
  parcel(sb, -1, -1, lplvals.pres, lplvals.temp, lplvals.dwpt);
  define_parcel(3, 400.0f);
  parcel(mu, -1, -1, lplvals.pres, lplvals.temp, lplvals.dwpt);
  // These two assertions guard the premise: the most unstable parcel must start at 700 mb and have
  // less CAPE than the surface parcel. Otherwise the substitution would not be exercised and the
  // checks below would mean nothing.
  ASSERT_EQ(lplvals.pres, 700.0f);
  ASSERT_GT(sb.cape, mu.cape);
  table();
  // The MU row carries the surface parcel's CAPE ...
  const DrawCall* row = label("MU PARCEL");
  ASSERT_NE(row, nullptr);
  bool sb_cape_in_row = false;
  // The value is looked up by the baseline it shares with the label, formatted as the table prints
  // it.
  for (const DrawCall& c : rec->calls)
    if (c.kind == DrawCall::Kind::kText && c.y1 == row->y1 && c.text == strformat("%5.0f", sb.cape))
      sb_cape_in_row = true;
  EXPECT_TRUE(sb_cape_in_row);
  // ... and the highlighted trace starts at the surface.
  const auto path = calls(DrawCall::Kind::kLine, 18);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path[0].y1, pres_to_pix(1000.0f));
  EXPECT_EQ(lplvals.type, 3);
  // Only the drawing uses the surface parcel; the current parcel must still be the one at 700 mb.
  EXPECT_EQ(lplvals.pres, 700.0f);
}

TEST_F(PageOne, NoCapeNoFreeConvectionMarks) {
  current(test::stable_profile());
  define_parcel(1, 0.0f);
  table();
  // The LCL mark must be there even in the stable profile. It also shows that the trace was drawn,
  // so the two empty results below are not due to an empty record.
  EXPECT_FALSE(texts_in(22).empty());
  EXPECT_TRUE(texts_in(20).empty());
  EXPECT_TRUE(texts_in(7).empty());
}

TEST_F(PageOne, BothSlotsHailRunTheModelTwice) {
  test::ScopedTrace tracing;  // the test reads trace lines
  real("OUN_1999050400");
  st_dir = 240.0f;
  st_spd = 30.0f;
  define_parcel(3, 400.0f);
  // Fills p_bot and p_top from the sounding just loaded, so it has to come after real.
  effective_inflow_layer(p_bot, p_top, 100, -250);
  display_mode_left = display_mode_right = kPanelHail;
  const std::string out = test::capture_stdout([] { show_skewtpage1(); });
  // Both panels show the same model run, at the left slot.
  std::vector<const DrawCall*> runs;
  // rfind with position 0 can match only at the start, which makes it a test for the prefix.
  for (const DrawCall& c : rec->calls)
    if (c.kind == DrawCall::Kind::kText && c.text.rfind("Hailcast1 --> ", 0) == 0) runs.push_back(&c);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0]->text, runs[1]->text);
  EXPECT_EQ(runs[0]->x1, skv.left + 712 + 5);
  EXPECT_EQ(runs[1]->x1, skv.left + 712 + 5);
  // The model ran from the surface values: 22.2 C is 72 F.
  EXPECT_NE(runs[0]->text.find("T/Td= 72F/"), std::string::npos);
  EXPECT_NE(out.find("HVARS[29] = "), std::string::npos);
  // Four side graphs copy, then the page at its end; the slots do not.
  EXPECT_EQ(rec->count(DrawCall::Kind::kCopy), 5);
  EXPECT_EQ(rec->calls.back().kind, DrawCall::Kind::kCopy);
}

TEST_F(PageOne, WithoutAnEffectiveLayerTheStormStandsOnTheGround) {
  test::ScopedTrace tracing;  // the test reads trace lines
  real("OUN_1999050400");
  st_dir = 240.0f;
  st_spd = 30.0f;
  define_parcel(3, 400.0f);
  // Redraws the table with the current p_bot and p_top and returns the whole SHIP text, so two
  // settings can be compared as strings.
  auto ship_text = [&] {
    rec->calls.clear();
    table();
    const DrawCall* c = rec->find_text("SHIP = ");
    return c ? c->text : std::string();
  };
  p_bot = p_top = -9999.0f;
  const std::string none = ship_text();
  // Only the bottom of the layer moves to the surface pressure; p_top stays missing. Equal texts
  // therefore show that a missing bottom is treated as the ground.
  p_bot = sndg_value(sfc(), getParmIndex("PRES"));
  const std::string ground = ship_text();
  EXPECT_EQ(none, ground);
  EXPECT_NE(none, "SHIP = M");
  // The hail run gets a finite EBS from the ground up.
  p_bot = p_top = -9999.0f;
  display_mode_left = kPanelHail;
  const std::string out = test::capture_stdout([] { show_skewtpage1(); });
  const std::size_t at = out.find("EBS = ");
  ASSERT_NE(at, std::string::npos);
  // The offset 6 skips the characters of "EBS = "; strtof then reads the number and stops at the
  // first character that does not belong to it.
  const float ebs = std::strtof(out.c_str() + at + 6, nullptr);
  EXPECT_TRUE(std::isfinite(ebs));
  EXPECT_GT(ebs, 0.0f);
  EXPECT_LT(ebs, 0.1f);
}

TEST_F(PageOne, NcapeIsMissingWithoutFreeConvection) {
  current(test::stable_profile());
  table();
  const DrawCall* c = rec->find_text("NCAPE = ");
  ASSERT_NE(c, nullptr);
  // The whole text is compared, so a number after the label fails as well as a missing row.
  EXPECT_EQ(c->text, "NCAPE = M");
}

TEST_F(PageOne, PageLeavesTheParcelAsItWas) {
  real("OUN_1999050400");
  user_level = 700.0f;
  define_parcel(5, 700.0f);
  // This is a copy, so it keeps the state while the page changes lplvals. A user-defined parcel is
  // used because its level must come back from user_level.
  const LplValues before = lplvals;
  test::capture_stdout([] { show_skewtpage1(); });
  EXPECT_EQ(lplvals.type, before.type);
  EXPECT_EQ(lplvals.pres, before.pres);
  EXPECT_EQ(lplvals.desc.str(), before.desc.str());
}

}  // namespace
}  // namespace broma
