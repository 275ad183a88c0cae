#include "plot/grid/grid.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/access/status.h"
#include "plot/bounds/bounds.h"
#include "plot/map/map.h"
#include "plot/transform/gtrans.h"
#include "support/plot_world.h"

namespace broma {
namespace {

constexpr float kDtr = 0.017453292f;

// The 93 by 65 Lambert conformal grid over North America.
constexpr float kLatLL = 12.19f, kLonLL = -133.459f, kLatUR = 57.29f, kLonUR = -49.385f;

struct Query {
  std::string name = std::string(4, ' ');
  float a1 = 0, a2 = 0, a3 = 0;
  int kx = 0, ky = 0;
  float lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
  int ir = 99;
};

Query query() {
  Query q;
  gqgprj(q.name, q.a1, q.a2, q.a3, q.kx, q.ky, q.lat1, q.lon1, q.lat2, q.lon2, q.ir);
  return q;
}

int mode(int m) {
  int ir = 0;
  gsmode(m, ir);
  return ir;
}

// A 10 by 10 grid every test of the set-ups starts from.
void previous_grid() {
  int ir = 0;
  gsgprj("CED", 0, 0, 0, 10, 10, 0, 0, 9, 9, ir);
  ASSERT_EQ(ir, 0);
}

class GridSetup : public test::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    ASSERT_EQ(test::start_plot_device("PLOTTEST", test::DeviceTable::ps, 0, 0, 1000, 500), 0);
    ASSERT_EQ(mode(1), 0);
  }
};

TEST_F(GridSetup, MapGridCases) {
  enum class Call { Prj, Map };
  enum class After { Made, Kept, None };
  const struct Case {
    const char* what;
    Call call;
    int mode;
    const char* proj;
    float a1, a2, a3;
    int kx, ky;
    int ir;
    After after;
    const char* name = "";   // gpjnam after a made grid
    float g1 = 0, g2 = 0, g3 = 0;  // stored angles after a made grid
    int mgtype = 0;
  } cases[] = {
      {"lcc", Call::Prj, 1, "lcc", 25, -95, 25, 93, 65, 0, After::Made, "LCC ", 25, -95, 25, 2},
      {"tiny angles", Call::Prj, 1, "CED", 0.0004f, -95, -0.0009f, 93, 65, 0, After::Made,
       "CED ", 0, -95, 0, 2},
      {"kx 1", Call::Prj, 1, "LCC", 25, -95, 25, 1, 65, PLOT_BAD_CORNERS, After::None},
      {"ky 0", Call::Prj, 1, "LCC", 25, -95, 25, 93, 0, PLOT_BAD_CORNERS, After::None},
      {"graph mode", Call::Prj, 2, "LCC", 25, -95, 25, 93, 65, PLOT_BAD_MODE, After::None},
      {"unknown name", Call::Prj, 1, "XYZ", 25, -95, 25, 93, 65, PLOT_UNDEFINED, After::None},
      {"no grid form", Call::Prj, 1, "UTM", 0, -95, 0, 93, 65, PLOT_UNDEFINED, After::None},
      {"pole as a standard latitude", Call::Prj, 1, "LCC", 90, -95, 25, 93, 65, PLOT_UNDEFINED, After::None},
      {"simple lcc", Call::Map, 1, "LCC", 0, 0, 0, 93, 65, 0, After::Made, "LCC ", 30, -91.422f,
       60, 1},
      {"simple kx 1", Call::Map, 1, "LCC", 0, 0, 0, 1, 65, PLOT_BAD_CORNERS, After::Kept},
      {"simple UTM", Call::Map, 1, "UTM", 0, 0, 0, 93, 65, PLOT_UNDEFINED, After::Kept},
      {"simple DEF", Call::Map, 1, "DEF", 0, 0, 0, 93, 65, PLOT_UNDEFINED, After::Kept},
      {"simple unknown", Call::Map, 1, "TVM", 0, 0, 0, 93, 65, PLOT_UNDEFINED, After::Kept},
      {"simple graph mode", Call::Map, 2, "CED", 0, 0, 0, 93, 65, PLOT_BAD_MODE, After::Kept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_plot_state();
    ASSERT_EQ(mode(1), 0);
    previous_grid();
    ASSERT_EQ(mode(c.mode), 0);
    int ir = 99;
    if (c.call == Call::Prj)
      gsgprj(c.proj, c.a1, c.a2, c.a3, c.kx, c.ky, kLatLL, kLonLL, kLatUR, kLonUR, ir);
    else
      gsgmap(c.proj, c.kx, c.ky, kLatLL, kLonLL, kLatUR, kLonUR, ir);
    EXPECT_EQ(ir, c.ir);
    const GxyDef& g = gxydef;
    switch (c.after) {
      case After::Made:
        EXPECT_TRUE(g.mgset);
        EXPECT_EQ(g.mgtype, c.mgtype);
        EXPECT_EQ(g.gpjnam, c.name);
        EXPECT_NEAR(g.gangl1, c.g1, 1e-3f);
        EXPECT_NEAR(g.gangl2, c.g2, 1e-3f);
        EXPECT_NEAR(g.gangl3, c.g3, 1e-3f);
        EXPECT_FLOAT_EQ(g.gangr1, g.gangl1 * kDtr);
        EXPECT_EQ(g.gpxrm, static_cast<float>(c.kx));
        EXPECT_EQ(g.gpytm, static_cast<float>(c.ky));
        EXPECT_EQ(g.gclatn, kLatUR);
        break;
      case After::Kept:
        EXPECT_TRUE(g.mgset);
        EXPECT_EQ(g.gpjnam, "CED ");
        EXPECT_EQ(g.gpxrm, 10.0f);
        break;
      case After::None:
        EXPECT_FALSE(g.mgset);
        EXPECT_EQ(g.mgtype, 0);
        break;
    }
  }
  // Exactly the angles given, not merely near them.
  reset_plot_state();
  ASSERT_EQ(mode(1), 0);
  int ir = 0;
  gsgprj("LCC", 25, -95, 25, 93, 65, kLatLL, kLonLL, kLatUR, kLonUR, ir);
  EXPECT_EQ((std::array<float, 3>{gxydef.gangl1, gxydef.gangl2, gxydef.gangl3}),
            (std::array<float, 3>{25, -95, 25}));
}

TEST_F(GridSetup, Query) {
  EXPECT_EQ(query().ir, PLOT_UNDEFINED);  // no grid yet
  int ir = 0;
  gsgmap("nps", 40, 30, 20, -130, 30, 40, ir);
  ASSERT_EQ(ir, 0);
  const Query q = query();
  EXPECT_EQ(q.ir, 0);
  EXPECT_EQ(q.name, "STR ");
  EXPECT_EQ((std::array<float, 3>{q.a1, q.a2, q.a3}), (std::array<float, 3>{90, -45, 0}));
  EXPECT_EQ(q.kx, 40);
  EXPECT_EQ(q.ky, 30);
  EXPECT_EQ((std::array<float, 4>{q.lat1, q.lon1, q.lat2, q.lon2}),
            (std::array<float, 4>{20, -130, 30, 40}));
  EXPECT_EQ(gxydef.mgtype, 1);

  // A grid whose point bounds were moved off 1 is no grid to report.
  gxydef.gpxlm = 2;
  EXPECT_EQ(query().ir, PLOT_UNDEFINED);
  gxydef.gpxlm = 1;
  ASSERT_EQ(mode(2), 0);
  EXPECT_EQ(query().ir, PLOT_BAD_MODE);
}

TEST_F(GridSetup, GraphGridCases) {
  const struct Case {
    int mode, ixtyp, iytyp, kx, ky;
    float xll, yll, xur, yur;
    int ir;
  } cases[] = {
      {2, 1, 1, 10, 20, 0, 0, 9, 19, 0},
      {2, 2, 1, 10, 20, 0, 0, 9, 19, PLOT_BAD_VALUES},    // log x from 0
      {2, 2, 3, 10, 20, 1, 100, 1000, 1000, 0},
      {2, 1, 2, 10, 20, 0, -1, 9, 19, PLOT_BAD_VALUES},   // log y below 0
      {2, 5, 5, 21, 21, 0, 0, 10, 360, 0},
      {2, 5, 5, 21, 21, 10, 0, 0, 360, PLOT_BAD_VALUES},  // polar radius decreasing
      {2, 5, 5, 21, 21, -1, 0, 10, 360, PLOT_BAD_VALUES},
      {2, 5, 1, 21, 21, 0, 0, 10, 360, PLOT_BAD_VALUES},  // polar needs both axes
      {2, 4, 1, 10, 20, 0, 0, 9, 19, PLOT_BAD_VALUES},    // no skewed grids
      {2, 0, 1, 10, 20, 0, 0, 9, 19, PLOT_BAD_VALUES},
      {2, 1, 1, 10, 20, 3, 0, 3, 19, PLOT_BAD_VALUES},    // no width
      {2, 1, 1, 1, 20, 0, 0, 9, 19, PLOT_BAD_CORNERS},    // one column
      {1, 1, 1, 10, 20, 0, 0, 9, 19, PLOT_BAD_MODE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ixtyp << "/" << c.iytyp << " " << c.xll << " " << c.xur
                                    << " mode " << c.mode);
    reset_plot_state();
    ASSERT_EQ(mode(2), 0);
    int ir = 0;
    gsggrf(1, 1, 5, 5, 0, 0, 1, 1, ir);  // a grid the call must drop when it fails
    ASSERT_EQ(ir, 0);
    ASSERT_EQ(mode(c.mode), 0);
    gsggrf(c.ixtyp, c.iytyp, c.kx, c.ky, c.xll, c.yll, c.xur, c.yur, ir);
    EXPECT_EQ(ir, c.ir);
    EXPECT_EQ(gxydef.ggset, c.ir == 0);
  }
}

// Grid points to the graph's data values: the first and last points land on
// the given bounds along each axis's own scale.
TEST_F(GridSetup, GraphGridCoefficients) {
  ASSERT_EQ(mode(2), 0);
  int ir = 0;
  gsggrf(2, 3, 11, 5, 1, 100, 1000, 1000, ir);
  ASSERT_EQ(ir, 0);
  const GxyDef& g = gxydef;
  EXPECT_FLOAT_EQ(g.gxx1 * 1 + g.gxx0, 0);
  EXPECT_FLOAT_EQ(g.gxx1 * 11 + g.gxx0, 1);
  EXPECT_FLOAT_EQ(g.gyy1 * 5 + g.gyy0, 1);
  EXPECT_NEAR(g.gglx1 * std::log(1000.0f) + g.gglx0, 1, 1e-6);
  EXPECT_NEAR(g.gglx1 * std::log(1.0f) + g.gglx0, 0, 1e-6);
  EXPECT_NEAR(g.ggly1 * std::pow(100.0f, 0.2857143f) + g.ggly0, 0, 1e-6);
  EXPECT_NEAR(g.ggly1 * std::pow(1000.0f, 0.2857143f) + g.ggly0, 1, 1e-6);
  // The middle column lies halfway along the logarithmic axis.
  test::log_y_graph(1, 1, 1000, 1000, 0);
  float x = 6, y = 3, gx = 0, gy = 0;
  gtrans("G", "M", 1, std::span<const float>(&x, 1), std::span<const float>(&y, 1),
         std::span<float>(&gx, 1), std::span<float>(&gy, 1), ir);
  EXPECT_EQ(ir, 0);
  EXPECT_NEAR(gx, std::sqrt(1000.0f), 1e-2);
}

struct Pts {
  std::vector<float> x, y;
};

Pts convert(const char* from, const char* to, const Pts& in) {
  Pts out{std::vector<float>(in.x.size()), std::vector<float>(in.x.size())};
  int ir = 99;
  gtrans(from, to, static_cast<int>(in.x.size()), in.x, in.y, out.x, out.y, ir);
  EXPECT_EQ(ir, 0) << from << " to " << to;
  return out;
}

// The corners and the centre from grid points to latitude/longitude and
// back: the corner points land on the given corners.
TEST_F(GridSetup, GridPointsRoundTrip) {
  const struct Case {
    const char* proj;
    float a1, a2, a3;
    int kx, ky;
    float lat1, lon1, lat2, lon2;
  } cases[] = {
      {"LCC", 25, -95, 25, 93, 65, kLatLL, kLonLL, kLatUR, kLonUR},
      {"CED", 0, 0, 0, 71, 31, 20, -130, 50, -60},
      {"CED", 0, 180, 0, 61, 21, -10, 150, 10, -150},  // across the date line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proj);
    int ir = 0;
    gsgprj(c.proj, c.a1, c.a2, c.a3, c.kx, c.ky, c.lat1, c.lon1, c.lat2, c.lon2, ir);
    ASSERT_EQ(ir, 0);
    const auto kx = static_cast<float>(c.kx), ky = static_cast<float>(c.ky);
    const Pts g{{1, kx, 1, kx, (1 + kx) / 2}, {1, ky, ky, 1, (1 + ky) / 2}};
    const Pts m = convert("G", "M", g);
    EXPECT_NEAR(m.x[0], c.lat1, 1e-3);
    EXPECT_NEAR(m.y[0], c.lon1, 1e-3);
    EXPECT_NEAR(m.x[1], c.lat2, 1e-3);
    EXPECT_NEAR(m.y[1], c.lon2, 1e-3);
    const Pts back = convert("M", "G", m);
    for (std::size_t i = 0; i < g.x.size(); ++i) {
      EXPECT_NEAR(back.x[i], g.x[i], 2e-3) << i;
      EXPECT_NEAR(back.y[i], g.y[i], 2e-3) << i;
    }
  }
  // The centre of the CED grid is its middle latitude and longitude.
  int ir = 0;
  gsgprj("CED", 0, 0, 0, 71, 31, 20, -130, 50, -60, ir);
  const Pts mid = convert("G", "M", {{36}, {16}});
  EXPECT_NEAR(mid.x[0], 35, 1e-4);
  EXPECT_NEAR(mid.y[0], -95, 1e-4);
}

// On a map that shows part of the grid, the grid's bounds are the visible
// points widened by one.
TEST_F(GridSetup, VisiblePartOfTheGrid) {
  int ir = 0;
  gsmprj("CED", 0, 0, 0, 30.5f, -110.5f, 45.5f, -80.5f, ir);
  ASSERT_EQ(ir, 0);
  // One point a degree from 130 W, 20 N: columns 21 to 50 (110 W to 81 W)
  // and rows 12 to 26 (31 N to 45 N) are on the map.
  gsgprj("CED", 0, 0, 0, 71, 31, 20, -130, 50, -60, ir);
  ASSERT_EQ(ir, 0);
  std::array<float, 4> b{};
  gqbnd("G", b[0], b[1], b[2], b[3], ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(b, (std::array<float, 4>{20, 11, 51, 27}));
  // A grid wholly inside the map is seen whole.
  gsgmap("CED", 11, 6, 35, -100, 40, -90, ir);
  ASSERT_EQ(ir, 0);
  gqbnd("G", b[0], b[1], b[2], b[3], ir);
  EXPECT_EQ(b, (std::array<float, 4>{1, 1, 11, 6}));
}

// A grid of ten billion points is tested on a lattice: its bounds still
// hold every visible point, widened by no more than two lattice steps.
TEST_F(GridSetup, AHugeGridIsScannedOnALattice) {
  int ir = 0;
  gsmprj("CED", 0, 0, 0, 30.5f, -110.5f, 45.5f, -80.5f, ir);
  ASSERT_EQ(ir, 0);
  const int n = 100000;
  gsgprj("CED", 0, 0, 0, n, n, 20, -130, 50, -60, ir);
  ASSERT_EQ(ir, 0);
  std::array<float, 4> b{};
  gqbnd("G", b[0], b[1], b[2], b[3], ir);
  ASSERT_EQ(ir, 0);
  // Columns of -110.5 and -80.5, rows of 30.5 and 45.5.
  const float per_x = (n - 1) / 70.0f, per_y = (n - 1) / 30.0f;
  const std::array<float, 4> seen{1 + 19.5f * per_x, 1 + 10.5f * per_y, 1 + 49.5f * per_x, 1 + 25.5f * per_y};
  const float step = 2.0f * n / 1000.0f;
  EXPECT_LE(b[0], seen[0]);
  EXPECT_LE(b[1], seen[1]);
  EXPECT_GE(b[2], seen[2]);
  EXPECT_GE(b[3], seen[3]);
  EXPECT_GT(b[0], seen[0] - step);
  EXPECT_GT(b[1], seen[1] - step);
  EXPECT_LT(b[2], seen[2] + step);
  EXPECT_LT(b[3], seen[3] + step);
}

// The bounds of one grid under one map are given again without a new scan;
// any change of the map, its plane extent or the grid gives new ones.
TEST_F(GridSetup, VisibleBoundsFollowEveryChange) {
  int ir = 0;
  const auto bounds = [&] {
    std::array<float, 4> b{};
    gqbnd("G", b[0], b[1], b[2], b[3], ir);
    return b;
  };
  gsmprj("CED", 0, 0, 0, 30.5f, -110.5f, 45.5f, -80.5f, ir);
  gsgprj("CED", 0, 0, 0, 71, 31, 20, -130, 50, -60, ir);
  const std::array<float, 4> first{20, 11, 51, 27};
  EXPECT_EQ(bounds(), first);
  EXPECT_EQ(bounds(), first);
  gsgprj("CED", 0, 0, 0, 141, 31, 20, -130, 50, -60, ir);  // half-degree columns
  EXPECT_EQ(bounds(), (std::array<float, 4>{39, 11, 101, 27}));
  gsgprj("CED", 0, 0, 0, 71, 31, 20, -130, 50, -60, ir);
  EXPECT_EQ(bounds(), first);
  gsmprj("CED", 0, 0, 0, 30.5f, -120.5f, 45.5f, -80.5f, ir);
  gsgprj("CED", 0, 0, 0, 71, 31, 20, -130, 50, -60, ir);
  EXPECT_EQ(bounds(), (std::array<float, 4>{10, 11, 51, 27}));
  // Only the plane extent narrowed, to the east half.
  lxydef.xmbndl = (lxydef.xmbndl + lxydef.xmbndr) / 2;
  const std::array<float, 4> east = bounds();
  EXPECT_GT(east[0], 25);
  EXPECT_EQ(east[2], 51);
}

}  // namespace
}  // namespace broma
