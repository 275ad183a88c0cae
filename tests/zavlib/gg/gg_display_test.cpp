// From an image file to the picture: the map from the file, the pixels
// through the driver, lat/lon lines over them, on the X and PostScript
// devices.
#include <gtest/gtest.h>
// Xlib after gtest.
#include <X11/Xlib.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/field.h"
#include "common/missing.h"
#include "driver/active/xw/xw.h"
#include "plot/access/startup.h"
#include "plot/bounds/bounds.h"
#include "plot/color/color.h"
#include "plot/control/control.h"
#include "plot/map/latlon.h"
#include "plot/satellite/image.h"
#include "plot/transform/gtrans.h"
#include "support/image_writer.h"
#include "support/plot_world.h"
#include "support/pixel_writer.h"
#include "support/png_reader.h"
#include "support/test_util.h"
#include "support/xvfb.h"
#include "zavlib/er/er.h"
#include "zavlib/gg/gg.h"
#include "zavlib/im/image_files.h"
#include "zavlib/in/imgdef.h"

namespace broma {
namespace {

// Four stripes of columns: black, two greys and white.
constexpr std::array<unsigned char, 4> kStripes = {0, 85, 170, 255};

class ImageOnDevice : public test::PlotDriverTest {
 protected:
  void SetUp() override {
    PlotDriverTest::SetUp();
    clear();
  }
  void TearDown() override {
    clear();
    PlotDriverTest::TearDown();
  }
  static void clear() {
    reset_er_state();
    reset_im_state();
    imgdef = ImgDef{};
    std::vector<unsigned char>().swap(imgData);
    lastimg = LastImg{};
  }

  // A 100 x 100 AREA file on a latitude/longitude grid, in stripes.
  std::string area() {
    test::AreaWriter a(100, 100, 70);
    a.dir_text(52, "VISR");
    a.dir_text(53, "BRIT");
    test::rect_nav(a, 1, 500000, 1, 1200000, 5000, 50, 1, 0, 2);
    for (int l = 0; l < 100; ++l)
      for (int e = 0; e < 100; ++e) a.data[static_cast<std::size_t>(l * 100 + e)] = kStripes[static_cast<std::size_t>(e / 25)];
    const std::string f = td.file("stripes.area");
    a.save(f);
    return f;
  }

  // The map from the file, the image, and lat/lon lines in colour 2.
  void draw(const std::string& f, const char* proj = "SAT") {
    int flag = 0, iret = 9;
    test::capture_stdout([&] { gg_maps(proj, "dset", f, flag, iret); });
    ASSERT_EQ(iret, 0);
    gsatim(f, iret);
    ASSERT_EQ(iret, 0);
    gscolr(2, iret);
    const std::array<int, 2> freq{0, 0};
    gdrgrd(5, 5, freq, RMISSD, RMISSD, 1, iret);
    ASSERT_EQ(iret, 0);
  }

  // The plot area in device coordinates: left, bottom, right, top.
  std::array<int, 4> plot_area() {
    std::array<float, 2> x{}, y{};
    int ir = 0;
    gqbnd("P", x[0], y[0], x[1], y[1], ir);
    gtrans("P", "D", 2, x, y, x, y, ir);
    return {static_cast<int>(std::lround(x[0])), static_cast<int>(std::lround(y[0])),
            static_cast<int>(std::lround(x[1])), static_cast<int>(std::lround(y[1]))};
  }

  // The X device with a window of that name.
  static int start_x(const char* window) {
    ginit();
    int unit = 1, iret = 9;
    gsdeva("XW", unit, field(window, 72), 2, 0.5f, 0.5f, iret);
    return iret;
  }
  // The plot area of the current frame, read back.
  XImage* plot_area_pixels() {
    const auto [l, b, r, t] = plot_area();
    const Pixmap frame = zavwindow[static_cast<std::size_t>(current_window)].pxms[0][0];
    return XGetImage(zavdisplay, frame, l, t, static_cast<unsigned>(r - l + 1), static_cast<unsigned>(b - t + 1),
                     AllPlanes, ZPixmap);
  }

  test::TempDir td;
  test::ScopedCwd cwd{td.path()};
};

unsigned long grey_of(unsigned long rgb) { return rgb & 0xff; }

TEST_F(ImageOnDevice, SatelliteMapOnX) {
  BROMA_REQUIRE_XVFB(test::shared_xvfb(24));
  ASSERT_EQ(start_x("image"), 0);
  draw(area());
  XImage* im = plot_area_pixels();
  ASSERT_NE(im, nullptr);
  ASSERT_GT(im->width, 40);
  auto shown = [&](int x, int y) {
    XColor c{};
    c.pixel = XGetPixel(im, x, y);
    XQueryColor(zavdisplay, zavmap, &c);
    return static_cast<unsigned long>(c.red >> 8) << 16 | static_cast<unsigned long>(c.green >> 8) << 8 | (c.blue >> 8);
  };
  // Each stripe: the most common colour of a column through its middle.
  const int w = im->width, h = im->height;
  const unsigned long line = ColorBanks.colrs[0][2];
  int on_line = 0;
  std::vector<unsigned long> stripe;
  for (int s = 0; s < 4; ++s) {
    const int x = w * (2 * s + 1) / 8;
    std::map<unsigned long, int> n;
    for (int y = 0; y < h; ++y) ++n[shown(x, y)];
    stripe.push_back(std::max_element(n.begin(), n.end(), [](auto& a, auto& c) { return a.second < c.second; })->first);
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) on_line += XGetPixel(im, x, y) == line;
  XDestroyImage(im);
  EXPECT_EQ(stripe[0], 0u);
  EXPECT_EQ(stripe[3], 0xffffffu);
  EXPECT_LT(grey_of(stripe[0]), grey_of(stripe[1]));
  EXPECT_LT(grey_of(stripe[1]), grey_of(stripe[2]));
  EXPECT_LT(grey_of(stripe[2]), grey_of(stripe[3]));
  EXPECT_GT(on_line, w) << "lat/lon lines drawn over the image";
}

// A NIDS ring product in the radar bank's colours.
TEST_F(ImageOnDevice, RadarProductOnX) {
  BROMA_REQUIRE_XVFB(test::shared_xvfb(24));
  ASSERT_EQ(start_x("radar"), 0);
  const std::string f = td.file("ring.nids");
  test::save_bytes(f, test::radial_message(test::nids_message(19), test::ring_radials(230)));
  draw(f, "RAD");
  ASSERT_EQ(imgdef.imbank, 2);
  XImage* im = plot_area_pixels();
  ASSERT_NE(im, nullptr);
  std::set<unsigned long> radar;
  for (int i = 0; i < ColorBanks.banks[2]; ++i) radar.insert(ColorBanks.colrs[2][static_cast<std::size_t>(i)]);
  std::set<unsigned long> seen, foreign;
  for (int y = 0; y < im->height; ++y)
    for (int x = 0; x < im->width; ++x) {
      const unsigned long p = XGetPixel(im, x, y);
      (radar.count(p) ? seen : foreign).insert(p);
    }
  XDestroyImage(im);
  EXPECT_GE(seen.size(), 10u);
  // Besides the radar colours only the background and the lines.
  foreign.erase(ColorBanks.colrs[0][0]);
  foreign.erase(ColorBanks.colrs[0][2]);
  EXPECT_TRUE(foreign.empty()) << foreign.size();
  XColor c{};
  c.pixel = ColorBanks.colrs[2][3];
  XQueryColor(zavdisplay, zavmap, &c);
  EXPECT_EQ((std::array<int, 3>{c.red >> 8, c.green >> 8, c.blue >> 8}), (std::array<int, 3>{0, 236, 236}));
}

TEST_F(ImageOnDevice, SatelliteMapOnPostScript) {
  ginit();
  int unit = 1, iret = 9;
  gsdeva("PS", unit, field(td.file("sat.ps"), 72), 2, 8.5f, 11, iret);
  ASSERT_EQ(iret, 0);
  const std::string f = area();
  draw(f);
  const auto [l, b, r, t] = plot_area();
  gendp(0, iret);
  const test::RgbImage page = test::render_ps(td.file("sat.ps"), td.file("sat.png"));
  if (page.width == 0) GTEST_SKIP() << "ghostscript could not render";
  // Device units are 1/32 point from a quarter-inch margin.
  auto px = [](int x) { return 18 + x / 32; };
  auto py = [&](int y) { return page.height - 1 - (18 + y / 32); };
  // Between the lines of every 5 degrees (a tenth of the area apart).
  const int row = b + (t - b) * 15 / 100;
  std::vector<unsigned long> stripe;
  for (int s = 0; s < 4; ++s) stripe.push_back(page.at(px(l + (r - l) * (2 * s + 1) / 8), py(row)));
  EXPECT_EQ(stripe[0], 0u);
  EXPECT_EQ(stripe[3], 0xffffffu);
  EXPECT_LT(grey_of(stripe[0]), grey_of(stripe[1]));
  EXPECT_LT(grey_of(stripe[1]), grey_of(stripe[2]));
  EXPECT_LT(grey_of(stripe[2]), grey_of(stripe[3]));
  // Outside the plot area the paper stays white.
  EXPECT_EQ(page.at(px(l) - 5, py(row)), 0xffffffu);
}

}  // namespace
}  // namespace broma
