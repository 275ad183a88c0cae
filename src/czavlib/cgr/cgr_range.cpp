#include "czavlib/cgr/cgr.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "common/field.h"
#include "common/missing.h"
#include "plot/access/records.h"
#include "plot/access/status.h"
#include "plot/map/map.h"
#include "plot/transform/gtrans.h"

namespace broma {
namespace {

constexpr double kHalfTurn = 1.570796325;  // east or west of the middle
constexpr double kSeam = 3.14159265;
constexpr double kTurn = 6.2831853;
constexpr float kBig = 3.4028235e38f;
constexpr int kMaxTurn = 2147483647;
constexpr int kMinTurn = -2147483647;

bool missing_pt(float x, float y) { return ermiss(x) || ermiss(y); }

// The projection name of the work plane: the grid's for "I" and "G".
int plane_projection(bool grid, std::string& name) {
  name.assign(4, ' ');
  if (grid) {
    if (pxydef.igmode != kPlotModeMap) return kPlotBadMode;
    if (!gxydef.mgset) return kPlotUndefined;
    name = gxydef.gpjnam;
    return kPlotOk;
  }
  float a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0;
  int ier = 0;
  gqmprj(std::span<char>(name), a, b, c, d, e, f, g, ier);
  return ier;
}

bool unrolls(std::string_view name) {
  const std::string_view n = name.substr(0, 3);
  return n == "MER" || n == "CED" || n == "MCD";
}

struct Box {
  float xll = kBig, yll = kBig, xur = -kBig, yur = -kBig;
  void take(float x, float y) {
    if (missing_pt(x, y)) return;
    xll = std::min(xll, x);
    yll = std::min(yll, y);
    xur = std::max(xur, x);
    yur = std::max(yur, y);
  }
};

// The unrolled line in the work plane.
struct Work {
  std::vector<float> x, y, cross;
  std::vector<int> turn;
  void size(std::size_t n) {
    x.resize(n);
    y.resize(n);
    cross.resize(n);
    turn.resize(n);
  }
};

Work& work() {
  static Work w;  // grown once to the longest line, reused
  return w;
}

int crossing(float a, float b) {
  if (a > kHalfTurn && b < -kHalfTurn) return 1;   // eastward over the seam
  if (a < -kHalfTurn && b > kHalfTurn) return -1;  // westward
  return 0;
}

struct Turns {
  int lo = kMaxTurn, hi = kMinTurn;
  void take(int t) {
    lo = std::min(lo, t);
    hi = std::max(hi, t);
  }
};

// Turn and seam crossing of every point; missing points neither cross nor
// count.
Turns count_turns(Work& w, std::size_t n) {
  Turns t;
  std::size_t first = 0;
  while (first < n && missing_pt(w.x[first], w.y[first])) ++first;
  int run = first < n ? static_cast<int>(std::trunc(w.x[first] / kTurn)) : 0;
  for (std::size_t i = 0; i < n; ++i) {
    w.turn[i] = run;
    w.cross[i] = RMISSD;
    const bool here = !missing_pt(w.x[i], w.y[i]);
    if (here) t.take(run);
    if (i + 1 == n || !here || missing_pt(w.x[i + 1], w.y[i + 1])) continue;
    const int c = crossing(w.x[i], w.x[i + 1]);
    if (c > 0) w.cross[i] = static_cast<float>(kSeam + run * kTurn);
    if (c < 0) w.cross[i] = static_cast<float>(kSeam + (run - 1) * kTurn);
    run += c;
  }
  // The closing segment marks a crossing without changing any turn.
  if (n > 1 && first < n) {
    const std::size_t last = n - 1;
    if (!missing_pt(w.x[last], w.y[last]) && crossing(w.x[last], w.x[first]) != 0)
      w.cross[last] = static_cast<float>(kSeam + w.turn[last] * kTurn);
  }
  if (t.lo > t.hi) t = {0, 0};
  return t;
}

void unroll(Work& w, std::size_t n, int lowest) {
  const float back = static_cast<float>(kTurn * lowest);
  for (std::size_t i = 0; i < n; ++i) {
    if (missing_pt(w.x[i], w.y[i])) continue;
    w.x[i] = static_cast<float>(w.x[i] + kTurn * w.turn[i]);
    if (lowest != 0) w.x[i] -= back;
  }
}

}  // namespace

void cgr_range_(std::string_view syspts, int npts, std::span<const float> x,
                std::span<const float> y, int qpoly, std::string_view sysout, int& rollout,
                int& nout, std::span<float> xout, std::span<float> yout, float& xll, float& yll,
                float& xur, float& yur, int& iret) {
  iret = kPlotOk;
  Box box;
  rollout = 0;
  nout = 0;
  const std::size_t n =
      npts > 0 ? std::min({static_cast<std::size_t>(npts), x.size(), y.size()}) : 0;
  const auto finish = [&] {
    xll = box.xll;
    yll = box.yll;
    xur = box.xur;
    yur = box.yur;
  };
  if (xout.size() < n || yout.size() < n) {
    iret = CGR_REFUSED;
    finish();
    return;
  }
  const bool grid = sysout == "I" || sysout == "G";
  std::string name;
  const int query = plane_projection(grid, name);
  const int ni = static_cast<int>(n);
  if (!unrolls(name)) {
    gtrans(syspts, sysout, ni, x, y, xout, yout, iret);
    if (query != kPlotOk) iret = query;
    for (std::size_t i = 0; i < n; ++i) box.take(xout[i], yout[i]);
    nout = ni;
    finish();
    return;
  }
  if (qpoly == 1) {
    iret = CGR_REFUSED;
    finish();
    return;
  }
  Work& w = work();
  if (w.x.size() < n) w.size(n);
  const std::string_view plane = grid ? "I" : "U";
  int ier = 0;
  gtrans(syspts, plane, ni, x, y, w.x, w.y, ier);
  const Turns t = count_turns(w, n);
  unroll(w, n, t.lo);
  rollout = t.hi - t.lo;
  gtrans(plane, sysout, ni, w.x, w.y, xout, yout, iret);
  if (ier != kPlotOk) iret = ier;
  if (query != kPlotOk) iret = query;
  for (std::size_t i = 0; i < n; ++i) box.take(xout[i], yout[i]);
  if (sysout == "M" && rollout != 0) {
    box.yur += static_cast<float>(rollout) * 360.0f;
    for (std::size_t i = 0; i < n; ++i)
      if (!missing_pt(xout[i], yout[i])) yout[i] += static_cast<float>(w.turn[i] - t.lo) * 360.0f;
  }
  nout = ni;
  finish();
}

}  // namespace broma
