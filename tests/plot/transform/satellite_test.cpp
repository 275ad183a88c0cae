/*
 * Runs the satellite projection over a loaded navigation block and compares it with direct calls
 * to the navigation module. The fixture resets the shared records, names the module in satdef and
 * loads the block, in that order. Points the module cannot place come back as -9999 with return
 * code 0, while an unsupported projection number gives an error code.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/access/records.h"
#include "plot/access/status.h"
#include "plot/transform/mcidas/nvx.h"
#include "plot/transform/projections.h"
#include "support/nav_blocks.h"

namespace broma {
namespace {

constexpr float M = -9999.0f;

// The projection over the MSG module: each point as the module places it
// with the longitude negated (the module counts west positive).
class Satellite : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_plot_state();
    reset_nvx_state();
    // The steps find their module through this name; WithoutModuleEveryPointIsMissing changes it
    // after the block is loaded.
    satdef.nvtypa = "MCMSG   ";
    ASSERT_EQ(nvxini(1, test::msg_block()), 0);
  }
  // Drops the loaded navigation so that tests outside this fixture do not inherit it.
  void TearDown() override { reset_nvx_state(); }

  // The module returns line before element, the reverse of plane x and y. Results go through
  // references because ASSERT_EQ needs a function that returns void.
  static void image_of(float lat, float lon, float& elem, float& line) {
    float z = 0;
    ASSERT_EQ(nvxeas_(lat, -lon, 0, line, elem, z), 0);
  }
};

TEST_F(Satellite, ForwardAndInverseThroughTheModule) {
  // A missing point never reaches the module; latitude 85 is off the disc.
  std::vector<float> lat{10.0f, -20.0f, 85.0f, M, 10.0f}, lon{-30.0f, 45.0f, 0.0f, 5.0f, M};
  std::vector<float> x(5), y(5);
  int ir = 99;
  goesml_(1, 5, lat, lon, x, y, ir);
  EXPECT_EQ(ir, 0);
  for (size_t k = 0; k < 2; ++k) {
    float e = 0, l = 0;
    image_of(lat[k], lon[k], e, l);
    // Exact equality holds because both sides come from the same module call with no scaling set.
    EXPECT_EQ(x[k], e) << k;
    EXPECT_EQ(y[k], l) << k;
  }
  for (size_t k = 2; k < 5; ++k) {
    EXPECT_EQ(x[k], M) << k;
    EXPECT_EQ(y[k], M) << k;
  }
  // Makes the last plane point missing in x only, which must still lose both coordinates.
  x[4] = M;
  y[4] = 900.0f;
  std::vector<float> la(5), lo(5);
  goeslm_(1, 5, x, y, la, lo, ir);
  EXPECT_EQ(ir, 0);
  for (size_t k = 0; k < 2; ++k) {
    EXPECT_NEAR(la[k], lat[k], 1e-3f) << k;
    EXPECT_NEAR(lo[k], lon[k], 1e-3f) << k;
  }
  for (size_t k = 2; k < 5; ++k) {
    EXPECT_EQ(la[k], M) << k;
    EXPECT_EQ(lo[k], M) << k;
  }
  // A plane point the navigation refuses (a corner off the disc) is missing.
  std::vector<float> px{1.0f}, py{1.0f};
  goeslm_(1, 1, px, py, la, lo, ir);
  EXPECT_EQ(la[0], M);
  EXPECT_EQ(lo[0], M);
}

TEST_F(Satellite, ElementScaleBothWaysWithoutChangingTheInput) {
  satdef.xibndl = 100.0f;
  satdef.xiscal = 0.5f;
  std::vector<float> lat{10.0f}, lon{-30.0f}, x(1), y(1);
  int ir = 99;
  goesml_(1, 1, lat, lon, x, y, ir);
  float e = 0, l = 0;
  image_of(10.0f, -30.0f, e, l);
  // Elements are scaled about xibndl: an element of 300 would land at 100 + 200 * 0.5 = 200. Lines
  // are not scaled.
  EXPECT_EQ(x[0], 100.0f + (e - 100.0f) * 0.5f);
  EXPECT_EQ(y[0], l);
  // The inverse has to undo the scale before calling the module, and this copy shows whether it
  // did so in the caller's array.
  const std::vector<float> x0 = x;
  std::vector<float> la(1), lo(1);
  goeslm_(1, 1, x, y, la, lo, ir);
  EXPECT_EQ(x, x0);
  EXPECT_NEAR(la[0], 10.0f, 1e-3f);
  EXPECT_NEAR(lo[0], -30.0f, 1e-3f);
  // In place, the same results.
  goeslm_(1, 1, x, y, x, y, ir);
  EXPECT_EQ(x[0], la[0]);
  EXPECT_EQ(y[0], lo[0]);
}

TEST_F(Satellite, ProjectionOtherThanOneWritesNothing) {
  std::vector<float> a{10.0f}, b{20.0f}, c{7.0f}, d{7.0f};
  for (int mproj : {0, 2}) {
    int ir = 0;
    goesml_(mproj, 1, a, b, c, d, ir);
    EXPECT_EQ(ir, PLOT_UNDEFINED);
    goeslm_(mproj, 1, a, b, c, d, ir);
    EXPECT_EQ(ir, PLOT_UNDEFINED);
    // The outputs keep their 7s, so a caller must look at the return code before using them.
    EXPECT_EQ(c[0], 7.0f);
    EXPECT_EQ(d[0], 7.0f);
  }
}

TEST_F(Satellite, WithoutModuleEveryPointIsMissing) {
  satdef.nvtypa = "MCXXXX  ";
  std::vector<float> a{10.0f, 0.0f}, b{20.0f, 0.0f}, c(2), d(2);
  int ir = 99;
  goesml_(1, 2, a, b, c, d, ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(c, (std::vector<float>{M, M}));
  EXPECT_EQ(d, (std::vector<float>{M, M}));
  goeslm_(1, 2, a, b, c, d, ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(c, (std::vector<float>{M, M}));
}

}  // namespace
}  // namespace broma
