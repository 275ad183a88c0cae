/*
 * Draws the hodograph page, or one of its boxes, on a recording canvas and compares the recorded
 * texts and their positions with fixed expectations. The page takes its input from shared globals,
 * so the tests that expect numbers load a sounding and set st_dir and st_spd before they draw, and
 * define a parcel too when they draw the whole page. The checks then search rec->calls, which
 * grows until it is cleared or a new canvas is installed.
 */
#include "app/pages/hodo_page.h"

#include "app/core/winds.h"
#include "classic_pages.h"
#include "support/profiles.h"
#include "support/render_world.h"

namespace broma {
namespace {

class HodoPage : public test::RenderTest {
 protected:
  // Origin of the column offsets below: a right edge of 175 means pixel skv.right + 195.
  int x0() const { return skv.right + 20; }
  std::vector<std::string> page_texts() {
    // Without the clear the result would also hold the texts of earlier drawings, and comparing
    // two pages would fail.
    rec->calls.clear();
    show_hodopage2();
    return rec->texts();
  }
};

TEST_F(HodoPage, WithoutASoundingEveryValueIsMissingAtItsPlace) {
  show_hodopage2();
  struct Value {
    int right;  // from x0
    int top;
    const char* text;
  };
  // The entries must stand in drawing order, because they are compared with the recorded calls
  // index by index. The four boxes give 12 + 6 + 9 + 3 = 30 values.
  std::vector<Value> want;
  for (int y : {529, 549, 569, 589}) {
    want.push_back({175, y, "M"});
    want.push_back({255, y, "(M)"});
    want.push_back({325, y, "M"});
  }
  for (int y : {410, 430, 450}) {
    want.push_back({255, y, "M / M"});
    want.push_back({350, y, " (M)"});
  }
  for (int y : {197, 217, 237}) {
    want.push_back({155, y, "M"});
    want.push_back({205, y, "M"});
    want.push_back({325, y, "M"});
  }
  for (int y : {299, 319, 339}) want.push_back({255, y, "M"});
  std::vector<const DrawCall*> got;
  // A missing value is known by its colour and by having no character other than M, blank, slash
  // and parentheses. Labels and the storm motion line contain other characters and so drop out.
  for (const DrawCall& c : rec->calls)
    if (c.kind == DrawCall::Kind::kText && c.gc.foreground == 31 &&
        c.text.find_first_not_of("M /()") == std::string::npos)
      got.push_back(&c);
  // This has to stop the test on a mismatch, since the loop below indexes both vectors with the
  // same i.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].text + std::string(" at ") + std::to_string(want[i].top));
    EXPECT_EQ(got[i]->text, want[i].text);
    EXPECT_EQ(test::placed(*got[i]).right, x0() + want[i].right);
    EXPECT_EQ(test::placed(*got[i]).top, want[i].top);
  }
  // The storm motion as stored before any load.
  EXPECT_NE(rec->find_text("-999\xB0 / -999 kt"), nullptr);
}

TEST_F(HodoPage, StormMotionLineIsCentred) {
  current(test::veering_profile());
  st_dir = 240.0f;
  st_spd = 35.0f;
  show_srdata();
  const DrawCall* c = rec->find_text("240\xB0 /  35 kt    ( 18 m/s )");
  ASSERT_NE(c, nullptr);
  // find_text also accepts a longer text that contains the wanted one, so the full string is
  // compared again here.
  EXPECT_EQ(c->text, "240\xB0 /  35 kt    ( 18 m/s )");
  EXPECT_EQ(c->x1, test::centred_left(*c));
  EXPECT_EQ(test::placed(*c).top, 135);
}

TEST_F(HodoPage, RowsStandAtTheirY) {
  current(test::veering_profile());
  st_dir = 240.0f;
  st_spd = 35.0f;
  define_parcel(3, 400.0f);
  show_hodopage2();
  const std::pair<const char*, int> rows[] = {
      {"STORM  RELATIVE", 110}, {"------ SR HELICITY ------", 155}, {"LAYER        POS   NEG        TOT", 175},
      {"Sfc - 1 km", 197},      {"Sfc - 3 km", 217},                {"LPL - LFC", 237},
      {"------ SR WINDS ------", 257}, {"LAYER                VECTOR", 277}, {"Sfc - 2 km", 299},
      {"4 - 6 km", 319},        {"9 - 11 km", 339},                 {"MEAN  WIND", 385},
      {"BL - 6 km", 410},       {"LFC - EL", 430},                  {"850 - 200 mb", 450},
      {"ENVIRONMENTAL SHEAR", 485}, {"LAYER         DELTA V        TOT SHR", 510}, {"Low - 6 km", 589}};
  for (const auto& [label, top] : rows) {
    SCOPED_TRACE(label);
    bool found = false;
    // Label and top are tested together because a label can occur twice; stopping at the first
    // text that matches could find the one in the other box.
    for (const DrawCall& c : rec->calls)
      if (c.kind == DrawCall::Kind::kText && c.text == label && test::placed(c).top == top) found = true;
    EXPECT_TRUE(found);
  }
  // Shear rows: "Sfc - 1 km" stands in both the helicity and the shear box.
  int sfc1 = 0;
  for (const DrawCall& c : rec->calls)
    if (c.text == "Sfc - 1 km" && (test::placed(c).top == 197 || test::placed(c).top == 529)) ++sfc1;
  EXPECT_EQ(sfc1, 2);
  EXPECT_TRUE(test::missing_values(*rec).empty());
}

TEST_F(HodoPage, LayersAreMeasuredFromTheGround) {
  // The same profile at two station heights: every row is above ground.
  st_dir = 240.0f;
  st_spd = 35.0f;
  current(test::veering_profile(100.0f));
  define_parcel(3, 400.0f);
  const std::vector<std::string> low = page_texts();
  // The second drawing starts from a fresh world, so canvas, storm motion, sounding and parcel are
  // all set again. The strings in low are copies and outlive the reset.
  test::reset_render_world();
  rec = &install_recording_canvas(1230, 1018);
  st_dir = 240.0f;
  st_spd = 35.0f;
  current(test::veering_profile(1000.0f));
  define_parcel(3, 400.0f);
  EXPECT_EQ(page_texts(), low);
}

TEST_F(HodoPage, ShearRowsWithoutAPressureColumnAreMissing) {
  test::Rows rows = test::veering_profile();
  // The first column is the pressure, so the header passed below starts at HGHT. Four shear rows
  // of three values each make the 12 missing ones.
  for (auto& r : rows) r.erase(r.begin());
  current(rows, "HGHT;TEMP;DWPT;DRCT;SPED");
  show_shear();
  EXPECT_EQ(test::missing_values(*rec).size(), 12u);
}

}  // namespace
}  // namespace broma
