#pragma once
// The printed page's back end of the seam: each call becomes the plot
// file's commands (hpgl_device.h), in page units. The pen is lifted to a
// line's start only when it is not already there, so a path drawn by
// moves and lines comes out as one pen-up and its pen-downs.
#include <cstdio>
#include <optional>

#include "app/render/canvas.h"
#include "app/render/draw.h"

namespace broma {

class HpglCanvas : public CanvasBackend {
 public:
  explicit HpglCanvas(std::FILE* fp) : fp_(fp) {}
  std::FILE* file() const { return fp_; }

  // The screen's font slots as the plotter's faces (their point sizes and
  // weights); widths are the plotter's to measure, so only estimated.
  bool load_font(int slot, const std::string& name, FontMetrics& metrics) override;
  int text_width(int slot, std::string_view text) override;
  void line(const GcState& gc, int x1, int y1, int x2, int y2) override;
  void rectangle(const GcState& gc, bool fill, int x, int y, int w, int h) override;
  void ellipse(const GcState& gc, bool fill, int x, int y, int w, int h) override;
  // Paper has no window: the read-outs meant for it are not drawn.
  void text(const GcState& gc, Surface where, int x, int y, std::string_view text, bool image) override;
  void copy_to_window(const GcState&, int, int) override {}
  void resize(int, int) override {}

  void move(int x, int y) override;
  void select_pen(const PagePen& pen) override;
  void page_clip(const std::optional<PageBox>& box) override;
  void page_text(std::string_view text, int x, int y, const PageFont& font, TextAnchor anchor) override;
  void page_rectangle(const PageBox& box, const PageFill& fill) override;
  void page_triangle(PagePoint a, PagePoint b, PagePoint c, const PageFill& fill) override;
  void page_polygon(std::span<const PagePoint> points, const PageFill& fill) override;
  void page_circle(PagePoint centre, int radius) override;
  void page_transparent(bool on) override;

 private:
  std::FILE* fp_;
  std::optional<PagePoint> at_;  // where the pen is, when known
};

// Makes the plot file the drawing back end for its lifetime, unless it
// already is (a page routine called from another).
class PlotCanvas {
 public:
  explicit PlotCanvas(std::FILE* fp);

 private:
  std::optional<CanvasSwap> swap_;
};

}  // namespace broma
