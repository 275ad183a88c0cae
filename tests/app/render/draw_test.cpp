/*
 * Tests the drawing functions on a raster canvas, whose pixels can be counted, on a recording
 * canvas, which logs calls with their state, and with no canvas. Colour, line style, font, clip
 * and the installed canvas are global, so a test resets them first and then installs what it
 * needs. Drawing goes to the pixmap and copytodisplay() takes it to the window, while outtext()
 * writes to the window alone, so some checks name the surface they read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/render/draw.h"
#include "app/render/raster_canvas.h"
#include "app/render/recording_canvas.h"

namespace broma {
namespace {

// The members are public because the checks in the case table are lambdas outside the class that
// call extent() on the fixture.
class RasterTest : public ::testing::Test {
 public:
  // The reset has to come before the installation, as it also removes the canvas.
  void SetUp() override {
    reset_draw_state();
    raster = &install_raster_canvas(200, 120);
  }
  void TearDown() override { reset_draw_state(); }
  // The pixels of a colour, as the inclusive box they span; {-1,...} when none.
  std::array<int, 4> extent(int colour, Surface where = Surface::kPixmap) const {
    std::array<int, 4> b{-1, -1, -1, -1};
    for (int y = 0; y < raster->height(); ++y)
      for (int x = 0; x < raster->width(); ++x)
        if (raster->at(x, y, where) == colour) {
          // A negative bound means that no pixel has matched yet. The maxima below need no such
          // test, since -1 is less than any coordinate.
          if (b[0] < 0 || x < b[0]) b[0] = x;
          if (b[1] < 0 || y < b[1]) b[1] = y;
          b[2] = std::max(b[2], x);
          b[3] = std::max(b[3], y);
        }
    return b;
  }
  // Points to the canvas installed last; the case table sets it again after each reset.
  RasterCanvas* raster = nullptr;
};

// One row of the table: draw runs on a fresh 200 by 120 canvas, then check looks at the pixels and
// the state it left.
struct RasterCase {
  const char* name;
  std::function<void()> draw;
  std::function<void(RasterTest&, RasterCanvas&)> check;
};

using Box = std::array<int, 4>;

TEST_F(RasterTest, PrimitiveEdgeCases) {
  const std::vector<RasterCase> cases = {
      {"width 11 becomes a solid width 1",
       [] { setlinestyle(1, 11); setcolor(2); moveto(10, 50); lineto(60, 50); },
       [](RasterTest& t, RasterCanvas&) {
         EXPECT_EQ(gc_state().line_width, 1);
         EXPECT_FALSE(gc_state().dashed);
         // A line of width 1 from 10 to 60 leaves out its end point and stops at 59. The thin line
         // of width 0 in a later case reaches 60.
         EXPECT_EQ(t.extent(2), (Box{10, 50, 59, 50}));
       }},
      {"width -1 becomes 1", [] { setlinestyle(1, -1); },
       [](RasterTest&, RasterCanvas&) { EXPECT_EQ(gc_state().line_width, 1); }},
      {"width 0 stays the thin line, both ends drawn",
       [] { setlinestyle(1, 0); setcolor(3); moveto(10, 50); lineto(60, 50); },
       [](RasterTest& t, RasterCanvas&) {
         EXPECT_EQ(gc_state().line_width, 0);
         EXPECT_EQ(t.extent(3), (Box{10, 50, 60, 50}));
       }},
      {"style 10 after style 2 dashes 3 on 3 off at width 2",
       [] { setlinestyle(2, 1); setlinestyle(10, 2); setcolor(4); moveto(10, 50); lineto(40, 50); },
       [](RasterTest&, RasterCanvas& r) {
         EXPECT_TRUE(gc_state().dashed);
         EXPECT_EQ(gc_state().line_width, 2);
         EXPECT_EQ(gc_state().dash_offset, 1);
         std::string row49, row50;
         // Fourteen pixels, x 10 to 23: the first dash cut to 2, then twice 3 off and 3 on.
         for (int x = 10; x < 24; ++x) {
           row49 += r.at(x, 49) == 4 ? '#' : '.';
           row50 += r.at(x, 50) == 4 ? '#' : '.';
         }
         // The offset of 1 starts one pixel into the first dash.
         EXPECT_EQ(row49, "##...###...###");
         EXPECT_EQ(row50, row49);
         // Width 2 at y 50 covers rows 49 and 50, so nothing may appear from row 51 down.
         EXPECT_EQ(r.count(4, 0, 51, 199, 119), 0);
       }},
      {"fill 2 and 5 draw nothing",
       [] { setcolor(5); rectangle(2, 10, 10, 50, 50); ellipse(5, 10, 10, 50, 50); },
       [](RasterTest& t, RasterCanvas&) { EXPECT_EQ(t.extent(5), (Box{-1, -1, -1, -1})); }},
      {"outline rectangle covers both corners",
       [] { setlinestyle(1, 1); setcolor(6); rectangle(0, 10, 10, 20, 30); },
       [](RasterTest& t, RasterCanvas& r) {
         EXPECT_EQ(t.extent(6), (Box{10, 10, 20, 30}));
         EXPECT_EQ(r.at(15, 20), 0);  // hollow
       }},
      {"filled rectangle stops before the second corner",
       [] { setcolor(7); rectangle(1, 10, 10, 20, 30); },
       [](RasterTest& t, RasterCanvas& r) {
         EXPECT_EQ(t.extent(7), (Box{10, 10, 19, 29}));
         // Ten columns by twenty rows, so the area has no holes.
         EXPECT_EQ(r.count(7, 0, 0, 199, 119), 200);
       }},
      {"ellipse box starts at the first corner even when reversed",
       [] { setlinestyle(1, 1); setcolor(8); ellipse(0, 20, 20, 10, 10); },
       [](RasterTest& t, RasterCanvas&) { EXPECT_EQ(t.extent(8), (Box{20, 20, 30, 30})); }},
      {"filled ellipse inside its box",
       [] { setcolor(9); ellipse(1, 100, 20, 140, 40); },
       [](RasterTest& t, RasterCanvas& r) {
         const Box b = t.extent(9);
         // The box is checked with inequalities because the exact edge pixels of the ellipse are
         // left open; the middle must be filled.
         EXPECT_GE(b[0], 100);
         EXPECT_LE(b[2], 140);
         EXPECT_GE(b[1], 20);
         EXPECT_LE(b[3], 40);
         EXPECT_EQ(r.at(120, 30), 9);
         EXPECT_EQ(r.at(101, 21), 0);  // the corners stay out
       }},
      {"clip (10,10)-(20,20) passes 9 to 23",
       [] { setcliprgn(10, 10, 20, 20); setcolor(10); rectangle(1, 0, 0, 100, 100); },
       [](RasterTest& t, RasterCanvas&) { EXPECT_EQ(t.extent(10), (Box{9, 9, 23, 23})); }},
      {"set_font 0 and 7 return 1 and keep the font",
       [] { set_font(3); },
       [](RasterTest&, RasterCanvas&) {
         EXPECT_EQ(set_font(0), DRAW_FONT_FAILED);
         EXPECT_EQ(set_font(7), DRAW_FONT_FAILED);
         // A failed call must leave the old font in place, or later text would be measured and
         // drawn in another one.
         EXPECT_EQ(gc_state().font, 3);
         EXPECT_EQ(set_font(6), 0);
         EXPECT_EQ(gc_state().font, 6);
       }},
      {"setcolor outside the table keeps the colour",
       [] { setcolor(12); setcolor(40); setcolor(-1); },
       [](RasterTest&, RasterCanvas&) { EXPECT_EQ(gc_state().foreground, 12u); }},
      {"disp_param of a 14-px text at 100 starts at 86",
       [] { set_font(3); setcolor(11); disp_param("ab", 100, 60); },
       [](RasterTest& t, RasterCanvas&) {
         // The text ends at the x given, so it starts at 100 - 14 = 86. The assertion guards the
         // width this sum rests on.
         ASSERT_EQ(getgtextextent("ab"), 14);
         const Box b = t.extent(11);
         EXPECT_EQ(b[0], 86);
         EXPECT_LT(b[2], 100);
         EXPECT_EQ(b[1], 60);  // the top of the lettering at y
       }},
      {"outtext on a colour-0 box, gone after the copy",
       [] {
         // Gives the window a known colour under the text, so that both the box and its removal
         // can be counted.
         setcolor(13);
         rectangle(1, 0, 0, 200, 120);
         copytodisplay();
         set_font(3);
         setcolor(14);
         outtext("a b", 50, 40);
       },
       [](RasterTest& t, RasterCanvas& r) {
         EXPECT_EQ(r.count(14, 0, 0, 199, 119, Surface::kPixmap), 0);
         // Three characters of 7 pixels make the box 21 wide, from 50 to 70; its 12 rows run from
         // 40 to 51.
         EXPECT_EQ(t.extent(0, Surface::kWindow), (Box{50, 40, 70, 51}));
         EXPECT_GT(r.count(14, 50, 40, 70, 51, Surface::kWindow), 0);
         // The pixmap never held the text, so copying it again wipes the text from the window.
         copytodisplay();
         EXPECT_EQ(r.count(14, 0, 0, 199, 119, Surface::kWindow), 0);
         EXPECT_EQ(r.count(13, 0, 0, 199, 119, Surface::kWindow), 200 * 120);
       }},
      {"the copy is cut by the clip",
       [] {
         setcolor(15);
         rectangle(1, 0, 0, 200, 120);
         // The clip starts one pixel before the first corner and is 20 - 10 + 5 = 15 pixels wide,
         // which passes 9 to 23.
         setcliprgn(10, 10, 20, 20);
         copytodisplay();
       },
       [](RasterTest& t, RasterCanvas&) { EXPECT_EQ(t.extent(15, Surface::kWindow), (Box{9, 9, 23, 23})); }},
  };
  for (const RasterCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without the reset, a clip or line style set by one case would change the pixels of the next.
    reset_draw_state();
    raster = &install_raster_canvas(200, 120);
    c.draw();
    c.check(*this, *raster);
  }
}

TEST_F(RasterTest, LinesFarOutsideAreCutWithoutWalkingThem) {
  setlinestyle(1, 2);
  setcolor(3);
  moveto(-32768, 60);
  // The ends span the signed 16-bit range, 65536 columns, of which the canvas shows 200. Width 2
  // again takes the row above as well.
  lineto(32767, 60);
  EXPECT_EQ(extent(3), (Box{0, 59, 199, 60}));
}

TEST(Recorder, LogsCallsWithTheirState) {
  reset_draw_state();
  RecordingCanvas& rec = install_recording_canvas(100, 100);
  setcolor(5);
  setlinestyle(3, 2);
  moveto(1, 2);
  lineto(30, 40);
  set_font(4);
  outgtext("abc", 5, 6);
  // The line and the text are logged. Setting the colour, style or font and moving the pen add no
  // entry but show in the state stored with the later calls.
  ASSERT_EQ(rec.calls.size(), 2u);
  EXPECT_EQ(rec.calls[0].kind, DrawCall::Kind::kLine);
  EXPECT_EQ(rec.calls[0].gc.foreground, 5u);
  EXPECT_EQ(rec.calls[0].gc.ndashes, 4);
  EXPECT_EQ(rec.calls[0].x2, 30);
  ASSERT_NE(rec.find_text("abc"), nullptr);
  // The text's baseline is its top plus the font's ascent.
  EXPECT_EQ(rec.find_text("abc")->y1, 6 + raster_font(4).ascent);
  // After lineto() the new point is at the front of lpoints and the x of the point it came from is
  // at index 2.
  EXPECT_EQ(lpoints[2], 1);
  EXPECT_EQ(lpoints[0], 30);
  EXPECT_GT(recorded_raster(rec).count(5, 0, 0, 99, 99), 0);
  reset_draw_state();
}

TEST(DrawWithoutBackend, DrawsNothingAndFontsFail) {
  reset_draw_state();
  EXPECT_EQ(init_fonts(), DRAW_FONT_FAILED);
  // These three calls have no expectation of their own: they just have to return without a canvas.
  moveto(0, 0);
  lineto(10, 10);
  copytodisplay();
  EXPECT_EQ(getgtextextent("abc"), 0);
}

}  // namespace
}  // namespace broma
