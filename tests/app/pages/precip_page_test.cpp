/*
 * Checks the precipitation page through what it prints to stdout and what it draws on the
 * recording canvas. A test sets up a sounding, a storm motion and a parcel as far as it needs
 * them, calls draw, and then picks the values out by the right edge they are aligned to. The storm
 * relative layers depend on CAPE for being drawn at all and on the storm motion for having values.
 */
#include "app/pages/precip_page.h"

#include <algorithm>

#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/thermo.h"
#include "classic_pages.h"
#include "support/profiles.h"
#include "support/render_world.h"
#include "common/strformat.h"

namespace broma {
namespace {

class PrecipPage : public test::RenderTest {
 protected:
  int x() const { return skv.right + 25; }
  std::string draw() { return test::capture_stdout([] { show_precippage4(); }); }
  // The texts right-aligned at x + dx, in drawing order.
  std::vector<const DrawCall*> column(int dx) const {
    std::vector<const DrawCall*> out;
    for (const DrawCall& c : rec->calls)
      if (c.kind == DrawCall::Kind::kText && test::placed(c).right == x() + dx) out.push_back(&c);
    return out;
  }
};

TEST_F(PrecipPage, WithoutASoundingValuesAreMissing) {
  test::ScopedTrace tracing;  // the test reads trace lines
  EXPECT_EQ(draw(), "No CAPE - SR Layers not calculated.\n\n");
  // No wet-bulb zero: both halves of its value are missing.
  EXPECT_EQ(test::missing_values(*rec), (std::vector<std::string>{"MM", "M / M", "M"}));
  // Column 360 holds the two precipitation-type values, here MM and M; the layer rows, which would
  // add ten more, are not drawn without CAPE.
  ASSERT_EQ(column(360).size(), 2u);
  EXPECT_EQ(column(360)[0]->text, "MM");
  EXPECT_EQ(test::placed(*column(300)[0]).top, 270);
}

TEST_F(PrecipPage, LayersOnlyWithCape) {
  test::ScopedTrace tracing;  // the test reads trace lines
  struct Case {
    const char* name;
    test::Rows rows;
    bool layers;
  };
  const Case cases[] = {{"unstable", test::veering_profile(), true}, {"stable", test::stable_profile(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases run in one test, so each needs a fresh world, and rec must be pointed at the new
    // canvas before anything is drawn.
    test::reset_render_world();
    rec = &install_recording_canvas(1230, 1018);
    current(c.rows);
    define_parcel(1, 0.0f);
    const std::string out = draw();
    const std::size_t lines = static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n'));
    // With layers the output is a heading, an empty line and the two height lines, four newlines
    // in all; without them it is one message and an empty line.
    EXPECT_EQ(lines, c.layers ? 4u : 2u);
    EXPECT_EQ(rec->find_text("STORM RELATIVE LAYERS") != nullptr, c.layers);
    EXPECT_EQ(rec->find_text("PRECIPITATION TYPE") != nullptr, true);
    // The clear, then a fill and an outline per box.
    EXPECT_EQ(rec->count(DrawCall::Kind::kFillRectangle), c.layers ? 4 : 3);
    if (!c.layers) {
      EXPECT_EQ(out, "No CAPE - SR Layers not calculated.\n\n");
    }
  }
}

TEST_F(PrecipPage, TenLayersFromTheParcelToItsEquilibriumLevel) {
  test::ScopedTrace tracing;  // the test reads trace lines
  current(test::veering_profile(500.0f));
  // Without a storm motion each layer row would shrink to a single M, as the last test shows.
  st_dir = 240.0f;
  st_spd = 35.0f;
  define_parcel(1, 0.0f);
  ParcelResult pcl;
  // The test lifts the same parcel itself, so the expected equilibrium level follows the profile
  // instead of being a fixed number.
  parcel(pcl, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
  const float el = agl(i_hght(pcl.el_pres, 0));
  const std::string out = draw();
  EXPECT_EQ(out, strformat("Calculating SR Layers.\n\nLPL Hgt (AGL):  %6.0f m.\n EL Hgt (AGL):  %6.0f m.\n",
                           agl(i_hght(pcl.lpl_pres, 0)), el));
  const std::vector<const DrawCall*> fractions = column(30);
  ASSERT_EQ(fractions.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(fractions[i]->text, strformat("%3d%%", 10 * (i + 1)));
    // Rows are 16 pixels apart: 10% stands at 405 and 100% at 405 + 16 * 9 = 549.
    EXPECT_EQ(test::placed(*fractions[i]).top, 405 + 16 * i);
  }
  const std::vector<const DrawCall*> layers = column(150);
  ASSERT_EQ(layers.size(), 10u);
  // A layer text is a five-wide bottom, a dash and a five-wide top with its unit, so the first six
  // characters are the bottom and the rest is the top.
  EXPECT_EQ(layers.front()->text.substr(0, 6), "    0-");
  EXPECT_EQ(layers.back()->text.substr(6), strformat("%5.0fm", el));
  EXPECT_EQ(column(265).size(), 10u);
  EXPECT_EQ(column(360).size(), 10u + 2u);  // and the two precipitation-type values
  EXPECT_TRUE(test::missing_values(*rec).empty());
}

TEST_F(PrecipPage, AMissingStormMotionGivesOneColumnRows) {
  current(test::veering_profile());
  define_parcel(1, 0.0f);
  draw();
  // No storm motion was set, so the percentages at 30 are left out too, and each of the ten rows
  // is one M at 100.
  EXPECT_TRUE(column(30).empty());
  const std::vector<const DrawCall*> m = column(100);
  ASSERT_EQ(m.size(), 10u);
  for (const DrawCall* c : m) EXPECT_EQ(c->text, "M");
}

}  // namespace
}  // namespace broma
