/*
 * Checks how navigation blocks are read, compared and installed, and what is then computed from
 * the installed grid. Blocks come from test helpers and are altered word by word; the fixture
 * provides a plot device in map mode, and after a call the tests read the projection back through
 * grid_projection or look at gxydef. The shift tests need both a map and a grid projection in
 * place before gr_setr_ can work out a shift.
 */
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/field.h"
#include "gr_fixture.h"
#include "gridlib/gr/gr.h"
#include "plot/access/records.h"
#include "plot/transform/gtrans.h"
#include "support/grid_writer.h"
#include "support/test_util.h"

namespace broma {
namespace {

using test::GrTest;

TEST(NavigationBlocks, Reading) {
  const struct Case {
    const char* what;
    std::vector<float> block;
    const char* name;
    int kx, ky, iret;
  } cases[] = {
      {"CED", test::nav_block(test::ced_nav(360, 181, -90, -180, 90, 180)), "CED ", 360, 181, 0},
      {"sizes truncated", test::nav_block(test::mer_nav(3, 4, 0, 0, 1, 1)), "MER ", 3, 4, 0},
      {"kx 2", test::nav_block(test::ced_nav(2, 5, 0, 0, 1, 1)), "CED ", 2, 5, GR_BAD_NAV},
      {"ky 2", test::nav_block(test::ced_nav(5, 2, 0, 0, 1, 1)), "CED ", 5, 2, GR_BAD_NAV},
      {"a size that is no number", [] {
         std::vector<float> b = test::nav_block(test::ced_nav(5, 5, 0, 0, 1, 1));
         // Word 5 is kx; a NaN there must be read as 0 and refused, not converted to an arbitrary
         // integer.
         b[4] = std::nanf("");
         return b;
       }(), "CED ", 0, 5, GR_BAD_NAV},
      {"five words", std::vector<float>(5, 9.0f), "", 9, 0, GR_BAD_NAV},
  };
  for (const Case& c : cases) {
    std::string proj(4, '*');
    int kx = -1, ky = -1, iret = 9;
    std::vector<float> b = c.block;
    // Among the cases, kx is 3 for the MER block alone; its size becomes 3.9 and must be cut to 3,
    // the smallest size accepted.
    if (c.kx == 3) b[3 + 1] = 3.9f;
    gr_rnav_(b, proj, kx, ky, iret);
    EXPECT_EQ(iret, c.iret) << c.what;
    if (*c.name) {
      EXPECT_EQ(proj, c.name) << c.what;
    }
    EXPECT_EQ(kx, c.kx) << c.what;
    EXPECT_EQ(ky, c.ky) << c.what;
  }
}

TEST(NavigationBlocks, Comparing) {
  const std::vector<float> ced = test::nav_block(test::ced_nav(73, 37, -90, 0, 90, 360));
  // w counts words from 1. Word 7 is the first corner's latitude, -90, so -89.996 is off by 0.004
  // and passes while -89.99 is off by 0.01 and does not.
  auto changed = [&](std::size_t w, float v) {
    std::vector<float> b = ced;
    b[w - 1] = v;
    return b;
  };
  const struct Case {
    const char* what;
    std::vector<float> other;
    bool same;
  } cases[] = {
      {"the same block", ced, true},
      {"within the tolerance", changed(7, -89.996f), true},
      {"beyond the tolerance", changed(7, -89.99f), false},
      {"another angle", changed(13, 0.01f), false},
      {"words past 13 do not count", changed(14, 5.0f), true},
      // As reals the names are about 1e-19 apart: the characters decide.
      {"MER with CED's corners", test::nav_block(test::mer_nav(73, 37, -90, 0, 90, 360)), false},
      {"a short block", std::vector<float>(ced.begin(), ced.begin() + 12), false},
      {"no number in a word", changed(8, std::nanf("")), false},
  };
  for (const Case& c : cases) {
    // Starting from the opposite answer makes the check fail if the call leaves same unset.
    bool same = !c.same;
    int iret = 9;
    gr_cnav_(ced, c.other, 13, same, iret);
    EXPECT_EQ(same, c.same) << c.what;
    EXPECT_EQ(iret, 0) << c.what;
  }
}

using Installing = GrTest;

TEST_F(Installing, MapGridsByType) {
  std::vector<float> simple = test::nav_block(test::ced_nav(10, 5, 20, -100, 24, -91));
  simple[0] = 1.0f;
  int iret = 9;
  // Ten words are enough for a simple block: type, name, four index words and two corners. The
  // angles in words 11 to 13 are needed for type 2.
  gr_snav_(10, simple, iret);
  EXPECT_EQ(iret, 0);
  test::GridProjection q = test::grid_projection();
  EXPECT_EQ(q.ir, 0);
  EXPECT_EQ(q.name, "CED ");
  EXPECT_EQ(q.kx, 10);
  EXPECT_EQ(q.lon2, -91.0f);

  const std::vector<float> lcc = test::nav_block(test::lcc_nav(93, 65, 12.19f, -133.459f, 57.29f, -49.385f, 25, -95, 25));
  gr_snav_(13, lcc, iret);
  EXPECT_EQ(iret, 0);
  q = test::grid_projection();
  EXPECT_EQ(q.name, "LCC ");
  EXPECT_EQ(q.a2, -95.0f);
  EXPECT_EQ(q.ky, 65);

  gr_snav_(12, lcc, iret);  // explicit angles need 13 words
  EXPECT_EQ(iret, GR_BAD_NAV);
  gr_snav_(256, std::span<const float>(lcc).first(12), iret);  // whatever navsz says
  EXPECT_EQ(iret, GR_BAD_NAV);
  std::vector<float> other = lcc;
  other[0] = 4.0f;
  gr_snav_(256, other, iret);
  EXPECT_EQ(iret, GR_BAD_NAV);

  std::vector<float> refused = lcc;
  // The block itself passes, and it is the plotting layer that turns down the single column, hence
  // GR_PLOT_FAILED and its message.
  refused[4] = 1.0f;  // one column
  const std::string out = test::capture_stdout([&] { gr_snav_(256, refused, iret); });
  EXPECT_EQ(iret, GR_PLOT_FAILED);
  EXPECT_NE(out.find("[VUDERE -16]"), std::string::npos) << out;
}

TEST_F(Installing, GraphGridsByName) {
  const struct Case {
    const char* name;
    int xtype, ytype, iret;
  } cases[] = {{"LIN", 1, 1, 0}, {"LOG", 1, 2, 0}, {"KAP", 1, 3, 0}, {"POL", 5, 5, 0}, {"SKW", 0, 0, GR_BAD_NAV}};
  for (const Case& c : cases) {
    test::GridNav n;
    n.type = 3.0f;
    n.proj = c.name;
    n.kx = 11;
    n.ky = 6;
    // The corners are positive so that a logarithmic axis can take them; the polar grid is given 0
    // to 10 and 0 to 360 instead.
    n.lat1 = 1, n.lon1 = 1000, n.lat2 = 50, n.lon2 = 100;
    if (c.xtype == 5) n.lat1 = 0, n.lon1 = 0, n.lat2 = 10, n.lon2 = 360;
    // Cleared before each case, so a true flag afterwards stems from this call and a refused name
    // shows as false.
    gxydef.ggset = false;
    int iret = 9;
    gr_snav_(10, test::nav_block(n), iret);
    EXPECT_EQ(iret, c.iret) << c.name;
    EXPECT_EQ(gxydef.ggset, c.iret == 0) << c.name;
    if (c.iret != 0) continue;
    int mode = 0;
    gqmode(mode, iret);
    // The fixture set mode 1; installing a graph grid switches it to 2.
    EXPECT_EQ(mode, 2) << c.name;
    EXPECT_EQ(gxydef.jgxtyp, c.xtype) << c.name;
    EXPECT_EQ(gxydef.jgytyp, c.ytype) << c.name;
  }
}

using GridPoints = GrTest;

TEST_F(GridPoints, LatitudesAndLongitudesOfEveryPoint) {
  constexpr float lat1 = 12.19f, lon1 = -133.459f, lat2 = 57.29f, lon2 = -49.385f;
  grid("LCC", 25, -95, 25, 93, 65, lat1, lon1, lat2, lon2);
  std::vector<float> lat(93 * 65), lon(93 * 65);
  int iret = 9;
  gr_ltln_(93, 65, lat, lon, iret);
  ASSERT_EQ(iret, 0);
  EXPECT_NEAR(lat.front(), lat1, 1e-3);
  EXPECT_NEAR(lon.front(), lon1, 1e-3);
  EXPECT_NEAR(lat.back(), lat2, 1e-3);
  EXPECT_NEAR(lon.back(), lon2, 1e-3);
  // Row after row: point (93, 1) is the lower-right corner, east of the first.
  EXPECT_GT(lon[92], -75.0f);
  EXPECT_LT(lat[92], 30.0f);

  // Ten places for 6045 points: the call refuses and writes nothing rather than filling part.
  std::vector<float> short_lat(10, 5.0f);
  gr_ltln_(93, 65, short_lat, lon, iret);
  EXPECT_EQ(iret, GR_BAD_SHAPE);
  EXPECT_EQ(short_lat, std::vector<float>(10, 5.0f));
}

using GlobalShift = GrTest;

TEST_F(GlobalShift, AOneDegreeGridUnderAMapOnTheDateLine) {
  int iret = 0;
  gsmprj("CED", 0, 180, 0, -90, 0, 90, 360, iret);
  ASSERT_EQ(iret, 0);
  grid("CED", 0, 0, 0, 361, 181, -90, -180, 90, 180);
  int ishft = -1;
  gr_setr_(361, 181, ishft, iret);
  EXPECT_EQ(iret, 0);
  // The map's edges (longitude 0) fall on column 181 and span all 360
  // columns: the new first column is the one west of the edge.
  EXPECT_EQ(ishft, 180);
  const test::GridProjection q = test::grid_projection();
  EXPECT_EQ(q.kx, 361);
  EXPECT_NEAR(q.lon1, -1.0f, 1e-3);
  // After the shift the grid runs once around the globe from -1 to -1, so both corner longitudes
  // are the same.
  EXPECT_EQ(q.lon1, q.lon2);

  // A grid of another size is refused; one not wrapping around is left.
  gr_setr_(360, 181, ishft, iret);
  EXPECT_EQ(iret, GR_BAD_GRID);
  EXPECT_EQ(ishft, 0);
  grid("CED", 0, 0, 0, 100, 50, -20, -100, 30, -1);
  gr_setr_(100, 50, ishft, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(ishft, 0);
}

TEST_F(GlobalShift, AMapOfAnotherProjectionTakesTheOppositeMeridian) {
  int iret = 0;
  // The second angle is longitude 180, whose opposite meridian is 0. The map's corner longitudes,
  // 135 and -45, do not decide the shift, so the result is the same as in the test above.
  gsmprj("STR", 90, 180, 0, 10, 135, 10, -45, iret);
  ASSERT_EQ(iret, 0);
  grid("CED", 0, 0, 0, 361, 91, 0, -180, 90, 180);
  int ishft = 0;
  gr_setr_(361, 91, ishft, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(ishft, 180);  // longitude 0 at column 181, less 1
  EXPECT_NEAR(test::grid_projection().lon1, -1.0f, 1e-3);
}

TEST_F(GlobalShift, ReadFailuresComeFirst) {
  int iret = 0, ishft = 5;
  // Neither projection is set here, and the map's absence is the one reported; once the map is
  // set, the lack of a grid gives GR_BAD_GRID and a shift of 0.
  std::string out = test::capture_stdout([&] { gr_setr_(361, 181, ishft, iret); });
  EXPECT_EQ(iret, GR_NO_MAP_PROJ);
  EXPECT_NE(out.find("[VUDERE"), std::string::npos) << out;
  gsmprj("CED", 0, 180, 0, -90, 0, 90, 360, iret);
  ASSERT_EQ(iret, 0);
  out = test::capture_stdout([&] { gr_setr_(361, 181, ishft, iret); });
  EXPECT_EQ(iret, GR_BAD_GRID);
  EXPECT_EQ(ishft, 0);
}

}  // namespace
}  // namespace broma
