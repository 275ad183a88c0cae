// The chain walker and the package's own steps between L, U, W and M.
#include "plot/transform/gtrans.h"

#include <algorithm>

#include "common/field.h"
#include "common/longitude.h"
#include "device/device.h"
#include "plot/access/records.h"
#include "plot/access/status.h"
#include "plot/transform/grid_rotation.h"
#include "plot/transform/projection_table.h"
#include "plot/transform/projections.h"
#include "plot/transform/transform_detail.h"

namespace broma {
namespace {

// Collects what a map projection's forward and inverse read, with the angles in radians.
// grid_projection fills the same structure from the grid's record, so a new parameter has to be
// set in both places.
ProjectionParams map_params(const ProjectionRecord& p, const MxyDef& m) {
  ProjectionParams q;
  q.mproj = m.mproj;
  q.msppj = m.msppj;
  q.a1 = m.anglr1;
  q.reflon = p.reflon != nullptr ? p.reflon(m.mtmtyp, m.anglr2) : m.anglr2;
  q.a3 = m.anglr3;
  q.azmsav = m.azmsav;
  q.concon = m.concon;
  q.sclmcd = m.sclmcd;
  q.swap = m.mrvrxy;
  return q;
}

using namespace transform_detail;

// Indices of the systems along the chain.
enum Sys : int { kS = 1, kD, kN, kV, kP, kL, kU, kW, kM, kQ, kI, kG };

// A letter's position plus one is its Sys value, so both strings and the enum must keep the same
// order: "P" is found at 4 and gives kP = 5.
constexpr std::string_view kUpper = "SDNVPLUWMQIG";
constexpr std::string_view kLower = "sdnvpluwmqig";

// The points handed on from step to step, all in place.
struct Pts {
  // np is the count the caller asked for; n is the count points() allows for the spans, and the
  // loops here run to n.
  int np;
  std::span<float> x, y;
  std::size_t n;
};

// In latitude/longitude systems x holds the latitude and y the longitude, so y alone is wrapped.
void normalise_longitudes(const Pts& p) {
  wrap_degrees(static_cast<int>(p.n), p.y);
}

void linear(const Pts& p, float x1, float x0, float y1, float y0) {
  for (std::size_t i = 0; i < p.n; ++i) {
    // Scaling the missing marker would turn it into an ordinary-looking coordinate that later
    // steps no longer recognise.
    if (missing_pt(p.x[i], p.y[i])) continue;
    p.x[i] = x1 * p.x[i] + x0;
    p.y[i] = y1 * p.y[i] + y0;
  }
}

void inverse_linear(const Pts& p, float x1, float x0, float y1, float y0) {
  for (std::size_t i = 0; i < p.n; ++i) {
    if (missing_pt(p.x[i], p.y[i])) continue;
    p.x[i] = (p.x[i] - x0) / x1;
    p.y[i] = (p.y[i] - y0) / y1;
  }
}

void shift(const Pts& p, float dx, float dy) {
  for (std::size_t i = 0; i < p.n; ++i) {
    if (missing_pt(p.x[i], p.y[i])) continue;
    p.x[i] += dx;
    p.y[i] += dy;
  }
}

// The frame steps (Q to M, M to W and back) run only for a rotated frame in
// map mode; the target's longitudes are normalised.
template <class Step>
void frame_step(const Pts& p, bool rotated, bool target, Step step, int& iret) {
  // Without a rotated frame the two systems hold the same values and the step is skipped, but the
  // target's longitudes are still wrapped.
  if (rotated && map_mode()) step(p.np, p.x, p.y, p.x, p.y, iret);
  if (target && map_mode()) normalise_longitudes(p);
}

// Walks down the Sys order, with from greater than to. A step runs when it lies wholly between the
// two: "M" (9) to "P" (5) takes M to W, W to U, U to L and the linear L to P. Steps down to L wait
// for a zero status, so the first failure is the one reported.
void toward_screen(int from, int to, const Pts& p, int& iret) {
  const int ix = static_cast<int>(p.n);
  if (from == kG) ggtoi_(ix, p.x, p.y, p.x, p.y, iret);
  if (from >= kI && to <= kQ && iret == 0) {
    gitoq_(ix, p.x, p.y, p.x, p.y, iret);
    // Wrapping is left to the end of the walk: points that are merely passing through Q are not
    // wrapped.
    if (to == kQ && map_mode()) normalise_longitudes(p);
  }
  if (from >= kQ && to <= kM && iret == 0)
    frame_step(p, gxydef.jtmtyp >= 2, to == kM, gqtom_, iret);
  if (from >= kM && to <= kW && iret == 0)
    frame_step(p, mxydef.mtmtyp >= 2, to == kW, gmtow_, iret);
  if (from >= kW && to <= kU && iret == 0) gwtou(ix, p.x, p.y, p.x, p.y, iret);
  if (from >= kU && to <= kL && iret == 0) gutol(ix, p.x, p.y, p.x, p.y, iret);
  const LxyDef& l = lxydef;
  // The plane steps from here on set no status and run even after a failure.
  if (from >= kL && to <= kP) linear(p, l.alpx1, l.alpx0, l.alpy1, l.alpy0);
  const NxyDef& nx = nxydef;
  // No step separates P, V and N: the three share coordinates, so "P" to "N" returns the points as
  // they came.
  if (from >= kN && to <= kD) linear(p, nx.andx1, nx.andx0, nx.andy1, nx.andy0);
  if (to == kS)
    shift(p, -static_cast<float>(dxydef.ixos), -static_cast<float>(dxydef.iyos));
}

// The steps from L up to M run whatever the status holds: each sets its own.
void away_from_screen(int from, int to, const Pts& p, int& iret) {
  const int ix = static_cast<int>(p.n);
  if (from == kS && to > kS)
    shift(p, static_cast<float>(dxydef.ixos), static_cast<float>(dxydef.iyos));
  const NxyDef& nx = nxydef;
  // The divisions from here on are the steps of toward_screen undone in reverse order, with the
  // same coefficients.
  if (from <= kD && to >= kN) inverse_linear(p, nx.andx1, nx.andx0, nx.andy1, nx.andy0);
  const LxyDef& l = lxydef;
  if (from <= kP && to >= kL) inverse_linear(p, l.alpx1, l.alpx0, l.alpy1, l.alpy0);
  if (from <= kL && to >= kU) {
    gltou_(ix, p.x, p.y, p.x, p.y, iret);
    if (to == kU && map_mode()) normalise_longitudes(p);
  }
  if (from <= kU && to >= kW) {
    gutow(ix, p.x, p.y, p.x, p.y, iret);
    if (to == kW && map_mode()) normalise_longitudes(p);
  }
  if (from <= kW && to >= kM) {
    // An unrotated frame has W equal to M, so nothing needs computing and the status of the step
    // before stands.
    if (mxydef.mtmtyp >= 2 && map_mode()) gwtom(ix, p.x, p.y, p.x, p.y, iret);
    if (to == kM && map_mode()) normalise_longitudes(p);
  }
  // From M onward a failure stops the walk, so its status is not overwritten by a later step.
  if (from <= kM && to >= kQ && iret == 0)
    frame_step(p, gxydef.jtmtyp >= 2, to == kQ, gmtoq_, iret);
  if (from <= kQ && to >= kI && iret == 0) gqtoi_(ix, p.x, p.y, p.x, p.y, iret);
  if (to == kG && iret == 0) gitog_(ix, p.x, p.y, p.x, p.y, iret);
}

bool on_vg_device() { return fequal(devname_view(devchr.ddev), "VG"); }

bool is_device_letter(std::string_view s) { return s == "D" || s == "d"; }

// The extent gptvis tests against, ordered and widened.
struct Extent {
  float xl, xr, yb, yt;
};

Extent visible_extent() {
  const LxyDef& l = lxydef;
  // Any mode other than map uses the graph bounds.
  const bool map = map_mode();
  float x1 = map ? l.xmbndl : l.xgbndl;
  float x2 = map ? l.xmbndr : l.xgbndr;
  float y1 = map ? l.ymbndb : l.ygbndb;
  float y2 = map ? l.ymbndt : l.ygbndt;
  // Bounds may run backwards. gsatmg, for one, stores image lines that grow downward, so its top
  // is smaller than its bottom, and without the swap no point would pass the test.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // A margin of a ten-thousandth of the size keeps points on the edge that rounding pushed just
  // outside: 0 to 100 becomes -0.01 to 100.01.
  const float ex = 1e-4f * (x2 - x1);
  const float ey = 1e-4f * (y2 - y1);
  return {x1 - ex, x2 + ex, y1 - ey, y2 + ey};
}

// Must not exceed the length of gtbuff.gx and gtbuff.gy, which hold one block at a time.
constexpr std::size_t kVisBlock = 1100;

}  // namespace

int gsystem_index(std::string_view name) {
  // find would report an empty name at position 0, making it system S.
  if (name.empty()) return 0;
  for (std::string_view seq : {kUpper, kLower}) {
    // The search is for a substring, so a run of neighbouring letters in one case also matches and
    // counts as its first: "PL" gives P.
    const std::size_t p = seq.find(name);
    if (p != std::string_view::npos) return static_cast<int>(p) + 1;
  }
  return 0;
}

void gtrans(std::string_view sysin, std::string_view sysout, int np, std::span<const float> xin,
            std::span<const float> yin, std::span<float> xout, std::span<float> yout, int& iret) {
  iret = PLOT_OK;
  // Device coordinates are refused on VG before anything is copied, so the outputs keep their
  // contents, as they do for an unknown system name.
  if (on_vg_device() && (is_device_letter(sysin) || is_device_letter(sysout))) {
    iret = PLOT_BAD_SYSTEM;
    return;
  }
  const int from = gsystem_index(sysin);
  const int to = gsystem_index(sysout);
  if (from == 0 || to == 0) {
    iret = PLOT_BAD_SYSTEM;
    return;
  }
  // The points are copied to the outputs once and every later step works there in place, so
  // separate inputs stay unchanged. With equal systems the copy is the whole result.
  const Pts p{np, xout, yout, points(np, {xin.size(), yin.size(), xout.size(), yout.size()})};
  copy_points(p.n, xin, yin, p.x, p.y);
  if (from > to) {
    toward_screen(from, to, p, iret);
  } else if (from < to) {
    away_from_screen(from, to, p, iret);
  }
}

void gptvis(std::string_view sys, int np, std::span<const float> x, std::span<const float> y,
            std::span<bool> vis, int& iret) {
  iret = PLOT_OK;
  const std::size_t n = points(np, {x.size(), y.size(), vis.size()});
  if (n == 0) return;
  const Extent e = visible_extent();
  std::span<float> gx(gtbuff.gx);
  std::span<float> gy(gtbuff.gy);
  // Long inputs go through the shared buffers in pieces: 2500 points take blocks of 1100, 1100 and
  // 300. What gtbuff held before is lost.
  for (std::size_t start = 0; start < n; start += kVisBlock) {
    const std::size_t m = std::min(kVisBlock, n - start);
    std::copy_n(x.begin() + static_cast<std::ptrdiff_t>(start), m, gx.begin());
    std::copy_n(y.begin() + static_cast<std::ptrdiff_t>(start), m, gy.begin());
    gtrans(sys, "L", static_cast<int>(m), gx, gy, gx, gy, iret);
    for (std::size_t i = 0; i < m; ++i) {
      const float u = gx[i];
      const float v = gy[i];
      // A NaN coordinate fails the comparisons and so counts as not visible.
      vis[start + i] = !missing_pt(u, v) && u >= e.xl && u <= e.xr && v >= e.yb && v <= e.yt;
    }
  }
}

void gutol(int np, std::span<const float> xu, std::span<const float> yu, std::span<float> xl,
           std::span<float> yl, int& iret) {
  iret = PLOT_OK;
  const std::size_t n = points(np, {xu.size(), yu.size(), xl.size(), yl.size()});
  // Rotated on the copy, so separate inputs keep their points.
  copy_points(n, xu, yu, xl, yl);
  if (map_mode()) {
    if (rotated_map_plane()) {
      int ier = 0;
      grottl_('M', 1, static_cast<int>(n), xl, yl, ier);
    }
  } else if (!graph_mode()) {
    // The points have been copied by now, so in a foreign mode the outputs hold the unrotated
    // input beside the error status.
    iret = PLOT_BAD_MODE;
  }
}

void gutow(int np, std::span<const float> xu, std::span<const float> yu, std::span<float> xw,
           std::span<float> yw, int& iret) {
  const MxyDef& m = mxydef;
  if (graph_mode()) {
    if (!m.gset) {
      iret = PLOT_UNDEFINED;
      return;
    }
    iret = PLOT_OK;
    // The graph's own axis types go in unchanged, so a polar graph is converted inside ggrflm_;
    // the replacement by linear that the grid steps make is not wanted here.
    ggrflm_(m.jxtyp, m.jytyp, np, xu, yu, m.amlx1, m.amlx0, m.amly1, m.amly0, xw, yw, iret);
    return;
  }
  if (!map_mode()) {
    iret = PLOT_BAD_MODE;
    return;
  }
  if (!m.mset) {
    iret = PLOT_UNDEFINED;
    return;
  }
  const ProjectionRecord* p = projection_of_class(m.mclass);
  if (p != nullptr) p->inverse(map_params(*p, m), np, xu, yu, xw, yw, iret);
}

void gwtou(int np, std::span<const float> xw, std::span<const float> yw, std::span<float> xu,
           std::span<float> yu, int& iret) {
  const MxyDef& m = mxydef;
  // The forward twin of gutow: it uses the same axis types, coefficients and projection
  // parameters, so a change to one must be made in the other.
  if (graph_mode()) {
    ggrfml_(m.jxtyp, m.jytyp, np, xw, yw, m.amlx1, m.amlx0, m.amly1, m.amly0, xu, yu, iret);
    return;
  }
  if (!map_mode()) {
    iret = PLOT_BAD_MODE;
    return;
  }
  const ProjectionRecord* p = projection_of_class(m.mclass);
  if (p != nullptr)
    p->forward(map_params(*p, m), np, xw, yw, xu, yu, iret);
  else
    iret = PLOT_UNDEFINED;
}

void gwtom(int np, std::span<const float> xw, std::span<const float> yw, std::span<float> xm,
           std::span<float> ym, int& iret) {
  iret = PLOT_OK;
  const MxyDef& m = mxydef;
  if (graph_mode()) {
    if (m.gset) {
      copy_points(points(np, {xw.size(), yw.size(), xm.size(), ym.size()}), xw, yw, xm, ym);
    } else {
      iret = PLOT_UNDEFINED;
    }
  } else if (map_mode() && m.mset) {
    // A rotation's transpose is its inverse, so the 1 makes am2w, the matrix from M to W, lead
    // back from W to M. The map's second angle goes in as the longitude shift applied at the pole.
    gmtowq_(mtxdef.am2w, 1, m.anglr2, np, xw, yw, xm, ym, iret);
  } else {
    iret = map_mode() ? PLOT_UNDEFINED : PLOT_BAD_MODE;
  }
}

}  // namespace broma
