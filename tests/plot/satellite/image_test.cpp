/*
 * Checks that gsatim hands the device layer one hsatim call with the file name and two rectangles,
 * the plot area and the whole area. The expected corners are worked out from gqbnd and gtrans
 * under whatever map is in force, so the same check serves a CED map and a satellite map. Without
 * a device, no call may be made.
 */
#include "plot/satellite/image.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "plot/access/startup.h"
#include "plot/access/status.h"
#include "plot/bounds/bounds.h"
#include "plot/satellite/satellite.h"
#include "plot/transform/gtrans.h"
#include "support/nav_blocks.h"
#include "support/plot_world.h"

namespace broma {
namespace {

class ImageDisplay : public test::PlotTest {
 protected:
  // The image's one device call, with the plot area's and the whole area's
  // lower-left and upper-right corners as the device has them.
  void expect_shown_in_plot_area() {
    rec.clear();
    int ir = 99;
    gsatim("image.area", ir);
    EXPECT_EQ(ir, 0);
    ASSERT_EQ(rec.calls().size(), 1u);
    const HCall& c = rec.calls()[0];
    EXPECT_EQ(c.entry, "hsatim");
    EXPECT_EQ(c.text.substr(0, 10), "image.area");
    std::array<double, 8> want{};
    for (std::size_t k = 0; k < 2; ++k) {
      std::array<float, 2> x{}, y{};
      gqbnd(k == 0 ? "P" : "N", x[0], y[0], x[1], y[1], ir);
      gtrans(k == 0 ? "P" : "N", "D", 2, x, y, x, y, ir);
      for (std::size_t i = 0; i < 2; ++i) {
        // Slot 4k + 2i holds x and the next one y, so k = 1, i = 0 fills want[4] and want[5], the
        // whole area's lower-left corner. Rounding gives whole pixels.
        want[4 * k + 2 * i] = std::lround(x[i]);
        want[4 * k + 2 * i + 1] = std::lround(y[i]);
      }
    }
    EXPECT_EQ(std::vector<double>(c.args.begin(), c.args.end()), std::vector<double>(want.begin(), want.end()));
    EXPECT_EQ(want[4], 0);    // the whole area from the left edge
    // Rows count downwards here: the device is started with bottom 599 and top 0.
    EXPECT_EQ(want[5], 599);  // and the bottom row
  }
  test::HRecorder rec;
};

TEST_F(ImageDisplay, NoDeviceLeavesTheDeviceLayerAlone) {
  int ir = 0;
  gsatim("image.area", ir);
  EXPECT_EQ(ir, PLOT_NO_DEVICE);
  EXPECT_TRUE(rec.calls().empty());
}

TEST_F(ImageDisplay, ThePlotAreaAndTheWholeAreaInDevicePixels) {
  ASSERT_EQ(test::start_plot_device("IMGTEST", test::DeviceTable::xw, 0, 599, 799, 0), 0);
  test::ced_map(0.0f);
  expect_shown_in_plot_area();
}

TEST_F(ImageDisplay, OnTheImagesOwnMap) {
  ASSERT_EQ(test::start_plot_device("IMGTEST", test::DeviceTable::xw, 0, 599, 799, 0), 0);
  int ir = 0;
  // Map mode has to come first, since gsatmg sets up a map.
  gsmode(1, ir);
  gsatmg("image.area", test::area_directory(3, 3, 3, 3), test::msg_block(), 1, 1, 3712, 3712, ir);
  ASSERT_EQ(ir, 0);
  expect_shown_in_plot_area();
}

}  // namespace
}  // namespace broma
