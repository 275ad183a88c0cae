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
  static FillBuffer b;
  return b;
}

struct Sides {
  bool l, r, b, t;
};

Sides sides(int x, int y) {
  const DvWndw& w = dvwndw;
  using L = long long;
  Sides s;
  s.l = (L{x} - w.icleft) * w.ispanx < 0;
  s.r = !s.l && (L{x} - w.icrght) * w.ispanx > 0;
  s.b = (L{y} - w.icbot) * w.ispany < 0;
  s.t = !s.b && (L{y} - w.ictop) * w.ispany > 0;
  return s;
}

// The window corner an edge that misses the window passes round, if any;
// p is the current point, q the previous one.
bool corner(const Sides& p, const Sides& q, int& cx, int& cy) {
  const DvWndw& w = dvwndw;
  struct Rule {
    bool holds;
    int x, y;
  };
  const Rule rules[] = {
      {p.l && p.b && (q.b != q.l), w.icleft, w.icbot},
      {p.l && p.t && (q.t != q.l), w.icleft, w.ictop},
      {p.r && p.b && (q.b != q.r), w.icrght, w.icbot},
      {p.r && p.t && (q.t != q.r), w.icrght, w.ictop},
      {p.l && q.b, w.icleft, w.icbot},
      {p.l && q.t, w.icleft, w.ictop},
      {p.r && q.b, w.icrght, w.icbot},
      {p.r && q.t, w.icrght, w.ictop},
      {p.b && q.l, w.icleft, w.icbot},
      {p.b && q.r, w.icrght, w.icbot},
      {p.t && q.l, w.icleft, w.ictop},
      {p.t && q.r, w.icrght, w.ictop},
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
    if ((yi > cy) != (yj > cy) && cx < (xj - xi) * (cy - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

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
  const bool closed = inside(ix[0], iy[0]) && inside(ix[static_cast<std::size_t>(n - 1)], iy[static_cast<std::size_t>(n - 1)]);
  const int visits = closed ? n : n + 1;
  bool out = false, visible = false;
  for (int v = 0; v < visits; ++v) {
    const auto k = static_cast<std::size_t>(v % n);
    const int x = ix[k], y = iy[k];
    const bool in = inside(x, y);
    if (v == 0) {
      if (in) {
        buf.add(x, y);
        visible = true;
      } else {
        out = true;
      }
      continue;
    }
    const auto q = static_cast<std::size_t>((v - 1) % n);
    if (in && !out) {
      buf.add(x, y);
      visible = true;
      continue;
    }
    int jx1 = 0, jy1 = 0, jx2 = 0, jy2 = 0, vis = 0;
    iclip(ix[q], iy[q], x, y, jx1, jy1, jx2, jy2, vis);
    if (in) {
      buf.add(jx1, jy1);
      buf.add(x, y);
      out = false;
      visible = true;
    } else if (!out) {
      buf.add(jx2, jy2);
      out = true;
    } else if (vis) {
      buf.add(jx1, jy1);
      buf.add(jx2, jy2);
      visible = true;
    } else {
      int cx = 0, cy = 0;
      if (corner(sides(x, y), sides(ix[q], iy[q]), cx, cy)) buf.add(cx, cy);
    }
  }
  if (buf.n > 0 && visible) {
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
    ax[i] = ix + nint(static_cast<float>(w.ispanx) * static_cast<float>(std::cos(double(a))) * rx);
    ay[i] = iy + nint(static_cast<float>(w.ispany) * static_cast<float>(std::sin(double(a))) * ry);
  }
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
  iarc(ix, iy, rad, rad, std::max(np, 8), 0.0f, 360.0f, ends, 0, 0, iret);
}

}  // namespace broma
