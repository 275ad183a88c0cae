// The layer difference and mean of an operand written with two levels.
#include "common/missing.h"
#include "diaglib/df/df.h"
#include "diaglib/df/df_detail.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dgcmn.h"

namespace broma {

namespace {

using namespace df_detail;

template <typename Op>
void layer_pair(std::string_view word, Op op, int& iret) {
  dg_ssub(iret);
  int n1 = 0, n2 = 0, num = 0;
  dg_getl(n1, n2, iret);
  if (iret != 0) return;
  dg_nxts(num, iret);
  if (iret != 0) return;
  auto a = slot_grid(n1), b = slot_grid(n2), r = slot_grid(num);
  for (int k = _dgarea.ksub1 - 1; k < _dgarea.ksub2; ++k) {
    auto i = static_cast<std::size_t>(k);
    r[i] = (ermiss(a[i]) || ermiss(b[i])) ? RMISSD : op(a[i], b[i]);
  }
  finish_scalar(word, num, n1, n2, iret);
}

}  // namespace

void df_ldf(int& iret) {
  layer_pair("LDF", [](float a, float b) { return a - b; }, iret);
}

void df_lav(int& iret) {
  layer_pair("LAV", [](float a, float b) { return (a + b) / 2; }, iret);
}

}  // namespace broma
