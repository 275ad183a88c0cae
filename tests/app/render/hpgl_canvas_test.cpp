#include "app/render/hpgl_canvas.h"

#include "app/render/draw.h"
#include "hpgl_fixture.h"

namespace broma {
namespace {

using test::plot_of;

class HpglCanvasTest : public test::HpglTest {};

// A print in the middle of the screen's drawing: the screen's recorder sees
// none of the page, and its colour, font, line style, clip and current
// point are as they were.
TEST_F(HpglCanvasTest, APrintLeavesTheScreensDrawingAsItWas) {
  real("OUN_2011052212");
  setcolor(colour::kRed);
  set_font(font::kSmall);
  setlinestyle(2, 3);
  setcliprgn(10, 20, 300, 400);
  moveto(40, 50);
  const GcState before = gc_state();
  const FontMetrics small = font_attrib[font::kSmall];
  const std::size_t calls = rec->calls.size();
  printed();
  {
    // Fonts loaded for paper are the paper's alone.
    PlotCanvas on(nullptr);
    ASSERT_EQ(init_fonts(), DRAW_OK);
  }
  EXPECT_EQ(canvas_backend(), rec);
  EXPECT_EQ(rec->calls.size(), calls);
  EXPECT_TRUE(gc_state() == before);
  ASSERT_NE(font_struct, nullptr);
  EXPECT_EQ(font_struct, &font_attrib[font::kSmall]);
  EXPECT_EQ(font_attrib[font::kSmall].ascent, small.ascent);
  EXPECT_EQ(font_attrib[font::kSmall].descent, small.descent);
  lineto(60, 70);
  ASSERT_EQ(rec->calls.size(), calls + 1);
  const DrawCall& c = rec->calls.back();
  EXPECT_EQ(std::vector<int>({c.x1, c.y1, c.x2, c.y2}), std::vector<int>({40, 50, 60, 70}));
}

// The page's own calls draw nothing on a back end in pixels.
TEST_F(HpglCanvasTest, PixelBackEndsIgnoreThePagesCalls) {
  const PagePoint pts[] = {{1, 1}, {50, 1}, {50, 50}};
  select_pen(1, kLineDashed, 50, 0.5f);
  page_clip(0, 0, 100, 100);
  page_unclip();
  page_text("CAPE", 10, 10, {9, 2}, TextAnchor::kEnd);
  page_rectangle(1, 1, 40, 40, {PageFill::Kind::kShaded, 20});
  page_triangle(pts[0], pts[1], pts[2], {PageFill::Kind::kCurrent});
  page_polygon(pts, {PageFill::Kind::kShaded, 20, true});
  page_circle(30, 30, 10);
  page_transparent(true);
  EXPECT_TRUE(rec->calls.empty());
}

// Calls on paper: the pen is lifted to a line's start only when it is
// elsewhere; the screen's rectangles and circles become the plotter's own;
// the window's read-outs have no place on paper; every shape takes every
// fill.
TEST_F(HpglCanvasTest, CallsOnPaper) {
  const struct {
    const char* name;
    std::function<void()> draw;
    const char* expect;
  } cases[] = {
      {"polyline", [] { moveto(0, 0); lineto(10, 0); lineto(10, 10); }, "PU0,10126;PD10,10126;PD10,10116;"},
      {"line after a label",
       [] {
         moveto(0, 0);
         page_text("A", 0, 0, {9, 0});
         lineto(5, 5);
       },
       "PU0,10126;PU0,10126;AD1,21,2,1,4,9,5,0,6,0,7,4148;SA;DT~;LBA~;PU0,10126;PD5,10121;"},
      {"outlined rectangle", [] { rectangle(0, 0, 0, 10, 20); },
       "PU0,10126;PM0;PD10,10126;PD10,10106;PD0,10106;PD0,10126;PM2;EP;"},
      {"circle", [] { ellipse(0, 0, 0, 20, 20); }, "PU10,10116;CI10;"},
      {"window text", [] { set_font(font::kSmall); outtext("x", 5, 5); }, ""},
      {"outline polygon",
       [] {
         const PagePoint pts[] = {{0, 0}, {10, 0}, {0, 10}};
         page_polygon(pts, {});
       },
       "PM0;PU0,10126;PD10,10126;PD0,10116;PD0,10126;PM2;EP;"},
      {"faint polygon",
       [] {
         const PagePoint pts[] = {{0, 0}, {10, 0}, {0, 10}};
         page_polygon(pts, {PageFill::Kind::kFaint});
       },
       "PM0;PU0,10126;PD10,10126;PD0,10116;PD0,10126;PM2;FT10,.3;FP;"},
      {"see-through rectangle", [] { page_rectangle(0, 0, 10, 20, {PageFill::Kind::kShaded, 20, true}); },
       "PU0,10126;PM0;PD10,10126;PD10,10106;PD0,10106;PD0,10126;PM2;TR1;FT10,20;FP;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plot_of([&](std::FILE* f) {
                PlotCanvas on(f);
                ASSERT_EQ(init_fonts(), DRAW_OK);
                c.draw();
              }),
              c.expect);
  }
}

}  // namespace
}  // namespace broma
