#pragma once
// Drawing primitives: a current colour, font, line style, clip and point,
// lines, rectangles, ellipses and text in the backing pixmap, and the copy
// of the pixmap to the window. All of it goes through the back end set with
// set_canvas_backend (canvas.h); without one nothing is drawn.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "app/render/canvas.h"

namespace broma {

inline constexpr int kPixelSlots = 40;

// X pixel value of each colour number (entries 0-32 filled, 0-31 drawn).
extern std::array<unsigned long, kPixelSlots> pixels;
// Size and depth of the backing pixmap.
extern int xwdth;
extern int xhght;
extern int xdpth;
// Slot 0 empty, slots 1-6 the X names of the six fonts.
extern const std::array<std::string, 7> font_names;
// Metrics of fonts 1-6 as init_fonts loaded them.
extern std::array<FontMetrics, 7> font_attrib;
// The current font's metrics; null before the first set_font.
extern const FontMetrics* font_struct;
// Current point (x, y), then the end point of the last line drawn.
extern std::array<short, 4> lpoints;

// Installs the back end that draws (the old one is dropped) for a pixmap
// of the given size and depth; the graphics-context state starts afresh.
void set_canvas_backend(std::unique_ptr<CanvasBackend> backend, int width, int height, int depth);
CanvasBackend* canvas_backend();
// The graphics-context state the next drawing call is made with.
const GcState& gc_state();
// The pixmap was replaced by one of this size (the resize).
void resize_canvas(int width, int height);
// Drops the back end and restores every initial value.
void reset_draw_state();

// The colour numbers by the X colour each shows. Colour 0 is the
// background of the diagrams and graphs, colour 1 the ordinary foreground of
// frames and labels.
namespace colour {
enum : short {
  kBlack = 0, kBisque1 = 1, kRed = 2, kGreen = 3,
  kBlue = 4, kYellow = 5, kCyan = 6, kMagenta = 7,
  kSienna3 = 8, kSienna1 = 9, kTan1 = 10, kLightPink1 = 11,
  kIndianRed1 = 12, kFirebrick2 = 13, kRed4 = 14, kRed3 = 15,
  kOrangeRed2 = 16, kDarkOrange1 = 17, kOrange3 = 18, kGold1 = 19,
  kYellow2 = 20, kChartreuse1 = 21, kGreen3 = 22, kGreen4 = 23,
  kDodgerBlue4 = 24, kDodgerBlue1 = 25, kDeepSkyBlue2 = 26, kCyan2 = 27,
  kMediumPurple3 = 28, kPurple2 = 29, kMagenta4 = 30, kWhite = 31,
  kBackground = kBlack,
  kForeground = kBisque1,
};
}  // namespace colour

// The font numbers by their face.
namespace font {
enum : short {
  kTitle = 1,      // 20-pixel bold proportional sans serif
  kFixedBold = 2,  // 14-pixel bold fixed width
  kFixed = 3,      // 12-pixel medium fixed width
  kSmall = 4,      // 10-pixel medium proportional sans serif
  kTiny = 5,       // 8-pixel medium proportional sans serif
  kBold = 6,       // 14-pixel bold proportional sans serif
};
}  // namespace font

// Status of init_fonts and set_font.
inline constexpr int DRAW_OK = 0;
inline constexpr int DRAW_FONT_FAILED = 1;

int init_fonts();
int set_font(short n);
void setcolor(short n);
void setlinestyle(short style, short width);
void setcliprgn(short x1, short y1, short x2, short y2);
void moveto(short x, short y);
void lineto(short x, short y);
void rectangle(int fill, short x1, short y1, short x2, short y2);
void ellipse(int fill, short x1, short y1, short x2, short y2);
void outgtext(std::string_view text, int x, int y);
void disp_param(std::string_view text, short x, short y);
void outtext(std::string_view text, int x, int y);
int getgtextextent(std::string_view text);
void copytodisplay();
// Only the pixmap rectangle at (x, y) of size w by h, at the same place on
// the window, through the clip in force.
void copyarea(short x, short y, short w, short h);

// The clip that removes the clip: the whole pixmap.
void clip_whole();

// The same calls on int positions, cut to the protocol's 16 bits.
void draw_line(int x1, int y1, int x2, int y2);
// A rectangle, filled or outlined, in the current colour.
void fill_box(int x1, int y1, int x2, int y2);
void outline_box(int x1, int y1, int x2, int y2);
void draw_text(std::string_view text, int x, int y);
// Right end of the text at x.
void draw_right(std::string_view text, int x, int y);

// A polyline drawn point by point, its first point a move; points left out
// between are bridged.
class LinePath {
 public:
  void to(int x, int y) {
    const auto sx = static_cast<short>(x), sy = static_cast<short>(y);
    started_ ? lineto(sx, sy) : moveto(sx, sy);
    started_ = true;
  }

 private:
  bool started_ = false;
};

// The printed page's calls, in its units (canvas.h); back ends in pixels
// draw nothing of them.
void select_pen(int pen, int line_type, int shading, float width);
void page_clip(int x1, int y1, int x2, int y2);
void page_unclip();
void page_text(std::string_view text, int x, int y, PageFont font, TextAnchor anchor = TextAnchor::kStart);
void page_rectangle(int x1, int y1, int x2, int y2, PageFill fill = {});
void page_triangle(PagePoint a, PagePoint b, PagePoint c, PageFill fill);
void page_polygon(std::span<const PagePoint> points, PageFill fill);
void page_circle(int x, int y, int radius);
void page_transparent(bool on);

// Draws through another back end (a print's) for its lifetime; the back
// end, graphics-context state, fonts and current point in use before are
// back afterwards, whatever the print set.
class CanvasSwap {
 public:
  explicit CanvasSwap(std::unique_ptr<CanvasBackend> b);
  ~CanvasSwap();
  CanvasSwap(const CanvasSwap&) = delete;
  CanvasSwap& operator=(const CanvasSwap&) = delete;

 private:
  std::unique_ptr<CanvasBackend> saved_;
  GcState gc_;
  std::array<FontMetrics, 7> fonts_;
  const FontMetrics* font_;
  std::array<short, 4> lpoints_;
};

}  // namespace broma
