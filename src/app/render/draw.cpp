// The drawing primitives: the graphics-context state they keep, the fonts,
// and each call handed to the back end in use, for the screen's calls and
// the printed page's alike.
#include "app/render/draw.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace broma {

// Keeps one set of drawing state for the whole program and passes each primitive to the installed
// back end. The line, shape and text calls hand gc over with their coordinates, so a colour, line
// style or clip holds until the next setter. set_canvas_backend comes first, then init_fonts and
// set_font, since text without a current font is not drawn. Without a back end the drawing calls
// are skipped, though moveto and lineto still track the current point. CanvasSwap sets this state
// aside while another back end draws.
std::array<unsigned long, kPixelSlots> pixels{};
int xwdth = 0;
int xhght = 0;
int xdpth = 0;

const std::array<std::string, 7> font_names = {
    "",
    "-adobe-helvetica-bold-r-normal--20-140-100-100-p-105-iso8859-1",
    "-adobe-courier-bold-r-normal--14-100-100-100-m-90-iso8859-1",
    "-adobe-courier-medium-r-normal--12-120-75-75-m-70-iso8859-1",
    "-adobe-helvetica-medium-r-normal--10-100-75-75-p-56-iso8859-1",
    "-adobe-helvetica-medium-r-normal--8-80-75-75-p-46-iso8859-1",
    "-adobe-helvetica-bold-r-normal--14-100-100-100-p-82-iso8859-1",
};
std::array<FontMetrics, 7> font_attrib{};
const FontMetrics* font_struct = nullptr;
std::array<short, 4> lpoints{};

namespace {

std::unique_ptr<CanvasBackend> backend;
GcState gc;

// Texts stop at their first NUL, as the C strings of the X calls do.
std::string_view c_text(std::string_view text) {
  const std::size_t nul = text.find('\0');
  return nul == std::string_view::npos ? text : text.substr(0, nul);
}

int ascent() { return font_struct ? font_struct->ascent : 0; }

}  // namespace

void set_canvas_backend(std::unique_ptr<CanvasBackend> b, int width, int height, int depth) {
  backend = std::move(b);
  xwdth = width;
  xhght = height;
  xdpth = depth;
  gc = GcState{};
  // pixels must be filled before this call: the background is read from slot 0 here and does not
  // follow later changes to the table.
  gc.background = pixels[0];
  font_attrib.fill(FontMetrics{});
  font_struct = nullptr;
  lpoints.fill(0);
}

CanvasBackend* canvas_backend() { return backend.get(); }

const GcState& gc_state() { return gc; }

// gc keeps its clip through a resize, so clip_whole has to be called again to cover the new size.
void resize_canvas(int width, int height) {
  xwdth = width;
  xhght = height;
  if (backend) backend->resize(width, height);
}

void reset_draw_state() {
  backend.reset();
  pixels.fill(0);
  xwdth = xhght = xdpth = 0;
  gc = GcState{};
  font_attrib.fill(FontMetrics{});
  font_struct = nullptr;
  lpoints.fill(0);
}

int init_fonts() {
  if (!backend) return DRAW_FONT_FAILED;
  for (int n = 1; n <= 6; ++n) {
    FontMetrics m;
    // The metrics go to a local first, so a failed load leaves that slot as it was; fonts loaded
    // before it keep their new metrics.
    if (!backend->load_font(n, font_names[static_cast<std::size_t>(n)], m)) return DRAW_FONT_FAILED;
    font_attrib[static_cast<std::size_t>(n)] = m;
  }
  return DRAW_OK;
}

int set_font(short n) {
  if (n < 1 || n > 6) return DRAW_FONT_FAILED;
  gc.font = n;
  // A pointer into font_attrib, so metrics reloaded by init_fonts show through without another
  // set_font. gc.font is set with it because getgtextextent goes by the number and the text calls
  // by the pointer.
  font_struct = &font_attrib[static_cast<std::size_t>(n)];
  return DRAW_OK;
}

void setcolor(short n) {
  if (n < 0 || n >= kPixelSlots) return;
  gc.foreground = pixels[static_cast<std::size_t>(n)];
}

void setlinestyle(short style, short width) {
  gc.line_width = (width < 0 || width > 10) ? 1 : width;
  gc.dashed = style != 1;
  auto pattern = [](std::initializer_list<unsigned char> d) {
    gc.ndashes = 0;
    for (unsigned char v : d) gc.dashes[static_cast<std::size_t>(gc.ndashes++)] = v;
    gc.dash_offset = 1;
  };
  switch (style) {
    case 2: pattern({3, 3}); break;
    case 3: pattern({4, 4, 2, 4}); break;
    case 4: pattern({3, 3, 6, 3}); break;
    default: break;  // other dashed styles dash with the pattern set last
  }
}

void setcliprgn(short x1, short y1, short x2, short y2) {
  // The region's corners and size are 16-bit quantities.
  gc.clipped = true;
  gc.clip.x = static_cast<short>(x1 - 1);
  gc.clip.y = static_cast<short>(y1 - 1);
  // Starting 1 before x1 and adding 5 leaves a margin of 1 pixel before the corner and 3 after: x1
  // = 10, x2 = 20 gives x = 9, w = 15, columns 9 to 23.
  gc.clip.w = static_cast<unsigned short>(static_cast<short>((x2 - x1) + 5));
  gc.clip.h = static_cast<unsigned short>(static_cast<short>((y2 - y1) + 5));
}

void clip_whole() { setcliprgn(1, 1, static_cast<short>(xwdth), static_cast<short>(xhght)); }

void moveto(short x, short y) {
  if (backend) backend->move(x, y);
  lpoints[0] = x;
  lpoints[1] = y;
}

void lineto(short x, short y) {
  if (backend) backend->line(gc, lpoints[0], lpoints[1], x, y);
  // Slots 2 and 3 take the start of this line before slots 0 and 1 move to its end: after
  // moveto(1, 2) and lineto(5, 6), lpoints is {5, 6, 1, 2}.
  lpoints[2] = lpoints[0];
  lpoints[3] = lpoints[1];
  lpoints[0] = x;
  lpoints[1] = y;
}

void rectangle(int fill, short x1, short y1, short x2, short y2) {
  if (!backend || (fill != 0 && fill != 1)) return;
  // A difference above 32767 wraps to a negative size and is dropped below as well; equal corners
  // pass with size 0.
  const short w = static_cast<short>(x2 - x1);
  const short h = static_cast<short>(y2 - y1);
  // Reversed corners would reach the device as sizes near 65535.
  if (w < 0 || h < 0) return;
  backend->rectangle(gc, fill == 1, x1, y1, w, h);
}

void ellipse(int fill, short x1, short y1, short x2, short y2) {
  if (!backend || (fill != 0 && fill != 1)) return;
  backend->ellipse(gc, fill == 1, x1, y1, std::abs(x2 - x1), std::abs(y2 - y1));
}

void outgtext(std::string_view text, int x, int y) {
  // Callers give the top of the text; adding the font's ascent gives the baseline y.
  if (backend && font_struct) backend->text(gc, Surface::kPixmap, x, y + ascent(), c_text(text), false);
}

void disp_param(std::string_view text, short x, short y) {
  outgtext(text, x - getgtextextent(text), y);
}

void outtext(std::string_view text, int x, int y) {
  if (backend && font_struct) backend->text(gc, Surface::kWindow, x, y + ascent(), c_text(text), true);
}

int getgtextextent(std::string_view text) {
  if (!backend || gc.font < 1) return 0;
  return backend->text_width(gc.font, c_text(text));
}

void copytodisplay() {
  if (backend) backend->copy_to_window(gc, xwdth, xhght);
}

namespace {
// Keeps the low 16 bits: 40000 becomes -25536.
short s16(int v) { return static_cast<short>(v); }
}  // namespace

void draw_line(int x1, int y1, int x2, int y2) {
  moveto(s16(x1), s16(y1));
  lineto(s16(x2), s16(y2));
}

void fill_box(int x1, int y1, int x2, int y2) { rectangle(1, s16(x1), s16(y1), s16(x2), s16(y2)); }
void outline_box(int x1, int y1, int x2, int y2) { rectangle(0, s16(x1), s16(y1), s16(x2), s16(y2)); }
void draw_text(std::string_view text, int x, int y) { outgtext(text, x, y); }
void draw_right(std::string_view text, int x, int y) { disp_param(text, s16(x), s16(y)); }

void select_pen(int pen, int line_type, int shading, float width) {
  if (backend) backend->select_pen({pen, line_type, shading, width});
}

void page_clip(int x1, int y1, int x2, int y2) {
  if (backend) backend->page_clip(PageBox{x1, y1, x2, y2});
}

void page_unclip() {
  if (backend) backend->page_clip(std::nullopt);
}

void page_text(std::string_view text, int x, int y, PageFont font, TextAnchor anchor) {
  if (backend) backend->page_text(text, x, y, font, anchor);
}

void page_rectangle(int x1, int y1, int x2, int y2, PageFill fill) {
  if (backend) backend->page_rectangle({x1, y1, x2, y2}, fill);
}

void page_triangle(PagePoint a, PagePoint b, PagePoint c, PageFill fill) {
  if (backend) backend->page_triangle(a, b, c, fill);
}

void page_polygon(std::span<const PagePoint> points, PageFill fill) {
  if (backend) backend->page_polygon(points, fill);
}

void page_circle(int x, int y, int radius) {
  if (backend) backend->page_circle({x, y}, radius);
}

void page_transparent(bool on) {
  if (backend) backend->page_transparent(on);
}

// font_struct is cleared, so the new back end needs its own set_font before any text. pixels and
// the pixmap size are not set aside.
CanvasSwap::CanvasSwap(std::unique_ptr<CanvasBackend> b)
    : saved_(std::move(backend)), gc_(gc), fonts_(font_attrib), font_(font_struct), lpoints_(lpoints) {
  backend = std::move(b);
  gc = GcState{};
  font_struct = nullptr;
  lpoints.fill(0);
}

CanvasSwap::~CanvasSwap() {
  // The assignment destroys the other back end. font_ can come back as a plain pointer because it
  // addresses font_attrib itself, whose contents return from fonts_.
  backend = std::move(saved_);
  gc = gc_;
  font_attrib = fonts_;
  font_struct = font_;
  lpoints = lpoints_;
}

void copyarea(short x, short y, short w, short h) {
  if (!backend || w <= 0 || h <= 0) return;
  // The whole-pixmap copy of the seam, clipped to the rectangle as well.
  int x0 = x, y0 = y, x1 = x + w, y1 = y + h;
  // The area is intersected with the clip in int, so x + w cannot overflow: columns 20 to 29 under
  // a clip of 9 to 23 leave x0 = 20 and x1 = 24, a width of 4.
  if (gc.clipped) {
    x0 = std::max(x0, static_cast<int>(gc.clip.x));
    y0 = std::max(y0, static_cast<int>(gc.clip.y));
    x1 = std::min(x1, gc.clip.x + static_cast<int>(gc.clip.w));
    y1 = std::min(y1, gc.clip.y + static_cast<int>(gc.clip.h));
  }
  if (x1 <= x0 || y1 <= y0) return;
  // A copy of gc carries the narrower clip, so the clip in force stays as it was afterwards.
  GcState g = gc;
  g.clipped = true;
  g.clip = {static_cast<short>(x0), static_cast<short>(y0), static_cast<unsigned short>(x1 - x0),
            static_cast<unsigned short>(y1 - y0)};
  backend->copy_to_window(g, xwdth, xhght);
}

}  // namespace broma
