#include "plot/bounds/bounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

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

// The integer part of a grid size; none below one point, and no more
// points along an axis than a grid can be given.
std::int64_t points_of(float size) {
  if (!(size >= 1.0f)) return 0;
  return size < 2147483648.0f ? static_cast<std::int64_t>(size) : std::int64_t{2147483647};
}

// The grid of the current mode: its size in points.
bool grid_size(std::int64_t& kx, std::int64_t& ky) {
  const GxyDef& g = gxydef;
  if (map_defined() && g.mgset) {
    kx = points_of(g.gpxrm);
    ky = points_of(g.gpytm);
    return true;
  }
  if (graph_defined() && g.ggset) {
    kx = points_of(g.gpxr);
    ky = points_of(g.gpyt);
    return true;
  }
  return false;
}

// The points a scan tests at most. Every point of a grid of up to this
// many is tested; a larger grid is tested on an even lattice of about this
// many points, so that no grid size makes the scan longer.
constexpr std::int64_t kScanPoints = std::int64_t{1} << 21;

// The grid indices tested along one axis of k points: all of them, or n
// spread evenly from the first to the last.
std::vector<std::int64_t> lattice(std::int64_t k, std::int64_t n) {
  std::vector<std::int64_t> at;
  if (n >= k) {
    for (std::int64_t i = 1; i <= k; ++i) at.push_back(i);
    return at;
  }
  for (std::int64_t i = 0; i < n; ++i) at.push_back(1 + i * (k - 1) / (n - 1));
  return at;
}

// The lattice of a kx by ky grid: as many columns against rows as the
// grid's own shape, the two counts' product within the budget.
struct Lattice {
  std::vector<std::int64_t> cols, rows;
};

Lattice grid_lattice(std::int64_t kx, std::int64_t ky) {
  if (kx * ky <= kScanPoints) return {lattice(kx, kx), lattice(ky, ky)};
  // An axis of two points or more is tested at least at both ends.
  const std::int64_t least_x = std::min<std::int64_t>(kx, 2), least_y = std::min<std::int64_t>(ky, 2);
  const double wide = std::sqrt(static_cast<double>(kScanPoints) * static_cast<double>(kx) / static_cast<double>(ky));
  std::int64_t nx = std::clamp<std::int64_t>(static_cast<std::int64_t>(wide), least_x, std::min(kx, kScanPoints / 2));
  const std::int64_t ny = std::clamp<std::int64_t>(kScanPoints / nx, least_y, ky);
  nx = std::clamp<std::int64_t>(kScanPoints / ny, least_x, kx);
  return {lattice(kx, nx), lattice(ky, ny)};
}

// The range of lattice columns and rows (0-based) of the visible points.
struct Seen {
  std::size_t cmin = SIZE_MAX, cmax = 0, rmin = SIZE_MAX, rmax = 0;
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

// Tests lattice points first .. first + m - 1 (0-based, column fastest).
void scan_block(const Lattice& l, std::size_t first, std::size_t m, Seen& s) {
  GridWork& w = grid_work();
  const std::size_t nx = l.cols.size();
  for (std::size_t i = 0; i < m; ++i) {
    const std::size_t k = first + i;
    w.x[i] = static_cast<float>(l.cols[k % nx]);
    w.y[i] = static_cast<float>(l.rows[k / nx]);
  }
  int ier = 0;
  gptvis("G", static_cast<int>(m), w.x, w.y, w.vis, ier);
  for (std::size_t i = 0; i < m; ++i) {
    if (!w.vis[i]) continue;
    const std::size_t col = (first + i) % nx;
    const std::size_t row = (first + i) / nx;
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
  Seen s;
  Lattice l;
  if (kx >= 1 && ky >= 1) {
    l = grid_lattice(kx, ky);
    const std::size_t total = l.cols.size() * l.rows.size();
    for (std::size_t first = 0; first < total; first += kGridBlock)
      scan_block(l, first, std::min(kGridBlock, total - first), s);
  }
  // Only a grid with no visible point has no bounds: one seen only in its
  // first or last row or column still has them.
  if (!s.any) {
    iret = PLOT_NO_BOUNDS;
    put({0, 0, 0, 0}, xl, yb, xr, yt);
    return;
  }
  // Widened by one lattice step, which is one point on a grid tested whole.
  const auto below = [](const std::vector<std::int64_t>& at, std::size_t i) {
    return static_cast<float>(at[i == 0 ? 0 : i - 1]);
  };
  const auto above = [](const std::vector<std::int64_t>& at, std::size_t i) {
    return static_cast<float>(at[std::min(i + 1, at.size() - 1)]);
  };
  put({below(l.cols, s.cmin), below(l.rows, s.rmin), above(l.cols, s.cmax), above(l.rows, s.rmax)}, xl, yb, xr,
      yt);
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
