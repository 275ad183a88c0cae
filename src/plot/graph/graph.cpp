/*
 * Stores the axis types and bounds of a graph and derives the linear step that takes transformed
 * axis values onto a unit square. gsgraf checks its arguments, fills mxydef and raises gset before
 * it calls updgrf, which works from that stored state alone, and then updpxy. The request is also
 * copied into the current window's entry. Margins are passed on to the routines shared through
 * kGraphMargins.
 */
#include "plot/graph/graph.h"

#include <cmath>

#include "plot/access/records.h"
#include "plot/access/status.h"
#include "plot/coord/chain.h"
#include "plot/coord/margins.h"
#include "plot/map/map.h"
#include "plot/transform/polar.h"
#include "plot/transform/projections.h"

namespace broma {
namespace {

constexpr float kDtr = 0.017453292f;
constexpr float kKappa = 0.2857143f;
constexpr float kRoot2 = 1.4142135f;

void store_bounds(float xl, float yb, float xr, float yt) {
  MxyDef& m = mxydef;
  m.xlmg = xl;
  m.ybmg = yb;
  m.xrmg = xr;
  m.ytmg = yt;
}

// Corners (radius, angle) of a polar graph as given or for the full circle.
int polar_bounds(float xl, float yb, float xr, float yt) {
  // A radius alone asks for the full circle. xl = 10 is stored as radius 14.14 at 225 and 45
  // degrees, the corners (-10, -10) and (10, 10).
  if (yb == 0.0f && xr == 0.0f && yt == 0.0f && xl > 0.0f) {
    // The square around the circle of radius xl.
    store_bounds(kRoot2 * xl, 225.0f, kRoot2 * xl, 45.0f);
    return PLOT_OK;
  }
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int ier = 0;
  rttoxy(xl, yb, x1, y1, ier);
  rttoxy(xr, yt, x2, y2, ier);
  // Radius and angle need not increase, but the resulting x and y must. The negated tests refuse
  // NaN as well.
  if (!(x1 < x2) || !(y1 < y2)) return PLOT_BAD_VALUES;
  store_bounds(xl, yb, xr, yt);
  return PLOT_OK;
}

int check_axes(int ixtyp, int iytyp, float yszxsz, float xl, float yb, float xr, float yt) {
  // Both axes polar is handled before this call, so a polar type on just one axis ends here as a
  // bad value.
  if (ixtyp < 1 || ixtyp > 4 || iytyp < 1 || iytyp > 3) return PLOT_BAD_VALUES;
  // Comes before the equality test, so a log axis with bounds 0 and 0 reports the log status.
  if ((ixtyp == kAxisLog && (xl <= 0.0f || xr <= 0.0f)) ||
      (iytyp == kAxisLog && (yb <= 0.0f || yt <= 0.0f)))
    return PLOT_LOG_BOUND;
  if (xl == xr || yb == yt || yszxsz < 0.0f) return PLOT_BAD_VALUES;
  return PLOT_OK;
}

// Keeps the arguments as the caller gave them, not the corners polar_bounds worked out, and does
// nothing when there is no current window.
void save_graph_window(int ixtyp, int iytyp, float yszxsz, float xl, float yb, float xr,
                       float yt) {
  DevWinEntry* w = current_window_state();
  if (w == nullptr) return;
  w->nmode = pxydef.igmode;
  w->nxtyp = ixtyp;
  w->nytyp = iytyp;
  w->uyxrat = yszxsz;
  w->uxl = xl;
  w->uyb = yb;
  w->uxr = xr;
  w->uyt = yt;
}

// An axis's transformed bounds; polar takes the sine (y) or cosine (x).
void axis_bounds(int type, bool y, float& lo, float& hi) {
  const MxyDef& m = mxydef;
  const float a = y ? m.ybmg : m.xlmg;
  const float b = y ? m.ytmg : m.xrmg;
  switch (type) {
    case kAxisLog:
      // Needs positive bounds, which check_axes has made sure of before they were stored.
      lo = std::log(a);
      hi = std::log(b);
      break;
    case kAxisKappa:
      lo = std::pow(a, kKappa);
      hi = std::pow(b, kKappa);
      break;
    case kAxisPolar:
      // Here xlmg is a radius and ybmg an angle in degrees, so each bound needs both members:
      // radius 14.14 at 225 degrees gives -10.
      lo = y ? m.xlmg * std::sin(m.ybmg * kDtr) : m.xlmg * std::cos(m.ybmg * kDtr);
      hi = y ? m.xrmg * std::sin(m.ytmg * kDtr) : m.xrmg * std::cos(m.ytmg * kDtr);
      break;
    default:
      lo = a;
      hi = b;
      break;
  }
}

}  // namespace

void gsgraf(int ixtyp, int iytyp, float yszxsz, float xl, float yb, float xr, float yt,
            int& iret) {
  if (!graph_mode()) {
    iret = PLOT_BAD_MODE;
    return;
  }
  MxyDef& m = mxydef;
  if (ixtyp == kAxisPolar && iytyp == kAxisPolar) {
    iret = polar_bounds(xl, yb, xr, yt);
    if (iret != PLOT_OK) return;
  } else {
    iret = check_axes(ixtyp, iytyp, yszxsz, xl, yb, xr, yt);
    if (iret != PLOT_OK) return;
    // Only straight axes take the ratio from the caller; updgrf works it out for a polar graph.
    m.yxgraf = yszxsz;
    store_bounds(xl, yb, xr, yt);
  }
  m.jxtyp = ixtyp;
  m.jytyp = iytyp;
  // Must be set before updgrf, which refuses to work without it.
  m.gset = true;
  int ier = 0;
  updgrf(ier);
  updpxy();
  save_graph_window(ixtyp, iytyp, yszxsz, xl, yb, xr, yt);
}

void gqgraf(int& ixtyp, int& iytyp, float& yszxsz, float& xlm, float& ybm, float& xrm, float& ytm,
            int& iret) {
  if (!graph_mode()) {
    iret = PLOT_BAD_MODE;
    return;
  }
  const MxyDef& m = mxydef;
  // On this failure, as on the mode check above, only iret is written and the caller's other
  // variables keep their values.
  if (!m.gset) {
    iret = PLOT_NO_GRAPH;
    return;
  }
  iret = PLOT_OK;
  ixtyp = m.jxtyp;
  iytyp = m.jytyp;
  yszxsz = m.yxgraf;
  xlm = m.xlmg;
  ybm = m.ybmg;
  xrm = m.xrmg;
  ytm = m.ytmg;
}

void updgrf(int& iret) {
  iret = PLOT_OK;
  MxyDef& m = mxydef;
  if (!graph_mode() || !m.gset) {
    iret = PLOT_UNDEFINED;
    return;
  }
  float c = 0, b = 0, f = 0, e = 0;
  axis_bounds(m.jytyp, true, c, b);
  axis_bounds(m.jxtyp, false, f, e);
  LxyDef& l = lxydef;
  l.xgbndl = 0.0f;
  l.ygbndb = 0.0f;
  l.xgbndr = 1.0f;
  l.ygbndt = 1.0f;
  // Maps the lower bound to 0 and the upper to 1: f = 20 and e = 70 give slope 0.02 and offset
  // -0.4. The bounds must differ, or this divides by zero.
  m.amlx1 = 1.0f / (e - f);
  m.amlx0 = -m.amlx1 * f;
  m.amly1 = 1.0f / (b - c);
  m.amly0 = -m.amly1 * c;
  // A polar graph keeps its circles round.
  if (m.jxtyp == kAxisPolar && m.jytyp == kAxisPolar) m.yxgraf = (b - c) / (e - f);
}

void store_graph_margins(float xl, float yb, float xr, float yt) {
  store_margins(kGraphMargins, xl, yb, xr, yt);
}

void gsgmgn(float xl, float yb, float xr, float yt, int& iret) { set_margins(kGraphMargins, xl, yb, xr, yt, iret); }

void gqgmgn(float& xl, float& yb, float& xr, float& yt, int& iret) {
  query_margins(kGraphMargins, xl, yb, xr, yt, iret);
}

}  // namespace broma
