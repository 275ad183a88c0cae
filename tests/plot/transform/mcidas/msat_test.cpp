/*
 * Checks the Meteosat module in both directions, from image to earth and back, for a satellite
 * above a chosen longitude. A block holds three line and element offsets and that longitude;
 * initialising it fills the shared records polyxx and metxxx, which later calls read. Height and
 * output form are set through separate option calls and live on differently: a new block resets
 * the height but keeps the form.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "nav_fixture.h"
#include "plot/transform/mcidas/nvx.h"
#include "plot/transform/mcidas/nvxmsat.h"

namespace broma {
namespace {

using test::NavTest;

class Meteosat : public NavTest {
 protected:
  // The sub-satellite line of offsets (1, 1, ioff3).
  static float centre_line(int ioff3) { return 2.0f * static_cast<float>(ioff3); }
};

TEST_F(Meteosat, SubSatellitePointAndLimb) {
  ASSERT_EQ(start(test::msat_block(1, 1, 1250, 10.5)), 0);
  float lat = 0, lon = 0, z = 0;
  ASSERT_EQ(msatsae_(centre_line(1250), 2501, 0, lat, lon, z), 0);
  EXPECT_NEAR(lat, 0.0f, 1e-4);
  EXPECT_NEAR(lon, 10.5f, 1e-4);
  // The limb lies 8.7005 degrees from the centre.
  struct Row {
    float elem;
    int status;
  };
  // The limb is symmetric about element 2501: 85 and 4917 are both 2416 elements away and still on
  // the earth, while 84 and 4918 are 2417 away and miss it.
  for (const Row& r : std::vector<Row>{{84, NVX_NOT_NAVIGATED}, {85, 0}, {4917, 0}, {4918, NVX_NOT_NAVIGATED}}) {
    lat = lon = 77;
    EXPECT_EQ(msatsae_(centre_line(1250), r.elem, 0, lat, lon, z), r.status) << r.elem;
    if (r.status != 0) {
      EXPECT_EQ(lat, 77.0f);  // untouched
    }
  }
  float line = 5, elem = 5, d = 0;
  // Longitude 100.5 is 90 degrees from the sub-satellite point. A satellite at a finite height
  // sees less than a quarter circle, so the point is hidden.
  EXPECT_EQ(msateas_(0, 100.5f, 0, line, elem, d), NVX_NOT_NAVIGATED);  // behind the earth
  EXPECT_EQ(line, 5.0f);
}

// The two directions are inverse whatever the offsets.
TEST_F(Meteosat, ImageToEarthToImage) {
  for (int ioff3 : {1250, 1200}) {
    ASSERT_EQ(start(test::msat_block(3, 7, ioff3, -20)), 0);
    int tried = 0;
    for (float line = 1; line <= 5000; line += 97) {
      for (float e = 1; e <= 5000; e += 97) {
        float lat = 0, lon = 0, z = 0, l2 = 0, e2 = 0, d = 0;
        // Close to the limb a small step in the image is a large step on the earth, so the round
        // trip is held to 0.1 pixel only within 75 degrees of the centre.
        if (msatsae_(line, e, 0, lat, lon, z) != 0 || test::arc(lat, lon, 0, -20) > 75) continue;
        ASSERT_EQ(msateas_(lat, lon, 0, l2, e2, d), 0) << line << " " << e;
        EXPECT_NEAR(l2, line, 0.1) << ioff3 << ": " << line << " " << e;
        EXPECT_NEAR(e2, e, 0.1) << ioff3 << ": " << line << " " << e;
        ++tried;
      }
    }
    EXPECT_GT(tried, 1000);
  }
}

TEST_F(Meteosat, OptionsAndOutputForm) {
  ASSERT_EQ(start(test::msat_block(1, 1, 1250, 10.5)), 0);
  std::vector<float> in{10.0f}, out(2);
  EXPECT_EQ(msatopt_(test::nav_word("SPOS"), in, out), 0);
  EXPECT_EQ(out, (std::vector<float>{0.0f, 10.5f}));
  EXPECT_EQ(msatopt_(test::nav_word("ANG "), in, out), NVX_UNKNOWN_OPTION);
  // A raised surface is seen closer to the sub-satellite point.
  float lat0 = 0, lon0 = 0, z = 0, lat1 = 0, lon1 = 0;
  // lat0 and lon0 are taken before the height is set. They serve as the reference for the raised
  // surface and again, after the restart, for the cartesian answer.
  ASSERT_EQ(msatsae_(1500, 1500, 0, lat0, lon0, z), 0);
  EXPECT_EQ(msatopt_(test::nav_word("HGT "), in, out), 0);
  ASSERT_EQ(msatsae_(1500, 1500, 0, lat1, lon1, z), 0);
  EXPECT_LT(test::arc(lat1, lon1, 0, 10.5), test::arc(lat0, lon0, 0, 10.5));
  EXPECT_GT(test::arc(lat1, lon1, 0, 10.5), test::arc(lat0, lon0, 0, 10.5) - 0.5);
  // Initialisation resets the height, not the output form.
  EXPECT_EQ(form("XY  "), 0);
  // start must come after the form call: the cartesian answers below then prove that the form
  // outlived the initialisation, while metxxx.re is back at the plain earth radius.
  ASSERT_EQ(start(test::msat_block(1, 1, 1250, 10.5)), 0);
  EXPECT_EQ(metxxx.re, 6378.155f);
  float x = 0, y = 0, zz = 0, ex = 0, ey = 0, ez = 0;
  ASSERT_EQ(msatsae_(1500, 1500, 0, x, y, zz), 0);
  nllxyz(lat0, lon0, ex, ey, ez);
  EXPECT_NEAR(x, ex, 0.05);
  EXPECT_NEAR(y, ey, 0.05);
  EXPECT_NEAR(zz, ez, 0.05);
  float line = 0, elem = 0, d = 0;
  ASSERT_EQ(msateas_(x, y, zz, line, elem, d), 0);
  EXPECT_NEAR(line, 1500, 0.1);
  EXPECT_NEAR(elem, 1500, 0.1);
  EXPECT_EQ(form("LLXY"), 0);  // "LL" is read last
  EXPECT_EQ(metxxx.ic, 2);
}

TEST_F(Meteosat, AnotherTypeChangesNothing) {
  ASSERT_EQ(start(test::msat_block(1, 1, 1250, 10.5)), 0);
  test::NavBlock other = test::msat_block(9, 9, 9, 99);
  other[0] = test::nav_word("MSAX");
  EXPECT_EQ(msatini_(1, other), NVX_NOT_NAVIGATED);
  EXPECT_EQ(polyxx.ioff[2], 1250);
  // One word is enough to match the type, so the length has to be checked before the offsets are
  // read.
  EXPECT_EQ(msatini_(1, std::vector<int>{test::nav_word("MSAT")}), NVX_NOT_NAVIGATED);  // too short
}

}  // namespace
}  // namespace broma
