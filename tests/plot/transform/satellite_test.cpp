#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/access/records.h"
#include "plot/transform/mcidas/nvx.h"
#include "plot/transform/projections.h"

namespace broma {
namespace {

constexpr float M = -9999.0f;

// A linear image: line 1000 - 10 lat, element 2000 - 10 (west) lon; only
// latitudes within 60 degrees are on the image.
int fake_eas(float lat, float wlon, float, float& line, float& elem, float& z) {
  if (lat > 60.0f || lat < -60.0f) return -1;
  line = 1000.0f - 10.0f * lat;
  elem = 2000.0f - 10.0f * wlon;
  z = 0.0f;
  return 0;
}
int fake_sae(float line, float elem, float, float& lat, float& wlon, float& z) {
  lat = (1000.0f - line) / 10.0f;
  if (lat > 60.0f || lat < -60.0f) return -1;
  wlon = (2000.0f - elem) / 10.0f;
  z = 0.0f;
  return 0;
}

class Satellite : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_plot_state();
    reset_nvx_state();
    satdef.nvtypa = "MCGOES  ";
    goseas_hook = fake_eas;
    gossae_hook = fake_sae;
  }
  void TearDown() override { reset_nvx_state(); }
};

TEST_F(Satellite, ForwardAndInverseThroughTheModule) {
  // A missing point never reaches the module, which would place (10, 9999).
  std::vector<float> lat{10.0f, -20.0f, 70.0f, M, 10.0f}, lon{-30.0f, 45.0f, 0.0f, 5.0f, M};
  std::vector<float> x(5), y(5);
  int ir = 99;
  goesml_(1, 5, lat, lon, x, y, ir);
  EXPECT_EQ(ir, 0);
  // East longitude -30 is 30 west.
  EXPECT_EQ(x, (std::vector<float>{1700.0f, 2450.0f, M, M, M}));
  EXPECT_EQ(y, (std::vector<float>{900.0f, 1200.0f, M, M, M}));
  x[4] = M;
  y[4] = 900.0f;
  std::vector<float> la(5), lo(5);
  goeslm_(1, 5, x, y, la, lo, ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(la, (std::vector<float>{10.0f, -20.0f, M, M, M}));
  EXPECT_EQ(lo, (std::vector<float>{-30.0f, 45.0f, M, M, M}));
  // A plane point the navigation refuses (latitude 80) is missing.
  std::vector<float> px{2000.0f}, py{200.0f};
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
  EXPECT_EQ(x[0], 100.0f + (1700.0f - 100.0f) * 0.5f);
  EXPECT_EQ(y[0], 900.0f);
  const std::vector<float> x0 = x;
  std::vector<float> la(1), lo(1);
  goeslm_(1, 1, x, y, la, lo, ir);
  EXPECT_EQ(x, x0);
  EXPECT_FLOAT_EQ(la[0], 10.0f);
  EXPECT_FLOAT_EQ(lo[0], -30.0f);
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
    EXPECT_EQ(ir, -15);
    goeslm_(mproj, 1, a, b, c, d, ir);
    EXPECT_EQ(ir, -15);
    EXPECT_EQ(c[0], 7.0f);
    EXPECT_EQ(d[0], 7.0f);
  }
}

TEST_F(Satellite, WithoutModuleEveryPointIsMissing) {
  reset_nvx_state();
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
