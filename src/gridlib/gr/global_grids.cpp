/*
 * Turns a global cylindrical grid so that it runs unbroken across the plot area, and adds the
 * repeated meridian to grids. gr_setr_ derives the shift from the current map and grid projections
 * and redefines the grid projection; gr_dorg_ must then rotate the data by the same shift, or
 * values would no longer match their longitudes. Both count on the last column repeating the
 * first, which is the form gr_acol_ gives a grid.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/field.h"
#include "gridlib/gr/gr.h"
#include "gridlib/gr/gr_detail.h"
#include "plot/grid/grid.h"
#include "plot/map/map.h"
#include "plot/transform/gtrans.h"

namespace broma {

using gr_detail::nint;
using gr_detail::vudere;

namespace {

bool close(float a, float b) { return std::fabs(a - b) < 0.1f; }

bool cylindrical(std::string_view name) { return fequal(fsig(name), "MER") || fequal(fsig(name), "CED"); }

struct Projection {
  std::string name = std::string(8, ' ');
  float a1 = 0, a2 = 0, a3 = 0;
  int kx = 0, ky = 0;
  float lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
};

// One point through the chain; false after the message when it fails.
bool convert(std::string_view from, std::string_view to, float x, float y, float& ox, float& oy) {
  std::array<float, 1> xi{x}, yi{y}, xo{}, yo{};
  int ier = 0;
  gtrans(from, to, 1, xi, yi, xo, yo, ier);
  ox = xo[0];
  oy = yo[0];
  if (ier != 0) vudere(ier);
  return ier == 0;
}

// Whether column kx has a point inside the plot area.
bool last_column_visible(int kx, int ky) {
  std::vector<float> x(static_cast<std::size_t>(ky), static_cast<float>(kx)), y(x.size());
  for (std::size_t j = 0; j < y.size(); ++j) y[j] = static_cast<float>(j + 1);
  // std::vector<bool> packs its bits and cannot give a span of bool, hence the plain array.
  const auto flags = std::make_unique<bool[]>(x.size());
  int ier = 0;
  gptvis("G", ky, x, y, std::span<bool>(flags.get(), x.size()), ier);
  return ier == 0 && std::any_of(flags.get(), flags.get() + x.size(), [](bool v) { return v; });
}

// Whether the grid's first and last columns fall on one meridian.
bool wraps_around(int kx) {
  float lat = 0, lon1 = 0, lon2 = 0;
  if (!convert("G", "M", 1.0f, 1.0f, lat, lon1) || !convert("G", "M", static_cast<float>(kx), 1.0f, lat, lon2))
    return false;
  // The second test covers a grid running from -180 to 180, where -180 + 360 meets 180.
  return close(lon1, lon2) || close(lon1 + 360.0f, lon2);
}

// The shift from the plot area's corners on a cylindrical map, or from the
// meridian opposite the map's centre; false for no shift.
bool shift_for_map(const Projection& map, int kxin, int& ishft) {
  // The number of distinct meridians, and so the period of the final wrap. That wrap adds it once
  // because % keeps the sign: with 72, a shift of -3 becomes 69. gr_setr_ ensures kxin is at least
  // 2, so the divisor is never 0.
  const int kxm1 = kxin - 1;
  float x1 = 0, x2 = 0, y = 0;
  if (cylindrical(map.name)) {
    if (!convert("M", "G", map.lat1, map.lon1, x1, y) || !convert("M", "G", map.lat2, map.lon2, x2, y))
      return false;
    if (close(x1, 1.0f) || close(x2, 1.0f)) return false;
    float dif = x2 - x1;
    // The right corner has the lower column when the area crosses the grid's seam. With kxm1 72,
    // x1 50 and x2 19, dif is -31 + 72 = 41, ileft is 16 and the shift 50 - 16 = 34, which leaves
    // nearly equal margins on both sides.
    if (dif <= 0.0f) dif += static_cast<float>(kxm1);
    const int ileft = nint((static_cast<float>(kxm1) - dif) / 2.0f + 0.5f);
    ishft = nint(x1) - ileft;
  } else {
    float clon = map.a2 - 180.0f;
    // A map centre at -100 gives -280 here, which becomes 80.
    if (clon <= -180.0f) clon += 360.0f;
    if (!convert("M", "G", 0.0f, clon, x1, y)) return false;
    ishft = nint(x1) - 1;
  }
  // Columns kxm1 apart are the same meridian: the rotation takes 1..kxm1.
  ishft = ((ishft - 1) % kxm1 + kxm1) % kxm1 + 1;
  return true;
}

}  // namespace

void gr_setr_(int kxin, int kyin, int& ishft, int& iret) {
  ishft = 0;
  iret = 0;
  Projection map, grid;
  int ier = 0;
  gqmprj(map.name, map.a1, map.a2, map.a3, map.lat1, map.lon1, map.lat2, map.lon2, ier);
  if (ier != 0) {
    vudere(ier);
    iret = GR_NO_MAP_PROJ;
    return;
  }
  gqgprj(grid.name, grid.a1, grid.a2, grid.a3, grid.kx, grid.ky, grid.lat1, grid.lon1, grid.lat2,
         grid.lon2, ier);
  if (ier != 0) {
    vudere(ier);
    iret = GR_BAD_GRID;
    return;
  }
  if (grid.a1 != 0.0f || grid.a3 != 0.0f) return;
  if (grid.kx != kxin || grid.ky != kyin) {
    iret = GR_BAD_GRID;
    return;
  }
  if (!cylindrical(grid.name) || kxin < 2 || kyin < 1) return;
  if (!wraps_around(kxin) || !last_column_visible(kxin, kyin)) return;
  // Kept apart from ishft, which stays 0 until the shifted projection is accepted, so a caller
  // does not rotate data for a projection that was refused.
  int shift = 0;
  if (!shift_for_map(map, kxin, shift)) return;
  float lat = 0, lon = 0;
  if (!convert("G", "M", static_cast<float>(shift), 1.0f, lat, lon)) {
    iret = GR_BAD_GRID;
    return;
  }
  gsgprj(fsig(grid.name), 0, 0, 0, kxin, kyin, grid.lat1, lon, grid.lat2, lon, ier);
  if (ier != 0) {
    vudere(ier);
    iret = GR_BAD_GRID;
    return;
  }
  ishft = shift;
}

void gr_dorg_(int kxin, int kyin, int ishft, std::span<float> grid, int& iret) {
  iret = 0;
  if (ishft == 0) return;
  const std::int64_t n = gr_detail::points(kxin, kyin);
  if (ishft < 1 || ishft > kxin - 1 || n < 0 || grid.size() < static_cast<std::size_t>(n)) {
    iret = GR_BAD_SHAPE;
    return;
  }
  const auto kx = static_cast<std::size_t>(kxin);
  for (std::size_t r = 0; r < static_cast<std::size_t>(kyin); ++r) {
    const auto row = grid.begin() + static_cast<std::ptrdiff_t>(r * kx);
    // The repeated column is left out of the rotation and rebuilt afterwards. With ishft 3, the
    // row 10 20 30 40 10 first becomes 30 40 10 20 and then gets 30 as its last value.
    std::rotate(row, row + (ishft - 1), row + static_cast<std::ptrdiff_t>(kx - 1));
    row[static_cast<std::ptrdiff_t>(kx - 1)] = row[0];
  }
}

void gr_acol_(int kxin, int kyin, std::span<float> grid, int& kxout, int& kyout, int& iret) {
  iret = 0;
  // The largest int is refused first because kxin + 1 would overflow.
  const std::int64_t n = kxin < 1 || kxin == std::numeric_limits<int>::max() ? -1 : gr_detail::points(kxin + 1, kyin);
  if (n < 0 || grid.size() < static_cast<std::size_t>(n)) {
    iret = GR_BAD_SHAPE;
    return;
  }
  const auto kx = static_cast<std::ptrdiff_t>(kxin);
  // Rows widen in place, so the last one moves first; going forward would overwrite rows not yet
  // moved. The rows a b and c d become a b a and c d c.
  for (std::ptrdiff_t r = kyin - 1; r >= 0; --r) {
    const auto from = grid.begin() + r * kx;
    const auto to = grid.begin() + r * (kx + 1);
    std::copy_backward(from, from + kx, to + kx);
    to[kx] = to[0];
  }
  kxout = kxin + 1;
  kyout = kyin;
}

}  // namespace broma
