#include "plot/bounds/bounds.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "plot/access/records.h"
#include "plot/access/status.h"
#include "plot/transform/gtrans.h"
#include "plot/transform/projections.h"

namespace broma {
namespace {

struct Box {
  float xl, yb, xr, yt;
};

void put(const Box& b, float& xl, float& yb, float& xr, float& yt) {
  xl = b.xl;
  yb = b.yb;
  xr = b.xr;
  yt = b.yt;
}

bool map_defined() { return pxydef.igmode == kPlotModeMap && mxydef.mset; }
bool graph_defined() { return pxydef.igmode == kPlotModeGraph && mxydef.gset; }

// The grid of the current mode: its size in points.
bool grid_size(std::int64_t& kx, std::int64_t& ky) {
  const GxyDef& g = gxydef;
  if (map_defined() && g.mgset) {
    kx = static_cast<std::int64_t>(g.gpxrm);
    ky = static_cast<std::int64_t>(g.gpytm);
    return true;
  }
  if (graph_defined() && g.ggset) {
    kx = static_cast<std::int64_t>(g.gpxr);
    ky = static_cast<std::int64_t>(g.gpyt);
    return true;
  }
  return false;
}

// The range of columns and rows of the visible points.
struct Seen {
  std::int64_t cmin, cmax, rmin, rmax;
  bool any = false;
};

constexpr std::size_t kGridBlock = 50000;

struct GridWork {
  std::array<float, kGridBlock> x{}, y{};
  std::array<bool, kGridBlock> vis{};
};

GridWork& grid_work() {
  static GridWork w;  // kept between calls, as large as one block
  return w;
}

// Tests points first .. first + m - 1 (0-based, column fastest).
void scan_block(std::int64_t first, std::size_t m, std::int64_t kx, Seen& s) {
  GridWork& w = grid_work();
  for (std::size_t i = 0; i < m; ++i) {
    const std::int64_t k = first + static_cast<std::int64_t>(i);
    w.x[i] = static_cast<float>(k % kx + 1);
    w.y[i] = static_cast<float>(k / kx + 1);
  }
  int ier = 0;
  gptvis("G", static_cast<int>(m), w.x, w.y, w.vis, ier);
  for (std::size_t i = 0; i < m; ++i) {
    if (!w.vis[i]) continue;
    const std::int64_t k = first + static_cast<std::int64_t>(i);
    const std::int64_t col = k % kx + 1;
    const std::int64_t row = k / kx + 1;
    s.any = true;
    s.cmin = std::min(s.cmin, col);
    s.cmax = std::max(s.cmax, col);
    s.rmin = std::min(s.rmin, row);
    s.rmax = std::max(s.rmax, row);
  }
}

// The definitions a scan of the grid depends on (every record the chain
// from G to L reads, and the L extent of the visibility test), with its
// result: the same definitions give the same visible points, so setting
// the same grid under the same map again costs no second scan.
struct GridScan {
  int mode = kPlotModeNone;
  GxyDef grid;
  MxyDef map;
  LxyDef plane;
  MtxDef rotations;
  RotMgl plane_rotations;
  Box box{0, 0, 0, 0};
  int iret = PLOT_OK;

  static GridScan now() { return {pxydef.igmode, gxydef, mxydef, lxydef, mtxdef, rotmgl}; }
  bool same_definitions(const GridScan& o) const {
    return mode == o.mode && grid == o.grid && map == o.map && plane == o.plane && rotations == o.rotations &&
           plane_rotations == o.plane_rotations;
  }
};

std::optional<GridScan>& last_scan() {
  static std::optional<GridScan> scan;
  return scan;
}

// A satellite map navigates through state of its own module: never kept.
bool scan_keepable() { return !(pxydef.igmode == kPlotModeMap && mxydef.mclass == kClassSatellite); }

void scan_grid(float& xl, float& yb, float& xr, float& yt, int& iret) {
  iret = PLOT_OK;
  std::int64_t kx = 0;
  std::int64_t ky = 0;
  if (!grid_size(kx, ky)) {
    iret = PLOT_UNDEFINED;
    return;
  }
  Seen s{kx, 1, ky, 1};
  if (kx >= 1 && ky >= 1) {
    const std::int64_t total = kx * ky;
    for (std::int64_t first = 0; first < total; first += static_cast<std::int64_t>(kGridBlock)) {
      const std::size_t m = static_cast<std::size_t>(
          std::min<std::int64_t>(static_cast<std::int64_t>(kGridBlock), total - first));
      scan_block(first, m, kx, s);
    }
  }
  // Only a grid with no visible point has no bounds: one seen only in its
  // first or last row or column still has them.
  if (!s.any) {
    iret = PLOT_NO_BOUNDS;
    put({0, 0, 0, 0}, xl, yb, xr, yt);
    return;
  }
  put({static_cast<float>(std::max<std::int64_t>(1, s.cmin - 1)),
       static_cast<float>(std::max<std::int64_t>(1, s.rmin - 1)),
       static_cast<float>(std::min(kx, s.cmax + 1)), static_cast<float>(std::min(ky, s.rmax + 1))},
      xl, yb, xr, yt);
}

}  // namespace

void updgxy(float& xl, float& yb, float& xr, float& yt, int& iret) {
  GridScan scan = GridScan::now();
  const std::optional<GridScan>& last = last_scan();
  if (scan_keepable() && last && last->same_definitions(scan)) {
    put(last->box, xl, yb, xr, yt);
    iret = last->iret;
    return;
  }
  scan_grid(xl, yb, xr, yt, iret);
  if (iret == PLOT_UNDEFINED || !scan_keepable()) return;
  scan.box = {xl, yb, xr, yt};
  scan.iret = iret;
  last_scan() = std::move(scan);
}

void gqbnd(std::string_view sys, float& xl, float& yb, float& xr, float& yt, int& iret) {
  iret = PLOT_OK;
  const char c = sys.empty() ? ' ' : sys.front();
  const LxyDef& l = lxydef;
  const MxyDef& m = mxydef;
  switch (c) {
    case 'S': case 's': {
      const SxyDef& s = sxydef;
      put({s.xbndls, s.ybndbs, s.xbndrs, s.ybndts}, xl, yb, xr, yt);
      return;
    }
    case 'D': case 'd': {
      const DxyDef& d = dxydef;
      put({d.xbndld, d.ybndbd, d.xbndrd, d.ybndtd}, xl, yb, xr, yt);
      return;
    }
    case 'N': case 'n': {
      const NxyDef& n = nxydef;
      put({n.xbndln, n.ybndbn, n.xbndrn, n.ybndtn}, xl, yb, xr, yt);
      return;
    }
    case 'V': case 'v': {
      const VxyDef& v = vxydef;
      put({v.xbndlv, v.ybndbv, v.xbndrv, v.ybndtv}, xl, yb, xr, yt);
      return;
    }
    case 'P': case 'p': {
      const PxyDef& p = pxydef;
      put({p.xbndlp, p.ybndbp, p.xbndrp, p.ybndtp}, xl, yb, xr, yt);
      return;
    }
    case 'L': case 'l':
      if (map_defined()) {
        put({l.xmbndl, l.ymbndb, l.xmbndr, l.ymbndt}, xl, yb, xr, yt);
      } else if (graph_defined()) {
        put({l.xgbndl, l.ygbndb, l.xgbndr, l.ygbndt}, xl, yb, xr, yt);
      } else {
        iret = PLOT_NO_BOUNDS;
      }
      return;
    case 'M': case 'm':
      if (map_defined()) {
        put({m.blats, m.blonw, m.blatn, m.blone}, xl, yb, xr, yt);
      } else if (graph_defined()) {
        put({m.xlmg, m.ybmg, m.xrmg, m.ytmg}, xl, yb, xr, yt);
      } else {
        iret = PLOT_NO_BOUNDS;
      }
      return;
    case 'G': case 'g':
      if ((map_defined() && gxydef.mgset) || (graph_defined() && gxydef.ggset)) {
        updgxy(xl, yb, xr, yt, iret);
      } else {
        iret = PLOT_NO_BOUNDS;
      }
      return;
    default: iret = PLOT_BAD_SYSTEM; return;
  }
}

}  // namespace broma
