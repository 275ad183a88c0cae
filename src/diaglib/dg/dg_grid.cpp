// One diagnostic grid: the call's defaults, the pre-passes, the parse and
// evaluation, the save and the output scale.
#include <algorithm>
#include <cmath>
#include <string>

#include "common/chars.h"
#include "common/field.h"
#include "diaglib/de/de.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_band.h"
#include "diaglib/dg/dg_detail.h"
#include "diaglib/dl/dl.h"
#include "zavlib/st/st.h"

namespace broma {
namespace {

// Evaluates one diagnostic expression and hands back its scaled grid with the header that
// describes it. The work sits in dgc_grid_; dg_grid_ is a wrapper that checks sizes and moves
// texts and numbers between the caller's buffers and strings. The expression is split at "//" into
// a formula and an optional save name, the formula passes through the layer and ensemble steps and
// the parser, and dg_driv leaves a slot number on the shared stack. State lives in the globals
// _dgfile, _dggrid, _dgstck and _dgerr, so a call must open with dg_ssub and close with dg_esub.
constexpr std::size_t kExprChars = 128;

struct Outputs {
  std::string& pfunc;
  int &igx, &igy;
  std::string &time1, &time2;
  int &level1, &level2, &ivcord;
  std::string& parm;
  void clear() {
    pfunc.clear();
    igx = igy = 0;
    time1.clear();
    time2.clear();
    level1 = level2 = ivcord = 0;
    parm.clear();
  }
};

// Looks up only the first four characters of the expression as typed, so any expression that
// begins with a known name takes that name's factor; without a match the factor is 1.
float output_scale(std::string_view expr) {
  const dg_detail::StoredUnit* unit = dg_detail::stored_unit(expr.substr(0, 4));
  return unit ? unit->written : 1.0f;
}

// The result's points, or on a band of rows those in its rows: only
// they are the caller's.
void copy_scaled(int num, float factor, std::span<float> grid) {
  const grid_t& g = _dggrid.dgg[num - 1];
  // The smallest of the internal grid, the caller's buffer and the slot bounds the copy, so a
  // short buffer is filled only as far as it goes.
  const std::size_t n = std::min({static_cast<std::size_t>(std::max(_dgfile.kxyd, 0)), grid.size(),
                                  static_cast<std::size_t>(g.size)});
  std::size_t from = 0, to = n;
  dg_band_points(n, from, to);
  // With a factor of 1 the values are copied untouched. Otherwise the product is formed in double,
  // and missing points are set to RMISSD rather than scaled.
  const bool unit = std::fabs(static_cast<double>(factor) - 1.0) < 1e-6;
  for (std::size_t k = from; k < to; ++k) {
    const float x = g.grid[k];
    grid[k] = unit ? x : ermiss(x) ? RMISSD : finite_or_missing(static_cast<double>(x) * factor);
  }
}

// Clearing the flag on every slot that bears the name first leaves the new slot as its only
// flagged holder. Slot numbers count from 1, the arrays from 0.
void save_as(int num, std::string_view name) {
  for (int i = 0; i < _dggrid.maxdgg; ++i)
    if (_dggrid.gparmd[i] == name) _dggrid.savflg[i] = 0;
  _dggrid.gparmd[num - 1] = name;
  _dggrid.savflg[num - 1] = 1;
}

// Steps from the defaults to the result slot; the caller closes the call.
int evaluate(std::string_view gdattm, std::string_view glevel, std::string_view gvcord, std::string expr,
             std::string_view save, int& num) {
  // expr is a by-value copy, so whatever the passes do to it, the caller still picks the output
  // scale from the original text.
  int iret = 0;
  dg_stlv(gdattm, to_upper(glevel), to_upper(gvcord), "", expr, iret);
  if (iret != 0) return iret;
  dl_driv(expr, iret);
  if (iret != 0) return DG_LAYER_FAILED;
  de_driv(expr, iret);
  // Unlike the other steps, only a negative code from de_driv stops the evaluation.
  if (iret < 0) return DG_ENSEMBLE_FAILED;
  dg_pfun(expr, iret);
  if (iret != 0) return iret;
  dg_driv(1, iret);
  if (iret != 0) return iret;
  num = _dgstck.istack[0];
  // A complete evaluation leaves exactly one entry, at index 0, with no text beside it and a valid
  // slot number; anything else means the expression did not reduce to one scalar.
  if (_dgstck.itop != 0 || !_dgstck.stack[0].empty() || num < 1 || num > 99 || !dg_is_slot(num))
    return DG_NOT_ONE_SCALAR;
  if (!save.empty()) save_as(num, save);
  return 0;
}

}  // namespace

void dgc_grid_(std::string_view gdattm, std::string_view glevel, std::string_view gvcord, std::string_view gfunc,
               std::string& pfunc, std::span<float> grid, int& igx, int& igy, std::string& time1,
               std::string& time2, int& level1, int& level2, int& ivcord, std::string& parm, int& iret) {
  iret = 0;
  Outputs out{pfunc, igx, igy, time1, time2, level1, level2, ivcord, parm};
  out.clear();
  if (_dgfile.dgset == 0) {
    iret = DG_NO_AREA;
    return;
  }
  const std::string text = to_upper(without_blanks_or_tabs(gfunc));
  if (!dg_fits(text, kExprChars, iret)) {
    pfunc = _dgerr.errst.str();
    return;
  }
  if (text.find("ENS_") != std::string::npos && text.find("LYR_") != std::string::npos) {
    iret = DG_ENS_AND_LYR;
    return;
  }
  // For "TMPC//T1" slashes is 4, expr "TMPC" and save "T1". Without "//" the position is npos, so
  // expr is the whole text and save stays empty.
  const std::size_t slashes = text.find("//");
  const std::string expr = text.substr(0, slashes);
  const std::string save = slashes == std::string::npos ? std::string() : text.substr(slashes + 2);
  if (!dg_fits(save, 12, iret)) {
    pfunc = _dgerr.errst.str();
    return;
  }

  _dggrid.isubid = 0;
  for (int i = 0; i < _dggrid.maxdgg; ++i) _dggrid.iusesv[i] = 0;
  // The returns above leave before this call and so need no dg_esub; from here on both outcomes
  // must run down to it.
  dg_ssub(iret);
  int num = 0;
  iret = evaluate(gdattm, glevel, gvcord, expr, save, num);
  if (iret == 0) {
    copy_scaled(num, output_scale(expr), grid);
    igx = _dgfile.kxd;
    igy = _dgfile.kyd;
    dg_detail::header_of_slot(num, time1, time2, level1, level2, ivcord, parm);
  } else {
    pfunc = _dgerr.errst.str();
  }
  int ier = 0;
  dg_esub(0, 0, 0, 0, ier);
}

void dg_grid_(std::string_view gdattm, std::string_view glevel, std::string_view gvcord, std::string_view gfunc,
              std::span<char> pfunc, std::span<float> grid, int& igx, int& igy, std::span<std::string> time,
              std::span<int> level, int& ivcord, std::span<char> parm, int& iret) {
  iret = 0;
  int kx = 0, ky = 0, ier = 0;
  dg_kxky_(kx, ky, ier);
  // The product is formed as long before the comparison, and the test is skipped when dg_kxky_
  // reports an error. This return and the one for an overlong text set only iret.
  if (ier == 0 && static_cast<long>(kx) * ky > kDgMaxGridPoints) {
    iret = DG_TOO_LARGE;
    return;
  }
  std::string texts[4];
  const std::string_view inputs[4] = {gdattm, glevel, gvcord, gfunc};
  for (int k = 0; k < 4; ++k) {
    if (!dg_fits(fsig(inputs[k]), kExprChars, iret)) return;
    texts[k] = fsig(inputs[k]);
  }
  std::string pf, t1, t2, pm;
  int l1 = 0, l2 = 0;
  dgc_grid_(texts[0], texts[1], texts[2], texts[3], pf, grid, igx, igy, t1, t2, l1, l2, ivcord, pm, iret);
  int lens = 0;
  // The texts are copied back even after a failure, because pf then carries the error string. Time
  // and level spans shorter than two receive only what fits.
  st_rnul_(pf, pfunc, lens, ier);
  st_rnul_(pm, parm, lens, ier);
  if (time.size() > 0) st_rnul_(t1, time[0], lens, ier);
  if (time.size() > 1) st_rnul_(t2, time[1], lens, ier);
  if (level.size() > 0) level[0] = l1;
  if (level.size() > 1) level[1] = l2;
}

}  // namespace broma
