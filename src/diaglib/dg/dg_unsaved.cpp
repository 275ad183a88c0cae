// Copy-before-write for operands the user saved.
#include "diaglib/dg/dg_unsaved.h"

#include <algorithm>
#include <span>

#include "diaglib/dg/dg.h"
#include "diaglib/dg/dgcmn.h"

namespace broma {

void dg_unsaved(int& num, int& iret) {
  iret = 0;
  // Slots count from 1, the arrays from 0. A number outside the store passes through unchanged
  // with iret 0.
  if (num >= 1 && num <= kDgMaxGrids && _dggrid.savflg[static_cast<std::size_t>(num - 1)] != 0) dg_cpys(num, iret);
}

void dg_cpys(int& num, int& iret) {
  iret = 0;
  if (num < 1 || num > kDgMaxGrids) return;
  int copy = 0;
  // The new slot is taken before anything else changes, so on failure num still names the
  // original.
  dg_nxts(copy, iret);
  if (iret != 0) return;
  std::span<float> from, to;
  int kx = 0, ky = 0, k1 = 0, k2 = 0, ier = 0;
  dg_getg(num, from, kx, ky, k1, k2, ier);
  dg_getg(copy, to, kx, ky, k1, k2, ier);
  std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
  const auto a = static_cast<std::size_t>(num - 1), b = static_cast<std::size_t>(copy - 1);
  auto& g = _dggrid;
  // savflg is not among the fields copied: the saved mark stays with the original and the copy
  // does not inherit it here.
  g.dttimd1[b] = g.dttimd1[a];
  g.dttimd2[b] = g.dttimd2[a];
  g.leveld1[b] = g.leveld1[a];
  g.leveld2[b] = g.leveld2[a];
  g.ivcrdd[b] = g.ivcrdd[a];
  g.gparmd[b] = g.gparmd[a];
  g.ifiled[b] = g.ifiled[a];
  g.iensmb[b] = g.iensmb[a];
  num = copy;
}

}  // namespace broma
