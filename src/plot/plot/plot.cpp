/*
 * Converts lines, markers, texts and circles from a named coordinate system to device coordinates
 * and hands them to the device layer with a clip window. The usual path checks the device and
 * system, sends the set colour, converts with gtrans and then draws; on the "VG" device the target
 * is M instead of D. Lines on a map take a longer path from system L onwards, being unrolled in U
 * and drawn once per turn. Lines and markers convert into the shared gtbuff arrays, so they go in
 * passes no longer than those arrays, and each pass overwrites the one before.
 */
#include "plot/plot/plot.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <string>

#include "common/field.h"
#include "common/missing.h"
#include "czavlib/cgr/cgr.h"
#include "device/color/color.h"
#include "device/device.h"
#include "device/plot/plot.h"
#include "plot/access/records.h"
#include "plot/access/status.h"
#include "plot/transform/gtrans.h"
#include "plot/utility/utility.h"

namespace broma {
namespace {

constexpr int kSysL = 6;
// One full turn in radians, the distance in U between two copies of an unrolled line.
constexpr float kTurn = 6.2831855f;
constexpr std::size_t kPass = kGtBuffSize;

bool device_set() { return !fsig(devname_view(devchr.ddev)).empty(); }
bool on_vg() { return fequal(devname_view(devchr.ddev), "VG"); }

// The checks every call makes first; 0 lets it draw.
int entry_status(std::string_view sys) {
  // The device is tested first, so a call with neither a device nor a known system reports
  // PLOT_NO_DEVICE.
  if (!device_set()) return PLOT_NO_DEVICE;
  if (gsystem_index(sys) == 0) return PLOT_BAD_SYSTEM;
  return PLOT_OK;
}

bool missing_pt(float x, float y) { return ermiss(x) || ermiss(y); }

// Draws the points of x, y in runs between missing points, compacted to
// the front of the arrays; an empty or single run is still handed on.
int draw_runs(int window, std::size_t n, std::span<float> x, std::span<float> y) {
  // run never gets ahead of i, so compacting in place cannot overwrite a point not yet read. For
  // A, missing, B, C the device gets one point, then two, both times from the front of the arrays.
  std::size_t run = 0;
  int iret = PLOT_OK;
  for (std::size_t i = 0; i < n; ++i) {
    if (!missing_pt(x[i], y[i])) {
      x[run] = x[i];
      y[run] = y[i];
      ++run;
      continue;
    }
    dline(window, static_cast<int>(run), x, y, iret);
    if (iret != PLOT_OK) return iret;
    run = 0;
  }
  dline(window, static_cast<int>(run), x, y, iret);
  return iret;
}

// One pass on a map: unrolled across the seam, drawn once per turn, each
// further copy one turn west.
int draw_map_pass(std::string_view sys, int window, std::span<const float> x,
                  std::span<const float> y) {
  // Two pairs of buffers are needed: the U points must survive for the next turn, while draw_runs
  // compacts the device points in place.
  std::span<float> ux(gtbuff.gx), uy(gtbuff.gy), dx(gtbuff.gspd), dy(gtbuff.gdir);
  int roll = 0, nout = 0, iret = PLOT_OK;
  float xll = 0, yll = 0, xur = 0, yur = 0;
  cgr_range_(sys, static_cast<int>(x.size()), x, y, 0, "U", roll, nout, ux, uy, xll, yll, xur,
             yur, iret);
  if (iret != PLOT_OK) return iret;
  const std::size_t n = static_cast<std::size_t>(nout);
  // roll counts the extra turns, so roll = 1 draws the line twice.
  for (int turn = 0; turn <= roll; ++turn) {
    gtrans("U", "D", nout, ux, uy, dx, dy, iret);
    if (iret != PLOT_OK) return iret;
    iret = draw_runs(window, n, dx, dy);
    if (iret != PLOT_OK) return iret;
    // Missing points are left as they are, because shifting them would hide the marker that breaks
    // the line.
    for (std::size_t i = 0; i < n; ++i)
      if (!missing_pt(ux[i], uy[i])) ux[i] -= kTurn;
  }
  return iret;
}

int draw_pass(std::string_view sys, int index, int window, std::span<const float> x,
              std::span<const float> y) {
  const int n = static_cast<int>(x.size());
  std::span<float> gx(gtbuff.gx), gy(gtbuff.gy);
  int iret = PLOT_OK;
  if (on_vg()) {
    // The "VG" device takes the pass whole in M.
    gtrans(sys, "M", n, x, y, gx, gy, iret);
    if (iret != PLOT_OK) return iret;
    dline(window, n, gx, gy, iret);
    return iret;
  }
  // Systems before L, and plots not in map mode, are converted straight to the device without
  // unrolling.
  if (pxydef.igmode == kPlotModeMap && index >= kSysL) return draw_map_pass(sys, window, x, y);
  gtrans(sys, "D", n, x, y, gx, gy, iret);
  if (iret != PLOT_OK) return iret;
  return draw_runs(window, x.size(), gx, gy);
}

void text_call(bool centred, std::string_view sys, float x, float y, std::string_view cchar,
               float rotat, int ixoff, int iyoff, int& iret) {
  iret = entry_status(sys);
  if (iret != PLOT_OK) return;
  const int index = gsystem_index(sys);
  const std::string_view target = on_vg() ? "M" : "D";
  float rotn = rotat;
  // Only M and G can be turned to north, because gp_azdr_ needs a latitude and longitude: M
  // supplies them directly and G is converted to M first.
  const bool north_system = sys == "M" || sys == "m" || sys == "G" || sys == "g";
  if (devact.mrrotn == 2 && north_system && !on_vg()) {
    float lat = x, lon = y;
    int ier = 0;
    if (sys == "G" || sys == "g")
      gtrans(sys, "M", 1, std::span<float>(&lat, 1), std::span<float>(&lon, 1),
             std::span<float>(&lat, 1), std::span<float>(&lon, 1), ier);
    float rangl = rotat;
    gp_azdr_(rotat, lat, lon, rangl, ier);
    // Mirrors the adjusted angle around the requested one: a request of 30 that gp_azdr_ turns
    // into 20 is drawn at 40.
    rotn = rotat + (rotat - rangl);
  }
  float px = x, py = y;
  // Converts in place: the same px and py serve as input and output.
  gtrans(sys, target, 1, std::span<float>(&px, 1), std::span<float>(&py, 1),
         std::span<float>(&px, 1), std::span<float>(&py, 1), iret);
  if (iret != PLOT_OK) return;
  if (missing_pt(px, py)) return;
  // Comes after the conversion tests, so a text that cannot be placed leaves the device's colour
  // alone.
  send_set_colour();
  // The device layer writes the decoded text back into its buffer.
  std::string text(cchar);
  if (text.empty()) text = " ";
  // Measured on the caller's text, not the padded copy, so an empty text is handed on as one blank
  // with length 0.
  int lens = static_cast<int>(fsig(cchar).size());
  const int window = clip_window_of(index);
  if (centred) {
    dtextc(window, px, py, text, lens, rotn, ixoff, iyoff, iret);
  } else {
    dtext(window, px, py, text, lens, rotn, ixoff, iyoff, iret);
  }
}

// The circle through (px, py) around (cx, cy), both in the target system.
void circle_to_device(std::string_view from, std::string_view target, int window, float cx,
                      float cy, float px, float py, int np) {
  std::array<float, 2> x{cx, px}, y{cy, py};
  int ier = 0;
  gtrans(from, target, 2, x, y, x, y, ier);
  if (ier != PLOT_OK || missing_pt(x[0], y[0]) || missing_pt(x[1], y[1])) return;
  dcircl(window, x[0], y[0], x[1], y[1], np, ier);
}

// Where a point lies across the map's seam, seen from the other point's
// side: span is the full width (or height) less their distance.
struct Seam {
  float xspn, yspn;
  bool crosses_y;
  const LxyDef& l;
  float x_from(float x) const {
    const bool left = std::fabs(x - l.xbndll) < std::fabs(x - l.xbndrl);
    return left ? x - xspn : x + xspn;
  }
  float y_from(float y, float other_y) const {
    // Without a vertical crossing the other point keeps its own y; only its x is carried over the
    // seam.
    if (!crosses_y) return other_y;
    const bool top = std::fabs(y - l.ybndtl) < std::fabs(y - l.ybndbl);
    return top ? y + yspn : y - yspn;
  }
};

}  // namespace

void send_set_colour() {
  // Skips the device call when the wanted colour is already active, so callers can invoke this
  // before each drawing.
  if (devset.lcolr == devact.mcolr) return;
  int jcolr = 0;
  int ier = 0;
  dscolr(devset.lcolr, jcolr, ier);
}

// Index 3 and below gives 1, index 4 gives 2, and index 5 and above gives 3.
int clip_window_of(int system_index) { return std::clamp(system_index - 2, 1, 3); }

void gcircl(std::string_view sys, float xpt, float ypt, float xcrm, float ycrm, int np,
            int& iret) {
  if (!device_set()) {
    iret = PLOT_NO_DEVICE;
    return;
  }
  iret = PLOT_OK;
  const int index = gsystem_index(sys.substr(0, 1));
  if (index == 0) {
    iret = PLOT_BAD_SYSTEM;
    return;
  }
  // sys[0] is read only after the lookup above has accepted the first letter.
  const std::string letter(1, static_cast<char>(std::toupper(static_cast<unsigned char>(sys[0]))));
  const int window = clip_window_of(index);
  send_set_colour();
  const std::string_view target = on_vg() ? "M" : "D";
  // There is no seam to handle outside map mode or before system L, and "VG" takes the circle in
  // M, so one conversion is enough.
  if (on_vg() || index < kSysL || pxydef.igmode != kPlotModeMap) {
    circle_to_device(letter, target, window, xpt, ypt, xcrm, ycrm, np);
    return;
  }
  std::array<float, 2> x{xpt, xcrm}, y{ypt, ycrm};
  int ier = 0;
  // Distances are measured in L because the seam's edges and the largest continuous steps, ueps
  // and veps, are compared in that system.
  gtrans(letter, "L", 2, x, y, x, y, ier);
  if (ier != PLOT_OK || missing_pt(x[0], y[0]) || missing_pt(x[1], y[1])) return;
  const LxyDef& l = lxydef;
  const float dx = std::fabs(x[1] - x[0]);
  const float dy = std::fabs(y[1] - y[0]);
  if (!(dx > l.ueps || dy > l.veps)) {
    circle_to_device("L", target, window, x[0], y[0], x[1], y[1], np);
    return;
  }
  // Across the seam: once on the centre's side, once on the other.
  const Seam seam{std::fabs(std::fabs(l.xbndrl - l.xbndll) - dx),
                  std::fabs(std::fabs(l.ybndbl - l.ybndtl) - dy), dy > l.veps, l};
  // Keeps the centre and moves the rim point across the seam; the second call keeps the rim point
  // and moves the centre, so each side gets its part of the circle.
  circle_to_device("L", target, window, x[0], y[0], seam.x_from(x[0]), seam.y_from(y[0], y[1]),
                   np);
  circle_to_device("L", target, window, seam.x_from(x[1]), seam.y_from(y[1], y[0]), x[1], y[1],
                   np);
}

void gline(std::string_view sys, int np, std::span<const float> x, std::span<const float> y,
           int& iret) {
  iret = PLOT_OK;
  // Takes the smallest of np and both array lengths, so a too large np cannot read past the data.
  // Fewer than two points return PLOT_OK even with no device set.
  const std::size_t n = np > 1 ? std::min({static_cast<std::size_t>(np), x.size(), y.size()}) : 0;
  if (n <= 1) return;
  iret = entry_status(sys);
  if (iret != PLOT_OK) return;
  send_set_colour();
  const int index = gsystem_index(sys);
  const int window = clip_window_of(index);
  // Passes share their end points so the line stays joined.
  for (std::size_t ib = 0;;) {
    // With passes of 80000, a line of 100000 points is drawn as 0 to 79999 and then 79999 to
    // 99999.
    const std::size_t ie = std::min(ib + kPass - 1, n - 1);
    iret = draw_pass(sys, index, window, x.subspan(ib, ie - ib + 1), y.subspan(ib, ie - ib + 1));
    // Stops at the first pass that fails; what earlier passes drew stays.
    if (iret != PLOT_OK || ie == n - 1) return;
    ib = ie;
  }
}

void gmark(std::string_view sys, int np, std::span<const float> x, std::span<const float> y,
           int& iret) {
  iret = PLOT_OK;
  const std::size_t n = np > 0 ? std::min({static_cast<std::size_t>(np), x.size(), y.size()}) : 0;
  if (n == 0) return;
  iret = entry_status(sys);
  if (iret != PLOT_OK) return;
  send_set_colour();
  const std::string_view target = on_vg() ? "M" : "D";
  const int window = clip_window_of(gsystem_index(sys));
  std::span<float> gx(gtbuff.gx), gy(gtbuff.gy);
  // Unlike gline, the passes do not overlap, since a shared point would be marked twice.
  for (std::size_t ib = 0; ib < n; ib += kPass) {
    const std::size_t m = std::min(kPass, n - ib);
    const int mi = static_cast<int>(m);
    int ier = 0;
    gtrans(sys, target, mi, x.subspan(ib, m), y.subspan(ib, m), gx, gy, ier);
    dmark(window, mi, gx, gy, iret);
  }
}

void gtext(std::string_view sys, float x, float y, std::string_view cchar, float rotat, int ixoff,
           int iyoff, int& iret) {
  text_call(false, sys, x, y, cchar, rotat, ixoff, iyoff, iret);
}

void gtextc(std::string_view sys, float x, float y, std::string_view cchar, float rotat,
            int ixoff, int iyoff, int& iret) {
  text_call(true, sys, x, y, cchar, rotat, ixoff, iyoff, iret);
}

}  // namespace broma
