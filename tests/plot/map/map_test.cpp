/*
 * Sets map projections and margins through the plot calls, then checks them through the matching
 * query calls and directly in the shared records such as mxydef and lxydef. Mode, map and margins
 * persist from one call to the next, so within a test the order of calls matters: several checks
 * ask what a refused call left of the state set just before it.
 */
#include "plot/map/map.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "common/field.h"
#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/access/status.h"
#include "plot/bounds/bounds.h"
#include "plot/transform/gtrans.h"
#include "support/plot_world.h"

namespace broma {
namespace {

// Receives what a query returns. The name starts as four blanks because names come back padded to
// four characters, as in "NPS ".
struct Projection {
  std::string name = std::string(4, ' ');
  float a1 = 0, a2 = 0, a3 = 0, lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
  // Starts at a nonzero value so that a query which never wrote its status could not pass for a
  // success.
  int ir = 99;
};

Projection query() {
  Projection p;
  gqmprj(p.name, p.a1, p.a2, p.a3, p.lat1, p.lon1, p.lat2, p.lon2, p.ir);
  return p;
}

// Leaves a1 to a3 at zero, since gqmmap returns no angles; use query() to check those.
Projection simple() {
  Projection p;
  gqmmap(p.name, p.lat1, p.lon1, p.lat2, p.lon2, p.ir);
  return p;
}

class MapSetup : public test::PlotTest {
 protected:
  // Mode 1 is needed because the map calls tested here answer PLOT_BAD_MODE in mode 2.
  void SetUp() override {
    PlotTest::SetUp();
    ASSERT_EQ(test::start_plot_device("PLOTTEST", test::DeviceTable::ps, 0, 0, 1000, 500), 0);
    int ir = 0;
    gsmode(1, ir);
  }
};

TEST_F(MapSetup, SimpleNames) {
  int ir = 0;
  gsmmap("nps", 20, -120, 50, 40, ir);
  ASSERT_EQ(ir, 0);
  Projection s = simple();
  EXPECT_EQ(s.ir, 0);
  EXPECT_EQ(s.name, "NPS ");
  EXPECT_EQ((std::array<float, 4>{s.lat1, s.lon1, s.lat2, s.lon2}),
            (std::array<float, 4>{20, -120, 50, 40}));
  Projection g = query();
  EXPECT_EQ(g.name, "STR ");
  // The central longitude is midway between the corners: (-120 + 40) / 2 = -40.
  EXPECT_EQ((std::array<float, 3>{g.a1, g.a2, g.a3}), (std::array<float, 3>{90, -40, 0}));
  EXPECT_EQ(mxydef.mtype, 1);

  const struct {
    const char* name;
    const char* general;
    const char* back;
    float a1, a3;
  } rows[] = {{"SPS", "STR ", "SPS ", -90, 0}, {"NOR", "ORT ", "NOR ", 90, 0},
              {"SOR", "ORT ", "SOR ", -90, 0}, {"LCC", "LCC ", "LCC ", 30, 60},
              {"SCC", "SCC ", "SCC ", -30, -60}, {"MER", "MER ", "MER ", 0, 0}};
  for (const auto& r : rows) {
    // Among these names a leading S marks exactly the southern ones, which get corners from 50 to
    // 20 south.
    const bool south = r.name[0] == 'S';
    gsmmap(r.name, south ? -50 : 20, -120, south ? -20 : 50, -60, ir);
    EXPECT_EQ(ir, 0) << r.name;
    EXPECT_EQ(simple().name, r.back) << r.name;
    g = query();
    EXPECT_EQ(g.name, r.general);
    EXPECT_EQ(g.a1, r.a1) << r.name;
    EXPECT_EQ(g.a2, -90.0f) << r.name;
    EXPECT_EQ(g.a3, r.a3) << r.name;
  }
  gsmmap("UTM", 20, -78, 40, -72, ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(query().a1, -75.0f);  // the zone's middle

  // "STR" and "ORT" are general names only; a refusal keeps the map.
  for (const char* bad : {"STR", "ORT", "ABC", ""}) {
    gsmmap(bad, 20, -120, 50, -60, ir);
    EXPECT_EQ(ir, PLOT_UNDEFINED) << bad;
    EXPECT_TRUE(mxydef.mset);
    EXPECT_EQ(query().name, "UTM ");
  }
}

TEST_F(MapSetup, CentralLongitudeFromTheCorners) {
  // An eastern corner numerically below the western one means the map crosses the date line: 170
  // to -170 counts as 170 to 190, with its middle at 180.
  const struct {
    float lon1, lon2, c;
  } rows[] = {{-130, -60, -95}, {170, -170, 180}, {-180, 180, 0}, {0, 360, 180}};
  int ir = 0;
  for (const auto& r : rows) {
    gsmmap("CED", -10, r.lon1, 10, r.lon2, ir);
    EXPECT_EQ(ir, 0) << r.lon1;
    EXPECT_EQ(query().a2, r.c) << r.lon1 << " " << r.lon2;
  }
}

TEST_F(MapSetup, DefaultAndRefusals) {
  int ir = 0;
  // Relies on starting with no map defined, so "DEF" has nothing to keep.
  gsmmap("DEF", 0, 0, 0, 0, ir);
  EXPECT_EQ(ir, PLOT_UNDEFINED);
  gsmprj("LCC", 30, -95, 60, 20, -125, 50, -60, ir);
  ASSERT_EQ(ir, 0);
  gsmmap("def", 0, 0, 0, 0, ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(mxydef.mtype, 2);  // not even the type changes
  EXPECT_EQ(simple().ir, PLOT_UNDEFINED);  // a general map has no simple name

  // A corner beyond the pole, an unknown name: no map at all.
  gsmprj("LCC", 30, -95, 60, 20, -125, 90.5f, -60, ir);
  EXPECT_EQ(ir, PLOT_BAD_CORNERS);
  EXPECT_FALSE(mxydef.mset);
  EXPECT_EQ(query().ir, PLOT_UNDEFINED);
  gsmprj("LCC", 30, -95, 60, 20, -125, 50, -60, ir);
  // The valid map set just before gives this refusal something to clear; unlike gsmmap, a refused
  // gsmprj drops the previous map.
  gsmprj("XYZ", 30, -95, 60, 20, -125, 50, -60, ir);
  EXPECT_EQ(ir, PLOT_UNDEFINED);
  EXPECT_FALSE(mxydef.mset);
  EXPECT_EQ(mxydef.mtype, 0);

  // Graph mode refuses and still clears the map.
  gsmprj("CED", 0, 0, 0, -90, -180, 90, 180, ir);
  ASSERT_TRUE(mxydef.mset);
  gsmode(2, ir);
  gsmprj("CED", 0, 0, 0, -90, -180, 90, 180, ir);
  EXPECT_EQ(ir, PLOT_BAD_MODE);
  EXPECT_FALSE(mxydef.mset);
  EXPECT_EQ(mxydef.mtype, 0);
  gsmmap("CED", -90, -180, 90, 180, ir);
  EXPECT_EQ(ir, PLOT_BAD_MODE);
  // No map is set here either, yet the status is the mode error, so the mode takes precedence over
  // the missing map.
  EXPECT_EQ(query().ir, PLOT_BAD_MODE);
  EXPECT_EQ(simple().ir, PLOT_BAD_MODE);
}

TEST_F(MapSetup, TransverseZones) {
  // Zones are 6 degrees wide and the angle snaps to the middle of its zone: 10 lies in 6 to 12,
  // giving 9. An angle on a boundary belongs to the zone east of it, so 0 gives 3.
  const struct {
    float a1, want;
  } rows[] = {{-75.5f, -75}, {10, 9}, {0, 3}, {-0.5f, -3}};
  int ir = 0;
  for (const auto& r : rows) {
    gsmprj("UTM", r.a1, 0, 0, 20, r.want - 4, 40, r.want + 4, ir);
    EXPECT_EQ(ir, 0) << r.a1;
    EXPECT_EQ(mxydef.angle1, r.want) << r.a1;
  }
  // The extent reaches the corners; the bounds hold them.
  gsmprj("TVM", -100, 0, 0, 30, -110, 50, -90, ir);
  ASSERT_EQ(ir, 0);
  EXPECT_LE(mxydef.blats, 30.0f);
  EXPECT_GE(mxydef.blatn, 50.0f);
  EXPECT_LE(mxydef.blonw, -110.0f);
  EXPECT_GE(mxydef.blone, -90.0f);
  // Corners on the central meridian only (no middle points).
  gsmprj("TVM", -100, 0, 0, 30, -100, 50, -90, ir);
  EXPECT_EQ(ir, 0);
  // The central meridian projects to x = 0, so corners lying on it leave the left edge there.
  EXPECT_NEAR(lxydef.xmbndl, 0.0f, 1e-6);
}

TEST_F(MapSetup, Margins) {
  int ir = 0;
  // Must be set before gsmmgn, which stores the current text size along with the margins.
  devreq.rtxsz = 1.5f;
  gsmmgn(0.1f, 0.2f, 0.1f, 0.05f, ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(pxydef.cszm, 1.5f);
  gsmmgn(0, 3, 0, 1, ir);
  EXPECT_EQ(ir, 0);
  // The first set mixes a fraction with a value above 1, the second has a negative margin.
  for (std::array<float, 4> bad : {std::array<float, 4>{0.5f, 2, 0, 0}, {-1, 0, 0, 0}}) {
    gsmmgn(bad[0], bad[1], bad[2], bad[3], ir);
    EXPECT_EQ(ir, PLOT_BAD_VALUES);
  }
  std::array<float, 4> m{};
  gqmmgn(m[0], m[1], m[2], m[3], ir);
  EXPECT_EQ(ir, 0);
  // The refused sets changed nothing: the last accepted margins are still in force.
  EXPECT_EQ(m, (std::array<float, 4>{0, 3, 0, 1}));
  gsmode(2, ir);
  gsmmgn(0, 0, 0, 0, ir);
  EXPECT_EQ(ir, PLOT_BAD_MODE);
  gqmmgn(m[0], m[1], m[2], m[3], ir);
  EXPECT_EQ(ir, PLOT_BAD_MODE);
}

}  // namespace
}  // namespace broma
