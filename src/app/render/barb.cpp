// The strokes of a wind barb, and a barb drawn with them through the canvas
// seam in a picture's style.
#include "app/render/barb.h"

#include "app/core/thermo.h"
#include "app/render/draw.h"
#include "common/missing.h"

namespace broma {

namespace {

// Truncates towards zero. Each mark starts from the truncated point of the one before, so changing
// this shifts the whole chain of marks.
BarbPoint at(float x, float y) { return {static_cast<int>(x), static_cast<int>(y)}; }

PagePoint page(BarbPoint p) { return {p.x, p.y}; }

}  // namespace

void wind_barb_strokes(float dir, float spd, int x, int y, int size, const BarbForm& form, const BarbPen& pen) {
  // The fixed 10 kt gives the shaft a length independent of the wind speed: size 6 makes it 40
  // pixels, with marks 8 apart at a step of 5. The minus sign points it into the wind.
  const float dx = -ucomp(dir, 10.0f) * static_cast<float>(size) / 1.5f;
  const float dy = -vcomp(dir, 10.0f) * static_cast<float>(size) / 1.5f;
  const BarbPoint end = at(static_cast<float>(x) + dx, static_cast<float>(y) - dy);
  pen.line({x, y}, end);
  const float sx = dx / form.step, sy = -dy / form.step;
  // This offset is perpendicular to the shaft and half its length, with y growing downwards.
  const float fx = dy / 2.0f, fy = dx / 2.0f;
  auto back = [&](BarbPoint p) { return at(static_cast<float>(p.x) - sx, static_cast<float>(p.y) - sy); };
  auto out = [&](BarbPoint p) { return at(static_cast<float>(p.x) + fx, static_cast<float>(p.y) + fy); };
  // Begins one step beyond the shaft's end, so the first back(p) lands on the end and flags slant
  // outwards.
  BarbPoint p = at(static_cast<float>(end.x) + sx, static_cast<float>(end.y) + sy);
  int rest = qc(spd) ? static_cast<int>(spd) : 0;
  // The limits 48, 8 and 4 round to about the nearest 5 kt: 47 draws four flags and a half flag,
  // while 48 draws one pennant and leaves -2, which adds nothing.
  for (; rest >= 48; rest -= 50) {
    const BarbPoint a = back(p);
    p = back(a);
    pen.pennant(a, out(a), p);
  }
  for (; rest >= 8; rest -= 10) {
    pen.line(back(p), out(p));
    p = back(p);
  }
  if (rest < 4) return;
  const BarbPoint c = back(p);
  const BarbPoint tip = out(p);
  if (form.half_rounded)
    pen.line(c, {c.x - (c.x - tip.x) / 2, c.y - (c.y - tip.y) / 2});
  else
    pen.line(c, at(static_cast<float>(c.x + tip.x) / 2.0f, static_cast<float>(c.y + tip.y) / 2.0f));
}

void draw_wind_barb(float dir, float spd, int x, int y, int size, const BarbStyle& style) {
  if (style.foot_box) outline_box(x - 1, y - 1, x + 1, y + 1);
  BarbPen pen;
  pen.line = [](BarbPoint from, BarbPoint to) { draw_line(from.x, from.y, to.x, to.y); };
  pen.pennant = [&style](BarbPoint a, BarbPoint tip, BarbPoint b) {
    // The fill goes first so that the outline stays visible on top. The closing lineto continues
    // from the tip, where draw_line left the current point.
    if (style.pennant_fill) page_triangle(page(a), page(tip), page(b), *style.pennant_fill);
    draw_line(a.x, a.y, tip.x, tip.y);
    lineto(static_cast<short>(b.x), static_cast<short>(b.y));
  };
  wind_barb_strokes(dir, spd, x, y, size, style.form, pen);
}

}  // namespace broma
