/*
 * Checks the MSG module in both directions on an image grid of 11136 lines and elements, with the
 * satellite above longitude 0. The fixture initialises the block first, because a new block also
 * sets the output form back to latitude and longitude. A failed conversion here overwrites its
 * outputs with -999, whereas the Meteosat module leaves them as they were.
 */
#include <gtest/gtest.h>

#include <vector>

#include "nav_fixture.h"
#include "plot/transform/mcidas/nvx.h"
#include "plot/transform/mcidas/nvxmsg.h"

namespace broma {
namespace {

using test::NavTest;

class Msg : public NavTest {
 protected:
  void SetUp() override {
    NavTest::SetUp();
    ASSERT_EQ(start(test::msg_block()), 0);
  }
};

TEST_F(Msg, CentreAndVisibility) {
  float lat = 9, lon = 9, z = 0;
  ASSERT_EQ(msgsae_(5568, 5568, 0, lat, lon, z), 0);
  EXPECT_NEAR(lat, 0.0f, 0.5f);
  EXPECT_NEAR(lon, 0.0f, 0.5f);
  float line = 0, elem = 0, d = 0;
  ASSERT_EQ(msgeas_(0, 0, 0, line, elem, d), 0);
  EXPECT_FLOAT_EQ(line, 5571.0f);
  EXPECT_FLOAT_EQ(elem, 5571.0f);
  float gl = 0, ge = 0;
  // ll_to_msg answers on a grid three times coarser than the image: 3 x 1856 + 3 = 5571, the line
  // and element found above.
  ll_to_msg(0, 0, gl, ge);
  EXPECT_FLOAT_EQ(gl, 1856.0f);
  EXPECT_FLOAT_EQ(ge, 1856.0f);
  EXPECT_EQ(msgeas_(0, 90, 0, line, elem, d), NVX_NOT_NAVIGATED);
  EXPECT_EQ(line, -999.0f);
  EXPECT_EQ(elem, -999.0f);
  EXPECT_EQ(msgsae_(3, 3, 0, lat, lon, z), NVX_NOT_NAVIGATED);  // a corner of the grid is space
  EXPECT_EQ(lat, -999.0f);
  EXPECT_EQ(lon, -999.0f);
}

TEST_F(Msg, ImageToEarthToImage) {
  int tried = 0;
  for (float line = 3; line <= 11136; line += 211) {
    for (float e = 3; e <= 11136; e += 211) {
      float lat = 0, lon = 0, z = 0, l2 = 0, e2 = 0, d = 0;
      // Points in space and those more than 75 degrees from the centre are skipped, and the count
      // below makes sure that enough of the 53 x 53 = 2809 points remain.
      if (msgsae_(line, e, 0, lat, lon, z) != 0 || test::arc(lat, lon, 0, 0) > 75) continue;
      ASSERT_EQ(msgeas_(lat, lon, 0, l2, e2, d), 0);
      EXPECT_NEAR(l2, line, 0.1) << line << " " << e;
      EXPECT_NEAR(e2, e, 0.1) << line << " " << e;
      ++tried;
    }
  }
  EXPECT_GT(tried, 1000);
}

TEST_F(Msg, OptionsAndOutputForm) {
  std::vector<float> in{1.0f}, out{7.0f, 7.0f};
  // The height option is known here but cannot be met, so its status differs from the
  // unknown-option one that the Mollweide and radar modules give.
  EXPECT_EQ(msgopt_(test::nav_word("HGT "), in, out), NVX_NOT_NAVIGATED);
  EXPECT_EQ(msgopt_(test::nav_word("SPOS"), in, out), 0);
  EXPECT_EQ(out, (std::vector<float>{0.0f, 0.0f}));
  EXPECT_EQ(form("XY  "), 0);
  EXPECT_EQ(msgrec.itype, 1);
  float x = 0, y = 0, z = 0, line = 0, elem = 0, d = 0;
  ASSERT_EQ(msgsae_(4000, 6000, 0, x, y, z), 0);
  EXPECT_GT(x * x + y * y + z * z, 6300.0f * 6300.0f);
  ASSERT_EQ(msgeas_(x, y, z, line, elem, d), 0);
  EXPECT_NEAR(line, 4000, 0.1);
  EXPECT_NEAR(elem, 6000, 0.1);
  // Every initialisation goes back to latitude/longitude.
  ASSERT_EQ(start(test::msg_block()), 0);
  EXPECT_EQ(msgrec.itype, 0);
}

}  // namespace
}  // namespace broma
