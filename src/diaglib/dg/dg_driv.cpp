// The evaluator: the token table walked from its end, operands pushed and
// each function dispatched to its operator.
#include <string>

#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_detail.h"

namespace broma {

using namespace dg_detail;

namespace {

bool is_function(int k) { return _dgtabl.ctabl[k].view().substr(0, 1) == "*"; }
std::string_view function_name(int k) { return _dgtabl.ctabl[k].view().substr(1); }

void push_operand(int k, int& iret) {
  if (_dgstck.itop >= kDgStackSize - 1) {
    iret = DG_STACK_FULL;
    return;
  }
  ++_dgstck.itop;
  _dgstck.stack[_dgstck.itop] = _dgtabl.ctabl[k].view();
  _dgstck.istack[_dgstck.itop] = 0;
  _dgstck.icpntr[_dgstck.itop] = k;
}

void call_function(int k, int& iret) {
  const std::string name(function_name(k));
  dg_set_errst("");
  const Operator* op = find_operator(name);
  if (op == nullptr) {
    dg_set_errst(name);
    iret = DG_UNKNOWN_FUNCTION;
    return;
  }
  if (op->nary)
    op->nary(_dgtabl.nfargs[k], iret);
  else
    op->op(iret);
  if (iret == 0) {
    // Constants near the float limit, or such values in a file, can
    // overflow any operator: its result holds them as missing.
    const int top = _dgstck.itop;
    if (top >= 0 && _dgstck.stack[top].empty()) missing_where_not_finite(_dgstck.istack[top]);
    return;
  }
  if (_dgerr.errst.view() != name) dg_set_errst(_dgerr.errst.str() + " in " + name);
}

void single_operand(int itype, int& iret) {
  push_operand(0, iret);
  if (itype == 1) {
    int num = 0;
    dg_gets(num, iret);
    if (iret == 0) dg_puts(num, iret);
  } else {
    int u = 0, v = 0;
    dg_getv(u, v, iret);
    if (iret == 0) dg_putv(u, v, iret);
  }
}

}  // namespace

void dg_driv(int itype, int& iret) {
  iret = 0;
  _dgstck.itop = -1;
  dg_ssub(iret);
  if (_dgtabl.ltabl < 0) {
    iret = DG_NO_TOKEN;
  } else if (_dgtabl.ltabl == 0 && is_function(0)) {
    dg_set_errst(function_name(0));
    iret = DG_LEFT_OVER;
  } else if (_dgtabl.ltabl == 0) {
    single_operand(itype, iret);
  } else {
    for (int k = _dgtabl.ltabl; k >= 0 && iret == 0; --k) {
      if (is_function(k))
        call_function(k, iret);
      else
        push_operand(k, iret);
    }
    if (iret == 0 && (_dgstck.itop != 0 || !_dgstck.stack[0].empty())) iret = DG_LEFT_OVER;
  }
  // Close keeping the result; nothing is kept when there is none.
  int n1 = 0, n2 = 0;
  if (iret == 0) {
    const int n = _dgstck.istack[0];
    n1 = itype == 1 ? n : n / 100;
    n2 = itype == 1 ? 0 : n % 100;
  }
  int ier = 0;
  close_level(ier, n1, n2);
  if (ier != 0) iret = ier;
}

}  // namespace broma
