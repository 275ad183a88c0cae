/*
 * Checks gcircl by recording the calls that reach the device layer. Whole circles should arrive as
 * one hcirc call, while a circle cut by the map's seam arrives as hline pieces, whose points are
 * carried back to longitudes to see where they lie. SetUp starts the device first and then clears
 * the recorder, so start-up calls do not count.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "device/device.h"
#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/access/status.h"
#include "plot/plot/plot.h"
#include "plot/transform/gtrans.h"
#include "support/plot_world.h"

namespace broma {
namespace {

class Circles : public test::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    ASSERT_EQ(test::start_plot_device("PLOTTEST", test::DeviceTable::ps, 0, 0, 10000, 5000), 0);
    devchr.ncirhw = 2;  // whole circles go to the driver
    rec.clear();
  }
  // Converts in place with gtrans, so the expected pixels take the public route from system to
  // device.
  static std::array<float, 2> device(std::string_view sys, float x, float y) {
    std::array<float, 1> a{x}, b{y};
    int ier = 0;
    gtrans(sys, "D", 1, a, b, a, b, ier);
    return {a[0], b[0]};
  }
  // Longitudes of the points drawn in software.
  std::vector<float> drawn_lons() const {
    std::vector<float> out;
    for (const HCall& c : rec.calls()) {
      if (c.entry != "hline") continue;
      // An hline call holds the count, then all x, then all y: with n = 3, x sits in args[1] to
      // args[3] and y in args[4] to args[6].
      const auto n = static_cast<std::size_t>(c.args[0]);
      for (std::size_t i = 0; i < n; ++i) {
        std::array<float, 1> x{static_cast<float>(c.args[1 + i])}, y{static_cast<float>(c.args[1 + n + i])};
        int ier = 0;
        gtrans("D", "M", 1, x, y, x, y, ier);
        // In M the first coordinate is latitude and the second longitude, hence y.
        out.push_back(y[0]);
      }
    }
    return out;
  }
  test::HRecorder rec;
};

TEST_F(Circles, SystemsAndTheDriversCircle) {
  int iret = 99;
  gcircl("n", 0.5f, 0.25f, 0.6f, 0.25f, 50, iret);
  EXPECT_EQ(iret, 0);
  ASSERT_EQ(rec.calls().size(), 1u);
  const HCall& c = rec.calls()[0];
  EXPECT_EQ(c.entry, "hcirc");
  const auto centre = device("N", 0.5f, 0.25f);
  const auto point = device("N", 0.6f, 0.25f);
  EXPECT_EQ((std::array<double, 4>{c.args[0], c.args[1], c.args[2], c.args[3]}),
            (std::array<double, 4>{centre[0], centre[1], point[0], point[1]}));
  gcircl("X", 0.5f, 0.5f, 0.6f, 0.5f, 50, iret);
  EXPECT_EQ(iret, PLOT_BAD_SYSTEM);
  gcircl("", 0.5f, 0.5f, 0.6f, 0.5f, 50, iret);
  EXPECT_EQ(iret, PLOT_BAD_SYSTEM);

  // On a map a circle in M goes through L; within the map it is one circle.
  test::ced_map(0);
  lxydef.ueps = 3.1415927f;
  lxydef.veps = 1.5707964f;
  rec.clear();
  gcircl("m", 10, 20, 10, 30, 50, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(rec.lines("hcirc").size(), 1u);

  ginit();
  gcircl("M", 10, 20, 10, 30, 50, iret);
  EXPECT_EQ(iret, PLOT_NO_DEVICE);
}

TEST_F(Circles, AcrossTheSeamOnEachSide) {
  test::ced_map(0);
  lxydef.ueps = 3.1415927f;
  lxydef.veps = 1.5707964f;
  rec.clear();
  int iret = 99;
  // Centre 10 degrees from the left edge, radius 20 degrees reaching round.
  gcircl("M", 0, -170, 0, 170, 50, iret);
  EXPECT_EQ(iret, 0);
  const std::vector<float> lons = drawn_lons();
  ASSERT_FALSE(lons.empty());
  bool west = false, east = false;
  for (float lon : lons) {
    // The circle runs from 170 E over the seam to 150 W, so no point should come nearer to the
    // middle than 150 degrees; 145 leaves some slack.
    EXPECT_GT(std::fabs(lon), 145.0f) << lon;  // nothing across the middle of the map
    west = west || lon < 0;
    east = east || lon > 0;
  }
  EXPECT_TRUE(west);
  EXPECT_TRUE(east);
}

}  // namespace
}  // namespace broma
