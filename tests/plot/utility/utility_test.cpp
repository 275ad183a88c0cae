#include "plot/utility/utility.h"

#include <gtest/gtest.h>

#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "support/plot_world.h"

namespace broma {
namespace {

class NorthRelative : public test::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    ASSERT_EQ(test::start_plot_device("PLOTTEST", test::DeviceTable::ps, 0, 0, 1000, 500), 0);
  }
  static float dir(float azim, float lat, float lon) {
    float d = -1234;
    int ir = 99;
    gp_azdr_(azim, lat, lon, d, ir);
    EXPECT_EQ(ir, 0);
    return d;
  }
};

TEST_F(NorthRelative, Directions) {
  test::ced_map(0);  // north straight up everywhere
  EXPECT_NEAR(dir(30, 40, -100), 30, 1e-3);
  EXPECT_NEAR(dir(-45, -60, 170), -45, 1e-3);

  test::north_str_map(-100, 10);
  EXPECT_NEAR(dir(0, 50, -100), 0, 1e-3);    // on the central meridian
  EXPECT_NEAR(dir(0, 50, -10), -90, 1e-2);   // a quarter turn east: north points left
  EXPECT_NEAR(dir(20, 50, 170), 90 + 20, 1e-2);
  EXPECT_EQ(dir(20, -90, 0), 20);            // no image: the azimuth itself

  test::linear_graph(0, 0, 1, 1, 0);
  EXPECT_EQ(dir(20, 0.5f, 0.5f), -1234);     // left as it was outside map mode
}

}  // namespace
}  // namespace broma
