// The shared steps of the vector operators.
#include "diaglib/dv/dv_detail.h"

#include <iterator>

#include "diaglib/df/df_detail.h"
#include "diaglib/dg/dg.h"

namespace broma::dv_detail {

// Lets one vector operator run another through the shared grid stack: operands are popped into
// slots, pushed again for the next operator, and its result popped in turn. The opening helpers
// start a level with dg_ssub; the closing ones end it with dg_esub, passing the result's slots to
// keep them. A nonzero iret stops the chain.
void finish_vector(std::string_view word, int nu, int nv, int n1, int n2, int& iret) {
  dg_updv(word, nu, nv, n1, n2, iret);
  dg_putv(nu, nv, iret);
  int ier = 0;
  dg_esub(nu, nv, 0, 0, ier);
  if (ier != 0) iret = ier;
}

bool open_vector(int& u, int& v, int& iret) {
  dg_ssub(iret);
  dg_getv(u, v, iret);
  return iret == 0;
}

bool scalar_and_vector(int& s, int& u, int& v, int& iret) {
  dg_ssub(iret);
  dg_gets(s, iret);
  if (iret != 0) return false;
  dg_getv(u, v, iret);
  return iret == 0;
}

int read_top_vector(VectorTop& top) {
  int iret = 0;
  dg_topv(top.name, top.u, top.v, top.time1, top.time2, top.level1, top.level2, top.ivcord, top.parm, iret);
  return iret;
}

void name_top(std::string_view word, std::string_view p1, std::string_view p2, int ifile, int& iret) {
  df_detail::TopEntry top;
  if ((iret = df_detail::read_top(top)) != 0) return;
  std::string name;
  int ier = 0;
  dg_mnam(word, p1, p2, name, ier);
  dg_upsg(top.time1, top.time2, top.level1, top.level2, top.ivcord, ifile, name, top.num, ier);
  // The result already lies on the stack, so it is relabelled there and not pushed again.
  dg_esub(top.num, 0, 0, 0, iret);
}

bool call(void (*op)(int&), std::initializer_list<Arg> operands, int& iret) {
  // For {a, b}, b is pushed first and a last, so op pops a first; an empty list runs op on what
  // the stack already holds.
  for (auto it = std::rbegin(operands); it != std::rend(operands); ++it) {
    if (it->v == 0)
      dg_puts(it->u, iret);
    else
      dg_putv(it->u, it->v, iret);
    if (iret != 0) return false;
  }
  op(iret);
  return iret == 0;
}

int apply(void (*op)(int&), std::initializer_list<Arg> operands, int& iret) {
  if (!call(op, operands, iret)) return 0;
  int r = 0;
  dg_gets(r, iret);
  return iret == 0 ? r : 0;
}

bool apply_vector(void (*op)(int&), std::initializer_list<Arg> operands, int& ru, int& rv, int& iret) {
  if (!call(op, operands, iret)) return false;
  dg_getv(ru, rv, iret);
  return iret == 0;
}

}  // namespace broma::dv_detail
