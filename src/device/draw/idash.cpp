#include <algorithm>
#include <cmath>

#include "device/attribute/attribute.h"
#include "device/device.h"
#include "device/device_detail.h"
#include "device/draw/draw.h"
#include "driver/active/xwp/hentry.h"

namespace broma {

using device_detail::device_is;
using device_detail::head;
using device_detail::nint;
using device_detail::PointRun;

namespace {

// A pattern whose elements are all zero, or a dash scale of zero or below,
// would never advance along the line: such a line is drawn solid.
bool pattern_advances() {
  const DvWndw& w = dvwndw;
  if (!(devact.tszdsh > 0.0f) || w.nseg < 1 || w.nseg > kPatternLen) return false;
  for (int k = 0; k < w.nseg; ++k)
    if (w.actpat[static_cast<std::size_t>(k)] != 0.0f) return true;
  return false;
}

// Element ends a walk may take: enough for every element of the line, and
// a bound even when single precision stops moving along a huge segment.
long long step_budget(int n, std::span<const int> ix, std::span<const int> iy) {
  const DvWndw& w = dvwndw;
  double cycle = 0;
  for (int k = 0; k < w.nseg; ++k) cycle += std::fabs(w.actpat[static_cast<std::size_t>(k)]);
  cycle *= devact.tszdsh;
  double total = 0;
  for (int j = 1; j < n; ++j) {
    const auto k = static_cast<std::size_t>(j);
    total += std::hypot(double(ix[k]) - ix[k - 1], double(iy[k]) - iy[k - 1]);
  }
  const double ends = 2.0 * w.nseg * (total / cycle + 2.0) + 2.0 * n + 16.0;
  return static_cast<long long>(std::min(ends, 5.0e7));
}

void draw_dot(int x, int y) {
  const int px[2] = {x, x}, py[2] = {y, y};
  idraw(2, px, py);
}

// The walk along the pattern: element k (1-based), what is left of it,
// whether the pen is down and whether the element is a dot cell.
struct DashWalk {
  int k;
  float r;
  bool pen;
  bool dot;
  float cx, cy;
  PointRun piece;  // the dash being gathered in jgx, jgy

  float element(int i) const { return dvwndw.actpat[static_cast<std::size_t>(i - 1)] * devact.tszdsh; }

  // The element ends at (ex, ey) on the way to the next point.
  void end_element(float ex, float ey) {
    const int rx = nint(ex), ry = nint(ey);
    if (dot) {
      draw_dot(rx, ry);
      dot = pen = false;
      r = -0.5f * element(k);  // the second half of the dot cell
      piece.clear();
      return;
    }
    if (pen) {
      piece.add(rx, ry);
      piece.draw();
    } else {
      piece.start(rx, ry);
    }
    ++k;
    pen = !pen;
    if (k > dvwndw.nseg) {
      k = 1;
      pen = true;
    }
    r = element(k);
    if (r < 0) {
      dot = true;
      pen = false;
      r = -0.5f * r;
    }
  }
};

}  // namespace

void idash(int np, std::span<const int> ix, std::span<const int> iy, int& iret) {
  iret = 0;
  const int n = std::min({np, static_cast<int>(ix.size()), static_cast<int>(iy.size())});
  if (n < 2) return;
  if (devact.mltyp == 1 || devact.mlthw == kHardware || !pattern_advances()) {
    idraw(n, ix, iy);
    return;
  }
  const DvWndw& w = dvwndw;
  DashWalk walk{w.mseg, w.rmlen * devact.tszdsh, w.lnflg, w.dtflg,
                static_cast<float>(ix[0]), static_cast<float>(iy[0]), PointRun(gbufft.jgx, gbufft.jgy, idraw)};
  if (walk.pen || walk.dot) walk.piece.start(ix[0], iy[0]);
  long long budget = step_budget(n, ix, iy);
  for (int j = 1; j < n && budget > 0; ++j) {
    const auto pj = static_cast<std::size_t>(j);
    const float px = static_cast<float>(ix[pj]), py = static_cast<float>(iy[pj]);
    float len = std::sqrt((px - walk.cx) * (px - walk.cx) + (py - walk.cy) * (py - walk.cy));
    while (len > 0 && budget-- > 0) {
      if (walk.r > len) {
        if (walk.pen) walk.piece.add(ix[pj], iy[pj]);
        walk.cx = px;
        walk.cy = py;
        walk.r -= len;
        break;
      }
      const float ex = walk.cx + (px - walk.cx) * walk.r / len;
      const float ey = walk.cy + (py - walk.cy) * walk.r / len;
      const float d = std::sqrt((ex - walk.cx) * (ex - walk.cx) + (ey - walk.cy) * (ey - walk.cy));
      len = walk.r == len ? 0.0f : len - d;
      walk.cx = ex;
      walk.cy = ey;
      walk.end_element(ex, ey);
    }
  }
  walk.piece.draw();
}

namespace {

// The compressed polyline in kgx, kgy.
int compress(int n, std::span<const int> ix, std::span<const int> iy) {
  auto& kx = gbufft.kgx;
  auto& ky = gbufft.kgy;
  kx[0] = ix[0];
  ky[0] = iy[0];
  int m = 1;
  for (int i = 1; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const int x = ix[k], y = iy[k];
    const int lx = kx[static_cast<std::size_t>(m - 1)], ly = ky[static_cast<std::size_t>(m - 1)];
    const bool last = i == n - 1;
    bool keep = false;
    if (x == lx && y == ly) {
      keep = last && m == 1;  // a dot keeps both points
    } else if (last) {
      keep = true;
    } else {
      const int nx = ix[k + 1], ny = iy[k + 1];
      const bool vertical = x == lx && x == nx && (y - ly) * static_cast<long long>(ny - y) > 0;
      const bool horizontal = y == ly && y == ny && (x - lx) * static_cast<long long>(nx - x) > 0;
      keep = !vertical && !horizontal;
    }
    if (keep) {
      kx[static_cast<std::size_t>(m)] = x;
      ky[static_cast<std::size_t>(m)] = y;
      ++m;
    }
  }
  return m;
}

void stroke(int x1, int y1, int x2, int y2) {
  int jx1 = 0, jy1 = 0, jx2 = 0, jy2 = 0, vis = 0;
  iclip(x1, y1, x2, y2, jx1, jy1, jx2, jy2, vis);
  if (!vis) return;
  const int px[2] = {jx1, jx2}, py[2] = {jy1, jy2};
  int ier = 0;
  hline(2, px, py, ier);
}

// Half-width of row j of a disc of width w.
int half_width(int w, int j) {
  const float r = static_cast<float>(w) / 2.0f;
  const double h2 = static_cast<double>(r * r) - static_cast<double>(j) * j;
  return nint(std::sqrt(std::max(h2, 0.0)));
}

void disc(int x, int y, int w, int a, int b) {
  for (int j = -b; j <= a; ++j) {
    const int h = half_width(w, j);
    for (int k = -h; k <= h; ++k) stroke(x + k, y - j, x + k, y - j);
  }
}

void round_end(int x, int y, int w, int a, int b) {
  for (int j = 1 - b; j <= a - 1; ++j) {
    const int h = half_width(w, j);
    for (int k = 2 - h; k <= h - 1; ++k) stroke(x + k, y - j, x + k, y - j);
  }
}

// The line drawn w strokes wide: the line itself, a strokes on one side
// and b on the other, round ends at every vertex.
void software_width(int m, int w) {
  const int a = w / 2;
  const int b = w % 2 != 0 ? a : a - 1;
  const auto& kx = gbufft.kgx;
  const auto& ky = gbufft.kgy;
  if (m == 2 && kx[0] == kx[1] && ky[0] == ky[1]) {
    disc(kx[0], ky[0], w, a, b);
    return;
  }
  for (int i = 0; i + 1 < m; ++i) {
    const int x1 = kx[static_cast<std::size_t>(i)], y1 = ky[static_cast<std::size_t>(i)];
    const int x2 = kx[static_cast<std::size_t>(i + 1)], y2 = ky[static_cast<std::size_t>(i + 1)];
    const long long dx = std::llabs(static_cast<long long>(x2) - x1);
    const long long dy = std::llabs(static_cast<long long>(y2) - y1);
    if (dx > dy) {
      for (int s = 1; s <= a; ++s) stroke(x1, y1 - s, x2, y2 - s);
      for (int s = 1; s <= b; ++s) stroke(x1, y1 + s, x2, y2 + s);
    } else {
      for (int s = 1; s <= a; ++s) stroke(x1 + s, y1, x2 + s, y2);
      for (int s = 1; s <= b; ++s) stroke(x1 - s, y1, x2 - s, y2);
    }
    round_end(x1, y1, w, a, b);
    round_end(x2, y2, w, a, b);
  }
}

void draw_compressed(int n, std::span<const int> ix, std::span<const int> iy) {
  const int m = compress(n, ix, iy);
  int ier = 0;
  hline(m, head(gbufft.kgx, m), head(gbufft.kgy, m), ier);
  const int w = devact.mlwid;
  if (w != 1 && devact.mlwhw == kSoftware && !device_detail::on_utf_or_rbk()) software_width(m, w);
}

}  // namespace

void idraw(int np, std::span<const int> ix, std::span<const int> iy) {
  const int n = std::min({np, static_cast<int>(ix.size()), static_cast<int>(iy.size())});
  if (n < 1) return;
  // Longer than the buffer: consecutive pieces that share their end points.
  for (int start = 0;; start += kGBuffSize - 1) {
    const int len = std::min(n - start, kGBuffSize);
    draw_compressed(len, ix.subspan(static_cast<std::size_t>(start)),
                    iy.subspan(static_cast<std::size_t>(start)));
    if (start + len >= n) break;
  }
}

}  // namespace broma
