#include <array>
#include <cstdlib>

#include "device/attribute/attribute.h"
#include "device/color/color.h"
#include "device/device.h"
#include "device/device_detail.h"
#include "device/draw/draw.h"

namespace broma {

using device_detail::head;
using device_detail::inside;
using device_detail::nint;

namespace {

// Shapes on a grid of integer offsets, y up: a point is
// 10 * (dx + base) + (dy + base); a negative value starts a new stroke.
using Shape = std::array<int, 12>;

constexpr int kMarkerBase = 4;
constexpr int kTickBase = 5;

constexpr std::array<Shape, 22> kMarkers = {{
    {-14, 74, -41, 47},                                      // plus
    {-31, 51, 73, 75, 57, 37, 15, 13, 31},                   // octagon
    {-11, 71, 47, 11},                                       // triangle
    {-11, 71, 77, 17, 11},                                   // square
    {-22, 66, -62, 26},                                      // small cross
    {-41, 14, 47, 74, 41},                                   // diamond
    {-41, 44, 14, 47, 74, 44},                               // triangle on a stem
    {-11, 77, 17, 71},                                       // open hourglass
    {-17, 77, 11, 71, -34, 64},                              // Z with a bar
    {-17, 44, 41, -44, 77},                                  // Y
    {-33, 53, 55, 35, 33, 11, -53, 71, -55, 77, -35, 17},    // square with spokes
    {-22, 66, -62, 26, -14, 74, -41, 47},                    // asterisk
    {-11, 77, 17, 71, 11},                                   // closed hourglass
    {-47, 35, 15, 34, 22, 43, 62, 54, 75, 55, 47},           // star
    {-44, 44},                                               // dot
    {-11, 77, -71, 17},                                      // large cross
    {-31, 51, 73, 75, 57, 37, 15, 13, 31},                   // filled octagon
    {-11, 71, 47, 11},                                       // filled triangle
    {-11, 71, 77, 17, 11},                                   // filled square
    {-41, 14, 47, 74, 41},                                   // filled diamond
    {-47, 35, 15, 34, 22, 43, 62, 54, 75, 55, 47},           // filled star
    {-14, 74},                                               // bar
}};

constexpr std::array<Shape, 12> kTicks = {{
    {-55, 75}, {-55, 35}, {-55, 53}, {-55, 57}, {-55, 95}, {-55, 15},
    {-55, 51}, {-55, 59}, {-35, 75}, {-53, 57}, {-15, 95}, {-51, 59},
}};

constexpr int kDotMarker = 15;
constexpr int kFirstFilled = 17, kLastFilled = 21;

// The points of one stroke in device coordinates.
struct Stroke {
  std::array<int, 12> x{}, y{};
  int n = 0;
  void draw() const {
    int ier = 0;
    iline(n, head(x, n), head(y, n), ier);
  }
};

// Walks a shape: every stroke but the last is drawn; the last is returned.
Stroke strokes(const Shape& shape, int base, int ix, int iy, float size) {
  const DvWndw& w = dvwndw;
  Stroke s;
  for (int c : shape) {
    if (c == 0) break;
    if (c < 0 && s.n > 0) {
      s.draw();
      s.n = 0;
    }
    const int a = std::abs(c);
    const int dx = a / 10 - base, dy = a % 10 - base;
    const auto k = static_cast<std::size_t>(s.n);
    s.x[k] = ix + nint(static_cast<float>(dx) * size * static_cast<float>(w.ispanx));
    s.y[k] = iy + nint(static_cast<float>(dy) * size * static_cast<float>(w.ispany));
    ++s.n;
  }
  return s;
}

void set_width(int w) {
  int a = 0, b = 0, c = 0, d = 0, ier = 0;
  dsline(0, 0, w, 0, a, b, c, d, ier);
}

void set_colour(int colour) {
  int j = 0, ier = 0;
  dscolr(colour, j, ier);
}

void fill_solid(const Stroke& s) {
  const float size = devact.tfilsz;
  const int type = devact.mfltyp;
  float sz = 0;
  int t = 0, ier = 0;
  dsfill(1.0f, 1, sz, t, ier);
  ifill(s.n, head(s.x, s.n), head(s.y, s.n), ier);
  dsfill(size, type, sz, t, ier);
}

}  // namespace

void imark(int ix, int iy, int marker, float size, int& iret) {
  iret = 0;
  if (marker < 1 || marker > static_cast<int>(kMarkers.size())) return;
  if (!inside(ix, iy)) return;
  const int w = devact.mmkwid;
  const int colour = devact.mcolr;
  const int width = devact.mlwid;
  // From 100 on the width asks for an outline in the background colour.
  const bool outline = w >= 100;
  const int wi = outline ? (w % 100 == 0 ? 1 : w % 100) : w;
  const int wo = outline ? w / 100 + wi : w;
  for (int pass = outline ? 0 : 1; pass < 2; ++pass) {
    const bool outline_pass = pass == 0;
    set_colour(outline_pass ? kBackgroundColour : colour);
    set_width(outline_pass ? wo : wi);
    const int extra = outline_pass ? wo - wi : 0;
    const Stroke last = strokes(kMarkers[static_cast<std::size_t>(marker - 1)], kMarkerBase, ix, iy, size);
    if (marker >= kFirstFilled && marker <= kLastFilled) {
      if (outline_pass) {
        set_width(wo - wi);
        last.draw();
      } else {
        fill_solid(last);
      }
    } else if (marker == kDotMarker) {
      set_width(nint((devchr.bscald / devchr.bscalm) * size + static_cast<float>(extra)));
      last.draw();
    } else {
      last.draw();
    }
  }
  set_width(width);
}

void iticmk(int ix, int iy, int itick, float size, int& iret) {
  iret = 0;
  if (itick < 1 || itick > static_cast<int>(kTicks.size())) return;
  if (!inside(ix, iy)) return;
  strokes(kTicks[static_cast<std::size_t>(itick - 1)], kTickBase, ix, iy, size).draw();
}

}  // namespace broma
