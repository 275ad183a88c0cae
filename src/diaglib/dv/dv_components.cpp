// The speed of a vector.
#include "diaglib/dg/dg.h"
#include "diaglib/dv/dv.h"
#include "diaglib/pd/pd.h"

namespace broma {

// Pops a vector, computes its speed over the whole kxd * kyd grid into a new scalar slot, labels
// it MAG after the u slot, and pushes it before closing the operator's level.
void dv_mag(int& iret) {
  dg_ssub(iret);
  int u = 0, v = 0, num = 0;
  dg_getv(u, v, iret);
  if (iret != 0) return;
  dg_nxts(num, iret);
  if (iret != 0) return;
  std::span<float> gu, gv, r;
  int kxd = 0, kyd = 0, k1 = 0, k2 = 0, ier = 0;
  dg_getg(u, gu, kxd, kyd, k1, k2, ier);
  dg_getg(v, gv, kxd, kyd, k1, k2, ier);
  dg_getg(num, r, kxd, kyd, k1, k2, ier);
  pd_sped_(gu, gv, kxd * kyd, r, ier);
  dg_updh("MAG", num, u, 0, iret);
  if (iret != 0) return;
  dg_puts(num, iret);
  if (iret != 0) return;
  dg_esub(num, 0, 0, 0, ier);
  if (ier != 0) iret = ier;
}

}  // namespace broma
