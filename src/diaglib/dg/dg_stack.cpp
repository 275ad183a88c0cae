// The operand stack: pushes of grid numbers and replacement of the top.
#include "diaglib/dg/dg.h"

namespace broma {
namespace {

bool stack_full() { return _dgstck.itop >= kDgStackSize - 1; }

// The position keeps its operand's table entry: an operator that renames
// the grid it pushed back means that operand's time, level and file.
void push(int number) {
  ++_dgstck.itop;
  _dgstck.stack[_dgstck.itop] = "";
  _dgstck.istack[_dgstck.itop] = number;
}

bool in_stack_range(int n) { return n >= 1 && n <= 99; }

// A refused number names its slot in errst only when there is such a slot.
void name_slot_in_errst(int num) {
  if (dg_is_slot(num)) dg_set_errst(_dggrid.gparmd[num - 1].view());
}

void replace_top(std::string_view name, int number, int& iret) {
  iret = 0;
  if (_dgstck.itop < 0) {
    iret = DG_STACK_EMPTY;
    return;
  }
  if (!dg_fits(name, 12, iret)) return;
  _dgstck.stack[_dgstck.itop] = name;
  _dgstck.istack[_dgstck.itop] = number;
}

}  // namespace

void dg_puts(int ignum, int& iret) {
  iret = 0;
  if (stack_full()) {
    iret = DG_STACK_FULL;
  } else if (!in_stack_range(ignum)) {
    iret = DG_NOT_SCALAR;
    name_slot_in_errst(ignum % 100);
  } else {
    push(ignum);
  }
}

void dg_putv(int ignumu, int ignumv, int& iret) {
  iret = 0;
  if (stack_full()) {
    iret = DG_STACK_FULL;
  } else if (!in_stack_range(ignumu) || !in_stack_range(ignumv)) {
    iret = DG_NOT_VECTOR;
    name_slot_in_errst(ignumu);
  } else {
    push(ignumu * 100 + ignumv);
  }
}

void dg_rpls(std::string_view gfunc, int ignum, int& iret) { replace_top(gfunc, ignum, iret); }

void dg_rplv(std::string_view gvect, int ignumu, int ignumv, int& iret) {
  replace_top(gvect, ignumu * 100 + ignumv, iret);
}

}  // namespace broma
