#pragma once
// The program's back end: Xlib drawing into a backing pixmap of a window,
// through one graphics context that follows the primitives' state. The
// colour numbers reach it already turned into pixel values (the pixel
// table of draw.h is filled by whoever opens the display).
// Include <gtest/gtest.h> before this header in tests: Xlib's macros
// break it.
#include <X11/Xlib.h>

#include <array>

#include "app/render/canvas.h"

namespace broma {

class XlibCanvas : public CanvasBackend {
 public:
  // Draws for the window; creates its pixmap of the given size and depth
  // and the graphics context. The display stays the caller's.
  XlibCanvas(Display* display, Window window, int width, int height, int depth);
  ~XlibCanvas() override;
  XlibCanvas(const XlibCanvas&) = delete;
  XlibCanvas& operator=(const XlibCanvas&) = delete;

  bool load_font(int slot, const std::string& name, FontMetrics& metrics) override;
  int text_width(int slot, std::string_view text) override;
  void line(const GcState& gc, int x1, int y1, int x2, int y2) override;
  void rectangle(const GcState& gc, bool fill, int x, int y, int w, int h) override;
  void ellipse(const GcState& gc, bool fill, int x, int y, int w, int h) override;
  void text(const GcState& gc, Surface where, int x, int y, std::string_view text, bool image) override;
  void copy_to_window(const GcState& gc, int w, int h) override;
  void resize(int w, int h) override;

  Display* display() const { return display_; }
  Window window() const { return window_; }
  Pixmap pixmap() const { return pixmap_; }
  GC gc() const { return gc_; }
  XFontStruct* font(int slot) const { return (slot >= 1 && slot <= 6) ? fonts_[static_cast<std::size_t>(slot)] : nullptr; }

 private:
  void apply(const GcState& s);

  Display* display_;
  Window window_;
  int depth_;
  Pixmap pixmap_ = 0;
  GC gc_ = nullptr;
  std::array<XFontStruct*, 7> fonts_{};
  GcState applied_;
  bool first_ = true;
};

}  // namespace broma
