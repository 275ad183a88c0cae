// The printed page's back end: every drawing call turned into the plot
// file's commands, with the screen's fonts mapped to the plotter's sizes.
#include "app/render/hpgl_canvas.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "app/render/hpgl_device.h"

namespace broma {

namespace {

// The screen's six faces by their X names' point sizes, bold as weight 3
// (slot 0 unused).
constexpr PageFont kSlotFaces[7] = {{10, 0}, {14, 3}, {10, 3}, {12, 0}, {10, 0}, {8, 0}, {10, 3}};

// A slot outside 1 to 6 reads entry 0, so the index stays within the table.
const PageFont& slot_face(int slot) { return kSlotFaces[slot >= 1 && slot <= 6 ? slot : 0]; }

// Plotter units of a point size.
int units(int points) { return points * 1016 / 72; }

}  // namespace

bool HpglCanvas::load_font(int slot, const std::string&, FontMetrics& metrics) {
  if (slot < 1 || slot > 6) return false;
  // 10 points are 10 * 1016 / 72 = 141 units, split into 112 and 29. The second part is the
  // remainder, so rounding never changes the sum.
  const int h = units(slot_face(slot).size);
  metrics = {h * 4 / 5, h - h * 4 / 5};
  return true;
}

int HpglCanvas::text_width(int slot, std::string_view text) {
  // Half the point size for each character: five characters at 10 points come to 5 * 141 / 2 = 352
  // units.
  return static_cast<int>(text.size()) * units(slot_face(slot).size) / 2;
}

void HpglCanvas::line(const GcState&, int x1, int y1, int x2, int y2) {
  // Relies on at_ being kept up by the other calls that move the pen; a stale value here would
  // start the line from the wrong point.
  if (!at_ || at_->x != x1 || at_->y != y1) hpmoveto(fp_, x1, y1);
  hplineto(fp_, x2, y2);
  at_ = PagePoint{x2, y2};
}

void HpglCanvas::rectangle(const GcState&, bool fill, int x, int y, int w, int h) {
  page_rectangle({x, y, x + w, y + h}, fill ? PageFill{PageFill::Kind::kShaded, 100} : PageFill{});
}

void HpglCanvas::ellipse(const GcState&, bool fill, int x, int y, int w, int h) {
  const PageFill how = fill ? PageFill{PageFill::Kind::kShaded, 100} : PageFill{};
  // The plotter's circle has one radius and is only outlined here, so unequal sides or a fill go
  // through the polygon below.
  if (w == h && !fill) {
    page_circle({x + w / 2, y + h / 2}, w / 2);
    return;
  }
  constexpr int kSides = 72;
  std::vector<PagePoint> pts;
  for (int i = 0; i < kSides; ++i) {
    const double a = 2.0 * std::numbers::pi * i / kSides;
    // Points follow the box's inner edge: i = 0 gives the middle of the right side, i = 18 the
    // middle of the bottom.
    pts.push_back({x + static_cast<int>(std::lround(w / 2.0 * (1.0 + std::cos(a)))),
                   y + static_cast<int>(std::lround(h / 2.0 * (1.0 + std::sin(a))))});
  }
  page_polygon(pts, how);
}

void HpglCanvas::text(const GcState& gc, Surface where, int x, int y, std::string_view text, bool) {
  if (where == Surface::kWindow) return;
  page_text(text, x, y, slot_face(gc.font), TextAnchor::kStart);
}

void HpglCanvas::move(int x, int y) {
  hpmoveto(fp_, x, y);
  // Remembered so that a line starting here adds no second pen-up.
  at_ = PagePoint{x, y};
}

void HpglCanvas::select_pen(const PagePen& pen) { hpselect_pen(fp_, pen.pen, pen.line_type, pen.shading, pen.width); }

void HpglCanvas::page_clip(const std::optional<PageBox>& box) {
  // A clip stays in force in the file until the next one, so lifting it means writing the whole
  // page as the window.
  if (box)
    hpcliprgn(fp_, box->x1, box->y1, box->x2, box->y2);
  else
    hpclip_page(fp_);
}

void HpglCanvas::page_text(std::string_view text, int x, int y, const PageFont& font, TextAnchor anchor) {
  // The pen ends up somewhere along the printed text, whose width is not known here, so the next
  // line has to write its own move.
  at_.reset();
  switch (anchor) {
    case TextAnchor::kStart: hpouttext(fp_, text, x, y, font.size, font.weight); break;
    case TextAnchor::kEnd: hpdisp_param(fp_, text, x, y, font.size, font.weight); break;
    case TextAnchor::kCentre: hpcentertext(fp_, text, x, y, font.size, font.weight); break;
  }
}

void HpglCanvas::page_rectangle(const PageBox& box, const PageFill& fill) {
  hprectangle(fp_, box, fill);
  // The outline starts and ends at this corner.
  at_ = PagePoint{box.x1, box.y1};
}

void HpglCanvas::page_triangle(PagePoint a, PagePoint b, PagePoint c, const PageFill& fill) {
  hptriangle(fp_, a, b, c, fill);
  at_ = c;
}

void HpglCanvas::page_polygon(std::span<const PagePoint> points, const PageFill& fill) {
  // An empty span has no front() to start from or to remember.
  if (points.empty()) return;
  hppolygon(fp_, points, fill);
  at_ = points.front();
}

void HpglCanvas::page_circle(PagePoint centre, int radius) {
  hpcircle(fp_, centre.x, centre.y, radius);
  at_ = centre;
}

void HpglCanvas::page_transparent(bool on) { hptransparent(fp_, on); }

PlotCanvas::PlotCanvas(std::FILE* fp) {
  // The file is compared as well as the type: a page routine nested in another on the same file
  // keeps the outer back end and the pen position it knows, while another file gets a back end of
  // its own.
  const auto* on = dynamic_cast<const HpglCanvas*>(canvas_backend());
  if (!on || on->file() != fp) swap_.emplace(std::make_unique<HpglCanvas>(fp));
}

}  // namespace broma
