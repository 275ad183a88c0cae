// The extremum search: a window test per point of the display subarea
// (across the seam and over the poles of global grids), then the visible
// candidates ranked and reduced to one per cluster.
#include "diaglib/dg/dg_hilo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "common/field.h"
#include "common/missing.h"
#include "diaglib/dg/dg_igrid_detail.h"
#include "diaglib/dg/dg_named.h"
#include "plot/grid/grid.h"
#include "plot/transform/gtrans.h"

namespace broma {
namespace {

// Finds the highs and lows of a grid as points that nothing within a square window beats. dg_hilo_
// reads the display subarea from the named state, settles the radius, asks dg_pwts how the grid
// closes on itself, and then makes one pass for minima and one for maxima. Each pass scans into a
// fixed table, drops the invisible points, sorts by strength, thins clusters to one point and
// copies out as many as the caller has room for. Coordinates are grid positions counted from 1.
constexpr float kFlat = 1e-6f;
constexpr float kSameLongitude = 0.1f;
constexpr float kPoleNear = 0.1f;
constexpr int kSmallRadius = 3;

// wrapc says the last column repeats the first, wrapa that the column after the last would.
// dg_pwts sets at most one of them, and the pole flags only together with one, since stepping over
// a pole needs a full circle of columns.
struct Wrap {
  int polen = 0, poles = 0, wrapa = 0, wrapc = 0;
  bool wraps() const { return wrapa == 1 || wrapc == 1; }
};

struct Subarea {
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

Subarea display_subarea() {
  Subarea a;
  int ier = 0;
  dg_iget("KGXMIN", 1, a.x0, ier);
  dg_iget("KGXMAX", 1, a.x1, ier);
  dg_iget("KGYMIN", 1, a.y0, ier);
  dg_iget("KGYMAX", 1, a.y1, ier);
  return a;
}

// A radius larger than the grid or the subarea falls back to half of the
// narrowest of them, but never to 0, which would find nothing at all.
int search_radius(int nsrch, int kx, int ky, const Subarea& a) {
  // A radius below 1 means none was asked for, and the default is used. For a larger one, kx 10,
  // ky 20, a subarea covering the grid and nsrch 12 give the smallest of 4, 9, 4 and 9, so 4.
  if (nsrch < 1) return kSmallRadius;
  if (nsrch > kx || nsrch > ky || nsrch > a.x1 - a.x0 || nsrch > a.y1 - a.y0)
    return std::max(1, std::min({(kx - 1) / 2, (ky - 1) / 2, (a.x1 - a.x0 - 1) / 2, (a.y1 - a.y0 - 1) / 2}));
  return nsrch;
}

// The grid and the window geometry of one search.
struct Search {
  std::span<const float> g;
  int kx = 0, ky = 0, r = 0;
  // Columns per turn: one less than kx where the last column repeats the
  // first, or windows across the seam land one column off.
  int period = 0;
  int i0 = 0, i1 = 0, j0 = 0, j1 = 0;
  bool refine = false;

  // Window point (ii, jj) as a grid point: rows beyond a pole come back
  // half a turn round, columns beyond the seam from the other side.
  bool map(int ii, int jj, int& iq, int& jq) const {
    iq = ii, jq = jj;
    if (jj > ky || jj < 1) {
      // The pole row is the mirror and is not counted twice: with ky 10, row 12 becomes 8, and row
      // 0 becomes 2.
      jq = jj > ky ? 2 * ky - jj : 2 - jj;
      const int half = period / 2;
      iq = ii > half ? ii - half : ii + half;
    }
    // With 37 columns of which the last repeats the first, period is 36, so column 0 reads column
    // 36 and column 37 reads column 1.
    if (ii < 1) iq = period + ii;
    if (ii > period) iq = ii - period;
    return iq >= 1 && iq <= kx && jq >= 1 && jq <= ky;
  }
  float value(int i, int j) const { return g[static_cast<std::size_t>((j - 1) * kx + i - 1)]; }
  // The value at window point (ii, jj); false when it is off the grid or
  // missing.
  bool seen(int ii, int jj, float& v, int& iq, int& jq) const {
    if (!map(ii, jj, iq, jq)) return false;
    v = value(iq, jq);
    return !ermiss(v);
  }
};

void search_rows_and_columns(Search& s, const Subarea& a, const Wrap& w) {
  const int r = s.r;
  // Without a pole to fold over, the first and last r rows are left out because their windows
  // would leave the grid: with r 3 the scan starts at row 4 at the earliest.
  s.j0 = w.poles == 1 && a.y0 < r + 1 ? 1 : std::max(r + 1, a.y0);
  s.j1 = w.polen == 1 && s.ky - r < a.y1 ? s.ky : std::min(s.ky - r, a.y1);
  if (w.wraps() && (a.x0 < r + 1 || s.kx - r < a.x1)) {
    s.i0 = 1;
    // Near the seam the full width is scanned, not just the subarea. A repeated last column is
    // left out, or an extremum on the seam would be found twice.
    s.i1 = w.wrapa == 1 ? s.kx : s.kx - 1;
  } else {
    s.i0 = std::max(r + 1, a.x0);
    s.i1 = std::min(s.kx - r, a.x1);
  }
}

struct Pass {
  bool minima = false;
  float lo = 0.0f, hi = 0.0f;
  int limit = 0;
  // Equal bounds, such as 0 and 0, mean no limits at all.
  bool in_bounds(float v) const { return std::fabs(hi - lo) < kFlat || (v >= lo && v <= hi); }
};

struct Candidate {
  float x = 0, y = 0, v = 0;
};

// The parabola through the four direct neighbours, where all are present
// and curved both ways.
void refine(const Search& s, int i, int j, Candidate& c) {
  float west = 0, east = 0, south = 0, north = 0;
  int iq = 0, jq = 0;
  if (!s.seen(i - 1, j, west, iq, jq) || !s.seen(i + 1, j, east, iq, jq) || !s.seen(i, j - 1, south, iq, jq) ||
      !s.seen(i, j + 1, north, iq, jq))
    return;
  // Along each axis the offset is minus slope over curvature: west 4, centre 5 and east 4.5 give
  // gx 0.25, gxx -1.5 and a shift of 1/6 column east. As no neighbour beats the centre, the shift
  // never exceeds half a grid step.
  const float gx = (east - west) / 2.0f, gy = (north - south) / 2.0f;
  const float gxx = west + east - 2.0f * c.v, gyy = south + north - 2.0f * c.v;
  // A nearly straight line through the neighbours would put the vertex far away or divide by zero,
  // so the grid point is kept as it is.
  if (std::fabs(gxx) < kFlat || std::fabs(gyy) < kFlat) return;
  const float dx = -gx / gxx, dy = -gy / gyy;
  c.x += dx;
  c.y += dy;
  c.v = c.v + dx * gx + dy * gy;
}

// Whether (i, j) is an extremum of the pass: nothing in its window beats
// it, something in it differs from it, and it lies in the bounds.
bool is_candidate(const Search& s, const Pass& p, int i, int j, Candidate& c) {
  const float v = s.value(i, j);
  if (ermiss(v)) return false;
  bool flat = true;
  for (int jj = j - s.r; jj <= j + s.r; ++jj)
    for (int ii = i - s.r; ii <= i + s.r; ++ii) {
      float nv = 0;
      int iq = 0, jq = 0;
      // Missing or off-grid neighbours are ignored rather than disqualifying the point. The mapped
      // position is compared too, since a wrapped window can meet its own centre again.
      if (!s.seen(ii, jj, nv, iq, jq) || (iq == i && jq == j)) continue;
      // Only a strictly better neighbour rejects the point, so each point of a small plateau can
      // qualify; dg_clmp later reduces them to one.
      if (p.minima ? nv < v : nv > v) return false;
      if (std::fabs(nv - v) >= kFlat) flat = false;
    }
  // The bounds apply to the grid value, before refinement, so a refined value may lie slightly
  // outside them.
  if (flat || !p.in_bounds(v)) return false;
  c = {static_cast<float>(i), static_cast<float>(j), v};
  if (s.refine) refine(s, i, j, c);
  return true;
}

struct Table {
  std::array<float, kDgHiloTable> x{}, y{}, v{};
  std::array<int, kDgHiloTable> keep{}, idofcl{};
  int count = 0;
};

// A table that is full keeps the first candidates in scan order.
void overflowed(const Pass& p, bool want_max, bool want_min, int& iret) {
  // This relies on the minima pass running first: a maxima overflow that finds the minima code
  // already in iret turns it into the code for both.
  if (p.minima) {
    if (want_min) iret = DG_HILO_MINIMA_FULL;
  } else if (want_max && iret != DG_HILO_MINIMA_FULL && iret != DG_HILO_BOTH_FULL) {
    iret = DG_HILO_MAXIMA_FULL;
  } else if (want_max && want_min) {
    iret = DG_HILO_BOTH_FULL;
  }
}

void scan(const Search& s, const Pass& p, bool want_max, bool want_min, Table& t, int& iret) {
  bool full = false;
  for (int j = s.j0; j <= s.j1; ++j)
    for (int i = s.i0; i <= s.i1; ++i) {
      Candidate c;
      if (!is_candidate(s, p, i, j, c)) continue;
      if (t.count < kDgHiloTable) {
        const auto k = static_cast<std::size_t>(t.count++);
        t.x[k] = c.x, t.y[k] = c.y, t.v[k] = c.v;
      } else if (!full) {
        full = true;
        overflowed(p, want_max, want_min, iret);
      }
    }
}

// Must precede the ranking and clustering, so that a hidden point can neither take up one of the
// caller's places nor stand for a visible cluster.
void keep_visible(Table& t) {
  std::array<bool, kDgHiloTable> vis{};
  int ier = 0;
  gptvis("G", t.count, t.x, t.y, vis, ier);
  for (int k = 0; k < t.count; ++k) t.keep[static_cast<std::size_t>(k)] = vis[static_cast<std::size_t>(k)] ? 1 : 0;
  dg_cola(t.count, t.x, t.y, t.v, t.keep, ier);
}

// Strongest first; equal values keep their scan order.
void rank(Table& t, bool ascending) {
  // Adjacent entries are exchanged until a sweep changes nothing. keep and idofcl are not moved
  // along, because dg_clmp fills them afresh afterwards.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (std::size_t k = 0; k + 1 < static_cast<std::size_t>(t.count); ++k) {
      const bool out_of_order = ascending ? t.v[k] > t.v[k + 1] : t.v[k] < t.v[k + 1];
      if (!out_of_order) continue;
      std::swap(t.x[k], t.x[k + 1]);
      std::swap(t.y[k], t.y[k + 1]);
      std::swap(t.v[k], t.v[k + 1]);
      swapped = true;
    }
  }
}

int run_pass(const Search& s, const Pass& p, bool want_max, bool want_min, std::span<float> x, std::span<float> y,
             std::span<float> v, int& iret) {
  Table t;
  scan(s, p, want_max, want_min, t, iret);
  if (t.count > 0) keep_visible(t);
  rank(t, p.minima);
  int ier = 0;
  dg_clmp(s.r, t.count, t.x, t.y, t.v, t.idofcl, t.keep, ier);
  // The caller's limit is applied last, after sorting and thinning, so the places go to the front
  // of the ranked list and not to whatever was scanned first.
  const int n = std::min({t.count, p.limit, static_cast<int>(std::min({x.size(), y.size(), v.size()}))});
  for (std::size_t k = 0; k < static_cast<std::size_t>(std::max(n, 0)); ++k)
    x[k] = t.x[k], y[k] = t.y[k], v[k] = t.v[k];
  return std::max(n, 0);
}

}  // namespace

void dg_hilo_(std::span<const float> grid, int kx, int ky, int nsrch, int intflg, int nmax, int nmin,
              float rlomax, float rhimax, float rlomin, float rhimin, int& nummax, std::span<float> xmax,
              std::span<float> ymax, std::span<float> vmax, int& nummin, std::span<float> xmin,
              std::span<float> ymin, std::span<float> vmin, int& iret) {
  nummax = 0, nummin = 0, iret = 0;
  const Subarea a = display_subarea();
  Search s;
  s.g = grid, s.kx = kx, s.ky = ky, s.refine = intflg == 1;
  s.r = search_radius(nsrch, kx, ky, a);
  Wrap w;
  dg_pwts(kx, ky, w.polen, w.poles, w.wrapa, w.wrapc, iret);
  if (iret != 0) return;
  // A grid shorter than kx * ky ends the call with both counts 0 and iret 0, before any point is
  // read.
  if (kx < 1 || ky < 1 || grid.size() < static_cast<std::size_t>(kx) * static_cast<std::size_t>(ky)) return;
  s.period = w.wrapc == 1 ? kx - 1 : kx;
  search_rows_and_columns(s, a, w);
  const bool want_max = nmax > 0, want_min = nmin > 0;
  if (want_min) nummin = run_pass(s, {true, rlomin, rhimin, nmin}, want_max, want_min, xmin, ymin, vmin, iret);
  if (want_max) nummax = run_pass(s, {false, rlomax, rhimax, nmax}, want_max, want_min, xmax, ymax, vmax, iret);
}

void dg_pwts(int kx, int ky, int& polen, int& poles, int& wrapa, int& wrapc, int& iret) {
  polen = poles = wrapa = wrapc = 0;
  iret = 0;
  std::string cprj;
  int ier = 0;
  dg_cget("CPRJ", cprj, ier);
  if (cprj != "MER" && cprj != "CED") return;
  std::string proj(8, ' ');
  float a1 = 0, a2 = 0, a3 = 0, lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
  int gkx = 0, gky = 0;
  gqgprj(proj, a1, a2, a3, gkx, gky, lat1, lon1, lat2, lon2, ier);
  // The probes below go through the current grid projection, so its dimensions must be those of
  // the grid searched; otherwise column kx + 1 would not be the one next to its edge.
  if (ier != 0 || gkx != kx || gky != ky) {
    iret = DG_HILO_NO_PROBE;
    return;
  }
  using dg_detail::convert_point;
  float lat = 0, lon = 0, lat_b = 0, lon_b = 0;
  // With columns 5 degrees apart, 73 of them end on the meridian they started from, giving wrapc;
  // 72 stop one short, and column 73 falls on column 1, giving wrapa.
  if (std::fabs(lon1 - lon2) < kSameLongitude) {
    wrapc = 1;
  } else {
    convert_point("G", "M", 1.0f, 1.0f, lat, lon);
    convert_point("G", "M", static_cast<float>(kx + 1), 1.0f, lat_b, lon_b);
    if (std::fabs(lon - lon_b) < kSameLongitude) wrapa = 1;
  }
  convert_point("G", "M", 1.0f, static_cast<float>(ky), lat, lon);
  convert_point("G", "M", 1.0f, 1.0f, lat_b, lon_b);
  if (wrapa == 1 || wrapc == 1) {
    // Row ky is tested for the north pole and row 1 for the south, so only a grid whose rows run
    // northward gets these flags.
    polen = std::fabs(lat - 90.0f) < kPoleNear ? 1 : 0;
    poles = std::fabs(lat_b + 90.0f) < kPoleNear ? 1 : 0;
  }
}

// Closes the gaps in place, keeping the order: flags 1, 0, 1 leave the first and third entries and
// count 2. kept never passes k, so no entry is overwritten before it is read.
void dg_cola(int& count, std::span<float> x, std::span<float> y, std::span<float> v, std::span<int> keep,
             int& iret) {
  iret = 0;
  const auto n = std::min({static_cast<std::size_t>(std::max(count, 0)), x.size(), y.size(), v.size(), keep.size()});
  std::size_t kept = 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (keep[k] == 0) continue;
    x[kept] = x[k], y[kept] = y[k], v[kept] = v[k], keep[kept] = keep[k];
    ++kept;
  }
  count = static_cast<int>(kept);
}

// Reduces each cluster to its member nearest the cluster's mean position, which need not be its
// strongest. The survivor keeps its own position and value, and the order of the list is
// preserved.
void dg_clmp(int radius, int& count, std::span<float> x, std::span<float> y, std::span<float> v,
             std::span<int> idofcl, std::span<int> keep, int& iret) {
  iret = 0;
  const auto n = std::min({static_cast<std::size_t>(std::max(count, 0)), x.size(), y.size(), v.size(), keep.size()});
  count = static_cast<int>(n);
  std::fill_n(keep.begin(), n, 1);
  for (std::size_t k = 0; k < n; ++k) {
    // A survivor further down the list comes round again as a seed. Its neighbours were cleared
    // with the first cluster, so it then stands alone and is kept.
    if (keep[k] != 1) continue;
    // The seed is cleared before the search, or dg_fclp would find it at distance 0 and list it
    // twice.
    keep[k] = 0;
    int size = 0, chosen = 0, ier = 0;
    dg_fclp(radius, static_cast<int>(k) + 1, count, x, y, keep, idofcl, size, ier);
    if (size > 1) {
      dg_clcn(size, idofcl, x, y, chosen, ier);
      keep[static_cast<std::size_t>(chosen - 1)] = 1;
    } else {
      keep[k] = 1;
    }
  }
  dg_cola(count, x, y, v, keep, iret);
}

// Gathers everything linked to the seed by steps of at most radius in both x and y, and clears the
// keep flag of each member it adds. With radius 3 and equal y, points at x 1, 3 and 6 form one
// cluster although the ends are 5 apart. seed and the entries of idofcl count from 1; a seed
// outside the table gives size 0.
void dg_fclp(int radius, int seed, int count, std::span<const float> x, std::span<const float> y,
             std::span<int> keep, std::span<int> idofcl, int& size, int& iret) {
  iret = 0;
  size = 0;
  const auto n = std::min({static_cast<std::size_t>(std::max(count, 0)), x.size(), y.size(), keep.size()});
  if (seed < 1 || static_cast<std::size_t>(seed) > n || idofcl.empty()) return;
  idofcl[0] = seed;
  std::size_t members = 1;
  const auto r = static_cast<float>(radius);
  // The list grows while it is walked: members of members join too.
  for (std::size_t m = 0; m < members; ++m) {
    const auto at = static_cast<std::size_t>(idofcl[m] - 1);
    // The walk stops adding when idofcl is full; points not yet added keep their flag.
    for (std::size_t e = 0; e < n && members < idofcl.size(); ++e) {
      if (keep[e] != 1 || std::fabs(x[e] - x[at]) > r || std::fabs(y[e] - y[at]) > r) continue;
      keep[e] = 0;
      idofcl[members++] = static_cast<int>(e) + 1;
    }
  }
  size = static_cast<int>(members);
}

void dg_clcn(int size, std::span<const int> idofcl, std::span<const float> x, std::span<const float> y,
             int& chosen, int& iret) {
  iret = 0;
  auto n = std::min(static_cast<std::size_t>(std::max(size, 0)), idofcl.size());
  // Only members that name entries of the table count.
  for (std::size_t m = 0; m < n; ++m)
    if (idofcl[m] < 1 || static_cast<std::size_t>(idofcl[m]) > std::min(x.size(), y.size())) n = m;
  // The first member is the fallback if no distance is below the starting limit; with no valid
  // member chosen is 0, which is no entry.
  chosen = n > 0 ? idofcl[0] : 0;
  if (n == 0) return;
  float cx = 0, cy = 0;
  for (std::size_t m = 0; m < n; ++m) {
    const auto at = static_cast<std::size_t>(idofcl[m] - 1);
    cx += x[at], cy += y[at];
  }
  cx /= static_cast<float>(n), cy /= static_cast<float>(n);
  float best = 99999.0f;
  for (std::size_t m = 0; m < n; ++m) {
    const auto at = static_cast<std::size_t>(idofcl[m] - 1);
    const float d = (x[at] - cx) * (x[at] - cx) + (y[at] - cy) * (y[at] - cy);
    // The strict comparison gives ties to the member listed first. For x 1, 3 and 6 with equal y
    // the mean is 3.33, so the point at 3 is chosen.
    if (d < best) best = d, chosen = idofcl[m];
  }
}

}  // namespace broma
