/*
 * Runs the HP-GL writers for the parcel, wind and thermo tables and reads their output back as an
 * ordered list of text labels. A row is its title followed by its cells, so a test finds a cell by
 * counting on from the title, and shows that a row has no more cells by meeting the next row's
 * title there. The tables take no sounding as an argument: current() or real() must install one
 * before labels_of runs a writer. The marginal and surface_beats_mu profiles are built to reach
 * the special rows, and the real soundings cover the ordinary ones.
 */
#include "app/core/techniques.h"
#include "app/pages/page1.h"
#include "app/core/thermo.h"
#include "app/render/hpgl_tables.h"
#include "hpgl_fixture.h"

namespace broma {
namespace {

using Rows = std::vector<std::vector<float>>;
using test::after;

// The most unstable parcel (950 mb) has about 50 J/kg; the surface parcel
// none, so there is no effective inflow layer.
Rows marginal() {
  return {
      {1000, 100, 26.1, 12.0, 180, 15}, {950, 560, 25.3, 11.5, 190, 25}, {900, 1020, 25.5, 7.4, 200, 30},
      {850, 1500, 16.7, 5.3, 210, 35},  {800, 2000, 16.2, 2.1, 220, 38}, {700, 3080, 4.4, -5.7, 230, 42},
      {600, 4280, -2, -14, 240, 48},    {500, 5680, -11, -26, 245, 55},  {400, 7330, -23, -38, 250, 62},
      {300, 9330, -38, -50, 255, 70},   {200, 11980, -55, -65, 260, 80}, {100, 16430, -65, -80, 265, 40},
  };
}

// Warmer and moister at the ground than marginal(). That its surface parcel has more CAPE than the
// most unstable one is asserted where it is used, so a change to thermo code shows up there first.
Rows surface_beats_mu() {
  return {
      {1000, 100, 30.6, 21.9, 180, 15}, {950, 560, 29.9, 19.7, 190, 25},  {900, 1020, 25.6, 17.4, 200, 30},
      {850, 1500, 16.1, 8.9, 210, 35},  {800, 2000, 12.4, 2.2, 220, 38},   {700, 3080, 9.7, -4.0, 230, 42},
      {600, 4280, -2, -14, 240, 48},    {500, 5680, -11, -26, 245, 55},    {400, 7330, -23, -38, 250, 62},
      {300, 9330, -38, -50, 255, 70},   {200, 11980, -55, -65, 260, 80},   {100, 16430, -65, -80, 265, 40},
  };
}

// The text with each run of digits (and a leading minus) as one "9".
std::string shape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(s[i]));
    // Dropping the minus also joins ranges: "3-6" becomes a single "9", because the 6 then follows
    // a 9 already written. "-12 C  /  7.3 C/km" becomes "9 C  /  9.9 C/km"; the decimal point
    // stays and separates two runs.
    const bool minus = s[i] == '-' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1]));
    if (minus) continue;
    if (digit && !out.empty() && out.back() == '9') continue;
    out += digit ? '9' : s[i];
  }
  return out;
}

class HpglTables : public test::HpglTest {
 protected:
  // The escape put in front is the PCL command that enters HP-GL/2 mode, so the reader takes the
  // table's output as plot commands. Stdout is captured around the whole run to keep prints out of
  // the test log.
  std::vector<std::string> labels_of(void (*table)(std::FILE*)) {
    std::vector<std::string> ls;
    test::capture_stdout([&] { ls = test::labels(test::read_plot("\033%0B" + test::plot_of(table))); });
    return ls;
  }
};

// define_parcel has to come first: it leaves the chosen parcel in the global lplvals, which the
// lift then reads. The return value is the CAPE.
float lift_cape(short type, float layer) {
  define_parcel(type, layer);
  ParcelResult r;
  return parcel(r, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
}

TEST_F(HpglTables, TheSurfaceParcelStandsForTheMostUnstableWhenItHasMoreCape) {
  current(surface_beats_mu());
  ASSERT_GT(lift_cape(1, 0.0f), lift_cape(3, 400.0f));
  const auto ls = labels_of(hpwrite_parcel);
  for (std::size_t cell = 1; cell <= 6; ++cell) EXPECT_EQ(after(ls, "SB PARCEL", cell), after(ls, "MU PARCEL", cell));
  // Two missing rows would be equal as well, so the surface row must hold a value for the
  // comparison above to mean anything.
  EXPECT_NE(after(ls, "SB PARCEL"), "M");

  // Otherwise the rows differ.
  test::reset_render_world();
  // The counter-case: in this sounding the two rows must not agree, which a writer that copied one
  // row into the other regardless would fail.
  real("OUN_2011052212");
  const auto real_ls = labels_of(hpwrite_parcel);
  EXPECT_NE(after(real_ls, "SB PARCEL"), after(real_ls, "MU PARCEL"));
}

TEST_F(HpglTables, MarginalCapeHasACloudLayerButNoEffectiveLayer) {
  current(marginal());
  const float mu = lift_cape(3, 400.0f);
  ASSERT_GT(mu, 0.0f);
  ASSERT_LT(mu, 100.0f);
  const auto ls = labels_of(hpwrite_winds);
  // The next row's title follows at once, so the effective row is a title with no cells, not a row
  // of "M". The cloud layer's next title comes fourth, after three cells.
  EXPECT_EQ(after(ls, "Eff Inflow Layer"), "Sfc - 6 km");
  EXPECT_EQ(after(ls, "LCL - EL (Cloud Layer)", 4), "Lower Half Storm Depth");
  EXPECT_NE(after(ls, "LCL - EL (Cloud Layer)", 1), "M");
  EXPECT_EQ(after(ls, "Lower Half Storm Depth"), "BRN Shear = ");
  // The first rows have all four cells.
  EXPECT_EQ(after(ls, "Sfc - 1 km", 5), "Sfc - 2 km");
  EXPECT_EQ(after(ls, "Sfc - 6 km", 4), "Sfc - 8 km");
}

TEST_F(HpglTables, AnEffectiveLayerFillsItsRowAndTheLowerHalf) {
  real("OUN_2011052212");
  const auto ls = labels_of(hpwrite_winds);
  EXPECT_EQ(after(ls, "Eff Inflow Layer", 5), "Sfc - 6 km");
  EXPECT_EQ(after(ls, "Lower Half Storm Depth", 4), "BRN Shear = ");
  EXPECT_NE(after(ls, "BRN Shear = "), "M");
  std::string right = after(ls, "Bunkers Right = ");
  // The value is padded on the left. If it were all blanks, the search would give npos and the
  // erase would empty the string, so the shape check would still fail cleanly.
  right.erase(0, right.find_first_not_of(' '));
  EXPECT_EQ(shape(right), "9/9 kt") << right;
}

TEST_F(HpglTables, MissingWindsReadM) {
  Rows rows = marginal();
  // Columns 4 and 5 are direction and speed; heights and temperatures stay, so only results that
  // need wind go missing.
  for (auto& r : rows) r[4] = r[5] = -9999.0f;
  current(rows);
  const auto ls = labels_of(hpwrite_winds);
  for (const char* l : {"BRN Shear = ", "4-6 km SR Wind = ", "Corfidi Downshear = ", "Corfidi Upshear = ",
                        "Bunkers Right = ", "Bunkers Left = "})
    EXPECT_EQ(after(ls, l), "M") << l;
  EXPECT_EQ(after(ls, "Sfc - 1 km", 3), "M");  // mean wind
}

TEST_F(HpglTables, LapseCellsJoinTheDifferenceAndTheRate) {
  // Up to 550 mb: no 6 km above ground.
  Rows rows = marginal();
  // Keeps 1000 to 700 mb and turns the 600 mb row into the new top. At 4950 m over ground at 100 m
  // it reaches 4850 m, enough for the 0-3 km rate but not for 3-6 km, nor for 500 mb.
  rows.resize(7);
  rows[6] = {550, 4950, -6, -20, 245, 50};
  current(rows);
  const auto ls = labels_of(hpwrite_thermo);
  const std::string low = after(ls, "SFC-3km AGL Lapse Rate = ");
  EXPECT_EQ(shape(low), "9 C  /  9.9 C/km") << low;
  EXPECT_EQ(after(ls, "3-6 km AGL Lapse Rate = "), "M  /  M");
  EXPECT_EQ(after(ls, "700-500mb Lapse Rate = "), "M  /  M");
}

TEST_F(HpglTables, DownTIsPageOnes) {
  real("OUN_2011052212");
  test::capture_stdout([] { show_skewtpage1(); });
  const DrawCall* shown = rec->find_text("DownT = ");
  ASSERT_NE(shown, nullptr);
  const auto ls = labels_of(hpwrite_thermo);
  // The page draws title and value as one text while the table writes two labels, so they are
  // joined before comparing.
  EXPECT_EQ("DownT = " + after(ls, "DownT = "), shown->text);
  EXPECT_NE(after(ls, "DownT = "), "M");
}

TEST_F(HpglTables, NormalizedCape) {
  // CAPE divided by the depth from LFC to EL: 1000 / (11000 - 1000) = 0.1. An EL at or below the
  // LFC, or a missing input, gives -9999, whereas zero CAPE over a real depth is a true 0.
  const struct {
    float cape, lfc, el, expect;
  } cases[] = {
      {1000, 1000, 11000, 0.1f},       {0, 1000, 11000, 0.0f},        {1000, 3000, 3000, -9999.0f},
      {1000, 5000, 3000, -9999.0f},    {1000, -9999, 11000, -9999.0f}, {1000, 1000, -9999, -9999.0f},
      {-9999, 1000, 11000, -9999.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cape << " " << c.lfc << " " << c.el);
    EXPECT_FLOAT_EQ(normalized_cape(c.cape, c.lfc, c.el), c.expect);
  }
  real("OUN_2013012012");  // no CAPE, no levels
  EXPECT_EQ(after(labels_of(hpwrite_thermo), "NCAPE = "), "M");
}

TEST_F(HpglTables, WithoutPressuresOnlyTheParcelFrameIsWritten) {
  // The columns begin with HGHT, so there is no PRES column. The parcel table still writes its
  // titles, with "M" in the cells.
  current({{100, 20, 10, 180, 10}, {1000, 10, 0, 200, 20}, {5000, -10, -20, 250, 30}}, "HGHT;TEMP;DWPT;DRCT;SPED");
  EXPECT_TRUE(labels_of(hpwrite_thermo).empty());
  EXPECT_TRUE(labels_of(hpwrite_winds).empty());
  const auto ls = labels_of(hpwrite_parcel);
  EXPECT_EQ(after(ls, "SB PARCEL"), "M");
  EXPECT_EQ(after(ls, "EFF PARCEL", 6), "M");
}

}  // namespace
}  // namespace broma
