#include <algorithm>

#include "device/device.h"
#include "device/device_detail.h"
#include "device/draw/draw.h"

namespace broma {

using device_detail::nint;
using device_detail::PointRun;
using device_detail::window_sides;
using device_detail::WindowSides;

namespace {

// Enough for any segment: each move clears one outside condition of an end.
constexpr int kClipSteps = 16;

// The point where the segment meets x = e (or y = e): the product exact,
// the division and the addition in single precision.
int cut(int a1, int b1, int a2, int b2, int e) {
  using L = long long;
  const L num = (L{b2} - b1) * (L{e} - a1);
  const float q = static_cast<float>(num) / static_cast<float>(L{a2} - a1);
  return nint(static_cast<float>(b1) + q);
}

void dash(int n, std::span<const int> x, std::span<const int> y) {
  int ier = 0;
  idash(n, x, y, ier);
}

// The visible runs, gathered in igx, igy and dashed one by one.
struct VisibleRuns {
  PointRun run{gbufft.igx, gbufft.igy, dash};

  void keep(int x, int y) { run.add(x, y); }
  void enter(int cx, int cy, int x, int y) {
    run.clear();
    run.add(cx, cy);
    run.add(x, y);
  }
  void leave(int cx, int cy) {
    run.add(cx, cy);
    run.draw();
  }
  void through(int x1, int y1, int x2, int y2) {
    run.clear();
    run.add(x1, y1);
    run.add(x2, y2);
    run.draw();
  }
  void miss(int, int, int, int) {}
};

}  // namespace

void iclip(int ix1, int iy1, int ix2, int iy2, int& jx1, int& jy1, int& jx2, int& jy2, int& ivis) {
  const DvWndw& w = dvwndw;
  int x1 = ix1, y1 = iy1, x2 = ix2, y2 = iy2;
  ivis = 1;
  for (int step = 0;; ++step) {
    const WindowSides c1 = window_sides(x1, y1), c2 = window_sides(x2, y2);
    if ((c1.left && c2.left) || (c1.right && c2.right) || (c1.below && c2.below) ||
        (c1.above && c2.above) || step == kClipSteps) {
      ivis = 0;
      break;
    }
    if (!c1.any() && !c2.any()) break;
    const bool first = c1.any();
    const WindowSides& c = first ? c1 : c2;
    int nx = 0, ny = 0;
    if (c.left || c.right) {
      nx = c.left ? w.icleft : w.icrght;
      ny = cut(x1, y1, x2, y2, nx);
    } else {
      ny = c.below ? w.icbot : w.ictop;
      nx = cut(y1, x1, y2, x2, ny);
    }
    (first ? x1 : x2) = nx;
    (first ? y1 : y2) = ny;
  }
  jx1 = x1;
  jy1 = y1;
  jx2 = x2;
  jy2 = y2;
}

void iline(int np, std::span<const int> ix, std::span<const int> iy, int& iret) {
  iret = 0;
  const int n = std::min({np, static_cast<int>(ix.size()), static_cast<int>(iy.size())});
  if (n < 2) return;
  VisibleRuns runs;
  device_detail::walk_clipped(n, n, ix, iy, runs);
  runs.run.draw();
}

}  // namespace broma
