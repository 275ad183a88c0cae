#pragma once
// The one seam every picture is drawn through. The primitives of draw.h keep
// the graphics-context state (colour, font, line, dashes, clip, current
// point) and hand each drawing call, with that state, to the back end in
// use: Xlib for the program, an in-memory raster and a recorder for tests,
// the plotter file for the printed page.
//
// A page on paper is drawn in the plotter's units with pens, point sizes and
// filled shapes of its own; those calls have their own entries, which the
// back ends in pixels ignore (the screen never makes them).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace broma {

// Where a call lands: the backing pixmap, or straight onto the window
// (only the pointer read-outs).
enum class Surface { kPixmap, kWindow };

// One clip rectangle, as the region set on the graphics context: x, y are
// its top-left corner, w, h its size (16-bit, as the protocol carries them).
struct ClipRect {
  short x = 0;
  short y = 0;
  unsigned short w = 0;
  unsigned short h = 0;
  bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  bool operator==(const ClipRect&) const = default;
};

// The graphics-context state a drawing call is made with.
struct GcState {
  unsigned long foreground = 0;
  unsigned long background = 0;
  int font = 0;  // 1-6; 0 before the first set_font
  int line_width = 0;
  bool dashed = false;
  std::array<unsigned char, 4> dashes{4, 4, 0, 0};
  int ndashes = 2;
  int dash_offset = 0;
  bool clipped = false;  // false: nothing is clipped
  ClipRect clip;
  bool operator==(const GcState&) const = default;
};

struct FontMetrics {
  int ascent = 0;
  int descent = 0;
};

// A plotter pen: its number, line type (the plotter's numbering), shading
// (percent) and width (mm).
struct PagePen {
  int pen = 1;
  int line_type = 0;
  int shading = 100;
  float width = 0.0f;
};

// A page text's point size, weight (0 medium, heavier above) and which end
// of it stands at the given point.
enum class TextAnchor { kStart, kEnd, kCentre };
struct PageFont {
  int size = 10;
  int weight = 0;
};

struct PagePoint {
  int x = 0;
  int y = 0;
};

// A page clip by two corners; none: the whole page.
struct PageBox {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
};

// How a page shape is filled: outline only, at a shading (percent), at the
// fill in force, or faintly (the overlay's pennants).
struct PageFill {
  enum class Kind { kOutline, kShaded, kCurrent, kFaint };
  Kind kind = Kind::kOutline;
  int shading = 0;
  bool see_through = false;  // transparency turned on for this fill
};

class CanvasBackend {
 public:
  virtual ~CanvasBackend() = default;

  // Loads the named font into a slot (1-6); false when its metrics cannot
  // be had.
  virtual bool load_font(int slot, const std::string& name, FontMetrics& metrics) = 0;
  // Width in pixels of a text in the font of a slot.
  virtual int text_width(int slot, std::string_view text) = 0;

  // A line from (x1, y1) to (x2, y2) in the pixmap.
  virtual void line(const GcState& gc, int x1, int y1, int x2, int y2) = 0;
  // Outline covering x..x+w, y..y+h; fill covering x..x+w-1, y..y+h-1.
  virtual void rectangle(const GcState& gc, bool fill, int x, int y, int w, int h) = 0;
  // Full ellipse in the box of top-left (x, y) and size w by h.
  virtual void ellipse(const GcState& gc, bool fill, int x, int y, int w, int h) = 0;
  // Text with its baseline at y. image: the text's box is first filled
  // with the background (the window read-outs).
  virtual void text(const GcState& gc, Surface where, int x, int y, std::string_view text, bool image) = 0;
  // The pixmap rectangle (0, 0, w, h) onto the window, through the clip.
  virtual void copy_to_window(const GcState& gc, int w, int h) = 0;
  // The pixmap was replaced by one of the new size (resize).
  virtual void resize(int w, int h) = 0;

  // The current point moved without drawing.
  virtual void move(int /*x*/, int /*y*/) {}

  // Page calls, in the page's units.
  virtual void select_pen(const PagePen&) {}
  virtual void page_clip(const std::optional<PageBox>&) {}
  virtual void page_text(std::string_view /*text*/, int /*x*/, int /*y*/, const PageFont&, TextAnchor) {}
  // Rectangles by two corners; polygons are closed back to their first point.
  virtual void page_rectangle(const PageBox&, const PageFill&) {}
  virtual void page_triangle(PagePoint, PagePoint, PagePoint, const PageFill&) {}
  virtual void page_polygon(std::span<const PagePoint>, const PageFill&) {}
  virtual void page_circle(PagePoint /*centre*/, int /*radius*/) {}
  // Whether fills let what is under them show (the plotter's transparency).
  virtual void page_transparent(bool) {}
};

}  // namespace broma
