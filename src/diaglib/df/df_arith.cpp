// The operator sequence of the scalar family.
#include <algorithm>

#include "common/missing.h"
#include "diaglib/df/df.h"
#include "diaglib/df/df_detail.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_detail.h"
#include "diaglib/dg/dg_geom.h"
#include "diaglib/dg/dg_named.h"

namespace broma {

namespace df_detail {

// Fills at most two slots, so an n above 2 still pops two operands; with n of 1, n2 keeps the
// value the caller gave it.
bool take_scalars(int n, int& n1, int& n2, int& num, int& iret) {
  dg_ssub(iret);
  int* slots[] = {&n1, &n2};
  for (int k = 0; k < n && k < 2; ++k) {
    dg_gets(*slots[k], iret);
    if (iret != 0) return false;
  }
  dg_nxts(num, iret);
  return iret == 0;
}

bool take_three(int& n1, int& n2, int& n3, int& num, int& iret) {
  dg_ssub(iret);
  for (int* n : {&n1, &n2, &n3}) {
    dg_gets(*n, iret);
    if (iret != 0) return false;
  }
  dg_nxts(num, iret);
  return iret == 0;
}

// Bounds from dg_qbnd are clamped to 1..kxd and 1..kyd. The box may come out empty, with x0 above
// x1 or y0 above y1, so callers must cope with that. kx is the full row length, not the box width,
// because Box::at strides by it.
Box extended_box() {
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0, ier = 0;
  dg_qbnd(x0, x1, y0, y1, ier);
  const int kx = _dgfile.kxd, ky = _dgfile.kyd;
  return {std::max(x0, 1), std::min(x1, kx), std::max(y0, 1), std::min(y1, ky), kx};
}

bool take_operands(std::span<int> slots, int& num, int& iret) {
  dg_ssub(iret);
  for (int& n : slots) {
    dg_gets(n, iret);
    if (iret != 0) return false;
  }
  dg_nxts(num, iret);
  return iret == 0;
}

std::span<float> slot_grid(int num) {
  std::span<float> grid;
  int kxd = 0, kyd = 0, ksub1 = 0, ksub2 = 0, ier = 0;
  dg_getg(num, grid, kxd, kyd, ksub1, ksub2, ier);
  return grid;
}

// Taking slot numbers rather than stack entries lets a caller push an operand it has already
// popped, as df_jcbn does with each of its two operands.
bool run_on(std::initializer_list<int> slots, void (*op)(int&), int& out, int& iret) {
  for (int s : slots) {
    dg_puts(s, iret);
    if (iret != 0) return false;
  }
  op(iret);
  if (iret != 0) return false;
  dg_gets(out, iret);
  return iret == 0;
}

void finish_scalar(std::string_view word, int num, int n1, int n2, int& iret) {
  dg_updh(word, num, n1, n2, iret);
  dg_puts(num, iret);
  // The close reports into its own status, so a successful close does not wipe out a failure of
  // the push.
  int ier = 0;
  dg_esub(num, 0, 0, 0, ier);
  if (ier != 0) iret = ier;
}

NestingMark::NestingMark() : depth_(_dggrid.isubid), top_(_dgstck.itop) {}

void NestingMark::close_down() const {
  while (_dggrid.isubid > depth_) {
    int ier = 0;
    dg_detail::close_level(ier);
  }
  // The top is reset after the closes, dropping whatever entries the failed attempt left above the
  // mark.
  _dgstck.itop = top_;
}

int read_top(TopEntry& top) {
  int iret = 0;
  dg_tops(top.name, top.num, top.time1, top.time2, top.level1, top.level2, top.ivcord, top.parm, iret);
  return iret;
}

// An empty name runs op on the top entry as it stands. Each step runs only if the one before
// succeeded, and a failing op may leave levels open, so a caller that carries on needs a
// NestingMark taken beforehand.
int rename_and_run(std::string_view name, void (*op)(int& iret), TopEntry& result) {
  int iret = 0;
  if (!name.empty()) dg_rpls(name, 0, iret);
  if (iret == 0) op(iret);
  if (iret == 0) iret = read_top(result);
  return iret;
}

int current_file() {
  int idlun = 0, ier = 0;
  dg_iget("IDLUN", 1, idlun, ier);
  return idlun;
}

void coordinate_error(int ivcord) {
  std::string text;
  int ier = 0;
  dg_merr("", "", "", -1, -1, ivcord, text, ier);
  dg_set_errst(text);
}

}  // namespace df_detail

}  // namespace broma
