// The recording back end: each drawing call logged with its state, and
// passed on to an inner back end when there is one.
#include "app/render/recording_canvas.h"

#include "app/render/draw.h"
#include "app/render/raster_canvas.h"

namespace broma {

// Takes ownership of the inner back end; a null one makes a recorder that only logs.
RecordingCanvas::RecordingCanvas(std::unique_ptr<CanvasBackend> inner) : inner_(std::move(inner)) {}

// Not logged, since nothing is drawn. Without an inner back end the metrics are filled for
// whatever slot is asked, and the result is true just for slots 1 to 6.
bool RecordingCanvas::load_font(int slot, const std::string& name, FontMetrics& metrics) {
  if (inner_) return inner_->load_font(slot, name, metrics);
  const RasterFont& f = raster_font(slot);
  metrics.ascent = f.ascent;
  metrics.descent = f.descent;
  return slot >= 1 && slot <= 6;
}

// The raster fonts have one advance for all characters: 5 characters at an advance of 6 measure
// 30.
int RecordingCanvas::text_width(int slot, std::string_view text) {
  if (inner_) return inner_->text_width(slot, text);
  return raster_font(slot).advance * static_cast<int>(text.size());
}

// The state is copied into the record, so later changes to gc leave the log as it was. The call is
// logged before it is passed on.
void RecordingCanvas::line(const GcState& gc, int x1, int y1, int x2, int y2) {
  calls.push_back({DrawCall::Kind::kLine, gc, Surface::kPixmap, x1, y1, x2, y2, {}});
  if (inner_) inner_->line(gc, x1, y1, x2, y2);
}

void RecordingCanvas::rectangle(const GcState& gc, bool fill, int x, int y, int w, int h) {
  calls.push_back({fill ? DrawCall::Kind::kFillRectangle : DrawCall::Kind::kRectangle, gc, Surface::kPixmap, x, y, w, h, {}});
  if (inner_) inner_->rectangle(gc, fill, x, y, w, h);
}

void RecordingCanvas::ellipse(const GcState& gc, bool fill, int x, int y, int w, int h) {
  calls.push_back({fill ? DrawCall::Kind::kFillEllipse : DrawCall::Kind::kEllipse, gc, Surface::kPixmap, x, y, w, h, {}});
  if (inner_) inner_->ellipse(gc, fill, x, y, w, h);
}

void RecordingCanvas::text(const GcState& gc, Surface where, int x, int y, std::string_view t, bool image) {
  // The view is copied into a string because the caller's buffer may be gone when the log is read.
  calls.push_back({image ? DrawCall::Kind::kImageText : DrawCall::Kind::kText, gc, where, x, y, 0, 0, std::string(t)});
  if (inner_) inner_->text(gc, where, x, y, t, image);
}

void RecordingCanvas::copy_to_window(const GcState& gc, int w, int h) {
  calls.push_back({DrawCall::Kind::kCopy, gc, Surface::kWindow, 0, 0, w, h, {}});
  if (inner_) inner_->copy_to_window(gc, w, h);
}

void RecordingCanvas::resize(int w, int h) {
  // A resize comes without a graphics context, so a default one is stored.
  calls.push_back({DrawCall::Kind::kResize, GcState{}, Surface::kPixmap, 0, 0, w, h, {}});
  if (inner_) inner_->resize(w, h);
}

std::vector<std::string> RecordingCanvas::texts() const {
  std::vector<std::string> out;
  for (const DrawCall& c : calls)
    if (c.kind == DrawCall::Kind::kText || c.kind == DrawCall::Kind::kImageText) out.push_back(c.text);
  return out;
}

// The pointer leads into calls: a further drawing call may reallocate the vector and leave it
// dangling. An empty piece matches the first text call.
const DrawCall* RecordingCanvas::find_text(std::string_view piece) const {
  for (const DrawCall& c : calls)
    if ((c.kind == DrawCall::Kind::kText || c.kind == DrawCall::Kind::kImageText) &&
        c.text.find(piece) != std::string::npos)
      return &c;
  return nullptr;
}

int RecordingCanvas::count(DrawCall::Kind kind) const {
  int n = 0;
  for (const DrawCall& c : calls) n += c.kind == kind;
  return n;
}

RecordingCanvas& install_recording_canvas(int width, int height) {
  // With slot i holding pixel value i, the raster's pixels can be read directly as colour indices.
  for (int i = 0; i < kPixelSlots; ++i) pixels[static_cast<std::size_t>(i)] = static_cast<unsigned long>(i);
  auto rec = std::make_unique<RecordingCanvas>(std::make_unique<RasterCanvas>(width, height));
  // The reference is taken before the move empties rec. The object itself stays at its address,
  // now owned by the drawing back end, and lives as long as that keeps it.
  RecordingCanvas& r = *rec;
  set_canvas_backend(std::move(rec), width, height, 8);
  init_fonts();
  return r;
}

// The cast is unchecked: rec must hold a RasterCanvas, as the one from install_recording_canvas
// does.
RasterCanvas& recorded_raster(RecordingCanvas& rec) { return static_cast<RasterCanvas&>(*rec.inner()); }

}  // namespace broma
