#pragma once
// A back end that logs every drawing call with the graphics-context state
// it was made with, for tests of what is drawn in which order. It can pass
// each call on to another back end (a raster) to keep the pixels too.
#include <memory>
#include <string>
#include <vector>

#include "app/render/canvas.h"

namespace broma {

struct DrawCall {
  enum class Kind { kLine, kRectangle, kFillRectangle, kEllipse, kFillEllipse, kText, kImageText, kCopy, kResize };
  Kind kind;
  GcState gc;
  Surface where = Surface::kPixmap;
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;  // lines: the end point; rectangles, ellipses, copies: width
  int y2 = 0;  // and height; texts: the baseline is y1
  std::string text;
};

class RecordingCanvas : public CanvasBackend {
 public:
  // Without an inner back end, texts are measured with the raster's fonts.
  explicit RecordingCanvas(std::unique_ptr<CanvasBackend> inner = nullptr);

  bool load_font(int slot, const std::string& name, FontMetrics& metrics) override;
  int text_width(int slot, std::string_view text) override;
  void line(const GcState& gc, int x1, int y1, int x2, int y2) override;
  void rectangle(const GcState& gc, bool fill, int x, int y, int w, int h) override;
  void ellipse(const GcState& gc, bool fill, int x, int y, int w, int h) override;
  void text(const GcState& gc, Surface where, int x, int y, std::string_view text, bool image) override;
  void copy_to_window(const GcState& gc, int w, int h) override;
  void resize(int w, int h) override;

  CanvasBackend* inner() { return inner_.get(); }
  std::vector<DrawCall> calls;

  // The texts drawn, in order.
  std::vector<std::string> texts() const;
  // The first text call whose text contains the piece; null when none.
  const DrawCall* find_text(std::string_view piece) const;
  // Number of calls of a kind.
  int count(DrawCall::Kind kind) const;

 private:
  std::unique_ptr<CanvasBackend> inner_;
};

class RasterCanvas;
// Makes a recorder over a raster of the given size the drawing back end
// (identity pixel table, fonts loaded); returns the recorder.
RecordingCanvas& install_recording_canvas(int width, int height);
// The raster under the installed recorder.
RasterCanvas& recorded_raster(RecordingCanvas& rec);

}  // namespace broma
