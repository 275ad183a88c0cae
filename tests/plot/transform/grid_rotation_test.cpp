/*
 * Checks the steps that carry points between grid indices, the grid plane and the rotated and
 * unrotated frames of maps and graphs. The steps take their settings from shared global records,
 * so each test fills the records it needs and calls reset_plot_state before switching to another
 * case. Expected values come from hand-worked points, from going there and back, or from calling
 * gmtowq_ directly with the matrix a step should use. Outputs are often filled beforehand with a
 * marker value, which shows whether a step wrote to them.
 */
#include "plot/transform/grid_rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "plot/access/records.h"
#include "plot/access/status.h"
#include "plot/transform/projections.h"

namespace broma {
namespace {

constexpr float M = -9999.0f;
constexpr double kD = 0.017453292519943295;

using Vec = std::vector<float>;
using StepFn = std::function<void(int, std::span<const float>, std::span<const float>,
                                  std::span<float>, std::span<float>, int&)>;

// Rotation about the y axis by b then about the z axis by c (degrees).
RotMatrix euler(double b, double c) {
  const double cb = std::cos(b * kD), sb = std::sin(b * kD), cc = std::cos(c * kD), sc = std::sin(c * kD);
  // This is the z rotation multiplied by the y rotation, so the y rotation acts on a point first.
  const double m[3][3] = {{cc * cb, -sc, cc * sb}, {sc * cb, cc, sc * sb}, {-sb, 0.0, cb}};
  RotMatrix r;
  // RotMatrix::at counts rows and columns from 1, the array from 0.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.at(i + 1, j + 1) = static_cast<float>(m[i][j]);
  return r;
}

// Measures the difference around the circle, so that 179.5 and -179.5 are 1 degree apart and not
// 359.
double lon_gap(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

class GridRotation : public ::testing::Test {
 protected:
  // The records are global and would otherwise carry one test's grid, mode and rotation into the
  // next.
  void SetUp() override { reset_plot_state(); }
};

TEST_F(GridRotation, IdentityReturnsItsInput) {
  Vec lat{10.0f, -45.0f, 0.0f, M}, lon{20.0f, 200.0f, -170.0f, 3.0f}, a(4), b(4);
  int ir = 99;
  gmtowq_(RotMatrix::identity(), 0, 0.3f, 4, lat, lon, a, b, ir);
  EXPECT_EQ(ir, 0);
  // Longitudes come back within -180 to 180, so an input of 200 returns as -160.
  const Vec want_lon{20.0f, -160.0f, -170.0f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(a[i], lat[i], 1e-4);
    EXPECT_NEAR(b[i], want_lon[i], 1e-4);
  }
  // The last point lacks just its latitude, yet both of its outputs must be missing.
  EXPECT_EQ(a[3], M);
  EXPECT_EQ(b[3], M);
}

TEST_F(GridRotation, NorthPoleSnapShiftsTheLongitude) {
  const float polnr = 0.5f;
  // polnr is in radians and the longitudes are in degrees: 0.5 radian is about 28.65 degrees. The
  // snapped point at longitude 40 thus moves to about 11.35 going forward and to 68.65 with invers
  // set.
  const double shift = 0.5 / kD;
  struct Row {
    int invers;
    float lat;
    double want_lat, want_lon;
  };
  // The third row is equally close to the south pole and must keep its latitude and longitude: the
  // snap works at the north pole alone.
  for (const Row& r : {Row{0, 89.98f, 90.0, 40.0 - shift}, Row{1, 89.98f, 90.0, 40.0 + shift},
                       Row{0, -89.98f, -89.98, 40.0}}) {
    SCOPED_TRACE(r.invers);
    Vec lat{r.lat}, lon{40.0f}, a(1), b(1);
    int ir = 99;
    gmtowq_(RotMatrix::identity(), r.invers, polnr, 1, lat, lon, a, b, ir);
    // A snapped latitude is exactly 90, so it is compared without a tolerance; 89.98 left as it
    // was would fail.
    if (r.want_lat == 90.0) {
      EXPECT_EQ(a[0], 90.0f);
    } else {
      EXPECT_NEAR(a[0], r.want_lat, 1e-3);
    }
    EXPECT_NEAR(b[0], r.want_lon, 1e-3);
  }
  // A general rotation that carries a point onto its pole snaps too.
  const RotMatrix m = euler(-30.0, 0.0);  // takes latitude 60 on meridian 0 to the pole
  // As a vector this point is (0.5, 0, 0.866). The matrix gives it z = 0.5 * 0.5 + 0.866 * 0.866 =
  // 1, which is the pole.
  Vec lat{60.0f}, lon{0.0f}, a(1), b(1);
  int ir = 99;
  gmtowq_(m, 0, 0.0f, 1, lat, lon, a, b, ir);
  EXPECT_EQ(a[0], 90.0f);
  EXPECT_NEAR(b[0], 0.0, 1e-4);
}

TEST_F(GridRotation, RotationAndTransposeGiveThePointsBack) {
  const RotMatrix m = euler(35.0, -120.0);
  const Vec lat{10.0f, -45.0f, 70.0f, -80.0f, 0.0f}, lon{20.0f, 179.5f, -100.0f, 60.0f, -179.5f};
  Vec a(5), b(5), c(5), d(5);
  int ir = 99;
  gmtowq_(m, 0, 0.0f, 5, lat, lon, a, b, ir);
  // The transpose of a rotation matrix is its inverse, so a second pass with invers 1 has to undo
  // the first.
  gmtowq_(m, 1, 0.0f, 5, a, b, c, d, ir);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(c[i], lat[i], 2e-4);
    EXPECT_LT(lon_gap(d[i], lon[i]), 2e-4);
  }
  Vec x = lat, y = lon;
  // Input and output share storage here. Exact equality with the separate buffers shows that no
  // coordinate is overwritten before it has been used.
  gmtowq_(m, 0, 0.0f, 5, x, y, x, y, ir);
  EXPECT_EQ(x, a);
  EXPECT_EQ(y, b);
}

TEST_F(GridRotation, PlaneRotation) {
  // The map gets 30 degrees and the grid 60, so using the wrong pair of sine and cosine changes
  // the result.
  rotmgl.rcosml = static_cast<float>(std::cos(30 * kD));
  rotmgl.rsinml = static_cast<float>(std::sin(30 * kD));
  rotmgl.rcosgl = static_cast<float>(std::cos(60 * kD));
  rotmgl.rsingl = static_cast<float>(std::sin(60 * kD));
  Vec x{1.0f, 0.3f, M}, y{0.0f, -2.0f, 5.0f};
  int ir = 99;
  grottl_('G', 1, 3, x, y, ir);
  EXPECT_EQ(ir, 0);
  EXPECT_NEAR(x[0], 0.5, 1e-6);  // clockwise by 60
  EXPECT_NEAR(y[0], -std::sin(60 * kD), 1e-6);
  EXPECT_EQ(x[2], M);
  // With x missing the point is skipped whole, and its y keeps the value 5 instead of turning
  // missing.
  EXPECT_EQ(y[2], 5.0f);
  // Direction -1 turns counterclockwise and restores the points that the first call rotated in
  // place.
  grottl_('G', -1, 3, x, y, ir);
  EXPECT_NEAR(x[0], 1.0f, 1e-6);
  EXPECT_NEAR(y[0], 0.0f, 1e-6);
  EXPECT_NEAR(x[1], 0.3f, 1e-6);
  EXPECT_NEAR(y[1], -2.0f, 1e-6);
  // Anything but "G" is the map's rotation.
  for (char t : {'M', 'g'}) {
    Vec u{1.0f}, v{0.0f};
    // Direction 0 turns clockwise just as 1 does: (1, 0) by 30 degrees becomes (0.866, -0.5).
    grottl_(t, 0, 1, u, v, ir);
    EXPECT_NEAR(u[0], std::cos(30 * kD), 1e-6) << t;
    EXPECT_NEAR(v[0], -0.5, 1e-6) << t;
  }
}

// Sets map mode and a defined grid whose coefficients differ between the axes. Call it after
// reset_plot_state, which would wipe these settings, and choose the class and projection
// afterwards.
void map_grid() {
  pxydef.igmode = kPlotModeMap;
  gxydef.mgset = true;
  gxydef.aglx1 = 2.0f;
  gxydef.aglx0 = 1.0f;
  gxydef.agly1 = 0.5f;
  gxydef.agly0 = -3.0f;
}

TEST_F(GridRotation, GridIndicesAndPlane) {
  for (int mode : {kPlotModeMap, kPlotModeGraph}) {
    SCOPED_TRACE(mode);
    reset_plot_state();
    pxydef.igmode = mode;
    if (mode == kPlotModeMap) {
      map_grid();
    } else {
      // Graph mode has its own defined flag and its own coefficients, separate from those that
      // map_grid fills.
      gxydef.ggset = true;
      gxydef.gxx1 = 0.25f;
      gxydef.gxx0 = 4.0f;
      gxydef.gyy1 = 3.0f;
      gxydef.gyy0 = 0.0f;
    }
    const Vec i{1.0f, 7.5f, M, 3.0f}, j{1.0f, 20.0f, 2.0f, M};
    // Outputs start at 5, so a missing value found in them later must have been written by the
    // step.
    Vec x(4, 5.0f), y(4, 5.0f), i2(4, 5.0f), j2(4, 5.0f);
    int ir = 99;
    // Out with ggtoi_ and back with gitog_: each step has to be the exact inverse of the other, up
    // to float rounding.
    ggtoi_(4, i, j, x, y, ir);
    EXPECT_EQ(ir, 0);
    ir = 99;
    gitog_(4, x, y, i2, j2, ir);
    EXPECT_EQ(ir, 0);  // set on success too
    for (int k = 0; k < 2; ++k) {
      EXPECT_FLOAT_EQ(i2[k], i[k]);
      EXPECT_FLOAT_EQ(j2[k], j[k]);
    }
    for (int k = 2; k < 4; ++k) {  // a missing index passes as missing
      EXPECT_EQ(x[k], M);
      EXPECT_EQ(y[k], M);
      EXPECT_EQ(i2[k], M);
      EXPECT_EQ(j2[k], M);
    }
  }
}

// After a reset neither grid nor map is defined, and each step must refuse without touching its
// outputs. The status differs by step: gitog_ reports an undefined grid even when no mode is set,
// while gqtoi_ reports a bad mode even in map and graph mode. Callers that tell the statuses apart
// depend on these differences.
TEST_F(GridRotation, StatusesWithoutGridOrMode) {
  struct Row {
    const char* name;
    StepFn step;
    int map_no_grid, graph_no_grid, no_mode;
  };
  const std::vector<Row> rows = {
      {"ggtoi_", ggtoi_, PLOT_UNDEFINED, PLOT_UNDEFINED, PLOT_BAD_MODE},
      {"gitog_", gitog_, PLOT_UNDEFINED, PLOT_UNDEFINED, PLOT_UNDEFINED},
      {"gitoq_", gitoq_, PLOT_UNDEFINED, PLOT_UNDEFINED, PLOT_BAD_MODE},
      {"gqtoi_", gqtoi_, PLOT_BAD_MODE, PLOT_BAD_MODE, PLOT_BAD_MODE},
      {"gmtoq_", gmtoq_, PLOT_UNDEFINED, PLOT_UNDEFINED, PLOT_BAD_MODE},
      {"gqtom_", gqtom_, PLOT_UNDEFINED, PLOT_UNDEFINED, PLOT_BAD_MODE},
      {"gmtow_", gmtow_, PLOT_UNDEFINED, PLOT_UNDEFINED, PLOT_BAD_MODE},
  };
  for (const Row& r : rows) {
    // Mode 3 is neither map nor graph and is expected to give the same status as no mode at all.
    for (auto [mode, want] : {std::pair{kPlotModeMap, r.map_no_grid}, {kPlotModeGraph, r.graph_no_grid},
                              {kPlotModeNone, r.no_mode}, {3, r.no_mode}}) {
      SCOPED_TRACE(std::string(r.name) + " mode " + std::to_string(mode));
      reset_plot_state();
      pxydef.igmode = mode;
      Vec a{1.0f}, b{2.0f}, c{7.0f}, d{7.0f};
      int ir = 99;
      r.step(1, a, b, c, d, ir);
      EXPECT_EQ(ir, want);
      EXPECT_EQ(c[0], 7.0f);
      EXPECT_EQ(d[0], 7.0f);
    }
  }
}

// The grid is defined here, but its class is one these two steps have no projection for. Both then
// report PLOT_UNDEFINED, unlike gqtoi_ without any grid, which reports a bad mode.
TEST_F(GridRotation, ClassWithoutProjectionOnAMapGrid) {
  map_grid();
  gxydef.mgclas = kClassTransverse;
  Vec a{1.0f}, b{2.0f}, c{7.0f}, d{7.0f};
  int ir = 99;
  gitoq_(1, a, b, c, d, ir);
  EXPECT_EQ(ir, PLOT_UNDEFINED);
  gqtoi_(1, a, b, c, d, ir);
  EXPECT_EQ(ir, PLOT_UNDEFINED);
  EXPECT_EQ(c[0], 7.0f);
}

// Up to the grid plane and back down on a map-type grid of each class.
TEST_F(GridRotation, GridProjectionRoundTrips) {
  struct Row {
    const char* name;
    int cls, proj, aspect, tmtyp;
    float angr2, concon;
    bool rotated;
  };
  const std::vector<Row> rows = {
      {"CED rotated plane", kClassCylindrical, 1, 1, 1, static_cast<float>(-90 * kD), 0.0f, true},
      {"MER recentred", kClassCylindrical, 2, 1, 3, static_cast<float>(20 * kD), 0.0f, false},
      {"STR north", kClassAzimuthal, 2, 1, 1, static_cast<float>(-105 * kD), 0.0f, false},
      {"ORT rotated frame", kClassAzimuthal, 3, 1, 2, static_cast<float>(-105 * kD), 0.0f, false},
      {"LCC", kClassConic, 1, 1, 1, static_cast<float>(-95 * kD), 0.7f, false},
      {"SCC rotated frame", kClassConic, 2, 2, 2, 0.0f, 0.7f, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    reset_plot_state();
    // The order matters: the reset clears the previous row, map_grid defines the grid, and the
    // row's own class, projection and angles go on top.
    map_grid();
    gxydef.mgclas = r.cls;
    gxydef.mgproj = r.proj;
    gxydef.mgsppj = r.aspect;
    gxydef.jtmtyp = r.tmtyp;
    gxydef.gangr2 = r.angr2;
    gxydef.gconcn = r.concon;
    // The 25 degree turn is stored for every row, but the flag that switches it on is set for the
    // first row alone.
    rotmgl.rotagl = r.rotated;
    rotmgl.rcosgl = static_cast<float>(std::cos(25 * kD));
    rotmgl.rsingl = static_cast<float>(std::sin(25 * kD));
    // Aspect 2 stands for the southern case, so the latitudes change sign and become -60, -35 and
    // -15.
    const float s = r.aspect == 2 ? -1.0f : 1.0f;
    const Vec lat{s * 60.0f, s * 35.0f, s * 15.0f, M}, lon{-100.0f, -80.0f, 10.0f, 0.0f};
    Vec x(4), y(4), la(4), lo(4);
    int ir = 99;
    gqtoi_(4, lat, lon, x, y, ir);
    EXPECT_EQ(ir, 0);
    // Copies taken before the inverse step, to compare the caller's points with afterwards.
    const Vec x0 = x, y0 = y;
    gitoq_(4, x, y, la, lo, ir);
    EXPECT_EQ(ir, 0);
    EXPECT_EQ(x, x0);  // the caller's plane points are not rotated
    EXPECT_EQ(y, y0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(la[i], lat[i], 2e-4);
      // Compared around the circle, since a longitude may come back a full turn away from the
      // input.
      EXPECT_LT(lon_gap(lo[i], lon[i]), 2e-4);
    }
    EXPECT_EQ(la[3], M);
    EXPECT_EQ(lo[3], M);
    gitoq_(4, x, y, x, y, ir);  // in place, the same
    EXPECT_EQ(x, la);
    EXPECT_EQ(y, lo);
  }
}

// A round trip would also pass if both directions turned the wrong way. This test fixes the
// direction of the turn with one worked point.
TEST_F(GridRotation, PlaneRotationOfACylindricalGrid) {
  map_grid();
  gxydef.mgclas = kClassCylindrical;
  gxydef.mgproj = 1;
  gxydef.jtmtyp = 1;
  rotmgl.rotagl = true;
  rotmgl.rcosgl = 0.0f;  // a quarter turn
  rotmgl.rsingl = 1.0f;
  Vec lat{0.0f}, lon{10.0f}, x(1), y(1);
  int ir = 99;
  gqtoi_(1, lat, lon, x, y, ir);
  // Unrotated (10 degrees, 0) turned clockwise by 90 degrees.
  EXPECT_NEAR(x[0], 0.0f, 1e-6);
  // Longitude 10 is 0.1745 radian on the plane, and a clockwise quarter turn takes (0.1745, 0) to
  // (0, -0.1745).
  EXPECT_NEAR(y[0], -10.0 * kD, 1e-6);
}

// Sets the axis types of the grid and of the graph independently; gset says whether a graph exists
// at all. The first coordinate is scaled as 2 * value + 1 and the second is left as it is, so
// scaled and unscaled values are easy to tell apart.
void polar_graph_grid(bool grid_polar, bool graph_polar, bool gset) {
  pxydef.igmode = kPlotModeGraph;
  gxydef.ggset = true;
  gxydef.jgxtyp = gxydef.jgytyp = grid_polar ? kAxisPolar : kAxisLinear;
  mxydef.jxtyp = mxydef.jytyp = graph_polar ? kAxisPolar : kAxisLinear;
  mxydef.gset = gset;
  gxydef.gglx1 = 2.0f;
  gxydef.gglx0 = 1.0f;
  gxydef.ggly1 = 1.0f;
  gxydef.ggly0 = 0.0f;
}

TEST_F(GridRotation, PolarGridOnAGraph) {
  struct Row {
    const char* name;
    bool grid_polar, graph_polar, gset;
    float qx, qy;  // point in the graph's frame
    float ix, iy;  // on the grid plane
  };
  // Conversion comes before scaling. In the first row (0, 2) becomes radius 2 and angle 90, then 2
  // * 2 + 1 = 5 and 90. Without a graph, (0, 2) is just scaled to (1, 2). The third row turns
  // radius 2, angle 90 into (0, 2) first and so also ends at (1, 2).
  const std::vector<Row> rows = {
      // (0, 2) in the graph is radius 2, angle 90 on the polar grid.
      {"polar grid, Cartesian graph", true, false, true, 0.0f, 2.0f, 5.0f, 90.0f},
      // Without a graph nothing is converted.
      {"polar grid, no graph", true, false, false, 0.0f, 2.0f, 1.0f, 2.0f},
      // Radius 2, angle 90 of a polar graph is (0, 2) on the Cartesian grid.
      {"Cartesian grid, polar graph", false, true, true, 2.0f, 90.0f, 1.0f, 2.0f},
      {"both polar", true, true, true, 2.0f, 90.0f, 5.0f, 90.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    reset_plot_state();
    polar_graph_grid(r.grid_polar, r.graph_polar, r.gset);
    const Vec qx{r.qx, M}, qy{r.qy, 1.0f};
    Vec ix(2), iy(2), bx(2), by(2);
    int ir = 99;
    gqtoi_(2, qx, qy, ix, iy, ir);
    EXPECT_EQ(ir, 0);
    EXPECT_NEAR(ix[0], r.ix, 1e-5);
    EXPECT_NEAR(iy[0], r.iy, 1e-4);
    EXPECT_EQ(ix[1], M);
    EXPECT_EQ(iy[1], M);
    EXPECT_EQ(qx[0], r.qx);  // the caller's points stay
    // The way back removes the scale first, (5 - 1) / 2 = 2, and then converts to the graph's own
    // axes.
    gitoq_(2, ix, iy, bx, by, ir);
    EXPECT_EQ(ir, 0);
    EXPECT_NEAR(bx[0], r.qx, 1e-5);
    EXPECT_NEAR(by[0], r.qy, 1e-4);
    EXPECT_EQ(bx[1], M);
  }
}

TEST_F(GridRotation, FrameSteps) {
  // Graph mode copies.
  pxydef.igmode = kPlotModeGraph;
  mxydef.gset = true;
  gxydef.ggset = true;
  for (StepFn f : {StepFn(gmtow_), StepFn(gmtoq_), StepFn(gqtom_)}) {
    Vec a{1.0f, M}, b{2.0f, 3.0f}, c(2), d(2);
    int ir = 99;
    f(2, a, b, c, d, ir);
    EXPECT_EQ(ir, 0);
    // The copy is literal: the second point keeps its y of 3 beside a missing x.
    EXPECT_EQ(c, a);
    EXPECT_EQ(d, b);
  }
  // Map mode rotates through the record's matrix with its central longitude.
  reset_plot_state();
  pxydef.igmode = kPlotModeMap;
  mxydef.mset = true;
  gxydef.mgset = true;
  // The two matrices and the two central longitudes all differ, so a step that reads the other
  // record's values cannot match.
  mtxdef.am2w = euler(20.0, 30.0);
  mtxdef.gm2q = euler(-40.0, 10.0);
  mxydef.anglr2 = 0.2f;
  gxydef.gangr2 = -0.4f;
  const Vec lat{10.0f, 50.0f}, lon{-30.0f, 100.0f};
  struct Row {
    StepFn step;
    const RotMatrix* m;
    int invers;
    float polnr;
  };
  // gmtow_ uses the map's matrix, the other two the grid's; gqtom_ is gmtoq_ run backwards, with
  // invers 1.
  for (const Row& r : {Row{gmtow_, &mtxdef.am2w, 0, 0.2f}, Row{gmtoq_, &mtxdef.gm2q, 0, -0.4f},
                       Row{gqtom_, &mtxdef.gm2q, 1, -0.4f}}) {
    Vec c(2), d(2), e(2), f(2);
    int ir = 99;
    r.step(2, lat, lon, c, d, ir);
    EXPECT_EQ(ir, 0);
    gmtowq_(*r.m, r.invers, r.polnr, 2, lat, lon, e, f, ir);
    // Exact equality is right here, because the step should do the same arithmetic as the direct
    // call.
    EXPECT_EQ(c, e);
    EXPECT_EQ(d, f);
  }
}

// Unlike the steps above, which leave their outputs alone when they refuse, gltou_ copies the
// input even when it returns an error status. Only a defined cylindrical map with its rotation
// switched on changes the points.
TEST_F(GridRotation, LToUCopiesInEveryCase) {
  struct Row {
    const char* name;
    int mode;
    bool mset;
    int mclass;
    bool rotaml;
    int want;
    float x, y;  // output of the point (1, 0)
  };
  const std::vector<Row> rows = {
      {"rotated cylindrical map", kPlotModeMap, true, kClassCylindrical, true, 0, 0.0f, 1.0f},
      {"unrotated cylindrical map", kPlotModeMap, true, kClassCylindrical, false, 0, 1.0f, 0.0f},
      {"azimuthal map", kPlotModeMap, true, kClassAzimuthal, true, 0, 1.0f, 0.0f},
      {"no map", kPlotModeMap, false, kClassCylindrical, true, PLOT_UNDEFINED, 1.0f, 0.0f},
      {"graph", kPlotModeGraph, false, 0, true, 0, 1.0f, 0.0f},
      {"no mode", kPlotModeNone, true, kClassCylindrical, true, PLOT_BAD_MODE, 1.0f, 0.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    reset_plot_state();
    pxydef.igmode = r.mode;
    mxydef.mset = r.mset;
    mxydef.mclass = r.mclass;
    rotmgl.rotaml = r.rotaml;
    // A quarter turn, applied counterclockwise: (1, 0) becomes (0, 1), the opposite sense to
    // grottl_ with direction 1.
    rotmgl.rcosml = 0.0f;
    rotmgl.rsinml = 1.0f;
    const Vec a{1.0f, M}, b{0.0f, 4.0f};
    // If the copy were skipped, the 7s would remain and fail the comparisons below, also in the
    // rows that expect an error.
    Vec c{7.0f, 7.0f}, d{7.0f, 7.0f};
    int ir = 99;
    gltou_(2, a, b, c, d, ir);
    EXPECT_EQ(ir, r.want);
    EXPECT_NEAR(c[0], r.x, 1e-6);
    EXPECT_NEAR(d[0], r.y, 1e-6);
    EXPECT_EQ(c[1], M);  // a missing point is copied as it is
    EXPECT_EQ(d[1], 4.0f);
    EXPECT_EQ(a[0], 1.0f);  // the input stays
  }
}

}  // namespace
}  // namespace broma
