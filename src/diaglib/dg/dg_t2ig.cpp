#include "diaglib/dg/dg_t2ig.h"

#include <algorithm>
#include <string>

#include "diaglib/dg/dg.h"
#include "diaglib/grc/grc_nav.h"

namespace broma {

namespace {

bool same_nav(std::span<const float> a, std::span<const float> b) {
  int flag = 0, ier = 0;
  grc_cnav(a, b, kDgNavWords, flag, ier);
  return flag == 1;
}

void copy_all(std::span<const float> tgrid, std::span<float> grid, int igx, int igy) {
  const long n = std::min<long>({static_cast<long>(igx) * igy, static_cast<long>(tgrid.size()),
                                 static_cast<long>(grid.size())});
  if (n > 0) std::copy_n(tgrid.begin(), n, grid.begin());
}

// The subset rows and columns of the igx-wide reference grid.
void copy_subset(std::span<const float> tgrid, std::span<float> grid, int igx, int igy) {
  const DgSubg& s = _dgsubg;
  const int xs = std::max(s.jsgxsk, 1), ys = std::max(s.jsgysk, 1);
  std::size_t n = 0;
  for (int j = s.jsgymn; j <= s.jsgymx; j += ys) {
    for (int i = s.jsgxmn; i <= s.jsgxmx; i += xs) {
      if (n >= grid.size()) return;
      const long at = static_cast<long>(j - 1) * igx + i - 1;
      grid[n++] = i >= 1 && i <= igx && j >= 1 && j <= igy && at < static_cast<long>(tgrid.size())
                      ? tgrid[static_cast<std::size_t>(at)]
                      : RMISSD;
    }
  }
}

}  // namespace

void dg_t2ig(std::span<const float> tfnav, std::span<const int> /*ighd*/, std::span<float> tgrid,
             std::span<float> grid, int& igx, int& igy, int& iret) {
  iret = 0;
  _hintrp.didint = 0;
  std::string proj;
  int ier = 0;
  grc_rnav(tfnav, proj, igx, igy, ier);
  if (same_nav(tfnav, _dgfile.snav)) {
    copy_all(tgrid, grid, igx, igy);
    return;
  }
  if (!same_nav(tfnav, _dgsubg.refnav)) {
    dg_set_errst("DG_T2IG");
    iret = DG_NOT_AVAILABLE;
    return;
  }
  if (_dgfile.addcol == 1 && static_cast<long>(igx + 1) * igy <= static_cast<long>(tgrid.size())) {
    int kx = 0, ky = 0;
    grc_acol(igx, igy, tgrid, kx, ky, ier);
    igx = kx;
  }
  if (_dgsubg.dgsubg != 1) {
    copy_all(tgrid, grid, igx, igy);
    return;
  }
  if (_dgsubg.gwrapg == 1) grc_dorg(igx, igy, _dgsubg.ishift, tgrid, ier);
  copy_subset(tgrid, grid, igx, igy);
  igx = _dgfile.kxd;
  igy = _dgfile.kyd;
}

}  // namespace broma
