#include "plot/satellite/image.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "plot/bounds/bounds.h"
#include "plot/transform/gtrans.h"
#include "support/plot_world.h"

namespace broma {
namespace {

class ImageDisplay : public test::PlotTest {
 protected:
  test::HRecorder rec;
};

TEST_F(ImageDisplay, NoDeviceLeavesTheDeviceLayerAlone) {
  int ir = 0;
  gsatim("image.area", ir);
  EXPECT_EQ(ir, -8);
  EXPECT_TRUE(rec.calls().empty());
}

TEST_F(ImageDisplay, ThePlotAreaAndTheWholeAreaInDevicePixels) {
  ASSERT_EQ(test::start_plot_device("IMGTEST", test::DeviceTable::xw, 0, 599, 799, 0), 0);
  test::ced_map(0.0f);
  rec.clear();
  int ir = 99;
  gsatim("image.area", ir);
  EXPECT_EQ(ir, 0);
  ASSERT_EQ(rec.calls().size(), 1u);
  const HCall& c = rec.calls()[0];
  EXPECT_EQ(c.entry, "hsatim");
  EXPECT_EQ(c.text.substr(0, 10), "image.area");
  // Both areas' lower-left and upper-right corners, as the device has them.
  std::array<double, 8> want{};
  for (std::size_t k = 0; k < 2; ++k) {
    std::array<float, 2> x{}, y{};
    gqbnd(k == 0 ? "P" : "N", x[0], y[0], x[1], y[1], ir);
    gtrans(k == 0 ? "P" : "N", "D", 2, x, y, x, y, ir);
    for (std::size_t i = 0; i < 2; ++i) {
      want[4 * k + 2 * i] = std::lround(x[i]);
      want[4 * k + 2 * i + 1] = std::lround(y[i]);
    }
  }
  EXPECT_EQ(std::vector<double>(c.args.begin(), c.args.end()), std::vector<double>(want.begin(), want.end()));
  EXPECT_EQ(want[4], 0);    // the whole area from the left edge
  EXPECT_EQ(want[5], 599);  // and the bottom row
}

}  // namespace
}  // namespace broma
