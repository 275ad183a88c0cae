// Operators on a wind written with a layer: its mean and difference across
// the layer.
#include <span>

#include "common/missing.h"
#include "diaglib/df/df_detail.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dv/dv.h"
#include "diaglib/dv/dv_detail.h"

namespace broma {

using df_detail::slot_grid;
using namespace dv_detail;

namespace {

template <class Op>
void across_layer(std::string_view word, Op op, int& iret) {
  dg_ssub(iret);
  int u1 = 0, v1 = 0, u2 = 0, v2 = 0, nu = 0, nv = 0;
  dg_gtvl(u1, v1, u2, v2, iret);
  if (iret != 0) return;
  dg_nxtv(nu, nv, iret);
  if (iret != 0) return;
  const auto a1 = slot_grid(u1), b1 = slot_grid(v1), a2 = slot_grid(u2), b2 = slot_grid(v2), ru = slot_grid(nu),
             rv = slot_grid(nv);
  over_subset({a1, b1, a2, b2, ru, rv}, [&](std::size_t k) {
    ru[k] = any_missing({a1[k], a2[k]}) ? RMISSD : op(a1[k], a2[k]);
    rv[k] = any_missing({b1[k], b2[k]}) ? RMISSD : op(b1[k], b2[k]);
  });
  finish_vector(word, nu, nv, u1, u2, iret);
}

}  // namespace

void dv_vlav(int& iret) {
  across_layer("VLAV", [](float a, float b) { return (a + b) / 2.0f; }, iret);
}

void dv_vldf(int& iret) {
  across_layer("VLDF", [](float a, float b) { return a - b; }, iret);
}

}  // namespace broma
