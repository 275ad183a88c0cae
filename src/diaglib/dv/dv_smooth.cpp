// The vector smoothers: the scalar smoother on each component on its own,
// so the components keep their own missing points.
#include "diaglib/df/df.h"
#include "diaglib/df/df_detail.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dv/dv.h"

namespace broma {

using df_detail::run_on;

namespace {

void finish_vector(std::string_view word, int su, int sv, int u, int v, int& iret) {
  dg_updv(word, su, sv, u, v, iret);
  dg_putv(su, sv, iret);
  if (iret != 0) return;
  int ier = 0;
  dg_esub(su, sv, 0, 0, ier);
  if (ier != 0) iret = ier;
}

}  // namespace

void dv_sm5v(int& iret) {
  dg_ssub(iret);
  int u = 0, v = 0, su = 0, sv = 0;
  dg_getv(u, v, iret);
  if (iret != 0) return;
  if (!run_on({u}, df_sm5s, su, iret) || !run_on({v}, df_sm5s, sv, iret)) return;
  finish_vector("SM5", su, sv, u, v, iret);
}

void dv_gwfv(int& iret) {
  dg_ssub(iret);
  int u = 0, v = 0, n = 0, su = 0, sv = 0;
  dg_getv(u, v, iret);
  if (iret != 0) return;
  dg_gets(n, iret);
  if (iret != 0) return;
  // One wavelength grid for both components.
  if (!run_on({n, u}, df_gwfs, su, iret) || !run_on({n, v}, df_gwfs, sv, iret)) return;
  finish_vector("GWF", su, sv, u, v, iret);
}

}  // namespace broma
