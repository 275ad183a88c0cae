/*
 * Carries a line or polygon to its output system through a work plane in which x may run on past
 * the seam. When the projection does not unroll, cgr_range_ converts the points directly.
 * Otherwise it converts them to the plane, has count_turns mark turns and crossings, shifts x by
 * them in unroll, closes polygons with range_pole, rebases and converts to sysout. These steps
 * rewrite one shared static Work, so their order matters and calls must run one at a time.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/field.h"
#include "common/missing.h"
#include "czavlib/cgr/cgr.h"
#include "czavlib/cgr/cgr_detail.h"
#include "plot/access/status.h"
#include "plot/grid/grid.h"
#include "plot/map/map.h"
#include "plot/transform/gtrans.h"

namespace broma {

using namespace cgr_detail;

namespace {

constexpr float kBig = 3.4028235e38f;
constexpr std::size_t kPoleRoom = 8;  // points the pole closing may add

// The projection name of the work plane: the grid's for "I" and "G".
int plane_projection(bool grid, std::string& name) {
  name.assign(8, ' ');
  float a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0;
  int ier = 0;
  if (grid) {
    int kx = 0, ky = 0;
    gqgprj(std::span<char>(name), a, b, c, kx, ky, d, e, f, g, ier);
  } else {
    gqmprj(std::span<char>(name), a, b, c, d, e, f, g, ier);
  }
  return ier;
}

bool unrolls(std::string_view name) {
  const std::string_view n = name.substr(0, 3);
  return n == "MER" || n == "CED" || n == "MCD";
}

struct Box {
  // Starts inside out, so the first valid point sets all four sides; with no valid point the box
  // stays inverted.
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
  // The arrays only grow and may be longer than the present line, so loops go by the point count,
  // not by size().
  bool size(std::size_t n) {
    return grow(x, n, "CGR_RANGE - lx") && grow(y, n, "CGR_RANGE - ly") &&
           grow(turn, n, "CGR_RANGE - r") && grow(cross, n, "CGR_RANGE - c");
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
  bool crossed = false;  // any segment, the closing one included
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
  // A first point less than a full turn from the middle starts at turn 0.
  int run = first < n ? static_cast<int>(std::trunc(w.x[first] / kTurn)) : 0;
  for (std::size_t i = 0; i < n; ++i) {
    w.turn[i] = run;
    w.cross[i] = RMISSD;
    const bool here = !missing_pt(w.x[i], w.y[i]);
    if (here) t.take(run);
    if (i + 1 == n || !here || missing_pt(w.x[i + 1], w.y[i + 1])) continue;
    const int c = crossing(w.x[i], w.x[i + 1]);
    // run is still the turn before the crossing: from turn 0 the seam lies at 3.14159265 going
    // east and at -3.14159265 going west.
    if (c > 0) w.cross[i] = static_cast<float>(kSeam + run * kTurn);
    if (c < 0) w.cross[i] = static_cast<float>(kSeam + (run - 1) * kTurn);
    t.crossed = t.crossed || c != 0;
    run += c;
  }
  // The closing segment back to the first point marks a crossing without
  // changing any turn.
  const std::size_t last = n - 1;
  if (n > 1 && !missing_pt(w.x[last], w.y[last]) && !missing_pt(w.x[0], w.y[0]) &&
      crossing(w.x[last], w.x[0]) != 0) {
    w.cross[last] = static_cast<float>(kSeam + w.turn[last] * kTurn);
    t.crossed = true;
  }
  // With every point missing, lo and hi keep their start values; zeros make the rollout 0 instead
  // of an overflowing difference.
  if (t.lo > t.hi) t = {0, 0, t.crossed};
  return t;
}

void unroll(Work& w, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (!missing_pt(w.x[i], w.y[i])) w.x[i] = static_cast<float>(w.x[i] + kTurn * w.turn[i]);
}

// The westernmost turn becomes turn 0.
void rebase(Work& w, std::size_t n, int lowest) {
  // Only x moves; w.turn keeps the old numbering, so later users must subtract t.lo themselves.
  if (lowest == 0) return;
  const auto back = static_cast<float>(kTurn * lowest);
  for (std::size_t i = 0; i < n; ++i)
    if (!missing_pt(w.x[i], w.y[i])) w.x[i] -= back;
}

}  // namespace

void cgr_range_(std::string_view syspts, int npts, std::span<const float> x,
                std::span<const float> y, int qpoly, std::string_view sysout, int& rollout,
                int& nout, std::span<float> xout, std::span<float> yout, float& xll, float& yll,
                float& xur, float& yur, int& iret) {
  iret = PLOT_OK;
  Box box;
  rollout = 0;
  nout = 0;
  const std::size_t n =
      npts > 0 ? std::min({static_cast<std::size_t>(npts), x.size(), y.size()}) : 0;
  const bool polygon = qpoly == 1;
  const std::size_t room = n + (polygon ? kPoleRoom : 0);
  // Every return passes through here, so the corners are set on a refusal too.
  const auto finish = [&] {
    xll = box.xll;
    yll = box.yll;
    xur = box.xur;
    yur = box.yur;
  };
  if (xout.size() < room || yout.size() < room) {
    iret = CGR_REFUSED;
    finish();
    return;
  }
  const bool grid = sysout == "I" || sysout == "G";
  std::string name;
  const int query = plane_projection(grid, name);
  const int ni = static_cast<int>(n);
  // An empty line also leaves here, so count_turns can rely on a last point existing.
  if (!unrolls(name) || n == 0) {
    gtrans(syspts, sysout, ni, x, y, xout, yout, iret);
    if (query != PLOT_OK) iret = query;
    for (std::size_t i = 0; i < n; ++i) box.take(xout[i], yout[i]);
    nout = ni;
    finish();
    return;
  }
  Work& w = work();
  if (!w.size(room)) {
    iret = CGR_REFUSED;
    finish();
    return;
  }
  const std::string_view plane = grid ? "I" : "U";
  int ier = 0;
  gtrans(syspts, plane, ni, x, y, w.x, w.y, ier);
  Turns t = count_turns(w, n);
  unroll(w, n);
  int m = ni;
  // A polygon whose only crossing is its closing segment lies in one turn
  // and still surrounds a pole.
  if (polygon && (t.lo != t.hi || t.crossed)) {
    int pole = 0;
    // The detour at a pole adds points and moves later ones by a turn, so m, t.lo and t.hi are
    // replaced and the steps below must use them, not n.
    range_pole(ni, w.x, w.y, w.turn, w.cross, m, t.lo, t.hi, pole);
    if (pole != 0) {
      iret = pole;
      finish();
      return;
    }
  }
  const auto mo = static_cast<std::size_t>(m);
  rollout = t.hi - t.lo;
  rebase(w, mo, t.lo);
  gtrans(plane, sysout, m, w.x, w.y, xout, yout, iret);
  // The later assignment wins: a failed projection query outranks the first conversion's status,
  // which outranks the second's.
  if (ier != PLOT_OK) iret = ier;
  if (query != PLOT_OK) iret = query;
  for (std::size_t i = 0; i < mo; ++i) box.take(xout[i], yout[i]);
  // Longitude is the second coordinate here. With t.lo at -1, points of turns -1 and 0 gain 0 and
  // 360 degrees.
  if (sysout == "M" && rollout != 0) {
    box.yur += static_cast<float>(rollout) * 360.0f;
    for (std::size_t i = 0; i < mo; ++i)
      if (!missing_pt(xout[i], yout[i])) yout[i] += static_cast<float>(w.turn[i] - t.lo) * 360.0f;
  }
  nout = m;
  finish();
}

}  // namespace broma
