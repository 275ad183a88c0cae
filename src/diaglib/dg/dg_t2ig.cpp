#include "diaglib/dg/dg_t2ig.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_geom.h"
#include "diaglib/dg/dg_igrid.h"
#include "diaglib/dg/dg_igrid_detail.h"
#include "diaglib/grc/grc_nav.h"
#include "plot/transform/gtrans.h"

namespace broma {

using dg_detail::forget_cached;
using dg_detail::nav_word;
using dg_detail::slot_span;

namespace {

constexpr double kTwoPi = 6.2831853;

bool same_nav(std::span<const float> a, std::span<const float> b) {
  int flag = 0, ier = 0;
  grc_cnav(a, b, kDgNavWords, flag, ier);
  return flag == 1;
}

std::int64_t points(int igx, int igy) { return static_cast<std::int64_t>(igx) * igy; }

// The rows of a width x height internal grid to fill: those the operators
// compute on, every row of a grid of another shape.
void rows_to_fill(std::int64_t width, std::int64_t height, int& r0, int& r1) {
  r0 = 1;
  r1 = static_cast<int>(height);
  if (width == _dgfile.kxd && height == _dgfile.kyd) dg_detail::operator_rows(r0, r1);
}

// File rows row0 .. row0 + nrows - 1 of a grid, held in tgrid row after
// row (each row as wide as the grid is at the time).
struct FileRows {
  std::span<float> tgrid;
  int row0 = 1, nrows = 0;
  bool hold(int r0, int r1) const { return r0 >= row0 && r1 < row0 + nrows; }
  std::size_t at(int row, int igx) const {
    return static_cast<std::size_t>(row - row0) * static_cast<std::size_t>(igx);
  }
  bool fit(int igx) const { return points(igx, nrows) <= static_cast<std::int64_t>(tgrid.size()); }
};

// The whole igx x igy grid, which must be the internal grid's size; of it
// the rows the operators compute on (every row but on a band of rows).
int copy_all(const FileRows& f, std::span<float> grid, int igx, int igy) {
  const std::int64_t n = points(igx, igy);
  if (igx < 1 || igy < 1 || n != _dgfile.kxyd || n > static_cast<std::int64_t>(grid.size())) return DG_NO_TRANSFER;
  int r0 = 1, r1 = igy;
  rows_to_fill(igx, igy, r0, r1);
  if (!f.hold(r0, r1) || !f.fit(igx)) return DG_NO_TRANSFER;
  const auto from = static_cast<std::ptrdiff_t>(r0 - 1) * igx, count = static_cast<std::ptrdiff_t>(r1 - r0 + 1) * igx;
  std::copy_n(f.tgrid.begin() + static_cast<std::ptrdiff_t>(f.at(r0, igx)), count, grid.begin() + from);
  return 0;
}

// The shape of the internal grid the subset makes of the reference grid:
// its skips and its columns and rows.
struct Subset {
  int xs = 1, ys = 1;
  std::int64_t nx = 0, ny = 0;
};

Subset subset_shape() {
  const DgSubg& s = _dgsubg;
  Subset t;
  t.xs = std::max(s.jsgxsk, 1);
  t.ys = std::max(s.jsgysk, 1);
  t.nx = s.jsgxmx >= s.jsgxmn ? (s.jsgxmx - s.jsgxmn) / t.xs + 1 : 0;
  t.ny = s.jsgymx >= s.jsgymn ? (s.jsgymx - s.jsgymn) / t.ys + 1 : 0;
  return t;
}

// The reference grid's row of internal row row.
int subset_row(const Subset& t, int row) { return _dgsubg.jsgymn + (row - 1) * t.ys; }

// The subset rows and columns of the igx-wide reference grid, which must
// lie on it and make the internal grid's kxyd points; of them the rows the
// operators compute on.
int copy_subset(const FileRows& f, std::span<float> grid, int igx, int igy) {
  const DgSubg& s = _dgsubg;
  const Subset t = subset_shape();
  if (s.jsgxmn < 1 || s.jsgymn < 1 || s.jsgxmx > igx || s.jsgymx > igy || !f.fit(igx)) return DG_NO_TRANSFER;
  if (t.nx * t.ny != _dgfile.kxyd || t.nx * t.ny > static_cast<std::int64_t>(grid.size())) return DG_NO_TRANSFER;
  int r0 = 1, r1 = static_cast<int>(t.ny);
  rows_to_fill(t.nx, t.ny, r0, r1);
  if (!f.hold(subset_row(t, r0), subset_row(t, r1))) return DG_NO_TRANSFER;
  for (int row = r0; row <= r1; ++row) {
    const std::size_t line = f.at(subset_row(t, row), igx);
    std::size_t n = static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(t.nx);
    for (int i = s.jsgxmn; i <= s.jsgxmx; i += t.xs) grid[n++] = f.tgrid[line + static_cast<std::size_t>(i - 1)];
  }
  return 0;
}

// Appends the wrap-around column when the buffer has room for it.
int add_column(std::span<float> tgrid, int& igx, int igy) {
  if (igx < 1 || igy < 1 || points(igx + 1, igy) > static_cast<std::int64_t>(tgrid.size())) return DG_NO_TRANSFER;
  int kx = 0, ky = 0, ier = 0;
  grc_acol(igx, igy, tgrid, kx, ky, ier);
  if (ier != 0) return DG_NO_TRANSFER;
  igx = kx;
  return 0;
}

// Winds need turning unless the two grids share projection and angles;
// the names are compared as characters.
int winds_differ(std::span<const float> a, std::span<const float> b) {
  if (dg_detail::nav_name(a) != dg_detail::nav_name(b)) return 1;
  for (std::size_t w = 11; w <= 13; ++w)
    if (!(std::fabs(nav_word(a, w) - nav_word(b, w)) < 1.0e-5f)) return 1;
  return 0;
}

// A named grid of the transfer navigation left from an earlier one is
// released; its slot is only touched while it still bears the name.
void drop_named(int& slot, std::string_view name) {
  if (dg_is_slot(slot) && _dggrid.gparmd[static_cast<std::size_t>(slot - 1)] == name) forget_cached(slot);
  slot = 0;
}

// Every internal point's column and row on the grid tfrnav: the internal
// latitudes and longitudes (degrees) through the transfer projection.
int make_positions() {
  HIntrp& h = _hintrp;
  h.adcltg = h.gwrptg = 0;
  drop_named(h.icsrot, "TG_ICSROT");
  drop_named(h.isnrot, "TG_ISNROT");
  h.wndrot = winds_differ(_dgfile.snav, h.tfrnav);
  int ier = 0;
  dg_ltln(ier);
  if (ier == DG_NO_GEOMETRY) return DG_NO_TRANSFER;
  if (ier != 0) return ier;
  const std::span<const float> lat = slot_span(_dgfile.idglat), lon = slot_span(_dgfile.idglon);
  const std::span<float> px = slot_span(h.igrxig), py = slot_span(h.igryig);
  const std::size_t n = static_cast<std::size_t>(_dgfile.kxyd);
  if (lat.size() < n || lon.size() < n || px.size() < n || py.size() < n) return DG_NO_TRANSFER;
  for (std::size_t k = 0; k < n; ++k) {
    px[k] = ermiss(lat[k]) ? RMISSD : static_cast<float>(lat[k] * dg_detail::kRadToDeg);
    py[k] = ermiss(lon[k]) ? RMISSD : static_cast<float>(lon[k] * dg_detail::kRadToDeg);
  }
  grc_snav(kDgNavWords, h.tfrnav, ier);
  if (ier != 0) {
    dg_detail::vudere(ier);
    return DG_NO_TRANSFER;
  }
  dg_tadc(ier);
  gtrans("M", "G", static_cast<int>(n), px, py, px, py, ier);
  return ier == 0 ? 0 : DG_NO_TRANSFER;
}

// The position grids for tfnav, made anew when the navigation changed or
// the store let them go. The grid projection is the internal grid's
// afterwards; a failure leaves neither named.
int position_grids(std::span<const float> tfnav) {
  HIntrp& h = _hintrp;
  const bool same = same_nav(tfnav, h.tfrnav);
  int cx = 0, cy = 0, ir = 0;
  dg_cndg("TG_IGRXIG", h.igrxig, cx, ir);
  if (ir != 0) return ir;
  dg_cndg("TG_IGRYIG", h.igryig, cy, ir);
  if (ir != 0) {
    if (cx == 0) forget_cached(h.igrxig);
    return ir;
  }
  if (same && cx == 1 && cy == 1) return 0;
  std::copy_n(tfnav.begin(), std::min<std::size_t>(tfnav.size(), kDgNavWords), h.tfrnav.begin());
  ir = make_positions();
  int ier = 0;
  grc_snav(kDgNavWords, _dgfile.snav, ier);
  if (ir == 0 && ier != 0) ir = DG_NO_TRANSFER;
  if (ir != 0) {
    forget_cached(h.igrxig);
    forget_cached(h.igryig);
  }
  return ir;
}

// Directions (degrees) through their sine and cosine, so that 350 and 10
// meet at 0 and not at 180.
int directions(int rule, int igx, int igy, std::span<float> tgrid, std::span<float> grid, std::span<float> px,
               std::span<float> py) {
  const std::size_t n = static_cast<std::size_t>(points(igx, igy));
  for (std::size_t k = 0; k < n; ++k)
    if (!ermiss(tgrid[k])) tgrid[k] *= dg_detail::kDegToRad;
  dg_detail::ScratchSlot cosines;
  if (int ir = cosines.claim(); ir != 0) return ir;
  const std::span<float> c = cosines.values();
  const DgFile& f = _dgfile;
  int ier = 0, jer = 0;
  dg_g2gs(rule, _hintrp.gwrptg, igx, igy, tgrid, f.kxd, f.kyd, px, py, grid, ier);
  dg_g2gc(rule, _hintrp.gwrptg, igx, igy, tgrid, f.kxd, f.kyd, px, py, c, jer);
  if (ier != 0 || jer != 0) return DG_NO_TRANSFER;
  for (std::size_t k = 0; k < static_cast<std::size_t>(f.kxyd); ++k) {
    if (ermiss(grid[k]) || ermiss(c[k])) {
      grid[k] = RMISSD;
      continue;
    }
    double a = std::atan2(static_cast<double>(grid[k]), static_cast<double>(c[k])) + kTwoPi;
    if (a >= kTwoPi) a -= kTwoPi;
    float d = static_cast<float>(a * dg_detail::kRadToDeg);
    // A hair below a full turn rounds to 360 in 32 bits.
    if (d >= 360.0f) d -= 360.0f;
    grid[k] = d;
  }
  return 0;
}

int interpolate(std::span<const float> tfnav, std::span<const int> ighd, std::span<float> tgrid,
                std::span<float> grid, int& igx, int& igy) {
  const DgFile& f = _dgfile;
  if (f.kxyd < 1 || static_cast<std::size_t>(f.kxyd) > grid.size()) return DG_NO_TRANSFER;
  if (int ir = position_grids(tfnav); ir != 0) return ir;
  if (_hintrp.adcltg == 1)
    if (int ir = add_column(tgrid, igx, igy); ir != 0) return ir;
  const std::span<float> px = slot_span(_hintrp.igrxig), py = slot_span(_hintrp.igryig);
  const int rule = ighd.empty() ? 0 : ighd[0];
  if (ighd.size() > 1 && ighd[1] == 1) {
    if (!(igx >= 1 && igy >= 1 && points(igx, igy) <= static_cast<std::int64_t>(tgrid.size())))
      return DG_NO_TRANSFER;
    if (int ir = directions(rule, igx, igy, tgrid, grid, px, py); ir != 0) return ir;
  } else {
    int ier = 0;
    dg_g2gi(rule, _hintrp.gwrptg, igx, igy, tgrid, f.kxd, f.kyd, px, py, grid, ier);
    if (ier != 0) return DG_NO_TRANSFER;
  }
  igx = f.kxd;
  igy = f.kyd;
  _hintrp.didint = 1;
  return 0;
}

// What the transfer does with a grid on tfnav.
enum class Road { copy, interpolate, reference_copy, reference_subset };

Road road_of(std::span<const float> tfnav) {
  if (same_nav(tfnav, _dgfile.snav)) return Road::copy;
  if (!same_nav(tfnav, _dgsubg.refnav)) return Road::interpolate;
  return _dgsubg.dgsubg != 1 ? Road::reference_copy : Road::reference_subset;
}

}  // namespace

void dg_t2ig_rows(std::span<const float> tfnav, int& row0, int& row1) {
  std::string proj;
  int igx = 0, igy = 0, ier = 0;
  grc_rnav(tfnav, proj, igx, igy, ier);
  row0 = 1;
  row1 = igy;
  int r0 = 1, r1 = 0;
  const Road road = road_of(tfnav);
  if (road == Road::interpolate) return;
  if (road == Road::reference_subset) {
    const Subset t = subset_shape();
    if (t.ny < 1) return;
    rows_to_fill(t.nx, t.ny, r0, r1);
    r0 = subset_row(t, r0);
    r1 = subset_row(t, r1);
  } else {
    const int width = igx + (road == Road::reference_copy && _dgfile.addcol == 1 ? 1 : 0);
    if (points(width, igy) != _dgfile.kxyd) return;
    rows_to_fill(width, igy, r0, r1);
  }
  if (r0 < 1 || r1 > igy || r0 > r1) return;
  row0 = r0;
  row1 = r1;
}

void dg_t2ig(std::span<const float> tfnav, std::span<const int> ighd, std::span<float> tgrid,
             std::span<float> grid, int& igx, int& igy, int& iret) {
  std::string proj;
  int kx = 0, ky = 0, ier = 0;
  grc_rnav(tfnav, proj, kx, ky, ier);
  dg_t2ig_from_rows(tfnav, ighd, tgrid, 1, ky, grid, igx, igy, iret);
}

void dg_t2ig_from_rows(std::span<const float> tfnav, std::span<const int> ighd, std::span<float> tgrid, int row0,
                       int row1, std::span<float> grid, int& igx, int& igy, int& iret) {
  iret = 0;
  _hintrp.didint = 0;
  std::string proj;
  int ier = 0;
  grc_rnav(tfnav, proj, igx, igy, ier);
  const FileRows f{tgrid, row0, row1 - row0 + 1};
  const Road road = road_of(tfnav);
  if (road == Road::copy) {
    iret = copy_all(f, grid, igx, igy);
    return;
  }
  if (road == Road::interpolate) {
    // Interpolation reads anywhere on the file grid.
    iret = row0 == 1 && row1 == igy ? interpolate(tfnav, ighd, tgrid, grid, igx, igy) : DG_NO_TRANSFER;
    return;
  }
  if (_dgfile.addcol == 1)
    if (iret = add_column(f.tgrid, igx, f.nrows); iret != 0) return;
  if (road == Road::reference_copy) {
    iret = copy_all(f, grid, igx, igy);
    return;
  }
  if (_dgsubg.gwrapg == 1) grc_dorg(igx, f.nrows, _dgsubg.ishift, f.tgrid, ier);
  iret = copy_subset(f, grid, igx, igy);
  igx = _dgfile.kxd;
  igy = _dgfile.kyd;
}

}  // namespace broma
