// The internal grid from the reference navigation and the plot area. The
// set-up works on its own copy of every value and stores them only once
// every check has passed, so a failure leaves the previous internal grid
// whole.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "common/field.h"
#include "common/strformat.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_files_detail.h"
#include "diaglib/dg/dg_igrid.h"
#include "diaglib/dg/dg_igrid_detail.h"
#include "diaglib/grc/grc_nav.h"
#include "gridlib/gr/gr.h"
#include "plot/bounds/bounds.h"
#include "plot/grid/grid.h"
#include "zavlib/er/er.h"
#include "zavlib/in/user_input.h"

namespace broma {

using dg_detail::nav_word;
using dg_detail::nint;
using Index = std::int64_t;

namespace {

// The grid projection the set-up cuts from.
struct Projection {
  std::string name;
  float a1 = 0, a2 = 0, a3 = 0;
  int mx = 0, my = 0;
};

// One direction of the subgrid, in reference-grid indices.
struct Axis {
  Index mn = 0, mx = 0;      // first and last reference index
  Index points = 0;          // reference points under the plot area
  Index skip = 0, step = 1;  // points left out between two taken; skip + 1
  Index start = IMISSD, end = IMISSD;  // the user's bounds, unset -9999
  Index low = 0, high = 0;   // margins in internal-grid points
  Index size = 0;            // internal-grid points
  char letter = 'I';
};

struct Work {
  Projection ref;
  float west = 0, east = 0;  // reference longitudes of the first and last column
  int ishift = 0;
  Axis x, y;
  bool autos = false;
  std::array<float, 4> corners{};  // internal grid: lat, lon of (1, 1), then of (kx, ky)
};

void message(std::string_view group, int number, std::string_view text) {
  int ier = 0;
  er_wmsg_(group, number, text, ier);
}

bool any_output_entry() {
  return std::any_of(_nfile.outflg.begin(), _nfile.outflg.end(), [](int f) { return f == 1; });
}

// The reference navigation as the grid projection, closed on itself when
// the wrap-around column is added.
int set_reference(Work& w) {
  const auto& nav = _dgsubg.refnav;
  w.ref.name = dg_detail::nav_name(nav);
  w.ref.mx = nint(nav_word(nav, 5));
  w.ref.my = nint(nav_word(nav, 6));
  w.west = nav_word(nav, 8);
  w.east = nav_word(nav, 10);
  if (_dgfile.addcol == 1 && w.ref.mx < INT_MAX) {
    ++w.ref.mx;
    w.east = w.west;
  }
  int ier = 0;
  gsgprj(w.ref.name, nav_word(nav, 11), nav_word(nav, 12), nav_word(nav, 13), w.ref.mx, w.ref.my,
         nav_word(nav, 7), w.west, nav_word(nav, 9), w.east, ier);
  if (ier == 0) return 0;
  dg_detail::vudere(ier);
  return DG_NO_REFERENCE;
}

int check_wrap(const Work& w) {
  if (_dgsubg.gwrapg != 1) return 0;
  const bool apart = std::fabs(w.west - w.east) >= 0.1f && std::fabs(w.west + 360.0f - w.east) >= 0.1f;
  return apart ? DG_BAD_WRAP : 0;
}

int shift_columns(Work& w) {
  int ier = 0;
  grc_setr(w.ref.mx, w.ref.my, w.ishift, ier);
  if (ier == GR_NO_MAP_PROJ) return DG_SHIFT_NO_MAP;
  return ier == 0 ? 0 : DG_SHIFT_FAILED;
}

int read_back(Work& w) {
  std::string name(8, ' ');
  float lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
  int ier = 0;
  gqgprj(name, w.ref.a1, w.ref.a2, w.ref.a3, w.ref.mx, w.ref.my, lat1, lon1, lat2, lon2, ier);
  if (ier != 0) {
    dg_detail::vudere(ier);
    return DG_NO_REFERENCE;
  }
  w.ref.name = fsig(std::string_view(name).substr(0, 4));
  return 0;
}

// A plot-area edge in grid coordinates to the last index it covers.
Index upper_index(float r) {
  const float t = std::trunc(r);
  if (r - t < 1.0e-6f) return static_cast<Index>(t);
  return nint(r + 0.5f);
}

Index lower_index(float r) { return static_cast<Index>(std::clamp(std::trunc(r), -2.0e9f, 2.0e9f)); }

int plot_area(Work& w) {
  float rimn = 0, rjmn = 0, rimx = 0, rjmx = 0;
  int ier = 0;
  gqbnd("G", rimn, rjmn, rimx, rjmx, ier);
  if (ier != 0) {
    dg_detail::vudere(ier);
    return DG_BAD_AREA;
  }
  w.x.mn = std::max<Index>(lower_index(rimn), 1);
  w.y.mn = std::max<Index>(lower_index(rjmn), 1);
  w.x.mx = std::min<Index>(upper_index(rimx), w.ref.mx);
  w.y.mx = std::min<Index>(upper_index(rjmx), w.ref.my);
  w.x.points = w.x.mx - w.x.mn + 1;
  w.y.points = w.y.mx - w.y.mn + 1;
  return 0;
}

int read_skip(Work& w, std::string_view ijskip) {
  int ix1 = 0, ix2 = 0, nsx = 0, iy1 = 0, iy2 = 0, nsy = 0, ier = 0;
  in_gskp(ijskip, ix1, ix2, nsx, iy1, iy2, nsy, w.autos, ier);
  if (ier != 0) {
    message("IN", ier, " ");
    return DG_BAD_AREA;
  }
  w.x.start = ix1, w.x.end = ix2, w.x.skip = nsx;
  w.y.start = iy1, w.y.end = iy2, w.y.skip = nsy;
  w.x.letter = 'I';
  w.y.letter = 'J';
  for (const Axis* a : {&w.x, &w.y}) {
    if (a->end > (a == &w.x ? w.ref.mx : w.ref.my)) {
      message("DG", DG_MSG_BOUND_BEYOND, std::string(1, a->letter));
      return DG_BAD_AREA;
    }
  }
  return 0;
}

// The skip that keeps the thinned plot area below the limit: n is the
// root of (nx + n)(ny + n) = limit (n + 1)^2.
void automatic_skip(Work& w) {
  const double nx = static_cast<double>(w.x.points), ny = static_cast<double>(w.y.points);
  if (!w.autos || nx * ny <= kDgAutoSkipPoints) return;
  const double a = kDgAutoSkipPoints - 1;
  const double b = nx + ny - 2.0 * kDgAutoSkipPoints;
  const double c = kDgAutoSkipPoints - nx * ny;
  const Index n = static_cast<Index>(std::trunc((std::sqrt(b * b - 4.0 * a * c) + b) / (2.0 * a)));
  w.x.skip = w.y.skip = n + 1;
  message("DG", DG_MSG_AUTO_SKIP, strformat("%lld", static_cast<long long>(n + 1)));
}

void set_steps(Work& w) {
  for (Axis* a : {&w.x, &w.y}) {
    a->step = a->skip + 1;
    if (a->skip > 0 && a->points / a->skip <= 4) message("DG", DG_MSG_FEW_POINTS, std::string(1, a->letter));
  }
}

Index thinned(const Axis& a) {
  return nint(static_cast<float>(a.mx + a.skip - a.mn + 1) / static_cast<float>(a.skip + 1));
}

// Up to five passes of one step outwards on every side that has room; a
// pass that makes the grid larger than maxgrid is undone and ends them.
void add_margins(Work& w, int maxgrid) {
  const Index ranges[2] = {w.ref.mx, w.ref.my};
  for (int pass = 0; pass < kDgMarginPasses; ++pass) {
    const Axis x0 = w.x, y0 = w.y;
    int k = 0;
    for (Axis* a : {&w.x, &w.y}) {
      const Index m = ranges[k++];
      if (a->mn > a->step) a->mn -= a->step, ++a->low;
      if (a->mx < m - a->step) a->mx += a->step, ++a->high;
    }
    if (thinned(w.x) * thinned(w.y) <= maxgrid) continue;
    w.x = x0;
    w.y = y0;
    break;
  }
}

// The user's bounds replace the plot area's edges and their margins.
void user_bounds(Axis& a) {
  if (a.start > 0) a.mn = a.start, a.low = 0;
  if (a.end > 0) a.mx = a.end, a.high = 0;
}

int user_x_bounds(Work& w) {
  const bool shifted = w.ishift != 0;
  user_bounds(w.x);
  if (w.x.start > 0 || w.x.end > 0) w.ishift = 0;
  if (!shifted || w.ishift != 0) return 0;
  if (w.x.start <= 0 || w.x.end <= 0) return DG_ONE_X_BOUND;
  if (int ir = set_reference(w); ir != 0) return ir;
  if (int ir = read_back(w); ir != 0) return ir;
  message("DG", DG_MSG_NO_SHIFT, " ");
  return 0;
}

// The last index moved onto the step from the first; near the far edge
// the run is moved back to end on it.
void align(Axis& a, Index m) {
  if (a.step <= 1) return;
  const Index ns = a.skip;
  Index nu = thinned(a);
  Index last = (ns + 1) * nu + a.mn - 1 - ns;
  if (last > m - a.step && last != a.end) {
    last = m;
    a.mn = m + ns - (ns + 1) * nu + 1;
    if (a.mn < 1) {
      a.mn = 1;
      nu = (m + ns) / (ns + 1);
      last = (ns + 1) * nu - ns;
    }
  }
  a.mx = last;
  if ((a.end > 0 && a.end != a.mx) || (a.start > 0 && a.start != a.mn))
    message("DG", DG_MSG_BOUNDS_MOVED, std::string(1, a.letter));
}

int grid_size(Work& w, int maxgrid) {
  for (Axis* a : {&w.x, &w.y}) {
    a->size = (a->mx + a->skip - a->mn + 1) / (a->skip + 1);
    if (a->size < 1) return DG_BAD_AREA;
  }
  const Index points = w.x.size * w.y.size;
  if (points > maxgrid) return DG_TOO_MANY_POINTS;
  return 0;
}

// A longitude on the date line: -180 for the west edge, +180 for the east.
float on_date_line(float lon, float side) { return std::fabs(std::fabs(lon) - 180.0f) < 0.01f ? side : lon; }

int internal_projection(Work& w) {
  float& latw = w.corners[0];
  float& lonw = w.corners[1];
  float& late = w.corners[2];
  float& lone = w.corners[3];
  dg_detail::convert_point("G", "M", static_cast<float>(w.x.mn), static_cast<float>(w.y.mn), latw, lonw);
  dg_detail::convert_point("G", "M", static_cast<float>(w.x.mx), static_cast<float>(w.y.mx), late, lone);
  lonw = on_date_line(lonw, -180.0f);
  lone = on_date_line(lone, 180.0f);
  if (std::fabs(lone - lonw) < 0.01f) lone = lonw;
  const int kx = static_cast<int>(w.x.size), ky = static_cast<int>(w.y.size);
  int ier = 0;
  gsgprj(w.ref.name, w.ref.a1, w.ref.a2, w.ref.a3, kx, ky, latw, lonw, late, lone, ier);
  if (ier == 0) return 0;
  if (_dgsubg.gwrapg != 1) return DG_NO_INTERNAL;
  w.ref.a2 += 180.0f;
  if (w.ref.a2 >= 360.0f) w.ref.a2 -= 360.0f;
  gsgprj(w.ref.name, w.ref.a1, w.ref.a2, w.ref.a3, kx, ky, latw, lonw, late, lone, ier);
  return ier == 0 ? 0 : DG_NO_INTERNAL;
}

// Every value of the new internal grid into the records.
void store(const Work& w, int& imll, int& jmll, int& imur, int& jmur) {
  DgSubg& s = _dgsubg;
  s.dgsubg = 1;
  s.ishift = w.ishift;
  s.jsgxmn = static_cast<int>(w.x.mn);
  s.jsgxmx = static_cast<int>(w.x.mx);
  s.jsgymn = static_cast<int>(w.y.mn);
  s.jsgymx = static_cast<int>(w.y.mx);
  s.jsgxsk = static_cast<int>(w.x.step);
  s.jsgysk = static_cast<int>(w.y.step);
  const int kx = static_cast<int>(w.x.size), ky = static_cast<int>(w.y.size);
  DgArea& a = _dgarea;
  a.kgxmin = static_cast<int>(w.x.low) + 1;
  a.kgymin = static_cast<int>(w.y.low) + 1;
  a.kgxmax = kx - static_cast<int>(w.x.high);
  a.kgymax = ky - static_cast<int>(w.y.high);
  a.jgxmin = 1, a.jgxmax = kx, a.jgymin = 1, a.jgymax = ky;
  a.ksub1 = 1;
  a.ksub2 = kx * ky;
  imll = a.kgxmin, jmll = a.kgymin, imur = a.kgxmax, jmur = a.kgymax;

  std::array<float, kDgNavWords> nav{};
  int ier = 0, same = 0;
  grc_mnav(w.ref.name, kx, ky, w.corners[0], w.corners[1], w.corners[2], w.corners[3], w.ref.a1, w.ref.a2,
           w.ref.a3, 1, nav, ier);
  grc_cnav(nav, _dgfile.snav, kDgNavWords, same, ier);
  _dgfile.snav = nav;
  _dggrid.maxdgg = kDgMaxGrids;
  dg_detail::set_internal_state(w.ref.name, kx, ky, w.ref.a1, w.ref.a2, w.ref.a3);
  if (same != 1) dg_fall_(ier);
  _dgfile.dgset = 1;
  _dggrid.idglst = 0;
}

// A reference grid no read can hold is refused before its plot area is
// looked for among its points.
int check_reference_size() {
  long kx = 0, ky = 0;
  return dg_detail::transfer_size(_dgsubg.refnav, kx, ky) ? 0 : DG_TOO_LARGE;
}

int build(Work& w, std::string_view ijskip, int maxgrid) {
  if (int ir = set_reference(w); ir != 0) return ir;
  if (int ir = check_reference_size(); ir != 0) return ir;
  if (int ir = check_wrap(w); ir != 0) return ir;
  if (int ir = shift_columns(w); ir != 0) return ir;
  if (int ir = read_back(w); ir != 0) return ir;
  if (int ir = plot_area(w); ir != 0) return ir;
  if (int ir = read_skip(w, ijskip); ir != 0) return ir;
  automatic_skip(w);
  set_steps(w);
  add_margins(w, maxgrid);
  if (int ir = user_x_bounds(w); ir != 0) return ir;
  align(w.x, w.ref.mx);
  user_bounds(w.y);
  align(w.y, w.ref.my);
  if (int ir = grid_size(w, maxgrid); ir != 0) return ir;
  return internal_projection(w);
}

}  // namespace

void dgc_subg_(std::string_view ijskip, int maxgrid, int& imll, int& jmll, int& imur, int& jmur,
               int& iret) {
  iret = 0;
  if (any_output_entry()) {
    iret = DG_OUTPUT_ENTRY;
    return;
  }
  const dg_detail::SavedGridProjection previous;
  Work w;
  // No internal grid may have more points than a slot holds, whatever
  // the caller allows.
  if (maxgrid == kDgNoLimit || maxgrid > kDgMaxGridPoints) maxgrid = kDgMaxGridPoints;
  iret = build(w, ijskip, maxgrid);
  if (iret != 0) {
    previous.restore();
    return;
  }
  store(w, imll, jmll, imur, jmur);
}

void dg_subg_(std::string_view ijskip, int& imll, int& jmll, int& imur, int& jmur, int& iret) {
  const std::string work = field(ijskip, 128);
  dgc_subg_(fsig(work), kDgSubgMaxGrid, imll, jmll, imur, jmur, iret);
}

}  // namespace broma
