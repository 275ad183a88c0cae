#include <algorithm>

#include "device/device.h"
#include "device/device_detail.h"
#include "device/draw/draw.h"

namespace broma {

using device_detail::inside;
using device_detail::head;
using device_detail::nint;

namespace {

// Enough for any segment: each move clears one outside condition of an end.
constexpr int kClipSteps = 16;

struct Outcode {
  bool left = false, right = false, below = false, above = false;
  bool any() const { return left || right || below || above; }
};

Outcode outcode(int x, int y) {
  const DvWndw& w = dvwndw;
  using L = long long;
  Outcode c;
  c.left = (L{x} - w.icleft) * w.ispanx < 0;
  c.right = !c.left && (L{x} - w.icrght) * w.ispanx > 0;
  c.below = (L{y} - w.icbot) * w.ispany < 0;
  c.above = !c.below && (L{y} - w.ictop) * w.ispany > 0;
  return c;
}

// The point where the segment meets x = e (or y = e): the product exact,
// the division and the addition in single precision.
int cut(int a1, int b1, int a2, int b2, int e) {
  using L = long long;
  const L num = (L{b2} - b1) * (L{e} - a1);
  const float q = static_cast<float>(num) / static_cast<float>(L{a2} - a1);
  return nint(static_cast<float>(b1) + q);
}

// The visible run being gathered in igx, igy.
class Run {
 public:
  void add(int x, int y) {
    if (n_ == kGBuffSize) {
      // Longer than the buffer: draw what there is and carry on from its end.
      draw();
      gbufft.igx[0] = gbufft.igx[kGBuffSize - 1];
      gbufft.igy[0] = gbufft.igy[kGBuffSize - 1];
      n_ = 1;
    }
    gbufft.igx[static_cast<std::size_t>(n_)] = x;
    gbufft.igy[static_cast<std::size_t>(n_)] = y;
    ++n_;
  }
  void draw() {
    if (n_ >= 2) {
      int ier = 0;
      idash(n_, head(gbufft.igx, n_), head(gbufft.igy, n_), ier);
    }
    n_ = 0;
  }
  void restart() { n_ = 0; }

 private:
  int n_ = 0;
};

}  // namespace

void iclip(int ix1, int iy1, int ix2, int iy2, int& jx1, int& jy1, int& jx2, int& jy2, int& ivis) {
  const DvWndw& w = dvwndw;
  int x1 = ix1, y1 = iy1, x2 = ix2, y2 = iy2;
  ivis = 1;
  for (int step = 0;; ++step) {
    const Outcode c1 = outcode(x1, y1), c2 = outcode(x2, y2);
    if ((c1.left && c2.left) || (c1.right && c2.right) || (c1.below && c2.below) ||
        (c1.above && c2.above) || step == kClipSteps) {
      ivis = 0;
      break;
    }
    if (!c1.any() && !c2.any()) break;
    const bool first = c1.any();
    const Outcode& c = first ? c1 : c2;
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
  Run run;
  bool out = false;
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const int x = ix[k], y = iy[k];
    const bool in = inside(x, y);
    if (i == 0) {
      if (in)
        run.add(x, y);
      else
        out = true;
      continue;
    }
    int jx1 = 0, jy1 = 0, jx2 = 0, jy2 = 0, vis = 0;
    if (in && !out) {
      run.add(x, y);
      continue;
    }
    iclip(ix[k - 1], iy[k - 1], x, y, jx1, jy1, jx2, jy2, vis);
    if (in) {  // coming back in
      run.restart();
      run.add(jx1, jy1);
      run.add(x, y);
      out = false;
    } else if (!out) {  // leaving
      run.add(jx2, jy2);
      run.draw();
      out = true;
    } else if (vis) {  // passing through
      run.restart();
      run.add(jx1, jy1);
      run.add(jx2, jy2);
      run.draw();
    }
  }
  run.draw();
}

}  // namespace broma
