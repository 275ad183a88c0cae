#pragma once
// An in-memory back end: a pixmap and a window of colour numbers (the pixel
// table is the identity), drawn with the coverage rules of the X server for
// what the diagrams use, and fixed per-font metrics with every non-blank
// glyph drawn as a solid cell. For tests and benchmarks of drawing code.
#include <cstdint>
#include <vector>

#include "app/render/canvas.h"

namespace broma {

// Fixed metrics of the raster's fonts 1-6: advance per character, ascent,
// descent.
struct RasterFont {
  int advance;
  int ascent;
  int descent;
};
const RasterFont& raster_font(int slot);

class RasterCanvas : public CanvasBackend {
 public:
  RasterCanvas(int width, int height);

  bool load_font(int slot, const std::string& name, FontMetrics& metrics) override;
  int text_width(int slot, std::string_view text) override;
  void line(const GcState& gc, int x1, int y1, int x2, int y2) override;
  void rectangle(const GcState& gc, bool fill, int x, int y, int w, int h) override;
  void ellipse(const GcState& gc, bool fill, int x, int y, int w, int h) override;
  void text(const GcState& gc, Surface where, int x, int y, std::string_view text, bool image) override;
  void copy_to_window(const GcState& gc, int w, int h) override;
  void resize(int w, int h) override;

  int width() const { return width_; }
  int height() const { return height_; }
  // Colour number at a pixel; -1 outside the surface.
  int at(int x, int y, Surface where = Surface::kPixmap) const;
  // Pixels of a colour inside the rectangle x0..x1, y0..y1 (inclusive).
  int count(int colour, int x0, int y0, int x1, int y1, Surface where = Surface::kPixmap) const;
  const std::vector<std::uint8_t>& pixels_of(Surface where) const { return where == Surface::kPixmap ? pixmap_ : window_; }
  // Sets every pixel of a surface to a colour.
  void clear(int colour, Surface where = Surface::kPixmap);

 private:
  void plot(const GcState& gc, std::vector<std::uint8_t>& s, int x, int y);
  void span(const GcState& gc, std::vector<std::uint8_t>& s, int x0, int x1, int y);
  void corner_row(const GcState& gc, int x, int y, int w, int h, int lw, int r);
  void thin_line(const GcState& gc, int x1, int y1, int x2, int y2);
  void wide_line(const GcState& gc, int x1, int y1, int x2, int y2);
  std::vector<std::uint8_t>& surface(Surface where) { return where == Surface::kPixmap ? pixmap_ : window_; }

  int width_;
  int height_;
  std::vector<std::uint8_t> pixmap_;
  std::vector<std::uint8_t> window_;
};

// Makes a raster of the given size the drawing back end, with the pixel
// table set to the identity and the six fonts loaded; returns it.
RasterCanvas& install_raster_canvas(int width, int height);

}  // namespace broma
