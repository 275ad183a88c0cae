// The field whose map-projected Laplacian is the forcing, by the engine's
// relaxation, from a first guess that also fixes the outer ring.
#include <algorithm>

#include "common/missing.h"
#include "diaglib/df/df.h"
#include "diaglib/df/df_detail.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_geom.h"
#include "diaglib/dg/dg_named.h"
#include "diaglib/dg/dg_unsaved.h"
#include "diaglib/pd/pd.h"

namespace broma {

using namespace df_detail;

namespace {

// Without a subgrid from the graphics area only the extended subgrid
// carries data. The slot may be a saved grid, so it is copied first.
bool clear_outside_extended(int& num, int& iret) {
  dg_unsaved(num, iret);
  if (iret != 0) return false;
  const Box b = extended_box();
  const std::span<float> g = slot_grid(num);
  const int kx = _dgfile.kxd, ky = _dgfile.kyd;
  if (g.size() < static_cast<std::size_t>(kx) * static_cast<std::size_t>(std::max(ky, 0))) return true;
  for (int j = 1; j <= ky; ++j)
    for (int i = 1; i <= kx; ++i)
      if (!b.inside(i, j)) g[b.at(i, j)] = RMISSD;
  return true;
}

}  // namespace

void df_pois(int& iret) {
  dg_ssub(iret);
  dg_mscl(iret);
  if (iret != 0) return;  // the operands stay on the stack
  int f = 0, g = 0;
  dg_gets(f, iret);
  if (iret != 0) return;
  dg_gets(g, iret);
  if (iret != 0) return;
  int subgrid = 0, ier = 0;
  dg_iget("DGSUBG", 1, subgrid, ier);
  if (subgrid == 0 && (!clear_outside_extended(f, iret) || !clear_outside_extended(g, iret))) return;
  int num = 0, cx = 0, cy = 0;
  for (int* slot : {&num, &cx, &cy}) {
    dg_nxts(*slot, iret);
    if (iret != 0) return;
  }
  int ixmscl = 0, iymscl = 0;
  float gddx = 0.0f, gddy = 0.0f;
  dg_qmsl(ixmscl, iymscl, gddx, gddy, ier);
  // Non-convergence is no failure here: the solver's line says it and the
  // last sweep stands.
  pd_slvp(slot_grid(f), slot_grid(g), 0, slot_grid(ixmscl), slot_grid(iymscl), _dgfile.kxd, _dgfile.kyd, gddx, gddy,
          slot_grid(cx), slot_grid(cy), slot_grid(num), ier);
  finish_scalar("POIS", num, f, 0, iret);
}

}  // namespace broma
