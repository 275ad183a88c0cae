/*
 * Checks the storm page by drawing it and reading back its texts, either by row, using the top of
 * each text, or by a phrase they contain. Some tests draw without a sounding to see what a missing
 * value looks like, others compare the drawn text with one built from the same calculation. The
 * level texts and the hail index are also tested directly, with inputs that are missing or zero.
 * The page uses parcels while it draws, and the user's parcel must still be in lplvals afterwards.
 */
#include "app/pages/storm_page.h"

#include "app/core/parcel.h"
#include "app/core/techniques.h"
#include "app/core/thermo.h"
#include "app/pages/classic.h"
#include "classic_pages.h"
#include "support/profiles.h"
#include "support/render_world.h"

namespace broma {
namespace {

class StormPage : public test::RenderTest {
 protected:
  int x1() const { return skv.right + 25; }
  std::string draw() { return test::capture_stdout([] { show_stormpage3(); }); }
  // Texts whose top is at y.
  std::vector<std::string> row(int y) const {
    std::vector<std::string> out;
    for (const DrawCall& c : rec->calls)
      if (c.kind == DrawCall::Kind::kText && test::placed(c).top == y) out.push_back(c.text);
    return out;
  }
};

TEST_F(StormPage, WithoutASoundingValuesAreMissingAndTheDowndraftIsBare) {
  test::ScopedTrace tracing;  // the test reads trace lines
  const std::string out = draw();
  const std::vector<std::string> initiation = {"M", "M", "M", "M", "M", "M / M", "M / M"};
  std::vector<std::string> want = initiation;
  // Eighteen single values follow the initiation block, in drawing order, which makes 25 missing
  // values in all.
  want.insert(want.end(), 6 + 8 + 4, "M");
  EXPECT_EQ(test::missing_values(*rec), want);
  // The downdraft does not print M: its value and the sentence about the surface temperature are
  // left out, and only the label stays.
  EXPECT_EQ(row(560), std::vector<std::string>{"DCAPE ="});
  EXPECT_TRUE(row(580).empty());
  EXPECT_NE(rec->find_text("----- DOWNBURST POTENTIAL -----"), nullptr);
  // The simple hail size reports itself.
  EXPECT_NE(out.find("Initial Hail Diameter (aloft)  = "), std::string::npos);
}

TEST_F(StormPage, DowndraftNamesItsSourceAndSurfaceTemperature) {
  current(test::veering_profile());
  define_parcel(3, 400.0f);
  draw();
  float dc, t, from;
  dcape(dc, t, from);
  // Both must be present, or the page would leave out the sentence that is rebuilt below.
  ASSERT_TRUE(qc(dc) && qc(from));
  // qc2 shares one buffer: one call per statement.
  std::string line = qc2(" J/kg", 0, dc);
  line += " descending from ";
  line += qc2("mb", 0, from);
  line += ".";
  const DrawCall* c = rec->find_text(" descending from ");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->text, line);
  EXPECT_EQ(test::placed(*c).right, x1() + 350);
  const DrawCall* d = rec->find_text("Downdraft temperature at surface:  ");
  ASSERT_NE(d, nullptr);
  // The std::string takes a copy of the shared buffer at once. The temperature is converted from
  // Celsius to Fahrenheit, and the line break at the end is part of the drawn text.
  EXPECT_EQ(d->text, "Downdraft temperature at surface:  " + std::string(qc2(" F", 0, ctof(t))) + ".\n");
  EXPECT_EQ(d->x1, x1());
}

TEST_F(StormPage, LevelRowsShowEachMissingHalfOnItsSide) {
  show_initiation();
  for (int y : {178, 196}) {
    SCOPED_TRACE(y);
    const std::vector<std::string> texts = row(y);
    // Each row holds two texts, its label and then the pair of pressure and height.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], "M / M");
  }
  const DrawCall* c = rec->find_text("M / M");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->x1, x1() + 210);

  struct Case {
    const char* name;
    bool heights;
    float p;
    std::string want;
  };
  test::Rows rows = test::veering_profile(1000.0f);
  test::Rows no_heights = rows;
  // Height is the second column; without it the rows match the column names
  // PRES;TEMP;DWPT;DRCT;SPED given to current below.
  for (auto& r : no_heights) r.erase(r.begin() + 1);
  const Case cases[] = {
      {"pressure and height", true, 850.0f, "850 mb / 4526 ft"},
      {"no height column", false, 850.0f, "850 mb / M"},
      {"no level", true, -9999.0f, "M / M"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case starts from an empty world, so that no heights are left over from the case before.
    test::reset_render_world();
    if (k.heights)
      current(rows);
    else
      current(no_heights, "PRES;TEMP;DWPT;DRCT;SPED");
    EXPECT_EQ(level_text(k.p), k.want);
  }
}

TEST(StormPageChi, MissingOrZeroDivisorsGiveMissing) {
  struct Case {
    const char* name;
    float cape, shear, wbz, wbt;
    float chi1, chi2;
  };
  const Case cases[] = {
      // The product itself lies beyond what a single value may be.
      {"large product", 2400.0f, 150.0f, 3000.0f, 12.0f, 120.0f, 10.0f},
      {"wet-bulb zero at the ground", 2400.0f, 150.0f, 0.0f, 12.0f, -9999.0f, -9999.0f},
      {"no wet-bulb zero", 2400.0f, 150.0f, -9999.0f, 12.0f, -9999.0f, -9999.0f},
      {"mean wet bulb 0", 2400.0f, 150.0f, 3000.0f, 0.0f, 120.0f, -9999.0f},
      {"no mean wet bulb", 2400.0f, 150.0f, 3000.0f, -9999.0f, 120.0f, -9999.0f},
      {"no CAPE", -9999.0f, 150.0f, 3000.0f, 12.0f, -9999.0f, -9999.0f},
      {"no shear", 2400.0f, -9999.0f, 3000.0f, 12.0f, -9999.0f, -9999.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // chi1 is cape * shear / wbz, and chi2 is chi1 / wbt: 2400 * 150 / 3000 = 120, then 120 / 12 =
    // 10. A bad wet-bulb mean therefore loses only chi2, while any other bad input loses both.
    const Chi chi = hail_chi(c.cape, c.shear, c.wbz, c.wbt);
    EXPECT_FLOAT_EQ(chi.chi1, c.chi1);
    EXPECT_FLOAT_EQ(chi.chi2, c.chi2);
  }
}

TEST_F(StormPage, ColdGroundGivesMissingChiAndKeepsTheParcel) {
  current(test::stable_profile());
  user_level = 700.0f;
  define_parcel(5, 700.0f);
  // This is a copy, since drawing may redefine lplvals before it is restored.
  const LplValues before = lplvals;
  draw();
  EXPECT_EQ(row(404), (std::vector<std::string>{"CHI1 =", "M", "CHI2 =", "M"}));
  EXPECT_EQ(lplvals.type, before.type);
  EXPECT_EQ(lplvals.pres, before.pres);
  EXPECT_EQ(lplvals.temp, before.temp);
}

TEST_F(StormPage, WithASoundingTheRowsHoldValues) {
  current(test::veering_profile());
  st_dir = 240.0f;
  st_spd = 35.0f;
  define_parcel(3, 400.0f);
  draw();
  // The rows at 178 and 196 are not listed, because a missing pair there reads M / M and not M.
  for (int y : {135, 153, 250, 268, 286, 350, 368, 386, 404, 422, 468, 486, 504, 522}) {
    SCOPED_TRACE(y);
    for (const std::string& t : row(y)) EXPECT_NE(t, "M");
  }
  // 0xB2 is the superscript two in Latin-1, a single byte, so the text is not UTF-8.
  EXPECT_NE(rec->find_text("m\xB2/s\xB2"), nullptr);
}

}  // namespace
}  // namespace broma
