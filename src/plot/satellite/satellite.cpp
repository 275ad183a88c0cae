#include "plot/satellite/satellite.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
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
// bound: the extreme of its latitudes or east longitudes. Walking line by
// line costs a header's whole claimed image when few points navigate, so
// the scan is bounded. Lines are walked one by one while that stays cheap;
// beyond, a coarse sample of the remaining lines finds one holding earth
// and a bisection the first such line before it. The earth of a navigation
// is one convex patch of the image, so the lines holding it follow each
// other and the bisection ends on the line the walk would. Its lines are
// navigated whole where the budget holds them, else at points spread
// evenly over them, and it stops within a 32,768th of the lines: an image
// of up to 32,768 lines whose lines the budget holds gets the walk's
// bounds, any other bounds as close as the budget allows.
class EdgeScan {
 public:
  explicit EdgeScan(const ImagePlane& p) : p_(p) {}

  template <typename Pick>
  float bound(bool rows_of_lines, bool from_start, float start, float none, Pick pick) const {
    const Side<Pick> side{*this, rows_of_lines, from_start, start, pick};
    const int n = side.lines(), m = side.points();
    const int walked = m > kWalkPoints ? 0 : std::min(n, kWalkPoints / std::max(m, 1));
    for (int k = 0; k < walked; ++k) {
      float best = start;
      if (side.scan(k, m, best)) return best;
    }
    float best = start;
    return walked < n && side.search(walked, best) ? best : none;
  }

 private:
  // Navigations of each side: the walk, the coarse sample (lines and
  // points of each) and the bisection.
  static constexpr int kWalkPoints = 1 << 13;
  static constexpr int kCoarseLines = 64;
  static constexpr int kCoarsePoints = 128;
  static constexpr int kBisectPoints = 1 << 16;
  // The bisection stops within this share of the lines.
  static constexpr int kLineShare = 1 << 15;

  static int count(float from, float to, float step) {
    const float n = std::trunc((to - from + step) / step);
    return n > 0.0f ? static_cast<int>(std::min(n, 1.0e8f)) : 0;
  }
  int columns() const { return count(p_.left, p_.right, p_.xres); }
  int rows() const { return count(p_.top, p_.bottom, p_.yres); }

  static int halvings(long long span) {
    int h = 0;
    while ((1LL << h) < span) ++h;
    return h;
  }

  // The lines of one side, counted from that side inward.
  template <typename Pick>
  struct Side {
    const EdgeScan& s;
    bool rows_of_lines, from_start;
    float start;
    Pick pick;

    int lines() const { return rows_of_lines ? s.rows() : s.columns(); }
    int points() const { return rows_of_lines ? s.columns() : s.rows(); }

    float line_at(int k) const {
      const ImagePlane& p = s.p_;
      const float step = rows_of_lines ? p.yres : p.xres;
      const float first = rows_of_lines ? (from_start ? p.top : p.bottom) : (from_start ? p.left : p.right);
      return first + (from_start ? 1.0f : -1.0f) * static_cast<float>(k) * step;
    }

    // Line k at no more than `most` of its points, spread evenly with both
    // ends among them: whether any navigated, with the extreme of pick
    // folded into best.
    bool scan(int k, int most, float& best) const {
      const ImagePlane& p = s.p_;
      const float fixed = line_at(k);
      const int n = points();
      const int take = std::min(n, most);
      bool any = false;
      for (int i = 0; i < take; ++i) {
        const int j = take == n ? i : static_cast<int>(static_cast<long long>(i) * (n - 1) / (take - 1));
        const float moving = rows_of_lines ? p.left + static_cast<float>(j) * p.xres
                                           : p.top + static_cast<float>(j) * p.yres;
        float lat = 0, lon = 0, z = 0;
        const float line = rows_of_lines ? fixed : moving;
        const float elem = rows_of_lines ? moving : fixed;
        if (nvxsae_(line, elem, 0.0f, lat, lon, z) != 0) continue;
        best = pick(best, lat, -lon);
        any = true;
      }
      return any;
    }

    // The coarse sample from line `from` on, the last line among it: the
    // first sampled line holding earth, with its extreme in coarse, or -1.
    int first_sampled(int from, int step, float& coarse) const {
      const int n = lines();
      for (long long k = from; k < n + static_cast<long long>(step) - 1; k += step) {
        const int line = static_cast<int>(std::min<long long>(k, n - 1));
        coarse = start;
        if (scan(line, kCoarsePoints, coarse)) return line;
      }
      return -1;
    }

    // The first line from `from` on holding earth, the lines before it
    // holding none, with its extreme in best; false when the sample finds
    // no earth.
    bool search(int from, float& best) const {
      const int n = lines();
      const int step = std::max(1, (n - from + kCoarseLines - 1) / kCoarseLines);
      float hi_best = start;
      int hi = first_sampled(from, step, hi_best);
      if (hi < 0) return false;
      const int close = std::max(1, n / kLineShare);
      const int most = std::max(2, kBisectPoints / (halvings((step + close - 1) / close) + 2));
      scan(hi, most, hi_best);
      // A line holding no earth before it: a step back, then twice as far
      // while the line tried still holds some (the sample may have passed
      // over a short stretch of it).
      int lo = from - 1;
      for (long long back = step; hi - back >= from; back *= 2) {
        const int k = static_cast<int>(hi - back);
        float b = start;
        if (!scan(k, most, b)) {
          lo = k;
          break;
        }
        hi = k;
        hi_best = b;
      }
      while (hi - lo > close) {
        const int mid = lo + (hi - lo) / 2;
        float b = start;
        if (scan(mid, most, b)) {
          hi = mid;
          hi_best = b;
        } else {
          lo = mid;
        }
      }
      best = hi_best;
      return true;
    }
  };

  const ImagePlane& p_;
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
    iret = PLOT_BAD_MODE;
    return;
  }
  iret = PLOT_OK;
  store_names(imgnam, nav);
  const float yres = dir_word(area, 12);
  const float xres = dir_word(area, 13);
  // The resolutions step the edge scan and divide the element scale.
  if (!(yres >= 1.0f && xres >= 1.0f) || nvxini(1, nav) != NVX_OK) {
    iret = PLOT_NAV_REFUSED;
    return;
  }
  set_map_fields();
  // In 64 bits: any four corners make a plane, however far apart.
  const float ycor = dir_word(area, 6) + static_cast<float>(std::int64_t{iytop} - 1) * yres;
  const float xcor = dir_word(area, 7) + static_cast<float>(std::int64_t{ixlef} - 1) * xres;
  const std::int64_t nx = std::int64_t{ixrit} - ixlef + 1;
  const std::int64_t ny = std::int64_t{iybot} - iytop + 1;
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
  iret = PLOT_OK;
  if (pxydef.igmode != kPlotModeMap) {
    iret = PLOT_BAD_MODE;
    return;
  }
  if (!mxydef.mset || mxydef.mtype != 3) {
    iret = PLOT_NO_SATELLITE;
    return;
  }
  fassign(navtyp, satdef.nvtypa);
  fassign(imgnam, satdef.kmgnam);
}

}  // namespace broma
