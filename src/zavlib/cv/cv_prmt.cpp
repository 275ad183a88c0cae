// Catmull-Rom curve through a polyline (smoothing type 2).
#include <algorithm>
#include <cmath>
#include <vector>

#include "zavlib/cv/cv.h"
#include "zavlib/cv/cv_detail.h"

namespace broma {

using namespace cv_detail;

namespace {

struct Pt {
  float x = 0, y = 0;
};

// The work of one curve, grown once and reused (one thread).
struct PrmtWork {
  std::vector<float> x, y;
  std::vector<int> steps;
  std::vector<Pt> p;
};

// The points with a phantom before the first and after the last (index 0
// and m + 1): mirrored for an open line, wrapped round for a closed one.
void with_phantoms(const std::vector<float>& x, const std::vector<float>& y, std::vector<Pt>& p) {
  const std::size_t m = x.size();
  p.resize(m + 2);
  for (std::size_t i = 0; i < m; ++i) p[i + 1] = {x[i], y[i]};
  const bool closed = x.front() == x.back() && y.front() == y.back();
  if (closed) {
    p[0] = p[m - 1];
    p[m + 1] = p[2];
  } else {
    auto mirror = [](Pt a, Pt b, Pt c) {
      return Pt{(5.0f * a.x - 4.0f * b.x + c.x) / 2.0f, (5.0f * a.y - 4.0f * b.y + c.y) / 2.0f};
    };
    p[0] = mirror(p[1], p[2], p[3]);
    p[m + 1] = mirror(p[m], p[m - 1], p[m - 2]);
  }
}

float catmull(float p0, float p1, float p2, float p3, float t) {
  return p1 + 0.5f * (p2 - p0) * t + 0.5f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t * t +
         0.5f * (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t * t * t;
}

// Steps per segment; false when a count is beyond limit.
bool segment_steps(const std::vector<float>& x, const std::vector<float>& y, float spacing,
                   long limit, std::vector<int>& n) {
  const std::size_t m = x.size();
  n.assign(m, 0);
  long total = static_cast<long>(m);
  for (std::size_t i = 0; i + 1 < m; ++i) {
    const float q = seglen(x[i], y[i], x[i + 1], y[i + 1]) / spacing;
    if (std::isnan(q) || q > static_cast<float>(limit)) return false;
    n[i] = (q > 0 ? static_cast<int>(q) : 0) + 1;
    total += n[i];
    if (total > limit) return false;
  }
  return true;
}

}  // namespace

void cv_prmt(int np, std::span<const float> xpt, std::span<const float> ypt, float dens,
             int maxpts, float crvscl, int istrt, int iend, int& nout, std::span<float> xcv,
             std::span<float> ycv, int& iret) {
  iret = CV_OK;
  nout = 0;
  const std::size_t n = usable(np, xpt, ypt);
  const int count = static_cast<int>(n);

  // Start and end, 1-based; anything else draws the whole line.
  int is = (istrt < 1 || istrt > count) ? 1 : istrt;
  int ie = (iend < 1 || iend > count) ? count : iend;
  if (is >= ie) {
    is = 1;
    ie = count;
  }
  static PrmtWork w;
  const std::vector<float>& x = w.x;
  const std::vector<float>& y = w.y;
  const int is0 = is, ie0 = ie;
  drop_repeats(n, xpt, ypt, w.x, w.y, [&](std::size_t i) {
    const int pos = static_cast<int>(i) + 1;
    if (pos <= is0) --is;
    if (pos <= ie0) --ie;
  });
  const std::size_t m = x.size();
  if (m < 3) {
    hand_back(n, xpt, ypt, xcv, ycv, nout);
    return;
  }
  const long cap = std::min({static_cast<long>(maxpts), static_cast<long>(xcv.size()),
                             static_cast<long>(ycv.size())});
  std::vector<int>& steps = w.steps;
  if (!segment_steps(x, y, crvscl / dens, cap, steps)) {
    iret = CV_TOO_MANY_POINTS;
    hand_back(n, xpt, ypt, xcv, ycv, nout);
    return;
  }

  with_phantoms(x, y, w.p);
  const std::vector<Pt>& p = w.p;
  std::size_t k = 0;
  xcv[k] = p[static_cast<std::size_t>(is)].x;
  ycv[k] = p[static_cast<std::size_t>(is)].y;
  ++k;
  for (int b = is; b < ie; ++b) {
    const auto j = static_cast<std::size_t>(b);
    const int nb = steps[j - 1];
    for (int s = 1; s < nb; ++s) {
      const float t = static_cast<float>(s) / static_cast<float>(nb);
      xcv[k] = catmull(p[j - 1].x, p[j].x, p[j + 1].x, p[j + 2].x, t);
      ycv[k] = catmull(p[j - 1].y, p[j].y, p[j + 1].y, p[j + 2].y, t);
      ++k;
    }
    // The step onto the next point lands on it exactly.
    xcv[k] = p[j + 1].x;
    ycv[k] = p[j + 1].y;
    ++k;
  }
  nout = static_cast<int>(k);
}

}  // namespace broma
