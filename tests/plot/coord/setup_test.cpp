#include "plot/coord/setup.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <span>

#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/access/status.h"
#include "plot/map/map.h"
#include "plot/transform/grid_rotation.h"
#include "support/plot_world.h"

namespace broma {
namespace {

constexpr float kPi = 3.1415927f;

class ClassSetup : public test::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    int ir = 0;
    gsmode(1, ir);
  }
  int map(const char* name, float a1, float a2, float a3, float lat1, float lon1, float lat2,
          float lon2) {
    int ir = 99;
    gsmprj(name, a1, a2, a3, lat1, lon1, lat2, lon2, ir);
    return ir;
  }
  std::array<float, 4> extent() const {
    return {lxydef.xmbndl, lxydef.ymbndb, lxydef.xmbndr, lxydef.ymbndt};
  }
  std::array<float, 4> range() const {
    return {mxydef.blats, mxydef.blonw, mxydef.blatn, mxydef.blone};
  }
};

TEST_F(ClassSetup, AzimuthalAspectAndRotation) {
  ASSERT_EQ(map("STR", 90, -100, 0, 20, -130, 40, -50), 0);
  EXPECT_EQ(mxydef.mtmtyp, 1);
  EXPECT_EQ(mxydef.msppj, 1);
  ASSERT_EQ(map("STR", -90, 100, 0, -40, 50, -20, 130), 0);
  EXPECT_EQ(mxydef.mtmtyp, 1);
  EXPECT_EQ(mxydef.msppj, 2);

  // Centred at 60 N: the matrix takes that point to the frame's pole.
  ASSERT_EQ(map("STR", 60, -100, 0, 40, -110, 60, -70), 0);
  EXPECT_EQ(mxydef.mtmtyp, 2);
  float lat = 60, lon = -100, wl = 0, wo = 0;
  int ir = 0;
  gmtowq_(mtxdef.am2w, 0, mxydef.anglr2, 1, std::span<float>(&lat, 1), std::span<float>(&lon, 1),
          std::span<float>(&wl, 1), std::span<float>(&wo, 1), ir);
  EXPECT_NEAR(wl, 90.0f, 1e-3);

  EXPECT_EQ(map("STR", 95, 0, 0, 20, -130, 40, -50), PLOT_UNDEFINED);
  EXPECT_EQ(map("STR", 90, 0, 0, 40, -130, 20, -50), PLOT_BAD_CORNERS);
}

TEST_F(ClassSetup, EqualCornersGiveTheDisc) {
  const float half = std::tan(30.0f * 0.017453292f);  // latitude 30 on a unit sphere
  for (float a2 : {0.0f, -100.0f, 45.0f}) {
    ASSERT_EQ(map("STR", 90, a2, 0, 30, -100, 30, -100), 0) << a2;
    EXPECT_EQ(mxydef.angle2, -100.0f);
    const auto e = extent();
    EXPECT_NEAR(e[0], -half, 1e-5) << a2;
    EXPECT_NEAR(e[1], -half, 1e-5) << a2;
    EXPECT_NEAR(e[2], half, 1e-5) << a2;
    EXPECT_NEAR(e[3], half, 1e-5) << a2;
    // The square's corners reach beyond the circle, to 11.5 N.
    EXPECT_EQ(range(), (std::array<float, 4>{11, -180, 90, 180}));
  }
}

TEST_F(ClassSetup, ConeConstants) {
  ASSERT_EQ(map("LCC", 30, -95, 60, 20, -125, 50, -60), 0);
  EXPECT_NEAR(mxydef.concon, 0.7155668f, 1e-6);
  EXPECT_EQ(mxydef.mtmtyp, 1);
  ASSERT_EQ(map("LCC", 45, -95, 45, 20, -125, 50, -60), 0);
  EXPECT_NEAR(mxydef.concon, std::sin(45.0f * 0.017453292f), 1e-6);
  EXPECT_EQ(map("LCC", 90, -95, 45, 20, -125, 50, -60), PLOT_UNDEFINED);
  EXPECT_EQ(map("SCC", -30, 100, -60, -60, 40, -10, 170), 0);
  EXPECT_EQ(mxydef.msppj, 2);
  // Equal corners: the whole cone north of the corner latitude.
  ASSERT_EQ(map("LCC", 30, 0, 60, 10, -95, 10, -95), 0);
  EXPECT_EQ(range(), (std::array<float, 4>{10, -180, 90, 180}));
}

TEST_F(ClassSetup, Cylindrical) {
  // The whole globe; all angles 0 put the centre opposite the corners.
  ASSERT_EQ(map("CED", 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(mxydef.angle2, 180.0f);
  EXPECT_EQ(extent(), (std::array<float, 4>{-kPi, -kPi / 2, kPi, kPi / 2}));
  EXPECT_EQ(range(), (std::array<float, 4>{-90, -180, 90, 180}));

  // A third angle beyond a turn turns the plane.
  ASSERT_EQ(map("CED", 0, 10, 390, -30, -20, 30, 40), 0);
  EXPECT_TRUE(rotmgl.rotaml);
  EXPECT_NEAR(rotmgl.rcosml, std::cos(30.0 * 0.017453292), 1e-6);
  EXPECT_EQ(mxydef.angle3, 0.0f);
  EXPECT_EQ(mxydef.anglr3, 0.0f);

  // Rotated, with corners that come out crossed: recentred between them.
  ASSERT_EQ(map("CED", 10, 0, 0, -10, 150, 10, -150), 0);
  EXPECT_EQ(mxydef.mtmtyp, 3);
  EXPECT_GT(std::fabs(mxydef.angle2), 170.0f);
  EXPECT_LT(lxydef.xmbndl, lxydef.xmbndr);

  // Corners with the south above the north: the plane axes exchanged.
  ASSERT_EQ(map("CED", 0, -90, 0, 40, -100, 20, -80), 0);
  EXPECT_TRUE(mxydef.mrvrxy);
  EXPECT_EQ(map("MCD", 0, 0, 0, 90, -100, 90, -80), PLOT_BAD_CORNERS);
  ASSERT_EQ(map("MCD", 0, 0, 0, 0, -100, 60, -80), 0);
  EXPECT_NEAR(mxydef.sclmcd, 1.0f / std::cos(30.0f * 0.017453292f), 1e-5);
}

TEST_F(ClassSetup, LatitudeLongitudeRange) {
  // A rectangle round the north pole takes every longitude.
  ASSERT_EQ(map("STR", 90, -100, 0, 20, -145, 20, 35), 0);
  EXPECT_EQ(mxydef.blatn, 90.0f);
  EXPECT_EQ(mxydef.blonw, -180.0f);
  EXPECT_EQ(mxydef.blone, 180.0f);
  EXPECT_LE(mxydef.blats, 20.0f);

  // An AED rectangle whose corners lie beyond the far pole has no image
  // there: those samples are passed over and the range stays finite.
  ASSERT_EQ(map("AED", 90, 0, 0, -80, -80, -80, 170), 0);
  for (float v : range()) {
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_GE(v, -180.0f);
    EXPECT_LE(v, 180.0f);
  }
  EXPECT_EQ(mxydef.blats, -90.0f);
  EXPECT_EQ(mxydef.blatn, 90.0f);

  // An area away from the poles and the date line: whole degrees around it.
  ASSERT_EQ(map("CED", 0, -95, 0, 20.3f, -130.2f, 50.6f, -60.7f), 0);
  EXPECT_EQ(range(), (std::array<float, 4>{19, -131, 52, -60}));
}

TEST_F(ClassSetup, GridIndexMapping) {
  GxyDef& g = gxydef;
  g.gxbndl = -1, g.gxbndr = 1, g.gybndb = 0, g.gybndt = 4;
  g.gpxlm = 1, g.gpxrm = 5, g.gpybm = 1, g.gpytm = 9;
  g.mgset = true;
  int ir = 0;
  updgdi_(ir);
  EXPECT_EQ(ir, 0);
  EXPECT_FLOAT_EQ(g.aglx1, 0.5f);
  EXPECT_FLOAT_EQ(g.aglx0, -1.5f);
  EXPECT_FLOAT_EQ(g.agly1, 0.5f);
  EXPECT_FLOAT_EQ(g.agly0, -0.5f);
  g.gpytm = 1;
  updgdi_(ir);
  EXPECT_EQ(ir, PLOT_BAD_CORNERS);
  EXPECT_FALSE(g.mgset);

  // The grid branch of a class set-up writes the grid's members only.
  g = GxyDef{};
  g.mgproj = 2;
  g.gangl1 = 90, g.gangl2 = -100;
  g.gangr1 = 90 * 0.017453292f, g.gangr2 = -100 * 0.017453292f;
  g.gclats = 20, g.gclonw = -130, g.gclatn = 40, g.gclone = -50;
  g.mgclas = 2;
  const LxyDef before = lxydef;
  updazm_(false, ir);
  EXPECT_EQ(ir, 0);
  EXPECT_TRUE(g.mgset);
  EXPECT_EQ(g.jtmtyp, 1);
  EXPECT_LT(g.gxbndl, g.gxbndr);
  EXPECT_LT(g.gybndb, g.gybndt);
  EXPECT_EQ(lxydef.xmbndl, before.xmbndl);
}

}  // namespace
}  // namespace broma
