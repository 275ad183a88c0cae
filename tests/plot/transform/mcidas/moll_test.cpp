#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "nav_fixture.h"
#include "plot/transform/mcidas/mcnav.h"
#include "plot/transform/mcidas/nvx.h"
#include "plot/transform/mcidas/nvxmoll.h"

namespace broma {
namespace {

using test::NavTest;

class Mollweide : public NavTest {
 protected:
  void SetUp() override {
    NavTest::SetUp();
    ASSERT_EQ(start(test::moll_block(500, 1000, 450, 20)), 0);
  }
};

// sin(theta) for latitude phi, by bisection of 2 theta + sin 2 theta =
// pi sin phi.
double auxiliary(double phi_deg) {
  const double pi = 3.14159265358979;
  // The left side grows steadily from 0 to pi as theta goes from 0 to pi/2, so there is one root
  // to close in on. For latitude 30 the target is pi/2, theta comes out near 0.4159 and its sine
  // near 0.404.
  const double target = pi * std::sin(phi_deg * pi / 180.0);
  double lo = 0, hi = pi / 2;
  for (int k = 0; k < 100; ++k) {
    const double mid = (lo + hi) / 2;
    (2 * mid + std::sin(2 * mid) < target ? lo : hi) = mid;
  }
  return std::sin(lo);
}

TEST_F(Mollweide, TableOfTheAuxiliaryAngle) {
  // The table has one entry per whole degree. Towards the pole the equation flattens out and theta
  // is harder to pin down, hence the looser tolerance at 90.
  for (int i = 0; i <= 85; ++i) EXPECT_NEAR(moltable.lattbl[i], auxiliary(i), 1e-4) << i;
  EXPECT_NEAR(moltable.lattbl[90], 1.0, 1e-3);
}

TEST_F(Mollweide, CentreOutlineAndInterpolation) {
  float lat = 9, lon = 9, z = 0, line = 0, elem = 0, d = 0;
  ASSERT_EQ(mollsae_(500, 1000, 0, lat, lon, z), 0);
  EXPECT_EQ(lat, 0.0f);
  EXPECT_EQ(lon, 20.0f);
  ASSERT_EQ(molleas_(0, 20, 0, line, elem, d), 0);
  EXPECT_EQ(line, 500.0f);
  EXPECT_EQ(elem, 1000.0f);
  EXPECT_EQ(mollsae_(50, 1000, 0, lat, lon, z), NVX_NOT_NAVIGATED);  // the pole row has no width
  EXPECT_EQ(mollsae_(49, 1000, 0, lat, lon, z), NVX_NOT_NAVIGATED);  // beyond it
  EXPECT_EQ(mollsae_(500, 1000 - 901, 0, lat, lon, z), NVX_NOT_NAVIGATED);
  // The ellipse is twice as wide as it is high, so the equator row reaches 2 x 450 = 900 elements
  // to each side: 899 is inside and 901 outside.
  ASSERT_EQ(mollsae_(500, 1000 - 899, 0, lat, lon, z), 0);
  const auto& t = moltable.lattbl;
  ASSERT_EQ(molleas_(90, 20, 0, line, elem, d), 0);
  EXPECT_FLOAT_EQ(line, 500 - 450 * t[90]);
  // The table covers 0 to 90 only. A southern latitude uses the entry of its absolute value with
  // the sign turned, and half a degree lies midway between two entries.
  ASSERT_EQ(molleas_(-45.5f, 20, 0, line, elem, d), 0);
  EXPECT_FLOAT_EQ(line, 500 + 450 * (t[45] + (t[46] - t[45]) / 2));
  // 180 degrees from the centre: the edge of the ellipse.
  ASSERT_EQ(molleas_(30, -160, 0, line, elem, d), 0);
  // This is the cosine of the auxiliary angle, which scales the row's width. With t[30] near 0.404
  // it is about 0.915, so the edge is near element 1823.
  const float w = std::sqrt(1 - std::pow(t[30], 2.0f));
  EXPECT_FLOAT_EQ(elem, 1000 + 450 * 2 * w);
  EXPECT_EQ(molleas_(90.5f, 20, 0, line, elem, d), NVX_NOT_NAVIGATED);
}

TEST_F(Mollweide, ImageToEarthToImage) {
  int tried = 0;
  for (float line = 40; line <= 960; line += 13) {
    for (float e = 90; e <= 1910; e += 17) {
      float lat = 0, lon = 0, z = 0, l2 = 0, e2 = 0, d = 0;
      // Lines below 50 or above 950 and the corners miss the ellipse and are skipped. The count at
      // the end, out of 71 x 108 = 7668 grid points, keeps the test from passing with nearly
      // everything skipped.
      if (mollsae_(line, e, 0, lat, lon, z) != 0 || std::fabs(lat) > 80) continue;
      ASSERT_EQ(molleas_(lat, lon, 0, l2, e2, d), 0);
      EXPECT_NEAR(l2, line, 0.1) << line << " " << e;
      EXPECT_NEAR(e2, e, 0.1) << line << " " << e;
      ++tried;
    }
  }
  EXPECT_GT(tried, 3000);
}

TEST_F(Mollweide, ResolutionFormEarthAndOptions) {
  // With a unit in word 14, word 4 is a resolution and not the pixel radius, and word 7 gives the
  // earth radius in metres. The expected 450.5 equals 6371 / (10 x sqrt 2).
  test::NavBlock b = test::moll_block(500, 1000, 10, 20, 6371000);
  b[14] = test::nav_word("KMPP");
  b[8] = -1;  // geocentric latitudes
  b[9] = -1;  // longitudes east positive
  ASSERT_EQ(start(b), 0);
  EXPECT_NEAR(molcom.rpix, 450.5f, 0.01f);
  EXPECT_EQ(mccart.kwest, 1);
  EXPECT_EQ(mccart.kcord, -1);
  std::vector<float> in{45.0f}, out(2);
  EXPECT_EQ(mollopt_(test::nav_word("ORAD"), in, out), 0);
  EXPECT_NEAR(out[0], 6371.0f, 1e-3);  // a sphere: word 8 is 0
  EXPECT_EQ(mollopt_(test::nav_word("SPOS"), in, out), 0);
  EXPECT_EQ(out, (std::vector<float>{0.0f, 20.0f}));
  EXPECT_EQ(mollopt_(test::nav_word("HGT "), in, out), NVX_UNKNOWN_OPTION);
  b[14] = test::nav_word("PPMK");
  ASSERT_EQ(start(b), 0);
  EXPECT_NEAR(molcom.rpix, 450.5f, 0.01f);
}

TEST_F(Mollweide, CartesianForm) {
  EXPECT_EQ(form("XY  "), 0);
  EXPECT_EQ(molcom.itype, 2);
  float x = 0, y = 0, z = 0, line = 0, elem = 0, d = 0;
  ASSERT_EQ(mollsae_(300, 1200, 0, x, y, z), 0);
  EXPECT_NEAR(std::sqrt(x * x + y * y + z * z), 6371.0f, 0.01f);
  ASSERT_EQ(molleas_(x, y, z, line, elem, d), 0);
  EXPECT_NEAR(line, 300, 0.1);
  EXPECT_NEAR(elem, 1200, 0.1);
  EXPECT_EQ(form("XYLL"), 0);  // "XY" is read last here
  EXPECT_EQ(molcom.itype, 2);
  // A new block returns the module to latitude and longitude, so the form has to be requested
  // again after each initialisation.
  ASSERT_EQ(start(test::moll_block(500, 1000, 450, 20)), 0);
  EXPECT_EQ(molcom.itype, 1);
}

// The scale divides: a block without one is refused and changes nothing.
TEST_F(Mollweide, RefusedBlocks) {
  struct Row {
    int w4, w7;
    const char* unit;
  };
  for (const Row& r : std::vector<Row>{{0, 6371000, "    "}, {-3, 6371000, "    "}, {0, 6371000, "KMPP"},
                                       {10, 0, "KMPP"}, {10, -5, "PPMK"}}) {
    // These blocks carry centre 1, 1 and longitude 50, and mollini_ is called directly. An rpix
    // still at 450 shows that the check comes before any store to it.
    test::NavBlock b = test::moll_block(1, 1, r.w4, 50, r.w7);
    b[14] = test::nav_word(r.unit);
    EXPECT_EQ(mollini_(1, b), NVX_NOT_NAVIGATED) << r.w4 << " " << r.w7 << " " << r.unit;
    EXPECT_EQ(molcom.rpix, 450.0f);
  }
  // The radius matters only together with a unit: with a pixel radius of 450 and none in word 7
  // the block is accepted.
  test::NavBlock ok_without_radius = test::moll_block(1, 1, 450, 50, 0);
  EXPECT_EQ(mollini_(1, ok_without_radius), 0);
  test::NavBlock other = test::moll_block(1, 1, 450, 50);
  other[0] = test::nav_word("MOLX");
  // The accepted block above has moved the centre longitude to 50, so 20 must be restored before
  // the refusal can be seen to leave it alone.
  ASSERT_EQ(start(test::moll_block(500, 1000, 450, 20)), 0);
  EXPECT_EQ(mollini_(1, other), NVX_NOT_NAVIGATED);
  EXPECT_EQ(molcom.xqlon, 20.0f);
}

}  // namespace
}  // namespace broma
