// Chord-length cubic spline through a polyline (smoothing type 1).
#include <algorithm>
#include <cmath>

#include "zavlib/cv/cv.h"
#include "zavlib/cv/cv_detail.h"

namespace broma {

using namespace cv_detail;

namespace {

// Points inserted into a segment of length len: len / spacing rounded,
// halves away from zero. False when the count is no number or beyond any
// curve we could hold.
bool inserted_points(float len, float spacing, int& n) {
  const float q = len / spacing;
  if (std::isnan(q) || q > static_cast<float>(kCurvePoints)) return false;
  n = q > 0 ? static_cast<int>(std::round(q)) : 0;
  return true;
}

void size_system(SplineWork& w, std::size_t m) {
  for (auto* v : {&w.a, &w.b, &w.c, &w.dx, &w.dy, &w.xtng, &w.ytng}) v->assign(m, 0.0f);
  w.chord.assign(m, 0.0f);
  w.npt.assign(m, 0);
}

// Row i (0-based) of the system for the interior points.
void interior_row(SplineWork& w, std::span<const float> x, std::span<const float> y,
                  std::size_t i) {
  const float c0 = w.chord[i - 1];
  const float c1 = w.chord[i];
  w.a[i] = c1;
  w.b[i] = 2.0f * (c1 + c0);
  w.c[i] = c0;
  const float f = 3.0f / (c0 * c1);
  w.dx[i] = f * (c0 * c0 * (x[i + 1] - x[i]) + c1 * c1 * (x[i] - x[i - 1]));
  w.dy[i] = f * (c0 * c0 * (y[i + 1] - y[i]) + c1 * c1 * (y[i] - y[i - 1]));
}

// The Hermite segment from point j at distance s along it.
float hermite(float p0, float p1, float t0, float t1, float len, float s) {
  const float c2 = 3.0f * (p1 - p0) / len - 2.0f * t0 - t1;
  const float c3 = 2.0f * (p0 - p1) / len + t0 + t1;
  return p0 + t0 * s + c2 * s * s / len + c3 * s * s * s / (len * len);
}

}  // namespace

void dmatrx(int /*itype*/, int np, std::span<const float> x, std::span<const float> y, float dens, float crvscl,
            SplineWork& w, int& nout, int& iret) {
  iret = CV_OK;
  const std::size_t m = usable(np, x, y);
  size_system(w, m);
  nout = static_cast<int>(m);
  if (m < 2) return;
  const float spacing = crvscl / dens;
  long total = static_cast<long>(m);
  for (std::size_t i = 0; i + 1 < m; ++i) {
    w.chord[i] = seglen(x[i], y[i], x[i + 1], y[i + 1]);
    if (!inserted_points(w.chord[i], spacing, w.npt[i])) total = kCurvePoints + 1L;
    total += w.npt[i];
    if (total > kCurvePoints) {
      iret = CV_SPLINE_TOO_MANY_POINTS;
      return;
    }
  }
  nout = static_cast<int>(total);

  // Natural ends: the first and last rows.
  w.b[0] = 1.0f;
  w.c[0] = 0.5f;
  w.dx[0] = 1.5f * (x[1] - x[0]) / w.chord[0];
  w.dy[0] = 1.5f * (y[1] - y[0]) / w.chord[0];
  for (std::size_t i = 1; i + 1 < m; ++i) interior_row(w, x, y, i);
  const std::size_t l = m - 1;
  w.a[l] = 2.0f;
  w.b[l] = 4.0f;
  w.dx[l] = 6.0f * (x[l] - x[l - 1]) / w.chord[l - 1];
  w.dy[l] = 6.0f * (y[l] - y[l - 1]) / w.chord[l - 1];
}

void dgauss(int np, SplineWork& w, int& iret) {
  iret = CV_OK;
  const std::size_t m = std::min(static_cast<std::size_t>(std::max(np, 0)), w.b.size());
  if (m == 0) return;
  // Forward: each row scaled to a unit sub-diagonal, the row above taken off.
  for (std::size_t i = 1; i < m; ++i) {
    if (w.a[i] == 0.0f) continue;
    const float q = 1.0f / w.a[i];
    const float den = w.b[i] * q - w.c[i - 1];
    w.dx[i] = (w.dx[i] * q - w.dx[i - 1]) / den;
    w.dy[i] = (w.dy[i] * q - w.dy[i - 1]) / den;
    w.c[i] = w.c[i] * q / den;
    w.a[i] = 0.0f;
    w.b[i] = 1.0f;
  }
  w.xtng[m - 1] = w.dx[m - 1];
  w.ytng[m - 1] = w.dy[m - 1];
  for (std::size_t i = m - 1; i-- > 0;) {
    w.xtng[i] = w.dx[i] - w.c[i] * w.xtng[i + 1];
    w.ytng[i] = w.dy[i] - w.c[i] * w.ytng[i + 1];
  }
}

void despln(int np, std::span<const float> x, std::span<const float> y, const SplineWork& w,
            std::span<float> xcv, std::span<float> ycv, int& iret) {
  iret = CV_OK;
  const std::size_t m = std::min(usable(np, x, y), w.xtng.size());
  const std::size_t cap = std::min(xcv.size(), ycv.size());
  std::size_t k = 0;
  auto put = [&](float px, float py) {
    if (k >= cap) return;
    xcv[k] = px;
    ycv[k] = py;
    ++k;
  };
  for (std::size_t j = 0; j + 1 < m; ++j) {
    put(x[j], y[j]);
    const float len = w.chord[j];
    const int n = w.npt[j];
    for (int i = 1; i <= n; ++i) {
      const float s = static_cast<float>(i) * len / static_cast<float>(n + 1);
      put(hermite(x[j], x[j + 1], w.xtng[j], w.xtng[j + 1], len, s),
          hermite(y[j], y[j + 1], w.ytng[j], w.ytng[j + 1], len, s));
    }
  }
  if (m > 0) put(x[m - 1], y[m - 1]);
}

void dsplin(int /*itype*/, int np, std::span<const float> x, std::span<const float> y, float dens, float crvscl,
            int& nout, std::span<float> xcv, std::span<float> ycv, int& iret) {
  static SplineWork w;  // grown once; one thread
  iret = CV_OK;
  nout = 0;
  const std::size_t n = usable(np, x, y);
  drop_repeats(n, x, y, w.x, w.y, [](std::size_t) {});
  const int m = static_cast<int>(w.x.size());
  // No chord to parametrise by: the line stays as it is.
  if (m < 2) {
    hand_back(n, x, y, xcv, ycv, nout);
    return;
  }
  int count = 0;
  dmatrx(1, m, w.x, w.y, dens, crvscl, w, count, iret);
  if (iret == CV_OK && static_cast<std::size_t>(count) > std::min(xcv.size(), ycv.size()))
    iret = CV_SPLINE_TOO_MANY_POINTS;
  if (iret != CV_OK) return;
  int ier = 0;
  dgauss(m, w, ier);
  despln(m, w.x, w.y, w, xcv, ycv, ier);
  nout = count;
}

}  // namespace broma
