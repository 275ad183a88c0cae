/*
 * Checks that im_ar2gm turns the header of an image file into image records and a map. The tests
 * build a header with AreaWriter, save it in machine or swapped byte order and read it back
 * through Area::read. The directory is described first and the sizes and navigation are judged
 * after it, so a refused header still leaves imgdef filled. The records compared are global and
 * hold the last file read. For the plain projections the expected corners come from the formulas
 * below, worked out apart from the reader.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/field.h"
#include "gridlib/gr/gr_nav.h"
#include "im_fixture.h"
#include "plot/access/records.h"
#include "plot/map/map.h"
#include "plot/satellite/satellite.h"
#include "support/gms_block.h"

namespace broma {
namespace {

constexpr double kD2r = test::kTestD2r;
constexpr double kR2d = test::kTestR2d;
constexpr double kHalfPi = 1.5707963267948966;


// Degrees, north and east positive.
struct LatLon {
  double lat, lon;
};

// The corners the blocks stand for, worked out here in double precision.
// Image pixel (i, j) counts from (1, 1) at the lower left; the reference
// point (rxp, ryp) in the same counting.
LatLon polar(double i, double j, double rxp, double ryp, double dx, double dy, double stdlat,
             double clon, double re) {
  // Distances from the pole, to the right and upwards. Dividing by 1 + sin(stdlat) takes out the
  // scale of a plane true at stdlat, so rm / re is the tangent of half the colatitude. At the pole
  // rm is 0 and the latitude 90.
  const double dxp = (i - rxp) * dx, dyp = (j - ryp) * dy;
  const double rm = std::hypot(dxp, dyp) / (1 + std::sin(std::fabs(stdlat) * kD2r));
  const double lat = 90 - 2 * std::atan(rm / re) * kR2d;
  // The pole has no direction, so clon is taken there. A pixel straight below the pole also has
  // longitude clon; one level with it on the right is 90 degrees further east, so -105 becomes
  // -15.
  const double lon = dxp == 0 && dyp == 0 ? clon : test::wrap_lon(clon + std::atan2(dxp, -dyp) * kR2d);
  return {lat, lon};
}

LatLon conic(double i, double j, double rxp, double ryp, double d, double s1, double s2,
             double clon, double re) {
  const double p1 = (90 - std::fabs(s1)) * kD2r, p2 = (90 - std::fabs(s2)) * kD2r;
  // The cone constant. With a single standard parallel the quotient of logarithms would be 0 / 0,
  // so the tangent cone's cosine is used: cos(65) = 0.4226 for a parallel of 25 degrees.
  const double c = s1 == s2 ? std::cos(p1)
                            : std::log(std::sin(p2) / std::sin(p1)) /
                                  std::log(std::tan(p2 / 2) / std::tan(p1 / 2));
  // Scales distances so that rm * alpha is 1 on the first parallel; the power below is then 1 and
  // the latitude comes out as s1.
  const double alpha = c / (std::sin(p1) * re);
  const double rm = std::hypot(i - rxp, j - ryp) * d;
  const double sign = s1 < 0 ? -1 : 1;
  const double lat = (90 - 2 * std::atan(std::tan(p1 / 2) * std::pow(rm * alpha, 1 / c)) * kR2d) * sign;
  return {lat, test::wrap_lon(clon + std::atan2(i - rxp, -(j - ryp)) * kR2d / c)};
}

LatLon mercator(double i, double j, double rxp, double ryp, double d, double stdlat, double clon,
                double re) {
  // k is the earth's radius along the parallel where the spacing is true. The row ryp is the
  // equator: the exponent is 0, the arc tangent 45 degrees and the latitude 2 * 45 - 90 = 0.
  const double k = re * std::cos(stdlat * kD2r);
  return {(2 * std::atan(std::exp(d * (j - ryp) / k)) - kHalfPi) * kR2d,
          test::wrap_lon(d * (i - rxp) / k * kR2d + clon)};
}

struct MapCase {
  const char* what;
  std::function<void(test::AreaWriter&)> block;
  const char* proj;
  LatLon ll, ur;
  std::array<double, 3> angles;
  float rmxysc;
};

class Area : public test::ImTest {
 protected:
  // nav is filled with -1 and the status with 99 before the call, so values from an earlier read
  // in the same test cannot pass for new ones.
  int read(const test::AreaWriter& a, bool other_order = false) {
    a.save(td.file("area"), other_order);
    int iret = 99;
    nav.fill(-1);
    im_ar2gm(td.file("area"), nav, iret);
    return iret;
  }
  std::array<float, kGridNavWords> nav{};
};

// A 10 x 20 image, lines of resolution 2 and elements of 1 in the first
// cases, upper-left at image line 1, element 1.
TEST_F(Area, MapCornersAndTheirNavigation) {
  const std::vector<MapCase> cases = {
      {"PS north, west-positive longitudes",
       [](test::AreaWriter& a) { test::ps_nav(a, -300, 10, 600000, 4000, 1050000, 6371200, 1); },
       "STR", polar(1, 1, 10, 10 + 301 / 2.0, 4000, 8000, 60, -105, 6371200),
       polar(20, 10, 10, 10 + 301 / 2.0, 4000, 8000, 60, -105, 6371200), {90, -105, 0}, 0.5f},
      {"PS with the pole at the lower-left pixel",
       [](test::AreaWriter& a) { test::ps_nav(a, 19, 1, 600000, 4000, -1050000, 6371200, -1); },
       "STR", {90, -105}, polar(20, 10, 1, 1, 4000, 8000, 60, -105, 6371200), {90, -105, 0}, 0.5f},
      {"PS with the pole beside the lower-left pixel",
       [](test::AreaWriter& a) { test::ps_nav(a, 19, -9, 600000, 4000, 1050000, 6371200, 1); },
       "STR", {polar(1, 1, -9, 1, 4000, 8000, 60, -105, 6371200).lat, -15},
       polar(20, 10, -9, 1, 4000, 8000, 60, -105, 6371200), {90, -105, 0}, 0.5f},
      {"MERC",
       [](test::AreaWriter& a) { test::merc_nav(a, 201, 10, 200000, 10000, 1000000, 6371200, 1); },
       "MER", mercator(1, 1, 10, 10 - 100, 10000, 20, -100, 6371200),
       mercator(20, 10, 10, 10 - 100, 10000, 20, -100, 6371200), {0, -100, 0}, 1},
      {"LAMB secant, earth radius replaced",
       [](test::AreaWriter& a) { test::lamb_nav(a, -501, 10, 300000, 600000, 5000, 950000, 6000000, 1); },
       "LCC", conic(1, 1, 10, 10 + 251, 5000, 30, 60, -95, 6371200),
       conic(20, 10, 10, 10 + 251, 5000, 30, 60, -95, 6371200), {30, -95, 60}, 1},
      {"LAMB tangent",
       [](test::AreaWriter& a) { test::lamb_nav(a, -501, 10, 400000, 400000, 5000, -950000, 6371000, -1); },
       "LCC", conic(1, 1, 10, 10 + 251, 5000, 40, 40, -95, 6371000),
       conic(20, 10, 10, 10 + 251, 5000, 40, 40, -95, 6371000), {40, -95, 40}, 1},
      {"TANC",
       [](test::AreaWriter& a) { test::tanc_nav(a, -3005000, 102500, 40000, 250000, 950000, 1); },
       "LCC", conic(1, 1, 10.25, 10 + 301.5 / 2, 4000, 25, 25, -95, 6371200),
       conic(20, 10, 10.25, 10 + 301.5 / 2, 4000, 25, 25, -95, 6371200), {25, -95, 25}, 1},
      {"RECT",
       [](test::AreaWriter& a) { test::rect_nav(a, 1, 500000, 1, 1200000, 5000, 25, 1, 0, 2); },
       "MCD", {50 - (10 * 2 - 1) * 0.5, -120}, {50, -120 + 19 * 0.25}, {0.5, -120 + 9 * 0.25, 0}, 1},
  };
  for (const bool other : {false, true}) {
    for (const MapCase& c : cases) {
      test::AreaWriter a(10, 20);
      a.d(12) = 2;  // every second line of the satellite's
      c.block(a);
      ASSERT_EQ(read(a, other), 0) << c.what;
      const std::string at = std::string(c.what) + (other ? " (other order)" : "");
      std::string name(4, ' ');
      float a1 = 0, a2 = 0, a3 = 0, lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
      int ier = 0;
      gqmprj(name, a1, a2, a3, lat1, lon1, lat2, lon2, ier);
      ASSERT_EQ(ier, 0) << at;
      EXPECT_EQ(fsig(name), c.proj) << at;
      // The tolerances leave room for the package's float values against the double precision of
      // the formulas.
      EXPECT_NEAR(lat1, c.ll.lat, 1e-3) << at;
      EXPECT_NEAR(lon1, c.ll.lon, 1e-3) << at;
      EXPECT_NEAR(lat2, c.ur.lat, 1e-3) << at;
      EXPECT_NEAR(lon2, c.ur.lon, 1e-3) << at;
      EXPECT_NEAR(a1, c.angles[0], 1e-4) << at;
      EXPECT_NEAR(a2, c.angles[1], 1e-3) << at;
      EXPECT_NEAR(a3, c.angles[2], 1e-4) << at;
      EXPECT_EQ(imgdef.rmxysc, c.rmxysc) << at;
      // The image's navigation block holds the same map.
      EXPECT_EQ(nav[0], 2.0f) << at;
      EXPECT_EQ((std::array<float, 2>{nav[4], nav[5]}), (std::array<float, 2>{20, 10})) << at;
      // Exact equality, since the block must hold the same floats that gqmprj returns: the corners
      // first, then the angles.
      EXPECT_EQ((std::array<float, 7>{nav[6], nav[7], nav[8], nav[9], nav[10], nav[11], nav[12]}),
                (std::array<float, 7>{lat1, lon1, lat2, lon2, a1, a2, a3}))
          << at;
      EXPECT_EQ(imgdef.imbswp, other ? 1 : 0) << at;
    }
  }
}

TEST_F(Area, TheDirectoryInEitherByteOrder) {
  for (const bool other : {false, true}) {
    test::AreaWriter a(10, 20, 7);
    test::ps_nav(a, -300, 10, 600000, 4000, 1050000, 6371200, 1);
    // Years since 1900 and day of the year: 105123 is day 123 of 2005. April ends on day 120, so
    // this is 3 May, 20050503.
    a.d(4) = 105123;
    a.d(5) = 235959;
    a.d(11) = 2;
    a.d(14) = 3;
    a.d(15) = 40;
    a.d(19) = 7;
    a.d(22) = 19;
    a.d(34) = 4000;
    a.d(36) = 1;
    // Together with 4 bytes of validity code the sections fill the prefix: 8 + 16 + 12 + 4 = 40.
    a.d(49) = 8, a.d(50) = 16, a.d(51) = 12;
    a.dir_text(52, "GVAR");
    a.dir_text(53, "BRIT");
    a.cal[1] = 0x01020304;  // no calibration block: left as stored
    ASSERT_EQ(read(a, other), 0);
    const ImgDef& d = imgdef;
    EXPECT_EQ(d.imbswp, other ? 1 : 0);
    EXPECT_EQ(d.imsorc, 7);
    EXPECT_EQ(d.imradf, 1);
    EXPECT_EQ(d.imtype, 19);
    EXPECT_EQ(d.imdate, 20050503);
    EXPECT_EQ(d.imtime, 235959);
    EXPECT_EQ((std::array<int, 4>{d.imnlin, d.imnpix, d.imdpth, d.imnchl}), (std::array<int, 4>{10, 20, 2, 3}));
    EXPECT_EQ(d.imprsz, 40);
    EXPECT_EQ((std::array<int, 4>{d.imdcsz, d.imclsz, d.imlvsz, d.imvald}), (std::array<int, 4>{8, 16, 12, 1}));
    EXPECT_EQ(d.imdoff, 4000);
    // Each line has 20 elements of 2 bytes in 3 bands and a prefix of 40, which is 160 bytes, so
    // ten lines make 1600.
    EXPECT_EQ(d.imldat, 10 * (20 * 2 * 3 + 40));
    EXPECT_EQ((std::array<int, 4>{d.imleft, d.imtop, d.imrght, d.imbot}), (std::array<int, 4>{1, 1, 20, 10}));
    EXPECT_EQ(d.cmstyp, "GVAR");
    EXPECT_EQ(d.cmcalb, "BRIT");
    EXPECT_EQ(areafl.iacal[1], 0x01020304);
    EXPECT_EQ(areafl.iadir[33], 4000);

    // With a calibration block its words are read in machine order too.
    a.d(63) = 2816;
    ASSERT_EQ(read(a, other), 0);
    EXPECT_EQ(areafl.iacal[1], 0x01020304);
    EXPECT_EQ(imgdef.imtype, 19);
  }
  // Sources other than 7 take the band map.
  test::AreaWriter a(10, 20, 70);
  test::ps_nav(a, -300, 10, 600000, 4000, 1050000, 6371200, 1);
  // For source 7 the type came from word 22, the 19 above; here it is the 8 of word 19.
  a.d(19) = 8;
  a.d(22) = 19;
  ASSERT_EQ(read(a), 0);
  EXPECT_EQ(imgdef.imradf, 0);
  EXPECT_EQ(imgdef.imtype, 8);
}

struct SizeCase {
  const char* what;
  int word, value;
};

TEST_F(Area, SizesThatLieAreRefused) {
  // Each row spoils one word of a header that is otherwise in order. The prefix of 20 has room for
  // three sections of 4, and a section of 24 runs past it. The last row has positive sizes, but 10
  // * 300000000 elements of one byte are already 3000000000 bytes, above the signed 32-bit limit
  // of 2147483647.
  const std::vector<SizeCase> cases = {
      {"no lines", 9, 0},          {"no elements", 10, -5},       {"no bands", 14, 0},
      {"line resolution 0", 12, 0}, {"element resolution 0", 13, 0}, {"depth 3", 11, 3},
      {"depth 8", 11, 8},           {"data offset 0", 34, 0},       {"negative prefix", 15, -4},
      {"documentation past the prefix", 49, 24}, {"calibration past the prefix", 50, 24},
      {"band list past the prefix", 51, 24},     {"negative section", 50, -8},
      {"data beyond 32 bits", 10, 300000000},
  };
  for (const SizeCase& c : cases) {
    test::AreaWriter a(10, 20);
    test::ps_nav(a, -300, 10, 600000, 4000, 1050000, 6371200, 1);
    a.d(15) = 20;
    a.d(49) = 4, a.d(50) = 4, a.d(51) = 4;
    a.d(c.word) = c.value;
    // The pixel data is dropped, as the refusal has to come from the header alone.
    a.data.clear();
    EXPECT_EQ(read(a), IM_BAD_HEADER) << c.what;
    EXPECT_EQ(imgdef.imnlin, a.d(9)) << c.what;  // the directory is described first
  }
  // The validity code counts into the prefix.
  test::AreaWriter a(10, 20);
  test::ps_nav(a, -300, 10, 600000, 4000, 1050000, 6371200, 1);
  a.d(15) = 16;
  a.d(49) = 4, a.d(50) = 4, a.d(51) = 4;
  // The three sections take 12 of the 16 bytes. The validity code adds 4 and just fits; with a
  // prefix of 15 it does not.
  EXPECT_EQ(read(a), 0);
  a.d(36) = 1;
  EXPECT_EQ(read(a), 0);
  a.d(15) = 15;
  EXPECT_EQ(read(a), IM_BAD_HEADER);
}

TEST_F(Area, UnknownOrRefusedNavigation) {
  test::AreaWriter a(10, 20);
  test::set_nav(a, test::nav_block("XXXX"));
  a.d(3) = 74;
  EXPECT_EQ(read(a), IM_BAD_PROJECTION);
  EXPECT_EQ(imgdef.imsorc, 74);
  EXPECT_EQ(imgdef.imrght, 20);

  // Satellite types go to the satellite set-up; its refusal is the reader's.
  test::set_nav(a, test::radar_block(5, 10, 35.5, 97.5, 1000));
  EXPECT_EQ(read(a), 0);
  int ier = 0;
  // The same file was accepted in map mode, so the refusal comes from the satellite set-up and not
  // from the header. Mode 1 is set again for the reads that follow.
  gsmode(2, ier);
  EXPECT_EQ(read(a), IM_BAD_PROJECTION);
  gsmode(1, ier);

  // Corners that do not work out are no map.
  test::merc_nav(a, 201, 10, 200000, 10000, 1000000, 0, 1);
  // The earth radius is 0 here, which makes k in the mercator formula 0, and the coordinates are
  // divided by it.
  EXPECT_EQ(read(a), IM_BAD_PROJECTION);

  // A file shorter than its header.
  std::ofstream(td.file("short"), std::ios::binary) << std::string(3000, '\0');
  int iret = 0;
  im_ar2gm(td.file("short"), nav, iret);
  // A header cut off after 3000 bytes gives the same status as a file that does not exist.
  EXPECT_EQ(iret, IM_READ_FAILED);
  im_ar2gm(td.file("none"), nav, iret);
  EXPECT_EQ(iret, IM_READ_FAILED);
}

TEST_F(Area, SatelliteTypesHandTheirBlocksOn) {
  for (const char* type : {"GOES", "GVAR", "RADR", "MSAT", "MSG ", "GMSX", "MOLL"}) {
    for (const bool other : {false, true}) {
      test::AreaWriter a(10, 20);
      test::set_nav(a, test::nav_block(type));
      a.n(2) = 0x01020304;
      a.n(640) = 77;
      // Whether the module takes the bare block is its own affair.
      const int st = read(a, other);
      EXPECT_TRUE(st == 0 || st == IM_BAD_PROJECTION) << type << " " << st;
      // The set-up was given the image and its block in machine order.
      EXPECT_EQ(satdef.nvtypa, "MC" + std::string(type) + std::string(6 - std::strlen(type), ' ')) << type;
      EXPECT_EQ(fsig(satdef.kmgnam), td.file("area")) << type;
      const auto& nav = areafl.ianav;
      // The type is text and compared as bytes: it must read the same in both orders, while the
      // numbers after it are swapped.
      EXPECT_EQ(std::memcmp(&nav[0], type, 4), 0) << type;
      if (std::string_view(type) != "GMSX" || !other) {
        EXPECT_EQ(nav[1], 0x01020304) << type;
        EXPECT_EQ(nav[639], 77) << type;
      }
      EXPECT_EQ(areafl.iadir[9], 20) << type;
    }
  }
}

TEST_F(Area, AGmsxBlockStaysAsStoredInEitherOrder) {
  std::vector<unsigned char> oa(2536);
  // The pattern steps by 7, so neighbouring bytes differ and a swapped word would not compare
  // equal.
  for (std::size_t i = 0; i < oa.size(); ++i) oa[i] = static_cast<unsigned char>(i * 7 + 3);
  test::GmsOaWriter w;
  for (std::size_t i = 0; i < oa.size(); ++i) w.put_raw(i + 1, {oa[i]});
  std::vector<std::array<int, 640>> seen;
  for (const bool other : {false, true}) {
    test::AreaWriter a(10, 20);
    test::set_nav(a, w.nav_block());
    // The status is ignored, since these bytes describe no real orbit; what counts is the block
    // left in ianav.
    read(a, other);
    EXPECT_EQ(imgdef.imbswp, other ? 1 : 0);
    seen.push_back(areafl.ianav);
  }
  EXPECT_EQ(seen[0], seen[1]);
  // The OA bytes in order, word 128 passed over.
  EXPECT_EQ(std::memcmp(&seen[0][1], oa.data(), 4 * 126), 0);
  // Index 0 holds the type and indexes 1 to 126 the first 126 words of bytes. Index 127, the 128th
  // word, is skipped, so byte 4 * 126 = 504 continues at index 128.
  EXPECT_EQ(std::memcmp(&seen[0][128], oa.data() + 4 * 126, 4), 0);
}

// Pixel (line, element) of the image through the navigation of the map set
// up; false when the satellite module is not there to set one up.
bool navigated() { return mxydef.mset && mxydef.mtype == 3; }

TEST_F(Area, AGvarFileSetsItsSatelliteMap) {
  // Lines and elements on the earth's disc, north-west of its centre.
  test::AreaWriter g(10, 20);
  // The image has to lie on the disc, because a corner that looks past the earth has no latitude
  // or longitude.
  g.d(6) = 6000, g.d(7) = 14000;
  test::gvar_nav(g, -75);
  ASSERT_EQ(read(g), 0);
  ASSERT_TRUE(navigated());
  EXPECT_EQ(fsig(mxydef.prjnam), "SAT");
  EXPECT_EQ(fsig(satdef.nvtypa), "MCGVAR");
}

TEST_F(Area, ARadarFileSetsItsSatelliteMap) {
  test::AreaWriter r(200, 200, 7);
  test::set_nav(r, test::radar_block(100, 100, 35.5, 97.5, 1000));
  ASSERT_EQ(read(r), 0);
  ASSERT_TRUE(navigated());
  EXPECT_EQ(fsig(mxydef.prjnam), "SAT");
  EXPECT_EQ(fsig(satdef.nvtypa), "MCRADR");
  // The top row lies 99 lines of 1 km north of the site.
  EXPECT_NEAR(mxydef.blatn, 35.5 + 99 * 0.008993, 0.002);
}

TEST_F(Area, AGmsxFileNavigatesAlikeInEitherOrder) {
  // A satellite at rest above 140 E; the image around the disk's centre.
  test::AreaWriter a(10, 20);
  a.d(6) = 4990, a.d(7) = 4980;
  test::set_nav(a, test::stationary_gms().nav_block());
  std::vector<std::array<float, 4>> bounds;
  for (const bool other : {false, true}) {
    ASSERT_EQ(read(a, other), 0) << other;
    ASSERT_TRUE(navigated());
    bounds.push_back({mxydef.blats, mxydef.blonw, mxydef.blatn, mxydef.blone});
  }
  // The bounds must agree bit for bit, as both reads work on the same numbers once the directory
  // is in machine order. They are stored south, west, north, east, so index 1 is a longitude and
  // index 0 a latitude.
  EXPECT_EQ(std::memcmp(bounds[0].data(), bounds[1].data(), sizeof bounds[0]), 0);
  EXPECT_NEAR(bounds[0][1], 140, 1);  // near the sub-satellite point
  EXPECT_NEAR(bounds[0][0], 0, 1);
}

}  // namespace
}  // namespace broma
