/*
 * Checks the radar module, which lays a flat grid of square or oblong pixels around a site given
 * by line, element, latitude and longitude. Initialising a block stores the site and the pixel
 * scales in the shared record radrom, and both directions work from it. The tests cover the pixel
 * sizes, a turned grid, the cartesian form and refused blocks. As with Meteosat, the output form
 * outlives a new block.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "nav_fixture.h"
#include "plot/transform/mcidas/nvx.h"
#include "plot/transform/mcidas/nvxradr.h"

namespace broma {
namespace {

using test::NavTest;

class Radar : public NavTest {};

// One kilometre along a meridian in degrees: 6371.23 x 0.01745329 is about 111.2 km per degree, so
// the value is about 0.008993.
constexpr double kDegreePerKm = 1.0 / (6371.23 * 0.01745329);

TEST_F(Radar, SiteAndPixelSizes) {
  ASSERT_EQ(start(test::radar_block(200, 300, 35.5, 97.25, 1000)), 0);
  float lat = 0, lon = 0, z = 0, line = 0, elem = 0, d = 0;
  ASSERT_EQ(rdrsae_(200, 300, 0, lat, lon, z), 0);
  EXPECT_EQ(lat, 35.5f);
  EXPECT_EQ(lon, 97.25f);
  ASSERT_EQ(rdreas_(35.5f, 97.25f, 0, line, elem, d), 0);
  EXPECT_EQ(line, 200.0f);
  EXPECT_EQ(elem, 300.0f);
  ASSERT_EQ(rdrsae_(199, 300, 0, lat, lon, z), 0);  // one line north
  EXPECT_NEAR(lat - 35.5, kDegreePerKm, 4e-6);  // a float step at 35.5
  EXPECT_NEAR(lat - 35.5, 0.008993, 4e-6);
  EXPECT_EQ(lon, 97.25f);
  // Element sizes: 0 and the missing-value word mean the line's.
  for (int w8 : {0, static_cast<int>(0x80808080u)}) {
    // The missing-value word does not fit a signed int, hence the unsigned literal and the cast.
    ASSERT_EQ(start(test::radar_block(200, 300, 35.5, 97.25, 1000, 0, w8)), 0);
    EXPECT_EQ(radrom.xblon, radrom.xblat) << w8;
  }
  ASSERT_EQ(start(test::radar_block(200, 300, 35.5, 97.25, 1000, 0, 2000)), 0);
  // The scales are reciprocal to the pixel sizes: elements of 2000 m against lines of 1000 m give
  // half the scale.
  EXPECT_FLOAT_EQ(radrom.xblon, radrom.xblat / 2);
  std::vector<float> out(2);
  EXPECT_EQ(rdropt_(test::nav_word("SPOS"), {}, out), 0);
  EXPECT_EQ(out, (std::vector<float>{35.5f, 97.25f}));
  EXPECT_EQ(rdropt_(test::nav_word("HGT "), {}, out), NVX_UNKNOWN_OPTION);
}

TEST_F(Radar, RotatedGrid) {
  // The rotation is in thousandths of a degree, so 90000 is a quarter turn and not a packed
  // dddmmss angle.
  ASSERT_EQ(start(test::radar_block(200, 300, 35.5, 97.25, 1000, 90000)), 0);
  float lat = 0, lon = 0, z = 0;
  ASSERT_EQ(rdrsae_(199, 300, 0, lat, lon, z), 0);
  // A line becomes an element: the longitude moves, the latitude stays.
  EXPECT_NEAR(lat, 35.5f, 1e-5);
  // A degree of longitude shrinks with the cosine of the latitude, so the difference is multiplied
  // by it before being compared with one kilometre.
  EXPECT_NEAR(std::fabs(lon - 97.25) * std::cos(35.5 * 0.01745329), kDegreePerKm, 1e-6);
  for (auto [line, elem] : std::vector<std::pair<float, float>>{{199, 300}, {150, 420}, {260, 250}}) {
    float l2 = 0, e2 = 0, d = 0;
    ASSERT_EQ(rdrsae_(line, elem, 0, lat, lon, z), 0);
    ASSERT_EQ(rdreas_(lat, lon, 0, l2, e2, d), 0);
    EXPECT_NEAR(l2, line, 1e-3);
    EXPECT_NEAR(e2, elem, 1e-3);
  }
}

TEST_F(Radar, CartesianForm) {
  ASSERT_EQ(start(test::radar_block(200, 300, 35.5, 97.25, 1000)), 0);
  EXPECT_EQ(form("XY  "), 0);
  float x = 0, y = 0, z = 0, line = 0, elem = 0, d = 0, ex = 0, ey = 0, ez = 0;
  ASSERT_EQ(rdrsae_(200, 300, 0, x, y, z), 0);
  nllxyz(35.5f, 97.25f, ex, ey, ez);
  // Exact equality holds because the site is the grid's origin: no rounding enters before the same
  // conversion is applied.
  EXPECT_EQ(x, ex);
  EXPECT_EQ(y, ey);
  EXPECT_EQ(z, ez);
  ASSERT_EQ(rdrsae_(180, 330, 0, x, y, z), 0);
  ASSERT_EQ(rdreas_(x, y, z, line, elem, d), 0);
  EXPECT_NEAR(line, 180, 0.05);
  EXPECT_NEAR(elem, 330, 0.05);
  ASSERT_EQ(start(test::radar_block(200, 300, 35.5, 97.25, 1000)), 0);
  // The form is still cartesian after the restart, unlike in the Mollweide and MSG modules, so a
  // caller wanting latitudes must ask for them.
  EXPECT_EQ(radrom.itype, 2);
}

// Pixel sizes divide: a block without usable ones is refused.
TEST_F(Radar, RefusedBlocks) {
  ASSERT_EQ(start(test::radar_block(200, 300, 35.5, 97.25, 1000)), 0);
  struct Row {
    int line_m, elem_m;
  };
  // An element size of 0 falls back to the line's, so {0, 0} fails on the line size. A negative
  // element size has no such fallback.
  for (const Row& r : std::vector<Row>{{0, 0}, {-1000, 0}, {1000, -1}, {1000, -2000}}) {
    EXPECT_EQ(rdrini_(1, test::radar_block(1, 1, 10, 10, r.line_m, 0, r.elem_m)), NVX_NOT_NAVIGATED)
        << r.line_m << " " << r.elem_m;
    EXPECT_EQ(radrom.xrow, 200.0f);
  }
  test::NavBlock other = test::radar_block(1, 1, 10, 10, 1000);
  other[0] = test::nav_word("RADX");
  EXPECT_EQ(rdrini_(1, other), NVX_NOT_NAVIGATED);
  EXPECT_EQ(radrom.xrow, 200.0f);
}

}  // namespace
}  // namespace broma
