#include "plot/satellite/satellite.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/field.h"
#include "device/device.h"
#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/access/status.h"
#include "plot/map/latlon.h"
#include "plot/map/map.h"
#include "plot/transform/gtrans.h"
#include "plot/transform/mcidas/nvx.h"
#include "support/gms_block.h"
#include "support/nav_blocks.h"
#include "support/plot_world.h"
#include "support/xvfb.h"

namespace broma {
namespace {

constexpr float M = -9999.0f;

class SatelliteMap : public test::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    ASSERT_EQ(test::start_plot_device("SATTEST", test::DeviceTable::xw, 0, 599, 799, 0), 0);
    int ir = 0;
    gsmode(1, ir);
    rec.clear();
  }
  static int setup(const test::NavBlock& nav, const std::vector<int>& area, int ixlef, int iytop,
                   int ixrit, int iybot, const char* name = "image.area") {
    int ir = 99;
    gsatmg(name, area, nav, ixlef, iytop, ixrit, iybot, ir);
    return ir;
  }
  static std::array<float, 4> bounds() {
    const MxyDef& m = mxydef;
    return {m.blats, m.blonw, m.blatn, m.blone};
  }
  static std::string query(int& ir) {
    std::string nav = field("", 8), img = field("", 256);
    gqsatn(nav, img, ir);
    return nav + "|" + std::string(fsig(img));
  }
  test::HRecorder rec;
};

// The full disc seen by MSG at file resolution 3: the bounds come from the
// first rows and columns that touch the earth, near the limb's 81.3
// degrees.
TEST_F(SatelliteMap, FullDiscBoundedAtTheLimb) {
  ASSERT_EQ(setup(test::msg_block(), test::area_directory(3, 3, 3, 3), 1, 1, 3712, 3712), 0);
  const MxyDef& m = mxydef;
  EXPECT_TRUE(m.mset);
  EXPECT_EQ(m.mtype, 3);
  EXPECT_EQ(fsig(m.prjnam), "SAT");
  EXPECT_EQ(m.mclass, 6);
  EXPECT_EQ(m.mproj, 1);
  const std::array<float, 4> b = bounds();
  EXPECT_NEAR(b[0], -81.3f, 0.3f);
  EXPECT_NEAR(b[1], -81.3f, 0.3f);
  EXPECT_NEAR(b[2], 81.3f, 0.3f);
  EXPECT_NEAR(b[3], 81.3f, 0.3f);
  EXPECT_EQ((std::array<float, 4>{m.clats, m.clonw, m.clatn, m.clone}), b);
  EXPECT_EQ(m.angle1, b[0]);
  EXPECT_EQ(m.angle2, (b[1] + b[3]) / 2);
  EXPECT_EQ(m.angle3, b[2]);
  const LxyDef& l = lxydef;
  EXPECT_EQ((std::array<float, 4>{l.xmbndl, l.ymbndt, l.xmbndr, l.ymbndb}),
            (std::array<float, 4>{3, 3, 11136, 11136}));
  EXPECT_EQ(l.ueps, 11136.0f);
  EXPECT_EQ(l.veps, 11136.0f);
  EXPECT_EQ(satdef.xiscal, 1.0f);
  EXPECT_EQ(satdef.xibndl, 3.0f);
  int ir = 99;
  EXPECT_EQ(query(ir), "MCMSG   |image.area");
  EXPECT_EQ(ir, 0);
  // The window keeps what a restore needs.
  const DevWinEntry* w = current_window_state();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->nmode, 1);
  EXPECT_EQ(w->wcproj, "SAT ");
  EXPECT_EQ(fsig(w->wsatfl), "image.area");
  EXPECT_EQ((std::array<int, 4>{w->nixlef, w->niytop, w->nixrit, w->niybot}),
            (std::array<int, 4>{1, 1, 3712, 3712}));
  EXPECT_EQ(w->narea[11], 3);
  EXPECT_EQ(w->nnav[0], test::nav_word("MSG "));
}

// GMS at 140 E, the frame at a tenth of its resolution: the disc's edge
// bounds the latitudes, and its longitudes span the date line.
TEST_F(SatelliteMap, GmsFullDisc) {
  ASSERT_EQ(setup(test::stationary_gms().nav_block(), test::area_directory(1, 1, 10, 10), 1, 1, 1000, 1000), 0);
  const std::array<float, 4> b = bounds();
  // Rows ten lines apart meet the limb up to a degree inside it.
  EXPECT_NEAR(b[0], -81.3f, 1.0f);
  EXPECT_NEAR(b[2], 81.3f, 1.0f);
  EXPECT_EQ(b[1], -180.0f);
  EXPECT_EQ(b[3], 180.0f);
  const std::vector<float> lat0{30.0f, -20.0f, 0.0f, 10.0f, -60.0f}, lon0{150.0f, 120.0f, 179.5f, -170.0f, 140.0f};
  std::vector<float> x(5), y(5), lat(5), lon(5);
  int ir = 99;
  gtrans("M", "L", 5, lat0, lon0, x, y, ir);
  EXPECT_EQ(ir, 0);
  gtrans("L", "M", 5, x, y, lat, lon, ir);
  EXPECT_EQ(ir, 0);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(lat[i], lat0[i], 2e-3) << i;
    EXPECT_NEAR(lon[i], lon0[i], 2e-3) << i;
  }
  // Refused: a block that cannot be used keeps this map.
  test::GmsOaWriter w = test::stationary_gms();
  w.put(241, 6, 8, 0);
  EXPECT_EQ(setup(w.nav_block(), test::area_directory(1, 1, 10, 10), 1, 1, 1000, 1000), PLOT_NAV_REFUSED);
  EXPECT_EQ(bounds(), b);
}

TEST_F(SatelliteMap, SubAreasAcrossTheDateLineAndOffTheEarth) {
  // A Mollweide composite centred on the 180th meridian.
  ASSERT_EQ(setup(test::moll_block(500, 1000, 450, 180), test::area_directory(1, 1, 1, 1), 900, 400, 1100, 600), 0);
  EXPECT_EQ(mxydef.blonw, -180.0f);
  EXPECT_EQ(mxydef.blone, 180.0f);
  EXPECT_GT(mxydef.blatn, 10.0f);
  EXPECT_LT(mxydef.blats, -10.0f);
  // A corner of the MSG frame sees only space.
  ASSERT_EQ(setup(test::msg_block(), test::area_directory(3, 3, 3, 3), 1, 1, 40, 30), 0);
  EXPECT_EQ(bounds(), (std::array<float, 4>{-89, -180, 89, 180}));
  EXPECT_TRUE(mxydef.mset);
}

TEST_F(SatelliteMap, ElementResolutionScalesThePlane) {
  const test::NavBlock radar = test::radar_block(100, 100, 40, 100, 1000);
  ASSERT_EQ(setup(radar, test::area_directory(11, 21, 1, 2), 1, 1, 101, 51), 0);
  EXPECT_EQ(satdef.xiscal, 0.5f);
  EXPECT_EQ(satdef.xibndl, 21.0f);
  const LxyDef& l = lxydef;
  EXPECT_EQ(l.ymbndt, 11.0f);
  EXPECT_EQ(l.ymbndb, 61.0f);
  EXPECT_EQ(l.xmbndl, 21.0f);
  EXPECT_EQ(l.xmbndr, 21.0f + 0.5f * 200.0f);  // half of 100 pixels of 2 elements
  // A point comes back to its element through the scaled plane.
  std::array<float, 1> x{40.0f}, y{30.0f};
  int ir = 0;
  gtrans("L", "M", 1, x, y, x, y, ir);
  float line = 0, elem = 0, d = 0;
  ASSERT_EQ(rdreas_(x[0], -y[0], 0, line, elem, d), 0);
  EXPECT_NEAR(line, 30.0f, 1e-3);
  EXPECT_NEAR(elem, 21.0f + (40.0f - 21.0f) / 0.5f, 1e-3);
  ASSERT_EQ(setup(radar, test::area_directory(11, 21, 2, 2), 1, 1, 101, 51), 0);
  EXPECT_EQ(satdef.xiscal, 1.0f);
}

TEST_F(SatelliteMap, RefusalsKeepTheMapInForce) {
  ASSERT_EQ(setup(test::radar_block(100, 100, 40, 100, 1000), test::area_directory(1, 1, 1, 1), 1, 1, 200, 200), 0);
  const MxyDef before = mxydef;
  const LxyDef lbefore = lxydef;
  int ir = 99;
  for (const char* type : {"XXXX", "GOES", "GVAR"}) {
    EXPECT_EQ(setup(test::nav_block(type), test::area_directory(1, 1, 1, 1), 1, 1, 10, 10, "next.area"), PLOT_NAV_REFUSED)
        << type;
    EXPECT_EQ(mxydef.blatn, before.blatn);
    EXPECT_EQ(lxydef.xmbndr, lbefore.xmbndr);
    // The query already names the image that was attempted.
    EXPECT_EQ(query(ir), "MC" + std::string(type) + "  |next.area");
  }
  // Resolutions below 1 step nothing and divide the element scale.
  for (auto [yres, xres] : std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {-2, 2}}) {
    EXPECT_EQ(setup(test::radar_block(100, 100, 40, 100, 1000), test::area_directory(1, 1, yres, xres), 1, 1, 10,
                    10),
              PLOT_NAV_REFUSED)
        << yres << " " << xres;
  }
  EXPECT_EQ(lxydef.xmbndr, lbefore.xmbndr);
  EXPECT_EQ(setup(test::radar_block(100, 100, 40, 100, 0), test::area_directory(1, 1, 1, 1), 1, 1, 10, 10), PLOT_NAV_REFUSED);
  // Outside map mode nothing changes, the names neither.
  const std::string nvtypa = satdef.nvtypa, kmgnam = satdef.kmgnam;
  gsmode(2, ir);
  EXPECT_EQ(setup(test::msg_block(), test::area_directory(3, 3, 3, 3), 1, 1, 10, 10, "third.area"), PLOT_BAD_MODE);
  EXPECT_EQ(satdef.nvtypa, nvtypa);
  EXPECT_EQ(satdef.kmgnam, kmgnam);
  EXPECT_EQ(query(ir), std::string(8, ' ') + "|");
  EXPECT_EQ(ir, PLOT_BAD_MODE);
  gsmode(1, ir);
  gsmprj("CED", 0, 0, 0, -90, -180, 90, 180, ir);
  ASSERT_EQ(ir, 0);
  query(ir);
  EXPECT_EQ(ir, PLOT_NO_SATELLITE);
}

TEST_F(SatelliteMap, PointsBothWaysOnRadarAndMollweideMaps) {
  struct Case {
    test::NavBlock nav;
    std::vector<float> lat, lon;
  };
  const std::vector<Case> cases = {
      {test::radar_block(100, 100, 40, 100, 1000), {40.2f, 39.7f, M, 40.0f}, {-100.3f, -99.5f, -100.0f, M}},
      {test::moll_block(500, 1000, 450, 20), {60.0f, -75.0f, M, 0.0f}, {-30.0f, 100.0f, 0.0f, M}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(setup(c.nav, test::area_directory(1, 1, 1, 1), 1, 1, 200, 200), 0);
    std::vector<float> x(4), y(4), lat(4), lon(4);
    int ir = 99;
    gtrans("M", "L", 4, c.lat, c.lon, x, y, ir);
    EXPECT_EQ(ir, 0);
    gtrans("L", "M", 4, x, y, lat, lon, ir);
    EXPECT_EQ(ir, 0);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_NEAR(lat[i], c.lat[i], 1e-3) << i;
      EXPECT_NEAR(lon[i], c.lon[i], 1e-3) << i;
    }
    // A missing coordinate never reaches the module, which would place it.
    for (std::size_t i = 2; i < 4; ++i) {
      EXPECT_EQ(x[i], M);
      EXPECT_EQ(y[i], M);
      EXPECT_EQ(lat[i], M);
    }
  }
}

// Full discs of the GOES and GVAR test satellites over 75 W: bounded at
// the limb, and points through the map to the image and back.
TEST_F(SatelliteMap, GoesAndGvarFullDiscs) {
  struct Case {
    const char* name;
    test::NavBlock nav;
    std::vector<int> area;
    int cols, rows;
  };
  const std::vector<Case> cases = {
      {"GOES", test::goes_block(), test::area_directory(1, 1, 8, 4), 3750, 1821},
      {"GVAR", test::gvar_block(), test::area_directory(1, 1, 4, 4), 7670, 3946},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(setup(c.nav, c.area, 1, 1, c.cols, c.rows), 0) << c.name;
    const std::array<float, 4> b = bounds();
    EXPECT_NEAR(b[0], -81.3f, 1.0f) << c.name;
    EXPECT_NEAR(b[2], 81.3f, 1.0f) << c.name;
    EXPECT_NEAR(b[1], -75.0f - 81.3f, 1.0f) << c.name;
    EXPECT_NEAR(b[3], -75.0f + 81.3f, 1.0f) << c.name;
    const std::vector<float> lat{35.0f, -10.0f, 60.0f}, lon{-97.0f, -50.0f, -120.0f};
    std::vector<float> x(3), y(3), la(3), lo(3);
    int ir = 99;
    gtrans("M", "L", 3, lat, lon, x, y, ir);
    EXPECT_EQ(ir, 0);
    gtrans("L", "M", 3, x, y, la, lo, ir);
    EXPECT_EQ(ir, 0);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(la[i], lat[i], 2e-2) << c.name << " " << i;
      EXPECT_NEAR(lo[i], lon[i], 2e-2) << c.name << " " << i;
    }
  }
}

TEST_F(SatelliteMap, LatitudeLongitudeLinesOnARadarImage) {
  ASSERT_EQ(setup(test::radar_block(250, 250, 40, 100, 2000), test::area_directory(1, 1, 1, 1), 1, 1, 500, 500), 0);
  EXPECT_NEAR(mxydef.blatn, 44.5f, 0.1f);
  EXPECT_NEAR(mxydef.blats, 35.5f, 0.1f);
  rec.clear();
  const std::array<int, 2> freq{0, 0};
  int ir = 99;
  gdrgrd(2, 2, freq, M, M, 0, ir);
  EXPECT_EQ(ir, 0);
  std::vector<float> parallels, meridians;
  for (const HCall& c : rec.calls()) {
    if (c.entry != "hline") continue;
    const auto n = static_cast<std::size_t>(c.args[0]);
    ASSERT_GE(n, 2u);
    std::vector<float> lat(n), lon(n);
    for (std::size_t i = 0; i < n; ++i) {
      lat[i] = static_cast<float>(c.args[1 + i]);
      lon[i] = static_cast<float>(c.args[1 + n + i]);
    }
    gtrans("D", "M", static_cast<int>(n), lat, lon, lat, lon, ir);
    // Device pixels round the ends a little.
    if (std::fabs(lat.front() - lat.back()) < 0.05f) parallels.push_back(std::round(lat.front()));
    if (std::fabs(lon.front() - lon.back()) < 0.05f) meridians.push_back(std::round(lon.front()));
  }
  EXPECT_EQ(parallels, (std::vector<float>{36, 38, 40, 42, 44}));
  EXPECT_EQ(meridians, (std::vector<float>{-104, -102, -100, -98, -96, -94}));
}

// The bounds as a walk over every line finds them: rows (columns) from
// each side until one holds an earth point, the extreme of that line.
std::array<float, 4> walked_bounds(const std::vector<int>& area, int nx, int ny) {
  const float yres = static_cast<float>(area[11]), xres = static_cast<float>(area[12]);
  const float top = static_cast<float>(area[5]), left = static_cast<float>(area[6]);
  const float bottom = top + static_cast<float>(ny - 1) * yres, right = left + static_cast<float>(nx - 1) * xres;
  const int rows = static_cast<int>(std::trunc((bottom - top + yres) / yres));
  const int cols = static_cast<int>(std::trunc((right - left + xres) / xres));
  const auto side = [&](bool of_rows, bool from_start, float start, float none, auto pick) {
    const int n = of_rows ? rows : cols, m = of_rows ? cols : rows;
    const float step = of_rows ? yres : xres;
    const float first = of_rows ? (from_start ? top : bottom) : (from_start ? left : right);
    for (int k = 0; k < n; ++k) {
      const float fixed = first + (from_start ? 1.0f : -1.0f) * static_cast<float>(k) * step;
      float best = start;
      bool any = false;
      for (int j = 0; j < m; ++j) {
        const float moving = of_rows ? left + static_cast<float>(j) * xres : top + static_cast<float>(j) * yres;
        float lat = 0, lon = 0, z = 0;
        if (nvxsae_(of_rows ? fixed : moving, of_rows ? moving : fixed, 0.0f, lat, lon, z) != 0) continue;
        best = pick(best, lat, -lon);
        any = true;
      }
      if (any) return best;
    }
    return none;
  };
  std::array<float, 4> b{
      side(true, false, 90.0f, -89.0f, [](float v, float lat, float) { return std::min(v, lat); }),
      side(false, true, 180.0f, -180.0f, [](float v, float, float lon) { return std::min(v, lon); }),
      side(true, true, -90.0f, 89.0f, [](float v, float lat, float) { return std::max(v, lat); }),
      side(false, false, -180.0f, 180.0f, [](float v, float, float lon) { return std::max(v, lon); })};
  if (b[1] >= b[3]) {
    b[1] = -180.0f;
    b[3] = 180.0f;
  }
  return b;
}

// Full discs and sectors of the geostationary navigations at resolutions
// their files come in, sectors over the limb among them, and the radar
// and Mollweide images: the set-up's bounds are those of the walk over
// every line, to the bit. Most of the discs are too wide for the set-up
// to walk their space line by line.
TEST_F(SatelliteMap, EdgeScanKeepsTheBoundsOfRealImages) {
  struct Case {
    const char* name;
    test::NavBlock nav;
    std::vector<int> area;  // first line and element, resolutions
    int nx, ny;
  };
  const std::vector<Case> cases = {
      {"GOES disc 8x4", test::goes_block(), test::area_directory(1, 1, 8, 4), 3750, 1821},
      {"GOES America", test::goes_block(), test::area_directory(1000, 3000, 2, 2), 4000, 2000},
      {"GOES over the north limb", test::goes_block(), test::area_directory(300, 5000, 1, 1), 5000, 2000},
      {"GOES over the east limb", test::goes_block(), test::area_directory(5000, 13000, 2, 2), 1000, 1500},
      {"GVAR disc 8x8", test::gvar_block(), test::area_directory(1, 1, 8, 8), 3835, 1973},
      {"GVAR sounder disc", test::gvar_block(2), test::area_directory(2300, 5650, 10, 10), 1940, 1120},
      {"GVAR America", test::gvar_block(), test::area_directory(2800, 14000, 1, 1), 5000, 2500},
      {"GVAR over the north limb", test::gvar_block(), test::area_directory(2000, 8000, 2, 2), 7000, 2000},
      {"Meteosat disc 2x2", test::msat_block(1, 1, 1250, 0), test::area_directory(1, 1, 2, 2), 2500, 2500},
      {"Meteosat Europe", test::msat_block(1, 1, 1250, 0), test::area_directory(1, 1500, 1, 1), 2000, 1500},
      {"MSG disc", test::msg_block(), test::area_directory(3, 3, 3, 3), 3712, 3712},
      {"MSG Europe", test::msg_block(), test::area_directory(3, 3000, 3, 3), 1500, 600},
      {"GMS disc", test::stationary_gms().nav_block(), test::area_directory(1, 1, 10, 10), 1000, 1000},
      {"GMS over the north limb", test::stationary_gms().nav_block(), test::area_directory(500, 2000, 2, 2), 3000,
       1000},
      {"radar", test::radar_block(250, 250, 40, 100, 2000), test::area_directory(1, 1, 1, 1), 500, 500},
      {"Mollweide world", test::moll_block(500, 1000, 450, 0), test::area_directory(1, 1, 1, 1), 2000, 1000},
      {"Mollweide date line", test::moll_block(500, 1000, 450, 180), test::area_directory(1, 1, 1, 1), 2000,
       1000},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(setup(c.nav, c.area, 1, 1, c.nx, c.ny), 0) << c.name;
    const std::array<float, 4> got = bounds();
    EXPECT_EQ(got, walked_bounds(c.area, c.nx, c.ny)) << c.name;
  }
}

// Headers claiming images of 2^31 - 1 pixels, in which few points or none
// navigate, are set up at once (a walk over their lines took minutes): a
// GOES line of space, a GOES line through the disc, and 20,000 x 20,000
// Meteosat pixels whose first 5000 lines and elements hold the disc.
TEST_F(SatelliteMap, HeadersClaimingHugeImages) {
  ASSERT_EQ(setup(test::goes_block(), test::area_directory(1, 1, 1, 1), 1, 1, 2147483647, 1), 0);
  EXPECT_EQ(bounds(), (std::array<float, 4>{-89, -180, 89, 180}));
  ASSERT_EQ(setup(test::goes_block(), test::area_directory(7211, 1, 1, 1), 1, 1, 2147483647, 1), 0);
  EXPECT_NEAR(mxydef.blatn, 0.0f, 2.0f);
  EXPECT_NEAR(mxydef.blats, 0.0f, 2.0f);
  EXPECT_NEAR(mxydef.blonw, -75.0f - 81.3f, 1.0f);
  ASSERT_EQ(setup(test::msat_block(1, 1, 1250, 0), test::area_directory(1, 1, 1, 1), 1, 1, 20000, 20000), 0);
  for (float b : bounds()) EXPECT_NEAR(std::fabs(b), 81.3f, 0.5f);
}

// A satellite map in one window and a CED map in another come back with
// their window, the satellite one through its saved directory and block.
class SatelliteWindows : public test::PlotDriverTest {
 protected:
  static int select(const char* window) {
    int iret = 99, unit = 1;
    gsdeva("XW", unit, field(window, 72), 2, 0.5f, 0.5f, iret);
    return iret;
  }
  test::HRecorder rec;
};

TEST_F(SatelliteWindows, EachWindowKeepsItsMap) {
  BROMA_REQUIRE_XVFB(test::shared_xvfb(24));
  ginit();
  int ir = 0;
  ASSERT_EQ(select("image"), 0);
  gsmode(1, ir);
  gsatmg("disc.area", test::area_directory(3, 3, 3, 3), test::msg_block(), 1, 1, 3712, 3712, ir);
  ASSERT_EQ(ir, 0);
  const float north = mxydef.blatn;
  ASSERT_EQ(select("ced"), 0);
  gsmode(1, ir);
  gsmprj("CED", 0, 0, 0, -60, -120, 60, 120, ir);
  ASSERT_EQ(ir, 0);

  ASSERT_EQ(select("image"), 0);
  EXPECT_EQ(mxydef.mtype, 3);
  EXPECT_EQ(mxydef.mclass, 6);
  EXPECT_EQ(mxydef.blatn, north);
  EXPECT_EQ(satdef.nvtypa, "MCMSG   ");
  std::array<float, 1> lat{0.0f}, lon{0.0f};
  gtrans("M", "L", 1, lat, lon, lat, lon, ir);
  EXPECT_FLOAT_EQ(lat[0], 5571.0f);
  EXPECT_FLOAT_EQ(lon[0], 5571.0f);

  ASSERT_EQ(select("ced"), 0);
  EXPECT_EQ(fsig(mxydef.prjnam), "CED");
  EXPECT_EQ(mxydef.clatn, 60.0f);
  // Again: the restore found its saved block whole.
  ASSERT_EQ(select("image"), 0);
  EXPECT_EQ(fsig(mxydef.prjnam), "SAT");
  EXPECT_EQ(mxydef.blatn, north);
  EXPECT_EQ(current_window_state()->nnav[0], test::nav_word("MSG "));
}

}  // namespace
}  // namespace broma
