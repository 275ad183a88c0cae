#include "plot/control/control.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "common/field.h"
#include "device/access/access.h"
#include "device/control/control.h"
#include "device/device.h"
#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/access/status.h"
#include "plot/coord/chain.h"
#include "plot/map/map.h"
#include "plot/transform/gtrans.h"
#include "zavlib/er/er.h"

namespace broma {

namespace {

bool device_set() { return !fsig(devname_view(devchr.ddev)).empty(); }

bool flat_device() {
  return devchr.iright - devchr.ileft == 0 || devchr.itop - devchr.ibot == 0;
}

int axis_sign(int from, int to) { return to - from < 0 ? -1 : 1; }

// The points as the pointer gave them, in S.
struct Box {
  std::array<float, 2> x{}, y{};
};

// A box of the plot area's shape about the box's centre: the short side
// grows. A box with no width or height has no shape to follow.
void shape_box(Box& b, int sx, int sy) {
  const PlotArea a = margin_area();
  const float dx = b.x[1] - b.x[0], dy = b.y[1] - b.y[0];
  if (dx == 0.0f || dy == 0.0f || a.xr == a.xl) return;
  const float rv = std::fabs((a.yt - a.yb) / (a.xr - a.xl));
  const float rz = std::fabs(dy / dx);
  if (rv == 0.0f || !std::isfinite(rv)) return;
  if (rv < rz) {
    const float m = (b.x[0] + b.x[1]) / 2.0f;
    const float half = 0.5f * std::fabs(dy) / rv;
    b.x[0] = m - static_cast<float>(sx) * half;
    b.x[1] = m + static_cast<float>(sx) * half;
  } else if (rz < rv) {
    const float m = (b.y[0] + b.y[1]) / 2.0f;
    const float half = 0.5f * std::fabs(dx) * rv;
    b.y[0] = m - static_cast<float>(sy) * half;
    b.y[1] = m + static_cast<float>(sy) * half;
  }
}

// The pole latitude of a cylindrical map; 0 for any other map.
float pole_latitude() {
  if (pxydef.igmode != kPlotModeMap) return 0.0f;
  std::string proj(4, ' ');
  float a1 = 0, a2 = 0, a3 = 0, la = 0, lo = 0, ua = 0, uo = 0;
  int ier = 0;
  gqmprj(proj, a1, a2, a3, la, lo, ua, uo, ier);
  if (ier != PLOT_OK) return 0.0f;
  if (fequal(proj, "CED")) return 90.0f;
  if (fequal(proj, "MER") || fequal(proj, "MCD")) return 89.0f;
  return 0.0f;
}

// Both y entries held one unit inside the poles' screen positions.
void clamp_to_poles(std::array<float, 2>& y, int sy) {
  const float p = pole_latitude();
  if (p == 0.0f) return;
  const std::array<float, 2> lat = {-p, p}, lon = {0.0f, 0.0f};
  std::array<float, 2> sxp{}, syp{};
  int ier = 0;
  gtrans("M", "S", 2, lat, lon, sxp, syp, ier);
  if (ier != PLOT_OK) return;
  const float ys = syp[0], yn = syp[1];
  if (sy < 0) {
    y[0] = std::trunc(std::min(y[0], ys)) - 1.0f;
    y[1] = std::trunc(std::max(y[1], yn)) + 1.0f;
  } else {
    y[0] = std::trunc(std::max(y[0], ys)) + 1.0f;
    y[1] = std::trunc(std::min(y[1], yn)) - 1.0f;
  }
}

}  // namespace

void gclear(int& iret) {
  iret = PLOT_OK;
  if (!device_set()) return;
  dclear(iret);
  if (iret != DEV_OTHER_WINDOW) return;
  // The window was resized: the systems follow its new size.
  iret = PLOT_OK;
  std::array<int, 1> chr{};
  int ier = 0;
  dqdchr(chr, ier);
  set_device_bounds();
  if (flat_device()) {
    iret = PLOT_FLAT_DEVICE;
    return;
  }
  updsxy();
}

void geplot(int& iret) {
  iret = PLOT_OK;
  if (!device_set()) return;
  deplot(iret);
}

void gmesg(std::string_view messag, int& iret) {
  int ier = 0;
  dmesg(messag, ier);
  iret = PLOT_OK;
}

void ggtpnt(std::string_view sys, int ityp, std::span<float> x, std::span<float> y, int& iret) {
  iret = PLOT_OK;
  const int t = ityp % 10, e = ityp / 10;
  std::array<int, 2> ix{}, iy{};
  dgtpnt(t, ix, iy, iret);
  if (iret != PLOT_OK) {
    iret = iret < 0 ? PLOT_CURSOR_FAILED : PLOT_NO_CURSOR;
    int ier = 0;
    er_wmsg_("VUDERE", iret, "", ier);
    return;
  }
  const std::size_t n = t == 1 ? 1 : 2;
  // The second entries of a single point are the caller's (the pole clamp
  // rewrites them too).
  Box b;
  for (std::size_t i = 0; i < 2; ++i) {
    if (i < n) {
      b.x[i] = static_cast<float>(ix[i]);
      b.y[i] = static_cast<float>(iy[i]);
    } else {
      b.x[i] = i < x.size() ? x[i] : 0.0f;
      b.y[i] = i < y.size() ? y[i] : 0.0f;
    }
  }
  const int sx = axis_sign(devchr.ileft, devchr.iright);
  const int sy = axis_sign(devchr.ibot, devchr.itop);
  if ((t == 3 || t == 4) && e == 1) shape_box(b, sx, sy);
  clamp_to_poles(b.y, sy);
  std::copy_n(b.x.begin(), std::min<std::size_t>(2, x.size()), x.begin());
  std::copy_n(b.y.begin(), std::min<std::size_t>(2, y.size()), y.begin());
  gtrans("S", sys, static_cast<int>(n), x, y, x, y, iret);
}

}  // namespace broma
