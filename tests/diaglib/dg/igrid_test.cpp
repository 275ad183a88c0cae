/*
 * Exercises the set-up of the internal grid, a subset of a reference grid chosen from the plot
 * area, a skip and optional user bounds, along with the wrap-around column and the way back from
 * internal to reference points. A set-up test as a rule adopts a reference navigation, sets a map
 * and then calls dgc_subg_ through the subgrid helper, since the plot area is measured on the
 * reference grid under the current map. Results are read from shared blocks such as _dgsubg,
 * _dgarea and _dgfile, and from the grid projection installed in the plotting package. Tests of
 * refused calls snapshot that state beforehand and compare it afterwards.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "diaglib/dg/dg_geom.h"
#include "diaglib/dg/dg_igrid.h"
#include "diaglib/grc/grc_nav.h"
#include "gridlib/gr/gr.h"
#include "gridlib/gr/gr_fixture.h"
#include "igrid_fixture.h"
#include "plot/transform/gtrans.h"
#include "support/test_util.h"

namespace broma {
namespace {

using test::GridNav;
using test::Subgrid;

// Compares the floats exactly, without a tolerance: a projection that was left alone or put back
// must have the very same angles and corners.
void expect_same_projection(const test::GridProjection& a, const test::GridProjection& b) {
  EXPECT_EQ(a.ir, b.ir);
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.kx, b.kx);
  EXPECT_EQ(a.ky, b.ky);
  EXPECT_EQ((std::array<float, 7>{a.a1, a.a2, a.a3, a.lat1, a.lon1, a.lat2, a.lon2}),
            (std::array<float, 7>{b.a1, b.a2, b.a3, b.lat1, b.lon1, b.lat2, b.lon2}));
}

// What a failing set-up must leave alone.
struct InternalGrid {
  // The blocks are held as copies, so later calls that change the globals do not reach a snapshot.
  DgSubg subg;
  DgArea area;
  int kxd, kyd, kxyd, dgset;
  std::string cprj;
  std::array<float, kDgNavWords> snav;
  // The projection installed in the plotting package is state of its own beside the _dg blocks, so
  // it is recorded as well.
  test::GridProjection projection;

  // The initialisers follow the order of the members above; a member added or moved there has to
  // be added or moved here too.
  static InternalGrid now() {
    return {_dgsubg, _dgarea, _dgfile.kxd, _dgfile.kyd, _dgfile.kxyd, _dgfile.dgset, _dgfile.cprj.str(),
            _dgfile.snav, test::grid_projection()};
  }
  // Compares the named members one by one. Of _dgsubg, the reference navigation refnav is not
  // among them, so a change there goes unnoticed by this check.
  void expect_same(const InternalGrid& o) const {
    EXPECT_EQ(std::tie(subg.gwrapg, subg.dgsubg, subg.ishift, subg.jsgxmn, subg.jsgxmx, subg.jsgymn, subg.jsgymx,
                       subg.jsgxsk, subg.jsgysk),
              std::tie(o.subg.gwrapg, o.subg.dgsubg, o.subg.ishift, o.subg.jsgxmn, o.subg.jsgxmx, o.subg.jsgymn,
                       o.subg.jsgymx, o.subg.jsgxsk, o.subg.jsgysk));
    EXPECT_EQ(std::tie(area.kgxmin, area.kgxmax, area.kgymin, area.kgymax, area.jgxmin, area.jgxmax, area.jgymin,
                       area.jgymax, area.ksub1, area.ksub2),
              std::tie(o.area.kgxmin, o.area.kgxmax, o.area.kgymin, o.area.kgymax, o.area.jgxmin, o.area.jgxmax,
                       o.area.jgymin, o.area.jgymax, o.area.ksub1, o.area.ksub2));
    EXPECT_EQ(std::tie(kxd, kyd, kxyd, dgset, cprj), std::tie(o.kxd, o.kyd, o.kxyd, o.dgset, o.cprj));
    EXPECT_EQ(snav, o.snav);
    expect_same_projection(projection, o.projection);
  }
};

// Latitude and longitude of reference point (i, j).
std::array<float, 2> reference_point(float i, float j) {
  // Installs the reference navigation as the grid projection and leaves it there. A caller that
  // wants to look at the internal grid's projection must read it before calling this.
  int ir = 0;
  grc_snav(kDgNavWords, _dgsubg.refnav, ir);
  std::array<float, 2> ll{};
  std::array<float, 1> x{i}, y{j}, la{}, lo{};
  gtrans("G", "M", 1, x, y, la, lo, ir);
  ll = {la[0], lo[0]};
  return ll;
}

using SubgridSetUp = test::IgridTest;

// Expected values are derived from the plot area measured on the reference grid, so the test holds
// no column numbers of its own. The area must be measured before the set-up.
TEST_F(SubgridSetUp, NoSkipTakesThePlotAreaWithFiveMarginPointsEachSide) {
  adopt(test::lcc_reference());
  map("LCC", 25, -95, 25, 30, -110, 45, -80);
  float rimn = 0, rjmn = 0, rimx = 0, rjmx = 0;
  reference_area(rimn, rjmn, rimx, rjmx);
  const int imn = static_cast<int>(rimn), jmn = static_cast<int>(rjmn);
  const int imx = static_cast<int>(rimx), jmx = static_cast<int>(rjmx);
  // Guards the premise on the west and north sides: imn - 5 must still be at least 1 and jmx + 5
  // at most 65, or the margin would be cut and the sums below would not hold.
  ASSERT_GT(imn, 5);
  ASSERT_LT(jmx, 60);

  const Subgrid s = subgrid("N");
  ASSERT_EQ(s.iret, 0);
  EXPECT_EQ(_dgsubg.dgsubg, 1);
  EXPECT_EQ(std::tie(_dgsubg.jsgxmn, _dgsubg.jsgxmx, _dgsubg.jsgymn, _dgsubg.jsgymx),
            std::make_tuple(imn - 5, imx + 5, jmn - 5, jmx + 5));
  EXPECT_EQ(std::tie(_dgsubg.jsgxsk, _dgsubg.jsgysk), std::make_tuple(1, 1));
  // From imn - 5 to imx + 5 inclusive there are imx - imn + 11 columns; the rows count the same
  // way.
  EXPECT_EQ(_dgfile.kxd, imx - imn + 11);
  EXPECT_EQ(_dgfile.kyd, jmx - jmn + 11);
  EXPECT_EQ(_dgfile.kxyd, _dgfile.kxd * _dgfile.kyd);
  // The plot area inside the internal grid, handed back and stored.
  EXPECT_EQ(std::tie(s.imll, s.jmll, s.imur, s.jmur), std::make_tuple(6, 6, _dgfile.kxd - 5, _dgfile.kyd - 5));
  // The same four numbers are both returned to the caller and kept in _dgarea, so the two must
  // agree.
  EXPECT_EQ(std::tie(_dgarea.kgxmin, _dgarea.kgymin, _dgarea.kgxmax, _dgarea.kgymax),
            std::tie(s.imll, s.jmll, s.imur, s.jmur));
  // The j bounds and ksub1 to ksub2 span the whole internal grid, while the kg bounds above mark
  // just the plot area within it.
  EXPECT_EQ(std::tie(_dgarea.jgxmin, _dgarea.jgxmax, _dgarea.jgymin, _dgarea.jgymax, _dgarea.ksub1, _dgarea.ksub2),
            std::make_tuple(1, _dgfile.kxd, 1, _dgfile.kyd, 1, _dgfile.kxyd));
  EXPECT_EQ(_dgfile.cprj.str(), "LCC");
  EXPECT_EQ(_dgfile.dgset, 1);
  EXPECT_EQ(_dggrid.maxdgg, kDgMaxGrids);

  // The plotting package is left on it; its navigation has the corners of
  // the reference points it starts and ends on.
  const test::GridProjection q = test::grid_projection();
  // Read before reference_point is called, as that replaces the installed projection with the
  // reference one.
  EXPECT_EQ(std::tie(q.kx, q.ky), std::tie(_dgfile.kxd, _dgfile.kyd));
  const auto first = reference_point(static_cast<float>(imn - 5), static_cast<float>(jmn - 5));
  const auto last = reference_point(static_cast<float>(imx + 5), static_cast<float>(jmx + 5));
  const auto& nav = _dgfile.snav;
  EXPECT_EQ(nav[0], 2.0f);
  // Words 4 and 5 hold the size, 6 and 7 the latitude and longitude of the first point, 8 and 9
  // those of the last, and 10 to 12 the projection angles, which are carried over from the
  // reference grid.
  EXPECT_EQ(std::tie(nav[4], nav[5]), std::make_tuple(float(_dgfile.kxd), float(_dgfile.kyd)));
  EXPECT_NEAR(nav[6], first[0], 1e-4);
  EXPECT_NEAR(nav[7], first[1], 1e-4);
  EXPECT_NEAR(nav[8], last[0], 1e-4);
  EXPECT_NEAR(nav[9], last[1], 1e-4);
  EXPECT_EQ(std::tie(nav[10], nav[11], nav[12]), std::make_tuple(25.0f, -95.0f, 25.0f));
}


TEST_F(SubgridSetUp, MarginsStopAtTheGridEdgesAndAtMaxgrid) {
  adopt(test::lcc_reference());
  // A map beyond the grid on every side: the whole grid, no margin.
  map("LCC", 25, -95, 25, 5, -150, 60, -20);
  // With the plot area already at the edges 1, 93, 1 and 65, there is no point left for a margin,
  // so the internal plot area starts at 1 and not at 6.
  Subgrid s = subgrid("N");
  ASSERT_EQ(s.iret, 0);
  EXPECT_EQ(std::tie(_dgsubg.jsgxmn, _dgsubg.jsgxmx, _dgsubg.jsgymn, _dgsubg.jsgymx), std::make_tuple(1, 93, 1, 65));
  EXPECT_EQ(std::tie(s.imll, s.jmll, s.imur, s.jmur), std::make_tuple(1, 1, 93, 65));

  // Room for two passes only: the third would pass maxgrid and is undone.
  map("LCC", 25, -95, 25, 30, -110, 45, -80);
  float rimn = 0, rjmn = 0, rimx = 0, rjmx = 0;
  reference_area(rimn, rjmn, rimx, rjmx);
  const int nx = static_cast<int>(rimx - rimn) + 1, ny = static_cast<int>(rjmx - rjmn) + 1;
  // Each margin pass adds a point on all four sides. Two passes give (nx + 4) * (ny + 4) points,
  // just within the limit; a third would need (nx + 6) * (ny + 6).
  s = subgrid("N", (nx + 4) * (ny + 4) + 1);
  ASSERT_EQ(s.iret, 0);
  EXPECT_EQ(std::tie(_dgfile.kxd, _dgfile.kyd), std::make_tuple(nx + 4, ny + 4));
  // Two margin points put the start of the plot area at 3 in both directions.
  EXPECT_EQ(std::tie(s.imll, s.jmll, s.imur, s.jmur), std::make_tuple(3, 3, nx + 2, ny + 2));
  EXPECT_EQ(_dgsubg.jsgxmn, static_cast<int>(rimn) - 2);
}

// The sizes follow from the skip. With 500 by 400 points, a skip of 2 would still leave about
// 22,000, while a skip of 3 leaves about 12,500. Every fourth point then needs 125 steps to cover
// 499 columns, which is 126 points, and ten margin points make 136.
TEST_F(SubgridSetUp, AutomaticSkipKeepsThePlotAreaNearFifteenThousandPoints) {
  struct Case {
    float lon1, lat1, span_x, span_y;  // map corners on quarter-degree points
    int nx, ny;                        // plot area in reference points
    int skip, kxd, kyd;
  };
  // Corners on grid points are visible and the area takes one more point
  // each side: a span of s degrees is 4 s + 3 points. The alignment puts
  // the east and north edges one step out.
  const Case cases[] = {
      {-50, -20, 24.25f, 24.25f, 100, 100, 0, 110, 110},
      {-50, -20, 49.25f, 49.25f, 200, 200, 1, 111, 111},
      {-100, -40, 124.25f, 99.25f, 500, 400, 3, 136, 111},
  };
  adopt(test::global_quarter_degree());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nx);
    map("CED", 0, 0, 0, c.lat1, c.lon1, c.lat1 + c.span_y, c.lon1 + c.span_x);
    float rimn = 0, rjmn = 0, rimx = 0, rjmx = 0;
    reference_area(rimn, rjmn, rimx, rjmx);
    // Checks the table's own premise, the size of the plot area, so that a wrong skip below cannot
    // be due to a map that covers something else.
    ASSERT_EQ(std::make_tuple(int(rimx - rimn) + 1, int(rjmx - rjmn) + 1), std::make_tuple(c.nx, c.ny));
    Subgrid s;
    const std::string said = test::capture_stdout([&] { s = subgrid("Y"); });
    ASSERT_EQ(s.iret, 0);
    EXPECT_EQ(std::tie(_dgsubg.jsgxsk, _dgsubg.jsgysk), std::make_tuple(c.skip + 1, c.skip + 1));
    EXPECT_EQ(std::tie(_dgfile.kxd, _dgfile.kyd), std::make_tuple(c.kxd, c.kyd));
    // Five margin points each side; the plot area starts where it did.
    EXPECT_EQ(std::tie(s.imll, s.jmll), std::make_tuple(6, 6));
    // Internal column imll lies imll - 1 steps from the first one. At skip 3 the five margin
    // points reach back 20 reference columns, and walking them forward again must land on the old
    // start.
    EXPECT_EQ(_dgsubg.jsgxmn + (s.imll - 1) * _dgsubg.jsgxsk, int(rimn));
    EXPECT_EQ(_dgsubg.jsgymn + (s.jmll - 1) * _dgsubg.jsgysk, int(rjmn));
    // The message is expected exactly when points are skipped; the case with skip 0 must not print
    // it.
    EXPECT_EQ(said.find("[DG 7]") != std::string::npos, c.skip > 0) << said;
    if (c.skip > 0) {
      // The newline belongs to the search text: without it, "skip 1" would also be found in a
      // message about skip 10 or more.
      EXPECT_NE(said.find("skip " + std::to_string(c.skip) + "\n"), std::string::npos) << said;
    }
  }
}

// No internal grid has more than a million points, whatever limit the
// caller gives: the whole quarter-degree globe is more, a half of it not.
TEST_F(SubgridSetUp, NoEntryMakesAGridOfOverAMillionPoints) {
  // The full grid has 1440 * 721 = 1,038,240 points. The snapshot is taken after the map is set,
  // so it holds the adopted grid, which the refused calls must leave in place.
  adopt(test::global_quarter_degree());
  map("CED", 0, 0, 0, -90, -180, 90, 180);
  const InternalGrid before = InternalGrid::now();
  Subgrid s;
  // This entry takes no limit argument, and gets the skip text padded with blanks to 12
  // characters.
  dg_subg_(std::string("N") + std::string(11, ' '), s.imll, s.jmll, s.imur, s.jmur, s.iret);
  EXPECT_EQ(s.iret, DG_TOO_MANY_POINTS);
  // Both limits are beyond the size of the grid, so the refusal has to come from the fixed maximum
  // and not from maxgrid.
  for (int maxgrid : {kDgNoLimit, 2000000}) {
    EXPECT_EQ(subgrid("N", maxgrid).iret, DG_TOO_MANY_POINTS) << maxgrid;
    InternalGrid::now().expect_same(before);
  }
  map("CED", 0, 0, 0, -90, -180, 90, 0);
  ASSERT_EQ(subgrid("N", kDgNoLimit).iret, 0);
  EXPECT_LE(_dgfile.kxyd, kDgMaxGridPoints);
  // The 180 degrees from -180 to 0 take 721 columns, so the result must exceed 720 full columns:
  // the half globe is accepted at full resolution, not thinned.
  EXPECT_GT(_dgfile.kxyd, 721 * 720);
}

TEST_F(SubgridSetUp, UserBoundsAreAlignedToTheSkip) {
  adopt(test::lcc_reference());
  map("LCC", 25, -95, 25, 30, -110, 45, -80);
  Subgrid s;
  // The text gives skip, start and end. A skip of 2 means a step of 3, and 13 steps from 10 reach
  // 49, which makes 14 columns.
  const std::string said = test::capture_stdout([&] { s = subgrid("2;10;50"); });
  ASSERT_EQ(s.iret, 0);
  // Every third point from 10: the end moves back to 49, with the message.
  EXPECT_EQ(std::tie(_dgsubg.jsgxmn, _dgsubg.jsgxmx, _dgsubg.jsgxsk), std::make_tuple(10, 49, 3));
  EXPECT_EQ(_dgfile.kxd, 14);
  // User bounds get no margin: the plot area handed back is the full width of the internal grid, 1
  // to 14.
  EXPECT_EQ(std::tie(s.imll, s.imur), std::make_tuple(1, 14));
  EXPECT_NE(said.find("[DG 4]"), std::string::npos) << said;
  EXPECT_NE(said.find(" I"), std::string::npos) << said;
  // The same skip in y, over the plot area with margins: no user bound moved.
  EXPECT_EQ(_dgsubg.jsgysk, 3);
  EXPECT_EQ(said.find(" J"), std::string::npos) << said;
  // Whatever bounds the y direction ends up with, their distance must be a whole number of steps,
  // or the last row would not fall on a reference row.
  EXPECT_EQ((_dgsubg.jsgymx - _dgsubg.jsgymn) % 3, 0);
}

TEST_F(SubgridSetUp, RefusedSkipsAndBoundsKeepThePreviousInternalGrid) {
  struct Case {
    const char* skip;
    int maxgrid;
    int iret;
    const char* message;  // expected on standard output
  };
  // Each row is refused for another reason or on another axis. In the last one the step is 201, so
  // from column 1 no second column fits within 93.
  const Case cases[] = {
      {"0;10;100", kDgSubgMaxGrid, DG_BAD_AREA, "[DG -49] "},     // x end beyond the 93 columns
      {"0;1;20/0;1;70", kDgSubgMaxGrid, DG_BAD_AREA, "[DG -49] "},  // y end beyond the 65 rows
      {"0;20;10", kDgSubgMaxGrid, DG_BAD_AREA, "[IN -16] "},      // start after end
      {"N", 100, DG_TOO_MANY_POINTS, ""},                        // maxgrid below the plot area
      {"200;1;93", kDgSubgMaxGrid, DG_NO_INTERNAL, ""},          // a single column
  };
  adopt(test::lcc_reference());
  map("LCC", 25, -95, 25, 30, -110, 45, -80);
  // A good set-up comes first, so that the refused ones have a real internal grid to preserve and
  // not just the adopted state.
  ASSERT_EQ(subgrid("N").iret, 0);
  const InternalGrid before = InternalGrid::now();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skip);
    Subgrid s;
    const std::string said = test::capture_stdout([&] { s = subgrid(c.skip, c.maxgrid); });
    EXPECT_EQ(s.iret, c.iret);
    // An empty message is found in any text, so the rows without one test only the status and the
    // preserved state.
    EXPECT_NE(said.find(c.message), std::string::npos) << said;
    InternalGrid::now().expect_same(before);
  }
  const std::string said = test::capture_stdout([] { subgrid("0;10;100"); });
  EXPECT_NE(said.find("I\n"), std::string::npos) << said;
  EXPECT_NE(test::capture_stdout([] { subgrid("0;1;20/0;1;70"); }).find("J\n"), std::string::npos);
}

// No navigation has been adopted when the first call is made, and the status must say so although
// a map is already set.
TEST_F(SubgridSetUp, OutputEntryAndMissingReferenceAreRefused) {
  map("LCC", 25, -95, 25, 30, -110, 45, -80);
  Subgrid s;
  test::capture_stdout([&] { s = subgrid("N"); });
  EXPECT_EQ(s.iret, DG_NO_REFERENCE);  // before any time step
  EXPECT_EQ(_dgfile.dgset, 0);
  adopt(test::lcc_reference());
  // With a reference now in place, this flag alone makes the call refuse, and dgsubg stays 0
  // because no subset was made.
  _nfile.outflg[1] = 1;
  EXPECT_EQ(subgrid("N").iret, DG_OUTPUT_ENTRY);
  EXPECT_EQ(_dgsubg.dgsubg, 0);
}

// A one-degree grid from 0 to 359 with its closing column, under a map
// across its seam at the Greenwich meridian.
class DateLine : public test::IgridTest {
 protected:
  // The base set-up must run first, since it resets the state that adopt fills. Column 1 is
  // longitude 0, so the map from -30 to 30 covers columns 331 to 361 and again 1 to 31: two
  // separate runs unless the grid is shifted.
  void SetUp() override {
    IgridTest::SetUp();
    adopt(test::global_one_degree(), true);
    map("CED", 0, 0, 0, -30, -30, 30, 30);
  }
};

TEST_F(DateLine, TheGridIsShiftedUnlessBothUserBoundsAreGiven) {
  Subgrid s = subgrid("N");
  ASSERT_EQ(s.iret, 0);
  EXPECT_NE(_dgsubg.ishift, 0);
  // The 61 columns of the plot area are one run on the shifted grid.
  EXPECT_EQ(s.imur - s.imll, 62);
  const InternalGrid shifted = InternalGrid::now();

  // A start without an end is refused with a status of its own, and the shifted grid from the call
  // before must survive.
  std::string said = test::capture_stdout([&] { s = subgrid("0;10"); });
  EXPECT_EQ(s.iret, DG_ONE_X_BOUND);
  InternalGrid::now().expect_same(shifted);

  // With both bounds given, the columns count on the unshifted grid. Column 10 is therefore
  // longitude 9, which the first corner confirms, and a message is printed.
  said = test::capture_stdout([&] { s = subgrid("0;10;50"); });
  ASSERT_EQ(s.iret, 0);
  EXPECT_EQ(_dgsubg.ishift, 0);
  EXPECT_NE(said.find("[DG 5]"), std::string::npos) << said;
  EXPECT_EQ(std::tie(_dgsubg.jsgxmn, _dgsubg.jsgxmx), std::make_tuple(10, 50));
  EXPECT_NEAR(_dgfile.snav[7], 9.0f, 1e-4);
}

TEST_F(SubgridSetUp, EdgesOnTheDateLineAndCornersOnOneMeridian) {
  // A grid ending on the date line: the east corner is +180.
  adopt(test::ced_nav(81, 41, 0, 100, 40, 180));
  map("CED", 0, 0, 0, 10, 110, 30, 170);
  // Bounds 1 and 81 take the full width, so the last column is the one at 180. The exact
  // comparison below rejects -180, the same meridian written the other way.
  ASSERT_EQ(subgrid("0;1;81").iret, 0);
  EXPECT_EQ(_dgfile.snav[9], 180.0f);
  EXPECT_NEAR(_dgfile.snav[7], 100.0f, 1e-4);

  // The whole closed global grid: both corners on the same meridian.
  adopt(test::global_one_degree(), true);
  map("CED", 0, 0, 0, -30, 60, 30, 120);
  // Column 361 repeats column 1, so equal corner longitudes here stand for a full circle and not
  // for a grid of no width. The size must still be 361.
  ASSERT_EQ(subgrid("0;1;361").iret, 0);
  EXPECT_EQ(_dgfile.kxd, 361);
  EXPECT_EQ(_dgfile.snav[7], _dgfile.snav[9]);
}

TEST_F(SubgridSetUp, ANewNavigationFreesTheSlotsTheSameOneKeepsThem) {
  adopt(test::lcc_reference());
  map("LCC", 25, -95, 25, 30, -110, 45, -80);
  ASSERT_EQ(subgrid("N").iret, 0);
  int num = 0, ir = 0;
  // Slot numbers start at 1 and the arrays at 0, hence num - 1 in each access below.
  dg_nxts(num, ir);
  ASSERT_EQ(ir, 0);
  dg_upsg("240101/0000", "", 500, -1, 1, 1, "TMPC", num, ir);
  _dggrid.iusesv[num - 1] = 0;
  _dggrid.savflg[num - 1] = 1;
  // These variables get a non-zero slot number, and the origin and angle below get real values, so
  // that the second set-up visibly has to clear them.
  _dgfile.idglat = _dgfile.idglon = _mapscl.ixmscl = _mapscl.iymsdx = _dgrtwd.irtcos = _dglndc.lndsea = num;
  _dgovec.ornang = 30;
  _dgorig = DgOrig{40, -100, 3, 4};

  // Same map and same skip give the same navigation: the slot keeps its grid and its label, yet
  // the slot numbers and origins derived from the earlier set-up are cleared all the same.
  ASSERT_EQ(subgrid("N").iret, 0);
  EXPECT_NE(_dggrid.dgg[num - 1].grid, nullptr);
  EXPECT_EQ(_dggrid.gparmd[num - 1].str(), "TMPC");
  EXPECT_EQ(std::tie(_dgfile.idglat, _dgfile.idglon, _mapscl.ixmscl, _mapscl.iymsdx, _dgrtwd.irtcos,
                     _dglndc.lndsea),
            std::make_tuple(0, 0, 0, 0, 0, 0));
  EXPECT_EQ(std::tie(_dgovec.ornang, _dgorig.orglat, _dgorig.orglon, _dgorig.orgxpt, _dgorig.orgypt),
            std::make_tuple(RMISSD, RMISSD, RMISSD, RMISSD, RMISSD));
  float cone = 0;
  // The stored cone constant must match what dg_cone gives for the stored angles; for a cone
  // tangent at 25 degrees that is sin 25, about 0.4226.
  dg_cone("LCC", _dgfile.anglr1, _dgfile.anglr3, cone, ir);
  EXPECT_EQ(_dgfile.concon, cone);
  EXPECT_NEAR(cone, 0.4226f, 1e-4);

  // Moving the west corner from -110 to -100 changes the plot area and with it the internal
  // navigation, so the stored grids no longer fit and their slots are freed.
  map("LCC", 25, -95, 25, 30, -100, 45, -80);
  ASSERT_EQ(subgrid("N").iret, 0);
  EXPECT_EQ(_dggrid.dgg[num - 1].grid, nullptr);
  EXPECT_EQ(_dggrid.gparmd[num - 1].str(), "");
}

using WrapColumn = test::IgridTest;

TEST_F(WrapColumn, ReferenceAndTransferGridsByTheirTolerance) {
  struct Case {
    const char* what;
    GridNav nav;
    int adcl_added, adcl_wraps;  // dg_adcl within 0.01 degrees
    int tadc_added, tadc_wraps;  // dg_tadc within 0.005
  };
  // A grid wraps when one more step from its last column returns to the first. At 359.008 the next
  // step lands near 360.008, which misses by 0.008: within 0.01 but not within 0.005. A grid that
  // is already closed wraps without needing a column.
  const Case cases[] = {
      {"one degree, 0 to 359", test::global_one_degree(), 1, 1, 1, 1},
      {"closed already", test::ced_nav(361, 181, -90, 0, 90, 360), 0, 1, 0, 1},
      {"closing gap of 0.008", test::ced_nav(360, 181, -90, 0, 90, 359.008f), 1, 1, 0, 0},
      {"from -180 to 179", test::ced_nav(360, 181, -90, -180, 90, 179), 1, 1, 1, 1},
      {"regional", test::ced_nav(81, 41, 0, 100, 40, 180), 0, 0, 0, 0},
      {"Lambert conic", test::lcc_reference(), 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<float> blk = test::nav_block(c.nav);
    int ir = 0;
    std::copy(blk.begin(), blk.end(), _dgsubg.refnav.begin());
    grc_snav(kDgNavWords, _dgsubg.refnav, ir);
    ASSERT_EQ(ir, 0);
    // No case expects 7, so dg_adcl has to write the flag even when it adds nothing.
    _dgfile.addcol = 7;
    dg_adcl(ir);
    EXPECT_EQ(ir, 0);
    EXPECT_EQ(std::tie(_dgfile.addcol, _dgsubg.gwrapg), std::tie(c.adcl_added, c.adcl_wraps));
    EXPECT_EQ(_dgfile.kxd, c.nav.kx + c.adcl_added);
    EXPECT_EQ(test::grid_projection().kx, c.nav.kx + c.adcl_added);
    if (c.adcl_added == 1) {
      EXPECT_EQ(_dgfile.kxyd, _dgfile.kxd * c.nav.ky);
      // The added column lies on the first meridian, so the widened projection has equal corner
      // longitudes.
      EXPECT_EQ(test::grid_projection().lon2, test::grid_projection().lon1);
    }

    // The block is installed afresh because dg_adcl may have left a widened projection behind, and
    // dg_tadc must start from the original width.
    std::copy(blk.begin(), blk.end(), _hintrp.tfrnav.begin());
    grc_snav(kDgNavWords, _hintrp.tfrnav, ir);
    dg_tadc(ir);
    EXPECT_EQ(ir, 0);
    EXPECT_EQ(std::tie(_hintrp.adcltg, _hintrp.gwrptg), std::tie(c.tadc_added, c.tadc_wraps));
    EXPECT_EQ(test::grid_projection().kx, c.nav.kx + c.tadc_added);
  }
}

// The slot is taken while the Lambert grid is in force. Changing the reference to a global grid
// and widening it makes the old contents useless, so the slot must lose its grid and its use mark.
TEST_F(WrapColumn, AddingTheColumnFreesEverySlot) {
  adopt(test::lcc_reference());
  int num = 0, ir = 0;
  dg_nxts(num, ir);
  ASSERT_EQ(ir, 0);
  const std::vector<float> blk = test::nav_block(test::global_one_degree());
  std::copy(blk.begin(), blk.end(), _dgsubg.refnav.begin());
  grc_snav(kDgNavWords, _dgsubg.refnav, ir);
  dg_adcl(ir);
  ASSERT_EQ(_dgfile.addcol, 1);
  EXPECT_EQ(_dggrid.dgg[num - 1].grid, nullptr);
  EXPECT_EQ(_dggrid.iusesv[num - 1], 0);
}

// The widened projection refused: nothing of the decision is kept. The
// grid projection installed is a good one-degree grid; the blocks handed
// over name the same grid with an impossible latitude.
TEST_F(WrapColumn, ARefusedWidenedProjectionChangesNothing) {
  // A latitude of 95 is the only difference from the good grid, so the longitudes still call for a
  // closing column and the failure comes when the widened projection is installed.
  GridNav bad = test::global_one_degree();
  bad.lat2 = 95;
  const std::vector<float> good = test::nav_block(test::global_one_degree());
  const std::vector<float> blk = test::nav_block(bad);
  int ir = 0;
  grc_snav(kDgNavWords, good, ir);
  ASSERT_EQ(ir, 0);
  const test::GridProjection installed = test::grid_projection();

  std::copy(blk.begin(), blk.end(), _dgsubg.refnav.begin());
  // Recognisable values stand in for the state before the call. Had the decision been kept, kxd
  // would have become 361 and addcol 1.
  _dgfile.kxd = 7, _dgfile.kyd = 8, _dgfile.kxyd = 56, _dgfile.addcol = 0, _dgsubg.gwrapg = 1;
  std::string said = test::capture_stdout([&] { dg_adcl(ir); });
  EXPECT_EQ(ir, DG_WIDEN_FAILED);
  EXPECT_NE(said.find("[VUDERE"), std::string::npos) << said;
  EXPECT_EQ(std::tie(_dgfile.kxd, _dgfile.kyd, _dgfile.kxyd, _dgfile.addcol, _dgsubg.gwrapg),
            std::make_tuple(7, 8, 56, 0, 1));
  expect_same_projection(test::grid_projection(), installed);

  // The same refusal for the transfer grid, whose two flags live in _hintrp; the installed
  // projection must again be the good one from the start.
  std::copy(blk.begin(), blk.end(), _hintrp.tfrnav.begin());
  _hintrp.adcltg = 0, _hintrp.gwrptg = 1;
  said = test::capture_stdout([&] { dg_tadc(ir); });
  EXPECT_EQ(ir, DG_WIDEN_FAILED);
  EXPECT_EQ(std::tie(_hintrp.adcltg, _hintrp.gwrptg), std::make_tuple(0, 1));
  expect_same_projection(test::grid_projection(), installed);
}

using ToReference = test::IgridTest;

TEST_F(ToReference, InternalPointsLandOnEveryOtherReferencePoint) {
  adopt(test::lcc_reference());
  map("LCC", 25, -95, 25, 30, -110, 45, -80);
  ASSERT_EQ(subgrid("1;1;93/1;1;65").iret, 0);
  ASSERT_EQ(_dgsubg.jsgxsk, 2);
  // Kept for comparison: dg_igrg_ needs the reference projection for its work and must leave the
  // internal one installed.
  const test::GridProjection internal = test::grid_projection();
  // The coordinates are taken in pairs, not as a product. With a step of 2 from column 1, internal
  // 5 is reference 9, and the last pair, 47 and 33, is the corner 93 and 65.
  const std::vector<float> ri{1, 2, 5, 47}, rj{1, 3, 2, 33};
  std::vector<float> rir(4), rjr(4);
  int ir = 0;
  dg_igrg_(4, ri, rj, rir, rjr, ir);
  ASSERT_EQ(ir, 0);
  for (std::size_t k = 0; k < ri.size(); ++k) {
    EXPECT_NEAR(rir[k], _dgsubg.jsgxmn + 2 * (ri[k] - 1), 1e-3);
    EXPECT_NEAR(rjr[k], _dgsubg.jsgymn + 2 * (rj[k] - 1), 1e-3);
  }
  expect_same_projection(test::grid_projection(), internal);

  // A reference block the plotting package refuses: its status, and the
  // internal projection back in place.
  _dgsubg.refnav[0] = 7.0f;
  dg_igrg_(4, ri, rj, rir, rjr, ir);
  EXPECT_EQ(ir, GR_BAD_NAV);
  expect_same_projection(test::grid_projection(), internal);
}

}  // namespace
}  // namespace broma
