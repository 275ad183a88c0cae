// Level lists, the argument split and the per-level evaluation.
#include <cmath>

#include "common/missing.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_files.h"
#include "diaglib/dg/dg_named.h"
#include "diaglib/dg/dgcmn.h"
#include "diaglib/dl/dl.h"
#include "diaglib/dl/dl_detail.h"
#include "diaglib/grc/grc.h"
#include "zavlib/cst/cst.h"
#include "zavlib/er/er.h"
#include "zavlib/lv/lv.h"

namespace broma {

namespace dl_detail {

// Returns at least one part, even for empty text, so callers may read the first without a check.
// Empty parts are kept and spaces are dropped wherever they stand: "a; b;;c" gives "a", "b", ""
// and "c".
std::vector<std::string> split(std::string_view text, char sep) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  while (true) {
    std::size_t at = text.find(sep, from);
    std::string part(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    std::erase(part, ' ');
    parts.push_back(std::move(part));
    if (at == std::string_view::npos) return parts;
    from = at + 1;
  }
}

// Cuts "A & B | 850;700" into the expressions A and B and the level text "850;700". Without a
// level part of its own, the request takes the caller's glvl.
int split_args(std::string_view uargs, std::string_view glvl, LayerArgs& args) {
  auto parts = split(uargs, '|');
  if (parts[0].empty()) return DL_NO_EXPR;
  args.levels = parts.size() > 1 && !parts[1].empty() ? parts[1] : std::string(glvl);
  if (parts[0].size() > kDlMaxPart || args.levels.size() > kDlMaxText) return DL_TOO_LONG;
  args.exprs = split(parts[0], '&');
  if (args.exprs.size() > static_cast<std::size_t>(kDlMaxExprs)) return DL_TOO_LONG;
  return 0;
}

// Evaluates expr at entry k of the level table, which dl_lvls must have filled before. The entry's
// two levels are set first, because the evaluation that follows works at whatever levels are then
// in force.
int eval_at(int k, const std::string& expr, int& num) {
  int ier = 0;
  auto i = static_cast<std::size_t>(k);
  dg_iset("LDLEVL1", 1, _lyrdiag.lyrlvs1[i], ier);
  dg_iset("LDLEVL2", 1, _lyrdiag.lyrlvs2[i], ier);
  int iret = 0;
  dg_pfun(expr, iret);
  if (iret != 0) {
    er_wmsg_("DG", iret, " ", ier);
    return DL_NO_PARSE;
  }
  dg_driv(1, iret);
  // The result is whatever slot number the run left on top of the stack; an empty stack gives 0.
  num = _dgstck.itop >= 0 ? _dgstck.istack[static_cast<std::size_t>(_dgstck.itop)] : 0;
  if (iret == 0 && !dg_is_slot(num)) iret = DG_NOT_SCALAR;
  // The detailed code goes to the error log, and the caller gets the general DL_NO_EVAL instead.
  if (iret != 0) {
    er_wmsg_("DG", iret, expr, ier);
    return DL_NO_EVAL;
  }
  return 0;
}

}  // namespace dl_detail

using namespace dl_detail;

namespace {

// The first level of every pair of grid-file entry 1 at the request's time.
std::vector<float> file_levels(int ivcord) {
  std::string ingdtm, first, last, t1, t2;
  int ier = 0;
  dg_cget("INGDTM", ingdtm, ier);
  dg_cget("TFIRST_1", first, ier);
  dg_cget("TLAST_1", last, ier);
  grc_gtim(ingdtm, first, last, t1, t2, ier);
  std::vector<int> l1(kDlMaxLevels), l2(kDlMaxLevels);
  int n = 0;
  dgc_glev_(1, t1, t2, ivcord, kDlMaxLevels, l1, l2, n, ier);
  // A failed read becomes an empty list, which dl_setl later reports as DL_NO_LEVELS.
  if (ier != 0) n = 0;
  return {l1.begin(), l1.begin() + std::clamp(n, 0, kDlMaxLevels)};
}

// Text that is no number gives the missing value, so callers test with ermiss instead of a status.
float number(const std::string& s) {
  float v = RMISSD;
  int ier = 0;
  cst_crnm(s, v, ier);
  return ier == 0 ? v : RMISSD;
}

// Expands a lone item: a range with a step is generated, a range without one selects from the
// levels in the file, and ALL takes the file's whole list. Anything else is handed back as
// DL_ONE_LEVEL.
int range_levels(const std::string& item, int ivcord, std::vector<float>& rlev) {
  std::string f, l, inc;
  int type = 0, ier = 0;
  cst_rang(item, f, l, inc, type, ier);
  if (type == 2) {
    float first = number(f), last = number(l), step = number(inc);
    // Written as a negated comparison so that a NaN step is refused along with zero and negative
    // ones.
    if (!(step > 0) || ermiss(first) || ermiss(last)) return DL_BAD_RANGE;
    // Bounds the loop below before it starts: 1000 to 100 by 100 is a quotient of 9.
    if (std::fabs(last - first) / step >= kDlMaxLevels) return DL_BAD_RANGE;
    float sign = first <= last ? 1.0f : -1.0f;
    // Where a step no longer moves the value in single precision, the rest
    // of the range is that value again, which the sort removes.
    for (float v = first; sign * (last - v) >= 0; v += sign * step) {
      rlev.push_back(v);
      if (v + sign * step == v) break;
    }
    return 0;
  }
  if (type == 1 || item == "ALL") {
    float first = type == 1 ? number(f) : 0, last = type == 1 ? number(l) : 0;
    // The product is zero or negative exactly when the level lies between the bounds, in either
    // order. For 1000 and 500, level 700 gives 300 * -200 and stays, while 400 gives 600 * 100 and
    // goes.
    for (float lev : file_levels(ivcord))
      if (type == 0 || (first - lev) * (last - lev) <= 0) rlev.push_back(lev);
    return 0;
  }
  return DL_ONE_LEVEL;
}

}  // namespace

// Writes the table that eval_at reads. nlev comes in as the number of values and goes out as the
// number of entries stored.
void dl_setl(int lflag, std::span<const float> rlev, int& nlev, int& iret) {
  iret = 0;
  int n = std::min<int>(nlev, static_cast<int>(rlev.size()));
  // Layers pair neighbouring levels, so 1000, 850, 700 make two entries, 1000 to 850 and 850 to
  // 700, and one level makes none.
  int entries = lflag == 1 ? n - 1 : n;
  if (n < 1 || entries < 1) {
    nlev = 0;
    iret = DL_NO_LEVELS;
    return;
  }
  // A level the integers cannot hold is missing, as an item that is no number.
  auto round = [](float v) {
    const float r = std::nearbyint(v);
    // The range is tested before the cast, since converting a float that does not fit an int is
    // undefined. A NaN fails the test as well.
    return r >= -2147483648.0f && r < 2147483648.0f ? static_cast<int>(r) : IMISSD;
  };
  for (int i = 0; i < entries; ++i) {
    auto k = static_cast<std::size_t>(i);
    _lyrdiag.lyrlvs1[k] = round(rlev[k]);
    _lyrdiag.lyrlvs2[k] = lflag == 1 ? round(rlev[k + 1]) : -1;
  }
  nlev = entries;
}

void dl_lvls(std::span<const std::string> uargs, std::string_view glvl, int& nlev, int& iret) {
  iret = 0;
  nlev = 0;
  if (glvl.find(':') != std::string_view::npos) {
    iret = DL_COLON;
    return;
  }
  int lflag = 0, layers = 0;
  for (const auto& e : uargs) {
    int ier = 0;
    dg_qlyr(e, lflag, ier);
    // The expressions must be written with layers throughout or not at all: two layers among three
    // expressions give DL_MIXED. Past this check the last lflag speaks for the whole list.
    layers += lflag;
  }
  if (layers != 0 && layers != static_cast<int>(uargs.size())) {
    iret = DL_MIXED;
    return;
  }
  int ivcord = 0, ier = 0;
  dg_iget("LVCORD", 1, ivcord, ier);
  std::vector<std::string> items = split(glvl, ';');
  // A lone item may be a range; list items are single levels.
  for (const auto& item : items)
    if ((items.size() > 1 && item.size() > kDlMaxItem) || items.size() > static_cast<std::size_t>(kDlMaxLevels)) {
      iret = DL_TOO_LONG;
      return;
    }
  std::vector<float> rlev;
  if (glvl == "MAN") {
    if (ivcord != 1) {
      iret = DL_MAN_NOT_PRES;
      return;
    }
    rlev = {1000, 925, 850, 700, 500, 400, 300, 250, 200, 150, 100};
  } else {
    if (items.size() > 1) {
      for (const auto& it : items) rlev.push_back(number(it));
    } else {
      iret = range_levels(items[0], ivcord, rlev);
      if (iret != 0) return;
    }
    int n = static_cast<int>(rlev.size());
    // The order matters because dl_setl pairs neighbours into layers. The sort may lower n by
    // removing duplicates, hence the resize after it.
    if (n > 0) lv_sort_(ivcord, n, rlev, ier);
    rlev.resize(static_cast<std::size_t>(std::max(n, 0)));
  }
  nlev = static_cast<int>(rlev.size());
  dl_setl(lflag, rlev, nlev, iret);
}

}  // namespace broma
