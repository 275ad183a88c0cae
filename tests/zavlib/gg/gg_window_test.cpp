// The set-up on a window of the test server: the package started and a
// registered window made its device, then a whole station-map frame drawn
// from the user texts and read back.
#include <gtest/gtest.h>

#include "gg_fixture.h"
// Xlib after gtest.
#include "driver/active/xw/xw_fixture.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "common/field.h"
#include "device/device.h"
#include "plot/access/records.h"
#include "plot/bounds/bounds.h"
#include "plot/color/color.h"
#include "plot/control/control.h"
#include "plot/transform/gtrans.h"
#include "zavlib/gg/gg.h"

namespace broma {
namespace {

constexpr int kWidth = 400, kHeight = 300;

class GgWindow : public test::GgTest {
 protected:
  void SetUp() override {
    GgTest::SetUp();
    reset_drivers();
    test::x_errors = 0;
    old_handler_ = XSetErrorHandler(test::record_x_error);
  }
  // The order matters. The GC and the window go while their display still exists, and XSync waits
  // for the server, so late errors reach the recording handler. The driver state is reset before
  // the shell is destroyed, and the old handler returns last. app_ is empty if the test made no
  // shell.
  void TearDown() override {
    if (app_) {
      if (gc_) XFreeGC(app_->display(), gc_);
      if (window_) XDestroyWindow(app_->display(), window_);
      XSync(app_->display(), False);
    }
    reset_drivers();
    app_.reset();
    XSetErrorHandler(old_handler_);
    GgTest::TearDown();
  }
  static void reset_drivers() {
    reset_xw_state();
    reset_gn_state();
    reset_text_state();
  }
  // The X driver on an application shell, its drawing colours, and a
  // window of the application's own registered under "maptop".
  bool start() {
    test::Xvfb& x = test::shared_xvfb(24);
    if (!x.ok()) return false;
    app_ = std::make_unique<test::XtShell>(x.display());
    Display* d = app_->display();
    if (!d) return false;
    // The steps build on one another: the driver takes the shell's widget first, the colours of
    // bank 0 follow, and the window is registered last under the name that gg_motf looks up.
    int iret = 0;
    xginit(app_->widget(), iret);
    xgbank(zavdisplay, iret);
    xcaloc(0, iret);
    xscint(iret);
    window_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, kWidth, kHeight, 0, 0, 0);
    gc_ = XCreateGC(d, window_, 0, nullptr);
    xmotifw(window_, "maptop", gc_, kWidth, kHeight, DefaultDepth(d, DefaultScreen(d)), iret);
    return iret == 0;
  }
  static unsigned long colour_pixel(int c) {
    return ColorBanks.colrs[0][static_cast<std::size_t>(c)];
  }
  // Pixels of a colour in rows y0..y1 of the current frame.
  static int count(XImage* im, unsigned long pixel, int y0, int y1) {
    // The rows are clamped to the image height, so a caller may pass a range that reaches past it.
    // A range with y0 greater than y1 counts 0.
    int n = 0;
    for (int y = std::max(y0, 0); y <= std::min(y1, kHeight - 1); ++y)
      for (int x = 0; x < kWidth; ++x) n += XGetPixel(im, x, y) == pixel;
    return n;
  }
  static int device_row(float yn) {
    std::array<float, 1> x{0.5f}, y{yn};
    int ier = 0;
    gtrans("N", "D", 1, x, y, x, y, ier);
    return static_cast<int>(std::lround(y[0]));
  }

  std::unique_ptr<test::XtShell> app_;
  Window window_ = 0;
  GC gc_ = nullptr;
  XErrorHandler old_handler_ = nullptr;
};

TEST_F(GgWindow, ARegisteredWindowBecomesTheDevice) {
  BROMA_REQUIRE_XVFB(test::shared_xvfb(24));
  ASSERT_TRUE(start());
  // Noted after start has registered the window: gg_motf must take this slot and not open another.
  // ncurwn counts from 1, hence slot + 1 below.
  const int slot = current_window;
  int iret = 99;
  gg_init(1, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(pxydef.igmode, kPlotModeMap);
  gg_motf(field("maptop", 72), iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(fsig(devname_view(devchr.ddev)), "XWP");
  EXPECT_EQ(current_window, slot);
  EXPECT_EQ(devwin.ncurwn, slot + 1);
  EXPECT_EQ(devchr.iswdth, kWidth);
  EXPECT_EQ(test::x_errors, 0);
}

// start is not called here, so the window driver has no shell to work on.
TEST_F(GgWindow, StartFailures) {
  // No display for the window driver to use.
  int iret = 0;
  std::string out = test::capture_stdout([&] { gg_motf("maptop", iret); });
  EXPECT_EQ(iret, GG_WINDOW_FAILED);
  EXPECT_NE(out.find("[VUDERE"), std::string::npos) << out;
  out = test::capture_stdout([&] { gg_init(3, iret); });
  EXPECT_EQ(iret, GG_INIT_FAILED);
  EXPECT_NE(out.find("[VUDERE -12]"), std::string::npos) << out;
}

TEST_F(GgWindow, AStationMapFrame) {
  BROMA_REQUIRE_XVFB(test::shared_xvfb(24));
  ASSERT_TRUE(start());
  load_parameters();
  int iret = 99, flag = 0;
  gg_init(1, iret);
  gg_motf(field("maptop", 72), iret);
  ASSERT_EQ(iret, 0);
  // The frame is judged by counting pixels of a colour, so the three drawing colours must differ
  // from the background and from one another. Otherwise coasts could be counted as latitude and
  // longitude lines.
  for (int c = 1; c <= 3; ++c) ASSERT_NE(colour_pixel(c), colour_pixel(0)) << c;
  ASSERT_NE(colour_pixel(1), colour_pixel(2));
  ASSERT_NE(colour_pixel(3), colour_pixel(1));
  ASSERT_NE(colour_pixel(3), colour_pixel(2));

  // One complete redraw: coasts in colour 1, lines in colour 2, the title in colour 3. gg_wstr
  // takes no colour, so gscolr has to come before it. An ASSERT in here leaves the lambda, not the
  // test.
  const auto redraw = [&] {
    gg_maps("lcc", "us", "", flag, iret);
    ASSERT_EQ(iret, 0);
    gg_panl("0", iret);
    ASSERT_EQ(iret, 0);
    gg_map("1", iret);
    ASSERT_EQ(iret, 0);
    gg_ltln("2//1/1/10", iret);
    ASSERT_EQ(iret, 0);
    gscolr(3, iret);
    gg_wstr("CONTIGUOUS US", -1, iret);
    ASSERT_EQ(iret, 0);
    geplot(iret);
  };
  const std::string out = test::capture_stdout(redraw);
  EXPECT_EQ(out, "");

  // The frame is read from the driver's pixmap, not from the window: the current loop picks the
  // row of pxms and that loop's current pixmap the entry.
  const Window_str& w = zavwindow[static_cast<std::size_t>(current_window)];
  const Pixmap frame = w.pxms[static_cast<std::size_t>(w.curr_loop)]
                             [static_cast<std::size_t>(w.curpxm[static_cast<std::size_t>(w.curr_loop)])];
  XImage* im = XGetImage(zavdisplay, frame, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
  ASSERT_NE(im, nullptr);
  float pl = 0, pb = 0, pr = 0, pt = 0;
  int ier = 0;
  gqbnd("P", pl, pb, pr, pt, ier);
  const int plot_top = device_row(pt), plot_bottom = device_row(pb);
  ASSERT_LT(plot_top, plot_bottom);
  // The title is looked for below the plot area, since line -1 lies in the bottom margin. The
  // limits further down are loose for an image of 400 * 300 = 120000 pixels: they tell a drawn
  // frame from an empty one.
  const int coasts = count(im, colour_pixel(1), plot_top, plot_bottom);
  const int lines = count(im, colour_pixel(2), plot_top, plot_bottom);
  const int title = count(im, colour_pixel(3), plot_bottom + 1, kHeight - 1);
  XDestroyImage(im);
  EXPECT_GT(coasts, 500);
  EXPECT_GT(lines, 500);
  EXPECT_GT(title, 20);

  // The next redraw finds the map as it left it.
  lxydef.ueps = -1.0f;
  // The -1 survives if gg_maps does not set the map up a second time, although panel, lines and
  // title were drawn in between.
  EXPECT_EQ(test::capture_stdout(redraw), "");
  EXPECT_EQ(lxydef.ueps, -1.0f);
  EXPECT_EQ(test::x_errors, 0);
}

}  // namespace
}  // namespace broma
