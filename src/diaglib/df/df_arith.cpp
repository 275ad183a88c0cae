// Pointwise arithmetic and the thermodynamic operators.
#include <algorithm>

#include "common/missing.h"
#include "diaglib/df/df.h"
#include "diaglib/dg/dg.h"
#include "diaglib/pd/pd.h"

namespace broma {
namespace {

struct Arrays {
  std::span<float> a, b, r;
  int kxd = 0, kyd = 0, ksub1 = 0, ksub2 = 0;
};

Arrays arrays(int n1, int n2, int num) {
  Arrays x;
  int ier = 0;
  dg_getg(n1, x.a, x.kxd, x.kyd, x.ksub1, x.ksub2, ier);
  dg_getg(n2, x.b, x.kxd, x.kyd, x.ksub1, x.ksub2, ier);
  dg_getg(num, x.r, x.kxd, x.kyd, x.ksub1, x.ksub2, ier);
  return x;
}

// Pops two scalars, the first written first, and takes the result slot.
bool two_operands(int& n1, int& n2, int& num, int& iret) {
  dg_ssub(iret);
  dg_gets(n1, iret);
  if (iret != 0) return false;
  dg_gets(n2, iret);
  if (iret != 0) return false;
  dg_nxts(num, iret);
  return iret == 0;
}

// Names and pushes the result and closes the level keeping it.
void finish(std::string_view word, int num, int n1, int n2, int& iret) {
  dg_updh(word, num, n1, n2, iret);
  if (iret != 0) return;
  dg_puts(num, iret);
  if (iret != 0) return;
  int ier = 0;
  dg_esub(num, 0, 0, 0, ier);
  if (ier != 0) iret = ier;
}

template <class Op>
void pointwise(std::string_view word, Op op, int& iret) {
  int n1 = 0, n2 = 0, num = 0;
  if (!two_operands(n1, n2, num, iret)) return;
  const Arrays x = arrays(n1, n2, num);
  const int last = std::min({x.ksub2, static_cast<int>(x.a.size()), static_cast<int>(x.b.size()),
                             static_cast<int>(x.r.size())});
  for (int k = std::max(x.ksub1, 1); k <= last; ++k) {
    const float a = x.a[k - 1], b = x.b[k - 1];
    x.r[k - 1] = ermiss(a) || ermiss(b) ? RMISSD : op(a, b);
  }
  finish(word, num, n1, n2, iret);
}

}  // namespace

std::function<void(int&)> df_mass_hook;
std::function<void(int&)> df_stab_hook;

void df_add(int& iret) {
  pointwise("ADD", [](float a, float b) { return a + b; }, iret);
}

void df_sub(int& iret) {
  pointwise("SUB", [](float a, float b) { return a - b; }, iret);
}

void df_mixr(int& iret) {
  int n1 = 0, n2 = 0, num = 0;
  if (!two_operands(n1, n2, num, iret)) return;
  const Arrays x = arrays(n1, n2, num);
  int ier = 0;
  pd_mixr(x.a, x.b, x.kxd * x.kyd, x.r, ier);
  finish("MIXR", num, n1, n2, iret);
}

void df_mass(int& iret) {
  iret = DG_NOT_AVAILABLE;
  if (df_mass_hook) df_mass_hook(iret);
}

void df_stab(int& iret) {
  iret = DG_NOT_AVAILABLE;
  if (df_stab_hook) df_stab_hook(iret);
}

void reset_df_state() {
  df_mass_hook = nullptr;
  df_stab_hook = nullptr;
}

}  // namespace broma
