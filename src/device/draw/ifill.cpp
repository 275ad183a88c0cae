/*
 * Fills polygons and turns arcs and circles into points, in integer device coordinates. ifill
 * walks the edges against the clip window; VisibleOutline gathers visible points, cuts and window
 * corners in one static buffer, which goes to hfill in a single call. When no part of the outline
 * shows, a centre test decides between filling the whole window and nothing. iarc passes its
 * points to ifill or iline, and icirc is iarc over a full turn.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "device/device.h"
#include "device/device_detail.h"
#include "device/draw/draw.h"
#include "driver/active/xwp/hentry.h"

namespace broma {

using device_detail::head;
using device_detail::inside;
using device_detail::nint;
using device_detail::window_sides;
using device_detail::WindowSides;

namespace {

// A clipped polygon gains at most two points per edge.
constexpr int kFillPoints = 2 * kGBuffSize + 2;

struct FillBuffer {
  std::array<int, kFillPoints> x{}, y{};
  int n = 0;
  void add(int px, int py) {
    if (n == kFillPoints) return;  // cannot happen: two per edge at most
    x[static_cast<std::size_t>(n)] = px;
    y[static_cast<std::size_t>(n)] = py;
    ++n;
  }
};

FillBuffer& fill_buffer() {
  // Static because two int arrays of 160,002 elements would strain a stack. Calls share it, so
  // ifill must reset n first.
  static FillBuffer b;
  return b;
}

// The window corner an edge that misses the window passes round, if any;
// p is the current point, q the previous one.
bool corner(const WindowSides& p, const WindowSides& q, int& cx, int& cy) {
  const DvWndw& w = dvwndw;
  struct Rule {
    bool holds;
    int x, y;
  };
  // The first rule that holds wins, so a point beyond two sides is tried at its own corner first.
  // With p only left and q only below, the fifth rule gives (icleft, icbot); two points beyond the
  // same single side give none.
  const Rule rules[] = {
      {p.left && p.below && (q.below != q.left), w.icleft, w.icbot},
      {p.left && p.above && (q.above != q.left), w.icleft, w.ictop},
      {p.right && p.below && (q.below != q.right), w.icrght, w.icbot},
      {p.right && p.above && (q.above != q.right), w.icrght, w.ictop},
      {p.left && q.below, w.icleft, w.icbot},
      {p.left && q.above, w.icleft, w.ictop},
      {p.right && q.below, w.icrght, w.icbot},
      {p.right && q.above, w.icrght, w.ictop},
      {p.below && q.left, w.icleft, w.icbot},
      {p.below && q.right, w.icrght, w.icbot},
      {p.above && q.left, w.icleft, w.ictop},
      {p.above && q.right, w.icrght, w.ictop},
  };
  for (const Rule& r : rules) {
    if (r.holds) {
      cx = r.x;
      cy = r.y;
      return true;
    }
  }
  return false;
}

// Even-odd test of the window's centre against the polygon.
bool holds_window_centre(int n, std::span<const int> ix, std::span<const int> iy) {
  const DvWndw& w = dvwndw;
  const double cx = (double(w.icleft) + w.icrght) / 2.0, cy = (double(w.icbot) + w.ictop) / 2.0;
  bool in = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const auto a = static_cast<std::size_t>(i), b = static_cast<std::size_t>(j);
    const double xi = ix[a], yi = iy[a], xj = ix[b], yj = iy[b];
    // Edges with both ends on one side of cy are skipped, horizontal ones included, so yj - yi is
    // never zero in the division.
    if ((yi > cy) != (yj > cy) && cx < (xj - xi) * (cy - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

// The visible outline, with the window corners it passes round.
struct VisibleOutline {
  FillBuffer& buf;
  // Set by inside points and crossings but not by corners, so an outline of corners alone still
  // goes to the centre test.
  bool visible = false;

  void keep(int x, int y) {
    buf.add(x, y);
    visible = true;
  }
  void enter(int cx, int cy, int x, int y) {
    buf.add(cx, cy);
    keep(x, y);
  }
  void leave(int cx, int cy) { buf.add(cx, cy); }
  void through(int x1, int y1, int x2, int y2) {
    buf.add(x1, y1);
    keep(x2, y2);
  }
  void miss(int x, int y, int px, int py) {
    int cx = 0, cy = 0;
    if (corner(window_sides(x, y), window_sides(px, py), cx, cy)) buf.add(cx, cy);
  }
};

void fill_window() {
  const DvWndw& w = dvwndw;
  const int x[4] = {w.icleft, w.icrght, w.icrght, w.icleft};
  const int y[4] = {w.icbot, w.icbot, w.ictop, w.ictop};
  int ier = 0;
  hfill(4, x, y, ier);
}

}  // namespace

void ifill(int np, std::span<const int> ix, std::span<const int> iy, int& iret) {
  iret = 0;
  const int n = std::min({np, static_cast<int>(ix.size()), static_cast<int>(iy.size())});
  if (n < 3 || n > kGBuffSize) return;
  FillBuffer& buf = fill_buffer();
  buf.n = 0;
  // With both ends inside, the closing edge lies inside too and needs no clipping; otherwise one
  // more visit, back to point 0, clips it.
  const bool closed = inside(ix[0], iy[0]) && inside(ix[static_cast<std::size_t>(n - 1)], iy[static_cast<std::size_t>(n - 1)]);
  VisibleOutline outline{buf};
  device_detail::walk_clipped(n, closed ? n : n + 1, ix, iy, outline);
  if (buf.n > 0 && outline.visible) {
    int ier = 0;
    hfill(buf.n, head(buf.x, buf.n), head(buf.y, buf.n), ier);
  } else if (holds_window_centre(n, ix, iy)) {
    fill_window();
  }
}

void iarc(int ix, int iy, float xrad, float yrad, int np, float ang1, float ang2,
          std::span<int, 4> iends, int ifil, int iclose, int& iret) {
  iret = 0;
  static std::array<int, kGBuffSize> ax, ay;
  // At most 79,999 points, which leaves a slot for the closing point and stays within ifill's
  // limit of 80,000.
  const int n = std::clamp(np, 1, kGBuffSize - 2) + 1;
  const float rx = std::fabs(xrad), ry = std::fabs(yrad);
  constexpr float kRad = 0.017453292f;
  constexpr float kTurn = 6.2831855f;
  const float t1 = ang1 * kRad;
  float span = ang2 * kRad - t1;
  if (std::fabs(span) > kTurn) span = kTurn;
  const DvWndw& w = dvwndw;
  for (int k = 0; k < n; ++k) {
    const float a = t1 + static_cast<float>(k) * span / static_cast<float>(n - 1);
    const auto i = static_cast<std::size_t>(k);
    // The axis signs keep angles counter-clockwise as seen: with ispany -1 and ry 10, 90 degrees
    // gives iy - 10.
    ax[i] = ix + nint(static_cast<float>(w.ispanx) * static_cast<float>(std::cos(double(a))) * rx);
    ay[i] = iy + nint(static_cast<float>(w.ispany) * static_cast<float>(std::sin(double(a))) * ry);
  }
  // Taken before the closing point is added, so the last pair is the arc's own end.
  iends[0] = ax[0];
  iends[1] = ay[0];
  iends[2] = ax[static_cast<std::size_t>(n - 1)];
  iends[3] = ay[static_cast<std::size_t>(n - 1)];
  int m = n;
  if (iclose != 0) {
    ax[static_cast<std::size_t>(m)] = ax[0];
    ay[static_cast<std::size_t>(m)] = ay[0];
    ++m;
  }
  if (ifil != 0)
    ifill(m, head(ax, m), head(ay, m), iret);
  else
    iline(m, head(ax, m), head(ay, m), iret);
  iret = 0;
}

void icirc(int ix, int iy, float rad, int np, int& iret) {
  iret = 0;
  std::array<int, 4> ends{};
  // An np of 3 becomes 8 segments of 45 degrees. The full turn comes back to its start, so iclose
  // stays 0.
  iarc(ix, iy, rad, rad, std::max(np, 8), 0.0f, 360.0f, ends, 0, 0, iret);
}

}  // namespace broma
