/*
 * Draws the axes of a graph from a list of data values. gdaxis turns the values into texts and
 * hands them to gaaxis, which checks mode, device and graph, sends a fully polar graph to gdpaxs,
 * and otherwise draws the line, the ticks through gtick, and then each value's label and grid
 * line. Positions on straight axes are converted from data units with gtrans before drawing. gtick
 * works in the global gtbuff and a static array, so two calls must not run at once.
 */
#include "plot/graph/axes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "common/field.h"
#include "common/missing.h"
#include "device/device.h"
#include "device/plot/plot.h"
#include "plot/access/records.h"
#include "plot/access/status.h"
#include "plot/attribute/attribute.h"
#include "plot/bounds/bounds.h"
#include "plot/graph/graph.h"
#include "plot/plot/plot.h"
#include "plot/transform/gtrans.h"
#include "plot/transform/projections.h"
#include "plot/utility/labels.h"

namespace broma {
namespace {

constexpr int kMaxFrequency = 9999;
constexpr std::size_t kChunk = kGtBuffSize;
constexpr int kCirclePoints = 50;

struct Offset {
  int x, y;
};

// Tick-mark codes by tick type (rows) and axis (columns).
constexpr std::array<std::array<int, 4>, 6> kTickCodes{{
    {7, 6, 8, 5},
    {8, 5, 7, 6},
    {3, 2, 4, 1},
    {4, 1, 3, 2},
    {12, 11, 12, 11},
    {10, 9, 10, 9},
}};

// A device name that is blank after fsig counts as no device.
bool device_set() { return !fsig(devname_view(devchr.ddev)).empty(); }
bool valid_axis(int iaxis) { return iaxis >= 1 && iaxis <= 4; }
bool valid_frequency(int f) { return f >= 0 && f <= kMaxFrequency; }
bool horizontal(int iaxis) { return iaxis == 1 || iaxis == 3; }

// Value i (counted from 0) is marked every freq values; 0 marks none.
bool marked(std::size_t i, int freq) { return freq != 0 && i % static_cast<std::size_t>(freq) == 0; }

// Limits the caller's count to the values really there; a zero or negative np gives 0, so the
// loops are skipped.
std::size_t count_of(int np, std::size_t size) {
  return np > 0 ? std::min(static_cast<std::size_t>(np), size) : 0;
}

bool to_system(std::string_view sys, float x, float y, float& xo, float& yo) {
  int ier = 0;
  // The outputs are loaded first because gtrans converts them in place. A missing result counts as
  // failure even with a good status.
  xo = x;
  yo = y;
  gtrans("M", sys, 1, std::span<float>(&xo, 1), std::span<float>(&yo, 1),
         std::span<float>(&xo, 1), std::span<float>(&yo, 1), ier);
  return ier == PLOT_OK && !ermiss(xo) && !ermiss(yo);
}

bool visible_n(float x, float y) {
  const std::array<float, 1> xs{x}, ys{y};
  std::array<bool, 1> vis{};
  int ier = 0;
  gptvis("N", 1, xs, ys, vis, ier);
  return ier == PLOT_OK && vis[0];
}

void line_n(float x1, float y1, float x2, float y2) {
  const std::array<float, 2> x{x1, x2}, y{y1, y2};
  int ier = 0;
  gline("N", 2, x, y, ier);
}

// The graph and the plot area the axis is drawn in.
struct AxisFrame {
  int xtype = 0, ytype = 0;
  float xl = 0, yb = 0, xr = 0, yt = 0;  // graph bounds in data units
  float pl = 0, pb = 0, pr = 0, pt = 0;  // plot area in N
};

void axis_line(int iaxis, float axpos, const AxisFrame& g) {
  int type = 0, type_hw = 0, width = 0, width_hw = 0, ier = 0;
  // Only the line type is needed afterwards: it is set to 1 for the axis and put back at the end,
  // also when the position has no image and nothing is drawn.
  gqline(type, type_hw, width, width_hw, ier);
  gsline(1, 0, 0, 0, ier);
  float x = 0, y = 0;
  if (horizontal(iaxis)) {
    // Only the height is taken from the conversion; the line then spans the whole plot area from
    // pl to pr.
    if (to_system("N", g.xl, axpos, x, y)) line_n(g.pl, y, g.pr, y);
  } else {
    if (to_system("N", axpos, g.yb, x, y)) line_n(x, y, x, g.pt);
  }
  gsline(type, 0, 0, 0, ier);
}

// Label anchor and grid line of value v; false when the value has no
// place on the graph.
struct Mark {
  float ax = 0, ay = 0;                      // label anchor in N
  float gx1 = 0, gy1 = 0, gx2 = 0, gy2 = 0;  // grid line in N; gx1 missing: none
};

bool mark_of(int iaxis, float axpos, float v, const AxisFrame& g, Mark& m) {
  if (horizontal(iaxis)) {
    // Without an anchor the value is dropped. If just an end of the grid line fails, gx1 is made
    // missing and the label can still be drawn.
    if (!to_system("N", v, axpos, m.ax, m.ay)) return false;
    // The grid line follows the graph's own lines (on a skewed graph it leans).
    if (!to_system("N", v, g.yb, m.gx1, m.gy1) || !to_system("N", v, g.yt, m.gx2, m.gy2))
      m.gx1 = RMISSD;
    return true;
  }
  // Labels of a skewed graph stay in one column.
  float y = 0;
  // Two conversions on purpose: x is taken at the bottom bound for every value and only the height
  // follows v. The first y is discarded.
  if (!to_system("N", axpos, g.yb, m.ax, y) || !to_system("N", axpos, v, y, m.ay)) return false;
  m.gx1 = g.pl;
  m.gx2 = g.pr;
  m.gy1 = m.gy2 = m.ay;
  return true;
}

// Offsets grow with the label: four characters give -3 in x on axes 1 and 3, and -9 on axis 2,
// which needs room for the whole text on its left.
Offset table_offset(int iaxis, int lenc) {
  switch (iaxis) {
    case 1: return {1 - lenc, -3};
    case 2: return {-1 - 2 * lenc, 0};
    case 3: return {1 - lenc, 2};
    case 4: return {3, 0};
    default: return {0, 0};
  }
}

// A polar label's offset by its angle; the table's when none applies.
Offset polar_offset(int iaxis, float ax, Offset table) {
  // The tests run in order and leave gaps. On axis 2 an angle of 0.005 misses the first and
  // reaches the last, giving {2, 1}, while exactly 90 matches none and keeps the table's offset.
  if (iaxis == 2) {
    if (ax > 0.01f && ax < 90.0f) return {0, 2};
    if (ax > 90.0f && ax <= 180.0f) return {-6, -1};
    if (ax > 180.0f && ax < 270.0f) return {2, -2};
    if (ax >= 270.0f && ax <= 359.0f) return {3, 0};
    if (ax < 1.0f) return {2, 1};
  } else if (iaxis == 4) {
    if (ax > 0.0f && ax < 90.0f) return {1, -1};
    if (ax > 90.0f && ax <= 180.0f) return {-4, 2};
    if (ax > 180.0f && ax <= 270.0f) return {-6, -1};
    if (ax > 270.0f && ax < 361.0f) return {-5, -2};
  }
  return table;
}

std::string_view label_of(std::span<const std::string> chary, std::size_t i) {
  // A list shorter than the values is allowed; the remaining values get a blank label.
  return i < chary.size() ? std::string_view(chary[i]) : std::string_view(" ");
}

}  // namespace

void gdaxis(int iaxis, float axpos, bool laxis, int lbfrq, int mtfrq, int lgfrq, int ndec, int& np,
            std::span<const float> axary, int& iret) {
  // Tested before any label is built, so an oversized count allocates nothing.
  if (np > kAxisMaxValues) {
    iret = PLOT_TOO_MANY_VALUES;
    return;
  }
  const std::size_t n = count_of(np, axary.size());
  int decimals = ndec;
  int ier = 0;
  if (ndec >= 6) {
    decimals = 5;
  } else if (ndec < 0) {
    // gr_ndcp_ replaces the negative request by its own choice. If that is negative too, the
    // exponent form is used below with 0 decimals.
    gr_ndcp_(static_cast<int>(n), axary.first(n), decimals, ier);
  }
  int form = kLabelFixed;
  if (decimals == 0) {
    form = kLabelInteger;
  } else if (decimals < 0) {
    form = kLabelExponent;
    decimals = 0;
  }
  std::vector<std::string> labels = fields(n, kAxisLabelLen);
  for (std::size_t i = 0; i < n; ++i) {
    int len = 0;
    gr_labl_(axary[i], form, decimals, labels[i], len, ier);
  }
  // np is handed on by reference, so a value dropped by the polar form shows in the caller's
  // count.
  gaaxis(iaxis, axpos, laxis, lbfrq, mtfrq, lgfrq, np, axary, labels, iret);
}

void gaaxis(int iaxis, float axpos, bool laxis, int lbfrq, int mtfrq, int lgfrq, int& np,
            std::span<const float> axary, std::span<const std::string> chary, int& iret) {
  iret = PLOT_OK;
  if (pxydef.igmode != kPlotModeGraph) {
    iret = PLOT_BAD_MODE;
    return;
  }
  if (!device_set()) {
    iret = PLOT_NO_DEVICE;
    return;
  }
  if (np > kAxisMaxValues) {
    iret = PLOT_TOO_MANY_VALUES;
    return;
  }
  AxisFrame g;
  float ratio = 0;
  gqgraf(g.xtype, g.ytype, ratio, g.xl, g.yb, g.xr, g.yt, iret);
  if (iret != PLOT_OK) return;
  // Comes before the frequency checks because gdpaxs applies its own, stricter rule to the grid
  // frequency.
  if (g.xtype == kAxisPolar && g.ytype == kAxisPolar) {
    gdpaxs(iaxis, axpos, lbfrq, mtfrq, lgfrq, np, axary, chary, iret);
    return;
  }
  if (!valid_axis(iaxis) || !valid_frequency(lbfrq) || !valid_frequency(mtfrq) ||
      !valid_frequency(lgfrq)) {
    iret = PLOT_BAD_VALUES;
    return;
  }
  // The remainder is what counts: 205 marks every fifth value, while 100 leaves 0 and marks none.
  const int lb = lbfrq % 100, mt = mtfrq % 100, lg = lgfrq % 100;
  int ier = 0;
  gqbnd("P", g.pl, g.pb, g.pr, g.pt, ier);
  if (laxis) axis_line(iaxis, axpos, g);
  const std::size_t n = count_of(np, axary.size());
  if (mt != 0) gtick(iaxis, axpos, mt, static_cast<int>(n), axary, ier);
  for (std::size_t i = 0; i < n; ++i) {
    Mark m;
    if (!mark_of(iaxis, axpos, axary[i], g, m)) continue;
    const bool visible = visible_n(m.ax, m.ay);
    if (visible && marked(i, lb)) gdaxlb(iaxis, g.xtype, 0.0f, m.ax, m.ay, label_of(chary, i), ier);
    // On a skewed graph the line is drawn even when its anchor is not visible, since a leaning
    // line can enter the plot from outside.
    if (marked(i, lg) && (visible || g.xtype == kAxisSkew) && !ermiss(m.gx1))
      line_n(m.gx1, m.gy1, m.gx2, m.gy2);
  }
}

void gdpaxs(int iaxis, float axpos, int lbfrq, int /*mtfrq*/, int lgfrq, int& np,
            std::span<const float> axary, std::span<const std::string> chary, int& iret) {
  iret = PLOT_OK;
  // A grid frequency of 0 is an error here because labels hang on the circles and rays: a value
  // without one is passed over whole.
  if (!valid_axis(iaxis) || !valid_frequency(lbfrq) || !valid_frequency(lgfrq) ||
      lgfrq % 100 == 0) {
    iret = PLOT_BAD_VALUES;
    return;
  }
  const int lb = lbfrq % 100, lg = lgfrq % 100;
  std::size_t n = count_of(np, axary.size());
  int ier = 0;
  if (horizontal(iaxis)) {
    for (std::size_t i = 0; i < n; ++i) {
      if (!marked(i, lg)) continue;
      gcircl("M", 0.0f, 0.0f, axary[i], 0.0f, kCirclePoints, ier);
      float x = 0, y = 0;
      // Both frequencies must select the value. With lbfrq 1 and lgfrq 2 only every second value
      // is labelled, on the ray at 90 degrees.
      if (marked(i, lb) && to_system("V", axary[i], 90.0f, x, y))
        gdaxlb(iaxis, kAxisPolar, axary[i], x, y, label_of(chary, i), ier);
    }
    return;
  }
  // A full turn would draw its first ray twice.
  if (n > 0 && axary[0] == 0.0f && axary[n - 1] == 360.0f) {
    --np;
    --n;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (!marked(i, lg)) continue;
    const std::array<float, 2> r{0.0f, axpos}, t{axary[i], axary[i]};
    gline("M", 2, r, t, ier);
    float x = 0, y = 0;
    if (marked(i, lb) && to_system("V", axpos, axary[i], x, y))
      gdaxlb(iaxis, kAxisPolar, axary[i], x, y, label_of(chary, i), ier);
  }
}

void gtick(int iaxis, float axpos, int mtfq, int np, std::span<const float> axary, int& iret) {
  iret = PLOT_OK;
  const std::size_t n = count_of(np, axary.size());
  // An empty list succeeds even without a device, since this comes before the device test.
  if (n == 0) return;
  if (!device_set()) {
    iret = PLOT_NO_DEVICE;
    return;
  }
  if (!valid_axis(iaxis)) {
    iret = PLOT_BAD_VALUES;
    return;
  }
  // A tick type outside 1 to 6 falls back to 1, which keeps the table index in range: type 3 on
  // axis 2 reads row 2, column 1, code 2.
  const int type = devreq.ktktyp >= 1 && devreq.ktktyp <= 6 ? devreq.ktktyp : 1;
  const int code = kTickCodes[static_cast<std::size_t>(type - 1)][static_cast<std::size_t>(iaxis - 1)];
  // A frequency below 1 marks every value here; gaaxis leaves out the call when 0 should mean no
  // ticks.
  const auto step = static_cast<std::size_t>(std::max(mtfq, 1));
  send_set_colour();

  // A skewed graph's vertical axis keeps its ticks in one column.
  int xtype = 0, ytype = 0, ier = 0;
  float ratio = 0, xl = 0, yb = 0, xr = 0, yt = 0;
  gqgraf(xtype, ytype, ratio, xl, yb, xr, yt, ier);
  const bool column = ier == PLOT_OK && xtype == kAxisSkew && !horizontal(iaxis);
  float column_x = 0, column_y = 0;
  // The column's x is found once at the bottom bound. If it has no image, no ticks are drawn and
  // iret stays PLOT_OK.
  if (column && !to_system("D", axpos, yb, column_x, column_y)) return;

  static std::array<bool, kChunk> vis;
  std::span<float> x(gtbuff.gx), y(gtbuff.gy);
  // Values go through the shared buffers at most kChunk at a time, so a longer list cannot overrun
  // them.
  for (std::size_t cb = 0; cb < n; cb += kChunk) {
    const std::size_t m = std::min(kChunk, n - cb);
    for (std::size_t j = 0; j < m; ++j) {
      x[j] = horizontal(iaxis) ? axary[cb + j] : axpos;
      y[j] = horizontal(iaxis) ? axpos : axary[cb + j];
    }
    const int mi = static_cast<int>(m);
    // Visibility is tested first because the conversion on the next line overwrites the data
    // coordinates.
    gptvis("M", mi, x, y, vis, ier);
    gtrans("M", "D", mi, x, y, x, y, ier);
    std::size_t kept = 0;
    for (std::size_t j = 0; j < m; j += step) {
      if (!vis[j]) continue;
      // Packs the kept points at the front of the same buffers. kept never exceeds j, so no unread
      // point is overwritten.
      x[kept] = column ? column_x : x[j];
      y[kept] = y[j];
      ++kept;
    }
    dticmk(2, code, devreq.rticsz, static_cast<int>(kept), x, y, ier);
  }
}

void gdaxlb(int iaxis, int ixtyp, float ax, float xn, float yn, std::string_view chrlab,
            int& iret) {
  iret = PLOT_OK;
  // Only the characters fsig keeps count for the offset, so padding does not push a label away
  // from its axis; gtext still gets the whole text.
  const int lenc = static_cast<int>(fsig(chrlab).size());
  Offset o = table_offset(iaxis, lenc);
  if (ixtyp == kAxisPolar) o = polar_offset(iaxis, ax, o);
  int ier = 0;
  gtext("V", xn, yn, chrlab, 0.0f, o.x, o.y, ier);
}

}  // namespace broma
