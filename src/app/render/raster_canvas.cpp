// The in-memory back end: lines, boxes, ellipses and text set in pixmap and
// window arrays by the X server's coverage rules, for tests and benchmarks.
#include "app/render/raster_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/render/draw.h"

namespace broma {

namespace {

// Close to the X fonts of the same slots, so that layouts look alike.
constexpr RasterFont kFonts[7] = {
    {0, 0, 0}, {11, 18, 4}, {9, 11, 3}, {7, 10, 2}, {6, 9, 2}, {5, 7, 2}, {8, 13, 3},
};

// Whether position t along a dashed line falls on an "on" dash.
bool dash_on(const GcState& gc, long t) {
  int period = 0;
  for (int k = 0; k < gc.ndashes; ++k) period += gc.dashes[static_cast<std::size_t>(k)];
  if (period <= 0) return true;
  // The second period keeps the remainder non-negative for a negative t. With dashes 4 and 2, t =
  // 5 lies in the second entry and is off; t = -1 also becomes 5. Even entries are on, odd ones
  // off.
  long m = ((t % period) + period) % period;
  for (int k = 0; k < gc.ndashes; ++k) {
    const int d = gc.dashes[static_cast<std::size_t>(k)];
    if (m < d) return k % 2 == 0;
    m -= d;
  }
  return true;
}

}  // namespace

// Any slot outside 1-6 gets the all-zero entry, so its text has no width and no height.
const RasterFont& raster_font(int slot) { return kFonts[(slot >= 1 && slot <= 6) ? slot : 0]; }

// The initialisers rely on the order in which the members are declared: the pixmap needs both
// sizes, and the window takes its size from the pixmap.
RasterCanvas::RasterCanvas(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixmap_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0),
      window_(pixmap_.size(), 0) {}

// The font name is ignored; the slot alone picks the metrics. They are filled in even when the
// result is false, as zeros.
bool RasterCanvas::load_font(int slot, const std::string&, FontMetrics& metrics) {
  const RasterFont& f = raster_font(slot);
  metrics.ascent = f.ascent;
  metrics.descent = f.descent;
  return slot >= 1 && slot <= 6;
}

int RasterCanvas::text_width(int slot, std::string_view text) {
  return raster_font(slot).advance * static_cast<int>(text.size());
}

int RasterCanvas::at(int x, int y, Surface where) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
  return pixels_of(where)[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

int RasterCanvas::count(int colour, int x0, int y0, int x1, int y1, Surface where) const {
  int n = 0;
  // The rectangle is cut to the surface first, so at() never returns its -1 here.
  for (int y = std::max(y0, 0); y <= std::min(y1, height_ - 1); ++y)
    for (int x = std::max(x0, 0); x <= std::min(x1, width_ - 1); ++x)
      if (at(x, y, where) == colour) ++n;
  return n;
}

void RasterCanvas::clear(int colour, Surface where) {
  std::fill(surface(where).begin(), surface(where).end(), static_cast<std::uint8_t>(colour));
}

void RasterCanvas::plot(const GcState& gc, std::vector<std::uint8_t>& s, int x, int y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  if (gc.clipped && !gc.clip.contains(x, y)) return;
  s[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] =
      static_cast<std::uint8_t>(gc.foreground);
}

// Pixels x0..x1-1 of row y in the foreground, through the clip.
void RasterCanvas::span(const GcState& gc, std::vector<std::uint8_t>& s, int x0, int x1, int y) {
  // Clip and surface limits are both half-open, like x0..x1 itself. The empty case must return
  // before the memset, where a negative length would turn into a huge unsigned count.
  if (y < 0 || y >= height_) return;
  if (gc.clipped) {
    if (y < gc.clip.y || y >= gc.clip.y + static_cast<int>(gc.clip.h)) return;
    x0 = std::max(x0, static_cast<int>(gc.clip.x));
    x1 = std::min(x1, gc.clip.x + static_cast<int>(gc.clip.w));
  }
  x0 = std::max(x0, 0);
  x1 = std::min(x1, width_);
  if (x0 >= x1) return;
  // The low byte of the foreground is what plot's cast stores too, so both write the same colour
  // number.
  std::memset(&s[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x0)],
              static_cast<int>(gc.foreground & 0xff), static_cast<std::size_t>(x1 - x0));
}

// Zero width: every pixel of the path, both ends included; dashes count
// pixels along the major axis.
void RasterCanvas::thin_line(const GcState& gc, int x1, int y1, int x2, int y2) {
  const int dx = x2 - x1;
  const int dy = y2 - y1;
  // The walk goes one pixel at a time along the longer axis, called a, and rounds the position b
  // on the other. This leaves no gaps at any slope.
  const bool xmajor = std::abs(dx) >= std::abs(dy);
  const int a1 = xmajor ? x1 : y1;
  const int da = xmajor ? dx : dy;
  const int db = xmajor ? dy : dx;
  const int b1 = xmajor ? y1 : x1;
  const int extent = xmajor ? width_ : height_;
  const int step = da >= 0 ? 1 : -1;
  const int n = std::abs(da);
  // Only the stretch that can reach the surface is walked.
  int i0 = 0;
  int i1 = n;
  if (step > 0) {
    // Only the range of i is cut, never the start point, so dash phase and rounding stay those of
    // the whole line. With a1 = -100 the walk starts at i = 99, one pixel outside; plot drops what
    // is still off the surface.
    i0 = std::max(i0, -1 - a1);
    i1 = std::min(i1, extent - a1);
  } else {
    i0 = std::max(i0, a1 - extent);
    i1 = std::min(i1, a1 + 1);
  }
  for (int i = i0; i <= i1; ++i) {
    if (gc.dashed && !dash_on(gc, i + gc.dash_offset)) continue;
    const int a = a1 + i * step;
    // From (0, 0) to (4, 2) the offsets 0, 0.5, 1, 1.5, 2 round to 0, 1, 1, 2, 2. A line of a
    // single point has n = 0 and must not divide.
    const int b = n == 0 ? b1 : b1 + static_cast<int>(std::lround(static_cast<double>(i) * db / n));
    xmajor ? plot(gc, pixmap_, a, b) : plot(gc, pixmap_, b, a);
  }
}

// Wide lines: the pixels whose centres lie inside the line's polygon (butt
// ends), the far end and the lower band edge excluded.
void RasterCanvas::wide_line(const GcState& gc, int x1, int y1, int x2, int y2) {
  const int dx = x2 - x1;
  const int dy = y2 - y1;
  // A line without length has no direction, and the divisions by da below would fail.
  if (dx == 0 && dy == 0) return;
  const bool xmajor = std::abs(dx) >= std::abs(dy);
  const int a1 = xmajor ? x1 : y1;
  const int a2 = xmajor ? x2 : y2;
  const int b1 = xmajor ? y1 : x1;
  const double da = xmajor ? dx : dy;
  const double db = xmajor ? dy : dx;
  const double len = std::hypot(da, db);
  // The band is measured along the minor axis, so a sloping line needs more than half its width
  // there: at 45 degrees, width 2 gives about 1.41 on either side.
  const double half = gc.line_width * len / std::abs(da) / 2.0;
  const double per = len / std::abs(da);
  const int extent = xmajor ? width_ : height_;
  const int lo = std::max(std::min(a1, a2), -gc.line_width - 2);
  const int hi = std::min(std::max(a1, a2), extent + gc.line_width + 2);
  const bool forward = a2 > a1;
  // The end with the larger coordinate is left out whichever way the line is drawn.
  for (int a = lo; a < hi; ++a) {
    if (gc.dashed) {
      // Drawn backwards, the first column covered is a1 - 1, so the distance counts from there:
      // from 10 to 0, column 9 is at 0. Multiplying by per turns columns into length along the
      // line, which is what dashes of wide lines count.
      const long along = forward ? a - a1 : a1 - a - 1;
      if (!dash_on(gc, static_cast<long>(std::floor(along * per)) + gc.dash_offset)) continue;
    }
    const double c = b1 + (a - a1) * db / da;
    // Rounding both limits up takes in a centre on the upper edge and leaves out one on the lower.
    // About row 10, width 3 covers rows 9..11 and width 2 covers rows 9 and 10.
    const int n0 = static_cast<int>(std::ceil(c - half));
    const int n1 = static_cast<int>(std::ceil(c + half)) - 1;
    for (int b = n0; b <= n1; ++b) xmajor ? plot(gc, pixmap_, a, b) : plot(gc, pixmap_, b, a);
  }
}

void RasterCanvas::line(const GcState& gc, int x1, int y1, int x2, int y2) {
  gc.line_width == 0 ? thin_line(gc, x1, y1, x2, y2) : wide_line(gc, x1, y1, x2, y2);
}

void RasterCanvas::rectangle(const GcState& gc, bool fill, int x, int y, int w, int h) {
  if (fill) {
    // A filled box covers w by h pixels, while an outline also reaches column x + w and row y + h.
    for (int r = std::max(y, 0); r < std::min(y + h, height_); ++r) span(gc, pixmap_, x, x + w, r);
    return;
  }
  if (gc.dashed) {
    // Each side is a line of its own, so the dash pattern starts afresh at every corner.
    line(gc, x, y, x + w, y);
    line(gc, x + w, y, x + w, y + h);
    line(gc, x + w, y + h, x, y + h);
    line(gc, x, y + h, x, y);
    return;
  }
  // Four bands of the line width about the edges, corners filled.
  const int lw = std::max(gc.line_width, 1);
  // The o values bound the outline's outside, the i values its inside, with the upper ends
  // exclusive. For x = 10, w = 20 and width 3 the side bands are 9..11 and 29..31, centred on
  // columns 10 and 30.
  const int ox0 = x - lw / 2;
  const int ox1 = x + w - lw / 2 + lw;
  const int oy0 = y - lw / 2;
  const int oy1 = y + h - lw / 2 + lw;
  const int ix0 = ox0 + lw;
  const int ix1 = ox1 - lw;
  const int iy0 = oy0 + lw;
  const int iy1 = oy1 - lw;
  for (int r = std::max(oy0, 0); r < std::min(oy1, height_); ++r) {
    if (r < y || r > y + h) {
      // Above or below the corner points the ends are the round joins.
      corner_row(gc, x, y, w, h, lw, r);
      span(gc, pixmap_, x, x + w + 1, r);
    } else if (r < iy0 || r >= iy1 || ix0 >= ix1) {
      // A row of the top or bottom band, or one where the side bands meet and leave no inside, is
      // a single run.
      span(gc, pixmap_, ox0, ox1, r);
    } else {
      span(gc, pixmap_, ox0, ix0, r);
      span(gc, pixmap_, ix1, ox1, r);
    }
  }
}

// The pixels of row r left of x and right of x + w that the round joins of
// the corners cover: centres within half the line width of a corner.
void RasterCanvas::corner_row(const GcState& gc, int x, int y, int w, int h, int lw, int r) {
  // Distances are compared squared. At width 5 the limit is 6.25, so two rows above a corner the
  // pixel one column out (5) is covered and the next (8) is not.
  const double radius2 = lw * lw / 4.0;
  const int cy = r < y ? y : y + h;
  for (int px = x - lw; px <= x + w + lw; ++px) {
    if (px >= x && px <= x + w) continue;
    const int cx = px < x ? x : x + w;
    const double d2 = double(px - cx) * (px - cx) + double(r - cy) * (r - cy);
    if (d2 <= radius2) plot(gc, pixmap_, px, r);
  }
}

void RasterCanvas::ellipse(const GcState& gc, bool fill, int x, int y, int w, int h) {
  if (x > width_ + w || y > height_ + h || x + w < -w - 10 || y + h < -h - 10) return;
  const double a = w / 2.0;
  const double b = h / 2.0;
  const double cx = x + a;
  const double cy = y + b;
  if (fill) {
    if (w == 0 || h == 0) return;
    for (int r = std::max(y, 0); r <= std::min(y + h, height_ - 1); ++r) {
      const double t = (r - cy) / b;
      // Skips the rows at the very top and bottom and keeps the square root's argument positive.
      if (t * t >= 1.0) continue;
      const double half = a * std::sqrt(1.0 - t * t);
      // Half-open like span: a circle 10 wide at x = 0 covers columns 0..9 in its middle row.
      span(gc, pixmap_, static_cast<int>(std::ceil(cx - half)), static_cast<int>(std::ceil(cx + half)), r);
    }
    return;
  }
  const int lw = std::max(gc.line_width, 1);
  // Enough steps that neighbouring points lie less than one pixel apart, so the outline has no
  // gaps; the same pixel may be set several times.
  const int steps = std::max(16, 4 * (w + h));
  for (int i = 0; i < steps; ++i) {
    const double ang = 2.0 * M_PI * i / steps;
    const int px = static_cast<int>(std::lround(cx + a * std::cos(ang)));
    const int py = static_cast<int>(std::lround(cy + b * std::sin(ang)));
    // The dash position spreads an outline length of pi * (a + b) evenly over the steps, which is
    // exact for a circle and approximate for other ellipses.
    if (gc.dashed && !dash_on(gc, static_cast<long>(i * (M_PI * (a + b)) / steps) + gc.dash_offset)) continue;
    for (int j = 0; j < lw; ++j)
      for (int k = 0; k < lw; ++k) plot(gc, pixmap_, px - lw / 2 + k, py - lw / 2 + j);
  }
}

void RasterCanvas::text(const GcState& gc, Surface where, int x, int y, std::string_view text, bool image) {
  const RasterFont& f = raster_font(gc.font);
  std::vector<std::uint8_t>& s = surface(where);
  if (image) {
    GcState back = gc;
    back.foreground = gc.background;
    const int right = x + f.advance * static_cast<int>(text.size());
    // y is the baseline: the background reaches from the ascent above it to the descent below, and
    // it is laid down first so that the glyph cells stay on top.
    for (int r = y - f.ascent; r < y + f.descent; ++r) span(back, s, x, right, r);
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') continue;
    const int cx = x + f.advance * static_cast<int>(i);
    // Each cell is one column narrower than the advance, which keeps neighbours apart. In font 2,
    // two letters at x = 100 cover 100..107 and 109..116.
    for (int r = y - f.ascent; r < y; ++r) span(gc, s, cx, cx + f.advance - 1, r);
  }
}

void RasterCanvas::copy_to_window(const GcState& gc, int w, int h) {
  int x0 = 0;
  int y0 = 0;
  int x1 = std::min(w, width_);
  int y1 = std::min(h, height_);
  if (gc.clipped) {
    x0 = std::max(x0, static_cast<int>(gc.clip.x));
    y0 = std::max(y0, static_cast<int>(gc.clip.y));
    x1 = std::min(x1, gc.clip.x + static_cast<int>(gc.clip.w));
    y1 = std::min(y1, gc.clip.y + static_cast<int>(gc.clip.h));
  }
  // Pixmap and window have the same shape, so one offset serves both. The test of x0 against x1
  // keeps an empty clip from giving memcpy a negative length.
  for (int r = y0; r < y1 && x0 < x1; ++r) {
    const std::size_t off = static_cast<std::size_t>(r) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x0);
    std::memcpy(&window_[off], &pixmap_[off], static_cast<std::size_t>(x1 - x0));
  }
}

void RasterCanvas::resize(int w, int h) {
  width_ = std::max(w, 0);
  height_ = std::max(h, 0);
  // Both surfaces are wiped to colour 0, so the old picture is lost and has to be drawn again.
  pixmap_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
  window_.assign(pixmap_.size(), 0);
}

RasterCanvas& install_raster_canvas(int width, int height) {
  for (int i = 0; i < kPixelSlots; ++i) pixels[static_cast<std::size_t>(i)] = static_cast<unsigned long>(i);
  auto raster = std::make_unique<RasterCanvas>(width, height);
  // The reference is taken before the move, since the pointer is empty afterwards. The caller does
  // not own the raster.
  RasterCanvas& r = *raster;
  set_canvas_backend(std::move(raster), width, height, 8);
  init_fonts();
  return r;
}

}  // namespace broma
