/*
 * Tests the Xlib drawing back end against a private X server. The fixture opens a display and
 * window, and install_xlib makes a canvas on them the current back end for the global drawing
 * functions. Fonts are checked both on a server that has them and on one that lacks them. Lines,
 * rectangles and clipping are checked by running one scene on the Xlib canvas and again on the
 * in-memory raster, then comparing the pixels.
 */
#include <gtest/gtest.h>
// After gtest: Xlib's macros break it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <functional>
#include <string>

#include "app/render/draw.h"
#include "app/render/raster_canvas.h"
#include "app/render/xlib_canvas.h"
#include "support/xvfb.h"

namespace broma {
namespace {

constexpr int kW = 120;
constexpr int kH = 90;

// A window and an Xlib back end on the private server; pixel value n is
// colour number n (a valid pixel of the TrueColor visual).
class XlibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::Xvfb& x = test::shared_xvfb(24);
    BROMA_REQUIRE_XVFB(x);
    dpy = XOpenDisplay(x.display().c_str());
    ASSERT_NE(dpy, nullptr);
    win = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, kW, kH, 0, 0, 0);
    reset_draw_state();
    for (int i = 0; i < kPixelSlots; ++i) pixels[static_cast<std::size_t>(i)] = static_cast<unsigned long>(i);
  }
  void TearDown() override {
    // Comes before the window and display are closed, since the installed canvas was built on
    // both.
    reset_draw_state();
    // TearDown also runs when SetUp skipped or failed early, and dpy is then still null.
    if (dpy) {
      XDestroyWindow(dpy, win);
      XCloseDisplay(dpy);
    }
  }
  XlibCanvas& install_xlib() {
    auto c = std::make_unique<XlibCanvas>(dpy, win, kW, kH, DefaultDepth(dpy, DefaultScreen(dpy)));
    // Taken before the move: ownership passes to the drawing state, and the reference is good only
    // while that canvas stays installed.
    XlibCanvas& ref = *c;
    set_canvas_backend(std::move(c), kW, kH, DefaultDepth(dpy, DefaultScreen(dpy)));
    return ref;
  }
  Display* dpy = nullptr;
  Window win = 0;
};

TEST_F(XlibTest, LoadsTheSixFonts) {
  install_xlib();
  ASSERT_EQ(init_fonts(), 0);
  for (int n = 1; n <= 6; ++n) {
    EXPECT_GT(font_attrib[static_cast<std::size_t>(n)].ascent, 0) << n;
    set_font(static_cast<short>(n));
    EXPECT_GT(getgtextextent("Wind"), 0) << n;
  }
  // The fixed-width fonts measure every character alike.
  set_font(2);
  EXPECT_EQ(getgtextextent("iiii"), getgtextextent("MMMM"));
}

TEST(XlibFonts, AServerWithoutTheFontsFails) {
  // A server of its own rather than the shared one, whose fonts would make init_fonts succeed.
  test::Xvfb bare(24, {});
  if (!bare.ok()) GTEST_SKIP() << "Xvfb could not be started";
  Display* dpy = XOpenDisplay(bare.display().c_str());
  ASSERT_NE(dpy, nullptr);
  const Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 10, 10, 0, 0, 0);
  reset_draw_state();
  set_canvas_backend(std::make_unique<XlibCanvas>(dpy, w, 10, 10, DefaultDepth(dpy, DefaultScreen(dpy))), 10, 10, 24);
  EXPECT_EQ(init_fonts(), DRAW_FONT_FAILED);
  reset_draw_state();
  XDestroyWindow(dpy, w);
  XCloseDisplay(dpy);
}

// The same drawing on the server and on the raster.
void scene() {
  clip_whole();
  setcolor(0);
  rectangle(1, 0, 0, kW, kH);
  struct Stroke {
    short style, width, colour, x1, y1, x2, y2;
  };
  // Each stroke has its own colour, so a mismatch report identifies it. Widths run from 0 to 3,
  // and some lines go right to left or upwards, where end pixels could differ.
  const Stroke strokes[] = {
      {1, 1, 2, 5, 5, 60, 5},    {1, 2, 3, 5, 10, 60, 10},   {1, 3, 4, 5, 16, 60, 16},
      {1, 0, 5, 5, 21, 60, 21},  {1, 1, 6, 60, 25, 5, 25},   {1, 2, 7, 70, 5, 70, 60},
      {1, 1, 8, 75, 60, 75, 5},  {2, 1, 9, 5, 30, 60, 30},   {2, 2, 10, 5, 35, 60, 35},
      {4, 1, 11, 5, 40, 60, 40}, {3, 0, 12, 5, 44, 60, 44},  {2, 1, 13, 60, 48, 5, 48},
  };
  for (const Stroke& s : strokes) {
    setlinestyle(s.style, s.width);
    setcolor(s.colour);
    moveto(s.x1, s.y1);
    lineto(s.x2, s.y2);
  }
  setlinestyle(1, 1);
  setcolor(14);
  rectangle(0, 80, 5, 100, 25);
  setlinestyle(1, 2);
  setcolor(15);
  rectangle(0, 80, 30, 100, 50);
  setcolor(16);
  rectangle(1, 85, 55, 95, 70);
  setcliprgn(20, 60, 40, 70);
  setcolor(17);
  // The fill starts at (0, 50), left of and above the clip origin (20, 60), so colour 17 there
  // would mean the clip was ignored.
  rectangle(1, 0, 50, 80, 90);
  clip_whole();
}

TEST_F(XlibTest, LinesRectanglesAndClipMatchTheRaster) {
  XlibCanvas& x = install_xlib();
  scene();
  // Read before reset_draw_state, while the canvas and its pixmap still exist.
  XImage* img = XGetImage(dpy, x.pixmap(), 0, 0, kW, kH, AllPlanes, ZPixmap);
  ASSERT_NE(img, nullptr);
  reset_draw_state();
  RasterCanvas& r = install_raster_canvas(kW, kH);
  scene();
  int mismatches = 0;
  std::string first;
  for (int py = 0; py < kH; ++py)
    for (int px = 0; px < kW; ++px) {
      const long got = static_cast<long>(XGetPixel(img, px, py));
      // Directly comparable, because the fixture made pixel value n stand for colour n.
      if (got != r.at(px, py)) {
        // Every mismatch is counted, but only the first ten are described.
        if (mismatches++ < 10)
          first += "(" + std::to_string(px) + "," + std::to_string(py) + ") x=" + std::to_string(got) +
                   " raster=" + std::to_string(r.at(px, py)) + "\n";
      }
    }
  XDestroyImage(img);
  EXPECT_EQ(mismatches, 0) << first;
}

}  // namespace
}  // namespace broma
