/*
 * Interpolates between grid points and summarises a rectangular part of a grid. Missing values are
 * treated in opposite ways: one missing corner makes an interpolated value missing, while the
 * statistics skip missing points. Both read the grid through at, which counts from 1 and answers
 * missing for anything outside the grid or its span.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/missing.h"
#include "gridlib/gr/gr.h"
#include "gridlib/gr/gr_detail.h"

namespace broma {

namespace {

// Value at (i, j), from 1; missing outside the grid or the span.
float at(std::span<const float> g, int kx, int ky, int i, int j) {
  if (i < 1 || j < 1 || i > kx || j > ky) return RMISSD;
  const std::size_t k = static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(kx) + static_cast<std::size_t>(i - 1);
  return k < g.size() ? g[k] : RMISSD;
}

float bilinear(float x, float y, int kx, int ky, std::span<const float> g) {
  if (kx < 2 || ky < 2) return RMISSD;
  // Written as a negated range so that a NaN position gives missing too, before it is cast to int.
  if (!(x >= 1.0f && x <= static_cast<float>(kx) && y >= 1.0f && y <= static_cast<float>(ky)))
    return RMISSD;
  // A position on the last column uses the cell to its left: with kx 5 and x 5, i is 4 and c is 1,
  // so column 6 is not needed.
  const int i = std::min(static_cast<int>(x), kx - 1);
  const int j = std::min(static_cast<int>(y), ky - 1);
  const float c = x - static_cast<float>(i), r = y - static_cast<float>(j);
  const float g11 = at(g, kx, ky, i, j), g21 = at(g, kx, ky, i + 1, j);
  const float g12 = at(g, kx, ky, i, j + 1), g22 = at(g, kx, ky, i + 1, j + 1);
  // A missing corner counts even at weight 0, so a position exactly on a usable point can still
  // come out missing.
  if (ermiss(g11) || ermiss(g21) || ermiss(g12) || ermiss(g22)) return RMISSD;
  // With g11 10, g21 20, g12 30, g22 40, c 0.5 and r 0.25, this is 35 * 0.25 + 15 * 0.75 = 20.
  return ((1.0f - c) * g12 + c * g22) * r + ((1.0f - c) * g11 + c * g21) * (1.0f - r);
}

}  // namespace

void gr_intp_(int /*inttyp*/, std::span<const float> gx, std::span<const float> gy, int npts, int kx,
              int ky, std::span<const float> grid, std::span<float> sdint, int& iret) {
  iret = 0;
  const std::size_t n = std::min({npts < 0 ? std::size_t{0} : static_cast<std::size_t>(npts), gx.size(),
                                  gy.size(), sdint.size()});
  for (std::size_t k = 0; k < n; ++k) sdint[k] = bilinear(gx[k], gy[k], kx, ky, grid);
}

void gr_stat_(std::span<const float> z, int kx, int ky, int imin, int jmin, int imax, int jmax,
              float& rmin, float& rmax, float& ravg, float& rdev, int& iret) {
  iret = 0;
  rmin = rmax = ravg = rdev = RMISSD;
  const std::int64_t npts = gr_detail::points(kx, ky);
  if (npts < 0 || z.size() < static_cast<std::size_t>(npts) || imin < 1 || imin > imax || imax > kx ||
      jmin < 1 || jmin > jmax || jmax > ky) {
    iret = GR_BAD_AREA;
    return;
  }
  std::int64_t n = 0;
  double sum = 0.0, sumsq = 0.0;
  for (int i = imin; i <= imax; ++i)
    for (int j = jmin; j <= jmax; ++j) {
      const float v = at(z, kx, ky, i, j);
      if (ermiss(v)) continue;
      // The first usable value replaces the missing value that rmin and rmax start from; otherwise
      // that -9999 would remain the minimum of ordinary data.
      if (n == 0 || v < rmin) rmin = v;
      if (n == 0 || v > rmax) rmax = v;
      ++n;
      sum += v;
      const float sq = v * v;
      sumsq += sq;
    }
  if (n == 0) {
    iret = GR_NO_VALUES;
    return;
  }
  const double mean = sum / static_cast<double>(n);
  ravg = static_cast<float>(mean);
  rdev = 0.0f;
  // The variance is the mean square less the squared mean, over n: the values 1, 2, 3, 4 give 7.5
  // - 6.25 = 1.25 and a deviation of about 1.118.
  if (n > 3 && rmax > rmin) {
    // Rounding may leave a variance a little below 0: no spread.
    const double var = sumsq / static_cast<double>(n) - mean * mean;
    rdev = var > 0.0 ? static_cast<float>(std::sqrt(var)) : 0.0f;
  }
}

}  // namespace broma
