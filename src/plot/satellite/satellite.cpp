#include "plot/satellite/satellite.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "common/field.h"
#include "plot/access/records.h"
#include "plot/access/status.h"
#include "plot/coord/chain.h"
#include "plot/transform/mcidas/nvx.h"
#include "plot/transform/projections.h"
#include "zavlib/st/st.h"

namespace broma {

namespace {

constexpr float kDtr = 0.017453292f;

constexpr std::size_t kAreaWords = 64;
constexpr std::size_t kNavWords = 640;

// Directory words (1-based) the set-up reads.
float dir_word(std::span<const int> area, std::size_t word) {
  return word <= area.size() ? static_cast<float>(area[word - 1]) : 0.0f;
}

// The sub-area in image lines and elements, and the step between pixels.
struct ImagePlane {
  float top, bottom, left, right;
  float yres, xres;
};

// The first row or column (from one end) holding an earth point gives the
// bound: the extreme of its latitudes or east longitudes.
struct EdgeScan {
  const ImagePlane& p;

  static int count(float from, float to, float step) {
    const float n = std::trunc((to - from + step) / step);
    return n > 0.0f ? static_cast<int>(std::min(n, 1.0e8f)) : 0;
  }
  int columns() const { return count(p.left, p.right, p.xres); }
  int rows() const { return count(p.top, p.bottom, p.yres); }

  // Over one row (line fixed) or one column (element fixed): whether any
  // point navigated, with the extreme of pick(lat, east lon).
  template <typename Pick>
  bool line_of_points(bool row, float fixed, float& best, Pick pick) const {
    bool any = false;
    const int n = row ? columns() : rows();
    for (int k = 0; k < n; ++k) {
      const float moving = row ? p.left + static_cast<float>(k) * p.xres
                               : p.top + static_cast<float>(k) * p.yres;
      float lat = 0, lon = 0, z = 0;
      const float line = row ? fixed : moving;
      const float elem = row ? moving : fixed;
      if (nvxsae_(line, elem, 0.0f, lat, lon, z) != 0) continue;
      best = pick(best, lat, -lon);
      any = true;
    }
    return any;
  }

  // Rows (or columns) from one end to the other until one navigates.
  template <typename Pick>
  float bound(bool rows_of_lines, bool from_start, float start, float none, Pick pick) const {
    const int n = rows_of_lines ? rows() : columns();
    const float step = rows_of_lines ? p.yres : p.xres;
    const float first = rows_of_lines ? (from_start ? p.top : p.bottom) : (from_start ? p.left : p.right);
    for (int k = 0; k < n; ++k) {
      const float at = first + (from_start ? 1.0f : -1.0f) * static_cast<float>(k) * step;
      float best = start;
      if (line_of_points(rows_of_lines, at, best, pick)) return best;
    }
    return none;
  }
};

struct LatLonBounds {
  float south, west, north, east;
};

LatLonBounds scan_edges(const ImagePlane& p) {
  const EdgeScan s{p};
  const auto max_lat = [](float b, float lat, float) { return std::max(b, lat); };
  const auto min_lat = [](float b, float lat, float) { return std::min(b, lat); };
  const auto min_lon = [](float b, float, float lon) { return std::min(b, lon); };
  const auto max_lon = [](float b, float, float lon) { return std::max(b, lon); };
  LatLonBounds b{};
  b.north = s.bound(true, true, -90.0f, 89.0f, max_lat);
  b.south = s.bound(true, false, 90.0f, -89.0f, min_lat);
  b.west = s.bound(false, true, 180.0f, -180.0f, min_lon);
  b.east = s.bound(false, false, -180.0f, 180.0f, max_lon);
  return b;
}

void set_map_fields() {
  MxyDef& m = mxydef;
  m.mtype = 3;
  m.prjnam = field("SAT", 4);
  m.mclass = kClassSatellite;
  m.mproj = 1;
  m.msppj = 0;
  m.mtmtyp = 0;
  mtxdef.am2w = RotMatrix::identity();
}

void store_bounds(const LatLonBounds& b) {
  MxyDef& m = mxydef;
  m.blats = m.clats = b.south;
  m.blonw = m.clonw = b.west;
  m.blatn = m.clatn = b.north;
  m.blone = m.clone = b.east;
  m.angle1 = b.south;
  m.angle2 = (b.west + b.east) / 2.0f;
  m.angle3 = b.north;
  m.anglr1 = m.angle1 * kDtr;
  m.anglr2 = m.angle2 * kDtr;
  m.anglr3 = m.angle3 * kDtr;
  m.mset = true;
}

// The restore hands in this window's own saved entries: copies first.
void save_satellite_window(std::string_view imgnam, std::span<const int> area, std::span<const int> nav,
                           int ixlef, int iytop, int ixrit, int iybot) {
  DevWinEntry* w = current_window_state();
  if (w == nullptr) return;
  const std::string name(imgnam);
  std::array<int, kAreaWords> a{};
  std::array<int, kNavWords> n{};
  std::copy_n(area.begin(), std::min(area.size(), kAreaWords), a.begin());
  std::copy_n(nav.begin(), std::min(nav.size(), kNavWords), n.begin());
  w->nmode = pxydef.igmode;
  fassign(w->wcproj, "SAT ");
  fassign(w->wsatfl, name);
  w->nixlef = ixlef;
  w->niytop = iytop;
  w->nixrit = ixrit;
  w->niybot = iybot;
  w->narea = a;
  w->nnav = n;
}

void store_names(std::string_view imgnam, std::span<const int> nav) {
  std::array<std::string, 1> type{field("", 4)};
  int ier = 0;
  st_itoc_(nav.first(std::min<std::size_t>(nav.size(), 1)), 1, type, ier);
  fassign(satdef.nvtypa, "MC" + type[0]);
  fassign(satdef.kmgnam, imgnam);
}

}  // namespace

void gsatmg(std::string_view imgnam, std::span<const int> area, std::span<const int> nav,
            int ixlef, int iytop, int ixrit, int iybot, int& iret) {
  if (!map_mode()) {
    iret = kPlotBadMode;
    return;
  }
  iret = kPlotOk;
  store_names(imgnam, nav);
  const float yres = dir_word(area, 12);
  const float xres = dir_word(area, 13);
  // The resolutions step the edge scan and divide the element scale.
  if (!(yres >= 1.0f && xres >= 1.0f) || nvxini(1, nav) != kNvxOk) {
    iret = kPlotNavRefused;
    return;
  }
  set_map_fields();
  const float ycor = dir_word(area, 6) + static_cast<float>(iytop - 1) * yres;
  const float xcor = dir_word(area, 7) + static_cast<float>(ixlef - 1) * xres;
  const int nx = ixrit - ixlef + 1;
  const int ny = iybot - iytop + 1;
  LxyDef& l = lxydef;
  l.ymbndt = ycor;
  l.xmbndl = xcor;
  l.ymbndb = ycor + static_cast<float>(ny - 1) * yres;
  l.xmbndr = xcor + static_cast<float>(nx - 1) * xres;
  LatLonBounds b = scan_edges({l.ymbndt, l.ymbndb, l.xmbndl, l.xmbndr, yres, xres});
  satdef.xibndl = l.xmbndl;
  satdef.xiscal = 1.0f;
  if (yres != xres) {
    satdef.xiscal = yres / xres;
    l.xmbndr = l.xmbndl + satdef.xiscal * (l.xmbndr - l.xmbndl);
  }
  if (b.west >= b.east) {
    b.west = -180.0f;
    b.east = 180.0f;
  }
  store_bounds(b);
  l.ueps = std::fabs(l.xmbndr);
  l.veps = std::fabs(l.ymbndb);
  updpxy();
  save_satellite_window(imgnam, area, nav, ixlef, iytop, ixrit, iybot);
}

void gqsatn(std::span<char> navtyp, std::span<char> imgnam, int& iret) {
  iret = kPlotOk;
  if (pxydef.igmode != kPlotModeMap) {
    iret = kPlotBadMode;
    return;
  }
  if (!mxydef.mset || mxydef.mtype != 3) {
    iret = kPlotNoSatellite;
    return;
  }
  fassign(navtyp, satdef.nvtypa);
  fassign(imgnam, satdef.kmgnam);
}

}  // namespace broma
