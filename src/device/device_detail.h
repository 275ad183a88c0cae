#pragma once
// Helpers the device layer's packages share: device names, rounding to
// device coordinates, the tests against the current clip window, the runs
// of points gathered for the drivers and the layer's own solid strokes.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string_view>

#include "common/field.h"
#include "device/attribute/attribute.h"
#include "device/device.h"
#include "device/draw/draw.h"

namespace broma::device_detail {

inline bool device_is(std::string_view name) { return fequal(devname_view(devchr.ddev), name); }

// "VG", "UTF" and "RBK" get whole primitives; no driver here answers them.
inline bool on_vg() { return device_is("VG"); }
inline bool on_utf_or_rbk() { return device_is("UTF") || device_is("RBK"); }

// Device coordinates stay well inside int, so differences and the
// clipper's products never overflow.
inline constexpr float kCoordLimit = 1.0e9f;

// Nearest integer, halves away from zero.
inline int nint(float v) {
  if (!(v == v)) return 0;  // NaN
  if (v > kCoordLimit) return static_cast<int>(kCoordLimit);
  if (v < -kCoordLimit) return -static_cast<int>(kCoordLimit);
  return v >= 0 ? static_cast<int>(v + 0.5f) : static_cast<int>(v - 0.5f);
}

inline int nint(double v) {
  if (!(v == v)) return 0;
  if (v > kCoordLimit) return static_cast<int>(kCoordLimit);
  if (v < -kCoordLimit) return -static_cast<int>(kCoordLimit);
  return v >= 0 ? static_cast<int>(v + 0.5) : static_cast<int>(v - 0.5);
}

// Truncated toward zero, kept inside the same range.
inline int trunc_coord(float v) {
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(v, -kCoordLimit, kCoordLimit));
}

// Inside the current clip window, edges included, whatever the axis signs.
inline bool inside(int x, int y) {
  const DvWndw& w = dvwndw;
  using L = long long;
  return (L{x} - w.icleft) * w.ispanx >= 0 && (L{w.icrght} - x) * w.ispanx >= 0 &&
         (L{y} - w.icbot) * w.ispany >= 0 && (L{w.ictop} - y) * w.ispany >= 0;
}

// Which sides of the current clip window a point lies beyond; left and
// right (below and above) exclude each other.
struct WindowSides {
  bool left = false, right = false, below = false, above = false;
  bool any() const { return left || right || below || above; }
};

inline WindowSides window_sides(int x, int y) {
  const DvWndw& w = dvwndw;
  using L = long long;
  WindowSides s;
  s.left = (L{x} - w.icleft) * w.ispanx < 0;
  s.right = !s.left && (L{x} - w.icrght) * w.ispanx > 0;
  s.below = (L{y} - w.icbot) * w.ispany < 0;
  s.above = !s.below && (L{y} - w.ictop) * w.ispany > 0;
  return s;
}

// The first n elements of a buffer (none for n below 0).
template <class T, std::size_t N>
std::span<const T> head(const std::array<T, N>& a, int n) {
  return std::span<const T>(a.data(), static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(N))));
}

// Walks points 0 to visits - 1 (point v is ix[v % n], iy[v % n]) against
// the clip window and tells the visitor what of each step is visible:
// keep(x, y) a point inside after one inside; enter(cut, point) coming
// back in; leave(cut) going out; through(cut1, cut2) crossing from
// outside to outside; miss(point, previous) passing the window by.
template <class Visitor>
void walk_clipped(int n, int visits, std::span<const int> ix, std::span<const int> iy, Visitor& v) {
  bool out = false;
  for (int i = 0; i < visits; ++i) {
    const auto k = static_cast<std::size_t>(i % n);
    const int x = ix[k], y = iy[k];
    const bool in = inside(x, y);
    if (i == 0 || (in && !out)) {
      if (in)
        v.keep(x, y);
      else
        out = true;
      continue;
    }
    const auto q = static_cast<std::size_t>((i - 1) % n);
    int jx1 = 0, jy1 = 0, jx2 = 0, jy2 = 0, vis = 0;
    iclip(ix[q], iy[q], x, y, jx1, jy1, jx2, jy2, vis);
    if (in) {
      v.enter(jx1, jy1, x, y);
      out = false;
    } else if (!out) {
      v.leave(jx2, jy2);
      out = true;
    } else if (vis) {
      v.through(jx1, jy1, jx2, jy2);
    } else {
      v.miss(x, y, ix[q], iy[q]);
    }
  }
}

// A polyline gathered in a pair of point buffers and handed to draw when
// drawn. A run longer than the buffers is drawn in pieces, each going on
// from the last point of the one before.
class PointRun {
 public:
  using Buffer = std::array<int, kGBuffSize>;
  using Draw = void (*)(int n, std::span<const int> x, std::span<const int> y);

  PointRun(Buffer& x, Buffer& y, Draw draw) : x_(x), y_(y), draw_(draw) {}

  void add(int px, int py) {
    if (n_ == kGBuffSize) {
      draw();
      x_[0] = x_[kGBuffSize - 1];
      y_[0] = y_[kGBuffSize - 1];
      n_ = 1;
    }
    x_[static_cast<std::size_t>(n_)] = px;
    y_[static_cast<std::size_t>(n_)] = py;
    ++n_;
  }
  void start(int px, int py) {
    n_ = 0;
    add(px, py);
  }
  // Draws the run when it has two points or more, and empties it.
  void draw() {
    if (n_ >= 2) draw_(n_, head(x_, n_), head(y_, n_));
    n_ = 0;
  }
  void clear() { n_ = 0; }

 private:
  Buffer& x_;
  Buffer& y_;
  Draw draw_;
  int n_ = 0;
};

// A solid line of a width for the layer's own strokes; the caller's type
// and width come back when it ends.
class SolidLine {
 public:
  explicit SolidLine(int width) {
    if (devact.mltyp == 1 && devact.mlwid == width) return;
    saved_ = true;
    type_ = devact.mltyp;
    width_ = devact.mlwid;
    set(1, width);
  }
  ~SolidLine() {
    if (saved_) set(type_, width_);
  }
  SolidLine(const SolidLine&) = delete;
  SolidLine& operator=(const SolidLine&) = delete;

 private:
  static void set(int type, int width) {
    int a = 0, b = 0, c = 0, d = 0, ier = 0;
    dsline(type, 0, width, 0, a, b, c, d, ier);
  }
  bool saved_ = false;
  int type_ = 0, width_ = 0;
};

// Keeps the first non-zero status of a series of driver calls.
inline void keep_status(int& iret, int ier) {
  if (iret == 0) iret = ier;
}

}  // namespace broma::device_detail
