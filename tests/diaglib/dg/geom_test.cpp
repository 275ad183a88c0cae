#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "czavlib/clo/clo.h"
#include "diaglib/dg/dg_geom.h"
#include "diaglib/dg/dg_named.h"
#include "igrid_fixture.h"
#include "support/test_util.h"

namespace broma {
namespace {

constexpr float kDtr = 0.0174532925f;
constexpr double kRtd = 57.29577957855229;

std::vector<float> slot(int num) {
  const grid_t& g = _dggrid.dgg[static_cast<std::size_t>(num - 1)];
  return std::vector<float>(g.grid, g.grid + g.size);
}

TEST(ConeConstant, ByProjectionAndStandardLatitudes) {
  float lcc3060 = 0;
  int ir = 0;
  dg_cone("LCC", 30 * kDtr, 60 * kDtr, lcc3060, ir);
  EXPECT_NEAR(lcc3060, 0.7155668f, 1e-5);
  struct Case {
    const char* proj;
    float a1, a3;  // degrees
    float cone;
  };
  const Case cases[] = {
      {"LCC", 25, 25, 0.4226183f},  // tangent: sin of the latitude
      {"LCC", -25, -25, 0.4226183f},
      {"SCC", -30, -60, lcc3060},  // the southern secant cone
      {"STR", 90, 0, 1},
      {"CED", 0, 0, 0},
      {"MER", 30, 60, 0},
      {"LCC", 90, 60, 0},  // a pole: no cone
  };
  for (const Case& c : cases) {
    float cone = -1;
    ir = 99;
    dg_cone(c.proj, c.a1 * kDtr, c.a3 * kDtr, cone, ir);
    EXPECT_EQ(ir, 0);
    EXPECT_NEAR(cone, c.cone, 1e-5) << c.proj << " " << c.a1 << " " << c.a3;
  }
}

// Geometry of the whole reference grid adopted as the internal grid.
class Geometry : public test::IgridTest {
 protected:
  static std::vector<float> lat_degrees() {
    std::vector<float> v = slot(_dgfile.idglat);
    for (float& x : v) x = static_cast<float>(x * kRtd);
    return v;
  }
  static std::vector<float> lon_degrees() {
    std::vector<float> v = slot(_dgfile.idglon);
    for (float& x : v) x = static_cast<float>(x * kRtd);
    return v;
  }
  static int geometry() {
    int ir = 0;
    dg_dmsf(ir);
    return ir;
  }
};

TEST_F(Geometry, GlobalCylindricalGridOfTwoAndAHalfDegrees) {
  adopt(test::ced_nav(145, 73, -90, -180, 90, 180));
  ASSERT_EQ(geometry(), 0);
  const std::vector<float> lat = lat_degrees(), lon = lon_degrees();
  const std::vector<float> mx = slot(_mapscl.ixmscl), my = slot(_mapscl.iymscl);
  const std::vector<float> dydx = slot(_mapscl.iymsdx), dxdy = slot(_mapscl.ixmsdy);
  EXPECT_NEAR(_mapscl.gddx, 277996.0f, 1.0f);
  EXPECT_NEAR(_mapscl.gddy, 277996.0f, 1.0f);
  for (int j = 1; j <= 73; j += 9)
    for (int i : {1, 40, 145}) {
      const std::size_t k = static_cast<std::size_t>((j - 1) * 145 + i - 1);
      const float phi = -90.0f + 2.5f * static_cast<float>(j - 1);
      SCOPED_TRACE(std::to_string(i) + "," + std::to_string(j));
      EXPECT_NEAR(lat[k], phi, 1e-4);
      EXPECT_NEAR(std::remainder(lon[k] + 180.0f - 2.5f * static_cast<float>(i - 1), 360.0f), 0.0f, 1e-3);
      const float at = std::fabs(phi) >= 89.0f ? 89.0f : phi;
      EXPECT_NEAR(mx[k], 1.0f / std::cos(at * kDtr), 1e-3 * mx[k]);
      EXPECT_EQ(my[k], 1.0f);
      EXPECT_EQ(dydx[k], 0.0f);
      EXPECT_NEAR(dxdy[k], std::fabs(phi) >= 89.0f ? 0.0f : std::tan(phi * kDtr) / 6371200.0f, 1e-12);
    }
  EXPECT_NEAR(mx[0], 57.3f, 0.01f);  // the pole takes the factor of 89 degrees
  EXPECT_EQ(dxdy[0], 0.0f);
}

TEST_F(Geometry, MercatorAndPolarStereographicFactors) {
  adopt(test::mer_nav(61, 41, -60, -150, 60, -90));
  ASSERT_EQ(geometry(), 0);
  std::vector<float> lat = lat_degrees(), mx = slot(_mapscl.ixmscl), my = slot(_mapscl.iymscl);
  std::vector<float> dxdy = slot(_mapscl.ixmsdy);
  for (std::size_t k = 0; k < lat.size(); k += 97) {
    EXPECT_NEAR(mx[k], 1.0f / std::cos(lat[k] * kDtr), 1e-4 * mx[k]) << lat[k];
    EXPECT_EQ(my[k], mx[k]);
  }
  // my / mx d(mx)/dy is tan(latitude) / R on the Mercator grid too.
  const std::size_t mid = 20 * 61 + 30;
  EXPECT_NEAR(dxdy[mid], std::tan(lat[mid] * kDtr) / 6371200.0f, 0.01f * std::fabs(dxdy[mid]) + 1e-10);
  const std::size_t north = 35 * 61 + 30;
  EXPECT_NEAR(dxdy[north], std::tan(lat[north] * kDtr) / 6371200.0f, 0.01f * dxdy[north]);

  // North polar stereographic centred on the pole: the factor is 0.5 there.
  adopt(test::str_nav(21, 21, 20, -135, 20, 45, -90));
  ASSERT_EQ(geometry(), 0);
  lat = lat_degrees();
  mx = slot(_mapscl.ixmscl);
  const std::size_t pole = 10 * 21 + 10;
  EXPECT_NEAR(lat[pole], 90.0f, 1e-3);
  EXPECT_NEAR(mx[pole], 0.5f, 1e-5);
  for (std::size_t k = 0; k < lat.size(); k += 37)
    EXPECT_NEAR(mx[k], 1.0f / (1.0f + std::sin(lat[k] * kDtr)), 1e-5) << lat[k];
}

// Neighbouring points are gddx / mx and gddy / my apart on the earth.
TEST_F(Geometry, SpacingsOverFactorsAreTheGreatCircleDistances) {
  test::GridNav south = test::lcc_nav(40, 30, -50, -80, -20, -40, -30, -60, -60);
  south.proj = "SCC";
  const test::GridNav navs[] = {test::lcc_reference(), test::str_nav(21, 21, 20, -135, 20, 45, -90), south};
  for (const test::GridNav& nav : navs) {
    SCOPED_TRACE(nav.proj + " " + std::to_string(nav.kx));
    adopt(nav);
    ASSERT_EQ(geometry(), 0);
    const std::vector<float> lat = lat_degrees(), lon = lon_degrees();
    const std::vector<float> mx = slot(_mapscl.ixmscl), my = slot(_mapscl.iymscl);
    const int kx = _dgfile.kxd, ky = _dgfile.kyd;
    for (int j = 1; j < ky; j += 7)
      for (int i = 1; i < kx; i += 11) {
        const std::size_t k = static_cast<std::size_t>((j - 1) * kx + i - 1);
        const std::size_t e = k + 1, n = k + static_cast<std::size_t>(kx);
        float d[2] = {};
        int ir = 0;
        clo_dist_(lat[k], lon[k], 1, std::span(&lat[e], 1), std::span(&lon[e], 1), std::span(&d[0], 1), ir);
        clo_dist_(lat[k], lon[k], 1, std::span(&lat[n], 1), std::span(&lon[n], 1), std::span(&d[1], 1), ir);
        const float ex = _mapscl.gddx / ((mx[k] + mx[e]) / 2), ey = _mapscl.gddy / ((my[k] + my[n]) / 2);
        EXPECT_NEAR(d[0], ex, 1e-3 * ex) << i << "," << j;
        EXPECT_NEAR(d[1], ey, 1e-3 * ey) << i << "," << j;
      }
  }
}

TEST_F(Geometry, ConeConstantOfTheInternalGrid) {
  adopt(test::lcc_reference());
  EXPECT_NEAR(_dgfile.concon, 0.4226f, 1e-4);
  adopt(test::global_one_degree());
  EXPECT_EQ(_dgfile.concon, 0.0f);
}

// A projection without map factors: latitude and longitude still work,
// the factors fail, and a second request fails again rather than taking
// the named grids of the first as made.
TEST_F(Geometry, NoMapFactorsOnMcd) {
  test::GridNav mcd = test::ced_nav(31, 21, 20, -120, 40, -90);
  mcd.proj = "MCD";
  adopt(mcd);
  int ir = 0;
  dg_ltln(ir);
  ASSERT_EQ(ir, 0);
  EXPECT_NEAR(lat_degrees()[0], 20.0f, 1e-3);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    dg_mscl(ir);
    EXPECT_EQ(ir, DG_NO_GEOMETRY);
    EXPECT_EQ(_dgerr.errst.str(), "MCD");
    EXPECT_EQ(std::tie(_mapscl.ixmscl, _mapscl.iymscl), std::make_tuple(0, 0));
    dg_dmsf(ir);
    EXPECT_EQ(ir, DG_NO_GEOMETRY);
    EXPECT_EQ(std::tie(_mapscl.ixmsdy, _mapscl.iymsdx), std::make_tuple(0, 0));
  }
  for (int num = 1; num <= kDgMaxGrids; ++num) {
    const std::string name = _dggrid.gparmd[static_cast<std::size_t>(num - 1)].str();
    EXPECT_TRUE(name == "" || name == "LATITUDE_RAD" || name == "LONGITUD_RAD") << name;
  }
}

TEST_F(Geometry, EverythingIsMadeOnceAndQueried) {
  adopt(test::lcc_reference());
  ASSERT_EQ(geometry(), 0);
  const int slots[] = {_dgfile.idglat, _dgfile.idglon, _mapscl.ixmscl, _mapscl.iymscl, _mapscl.ixmsdy,
                       _mapscl.iymsdx};
  const std::vector<float> before = slot(_mapscl.ixmscl);
  _dggrid.dgg[static_cast<std::size_t>(_mapscl.ixmscl - 1)].grid[0] = 42.0f;  // would show a new computation
  ASSERT_EQ(geometry(), 0);
  EXPECT_EQ(slot(_mapscl.ixmscl)[0], 42.0f);
  const int again[] = {_dgfile.idglat, _dgfile.idglon, _mapscl.ixmscl, _mapscl.iymscl, _mapscl.ixmsdy,
                       _mapscl.iymsdx};
  EXPECT_TRUE(std::equal(std::begin(slots), std::end(slots), std::begin(again)));

  int ixmscl = 0, iymscl = 0, ir = 99;
  float gddx = 0, gddy = 0;
  dg_qmsl(ixmscl, iymscl, gddx, gddy, ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(std::tie(ixmscl, iymscl, gddx, gddy),
            std::tie(_mapscl.ixmscl, _mapscl.iymscl, _mapscl.gddx, _mapscl.gddy));
  int b[4] = {};
  dg_qbnd(b[0], b[1], b[2], b[3], ir);
  EXPECT_EQ(std::make_tuple(b[0], b[1], b[2], b[3]), std::make_tuple(1, 93, 1, 65));
}

TEST_F(Geometry, BearingToACentre) {
  adopt(test::ced_nav(21, 21, -10, -10, 10, 10));  // one point a degree
  int clat = 0, clon = 0, ir = 0;
  dg_nxts(clat, ir);
  dg_nxts(clon, ir);
  dg_real(0.0f, clat, ir);
  dg_real(0.0f, clon, ir);
  const auto point = [](int lat, int lon) { return static_cast<std::size_t>((lat + 10) * 21 + lon + 10); };
  _dggrid.dgg[static_cast<std::size_t>(clat - 1)].grid[point(5, 5)] = RMISSD;  // no centre there
  int az = 0;
  dg_azst(clat, clon, az, ir);
  ASSERT_EQ(ir, 0);
  const std::vector<float> b = slot(az);
  struct Case {
    int lat, lon;
    float bearing;
  };
  const Case cases[] = {
      {0, 10, 4.712389f},  // due east: the centre lies west
      {0, -10, 1.570796f}, {0, 0, 99.0f}, {-10, 0, 0.0f}, {10, 0, 3.1415927f}, {5, 5, RMISSD},
  };
  for (const Case& c : cases) EXPECT_NEAR(b[point(c.lat, c.lon)], c.bearing, 1e-4) << c.lat << "," << c.lon;
  // North-east of the centre: the centre lies south-west.
  EXPECT_NEAR(b[point(3, 3)], 5.0f / 4.0f * 3.1415927f, 1e-2);
}

}  // namespace
}  // namespace broma
