/*
 * Reads two kinds of parameter table into the caller's parallel arrays: conversion rules such as
 * OUT=FUNC(A,B), and names with four logical flags. Both readers open the table, take the smallest
 * of the caller's limit and array sizes as capacity, store records until the table ends or the
 * arrays are full, and close the unit. The rule reader passes over a record it cannot parse, while
 * the flag reader stops there. Running out of room draws a warning but leaves iret at 0.
 */
#include <algorithm>
#include <string>

#include "common/field.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/st/st.h"
#include "zavlib/tb/tb.h"
#include "zavlib/tb/tb_detail.h"

namespace broma {

namespace {

constexpr std::size_t kWork = 24;  // names pass through a field of this width

struct Rule {
  std::string out, func;
  std::string in[4];
  int nin = 0;
};

// "OUT=FUNC(A,B,...)" with the blanks already removed. The list ends at the
// first ")" met before the next ","; whatever follows it is ignored.
bool parse_rule(std::string_view t, Rule& r) {
  const std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  r.out = t.substr(0, eq);
  t.remove_prefix(eq + 1);
  const std::size_t lp = t.find('(');
  if (lp == std::string_view::npos) return false;
  r.func = t.substr(0, lp);
  t.remove_prefix(lp + 1);
  for (;;) {
    const std::size_t c = t.find(',');
    const std::size_t p = t.find(')');
    if (c == std::string_view::npos && p == std::string_view::npos) return false;
    if (r.nin == 4) return false;  // a fifth input
    // npos is the largest size, so p < c also holds when no comma is left. For "A,B)" the first
    // pass has c = 1 and p = 3 and stores A; the second has p = 1 and no comma, stores B and ends
    // with nin = 2.
    const bool last = p < c;
    r.in[r.nin++] = t.substr(0, last ? p : c);
    if (last) return true;
    t.remove_prefix(c + 1);
  }
}

}  // namespace

void tb_pcnv_(std::string_view tblnam, int maxfnc, int& nfunc, std::span<std::string> parms,
              std::span<std::string> funcs, std::span<std::string> prmin, int& iret) {
  iret = 0;
  nfunc = 0;
  int lun = 0;
  int ier = 0;
  fl_tbop_(tblnam, "parms", lun, ier);
  if (ier != 0) {
    // The status tells the caller a missing table from an empty one.
    iret = ier;
    er_wmsg_("FL", ier, fsig(tblnam), ier);
    return;
  }
  // Each rule takes four consecutive prmin entries, hence the division. A negative maxfnc counts
  // as 0.
  const std::size_t cap = std::min({static_cast<std::size_t>(std::max(maxfnc, 0)), parms.size(),
                                    funcs.size(), prmin.size() / 4});
  std::string line;
  std::string work(80, ' ');
  for (;;) {
    fl_rlin_(lun, line, ier);
    if (ier != 0) break;
    const std::string rec = field(line, 80);
    if (rec[0] == '!') continue;
    int len = 0;
    st_rmbl_(rec, work, len, ier);
    Rule r;
    if (!parse_rule(std::string_view(work).substr(0, static_cast<std::size_t>(len)), r)) continue;
    // The room is checked after parsing, so a table with exactly cap rules gives no warning for
    // comments or unusable lines behind them.
    if (static_cast<std::size_t>(nfunc) == cap) {
      er_wmsg_("TB", TB_TOO_MANY_RULES, " ", ier);
      break;
    }
    const auto n = static_cast<std::size_t>(nfunc);
    fassign(parms[n], field(r.out, kWork));
    fassign(funcs[n], field(r.func, kWork));
    // Unused inputs are written too, so no old text stays in the rule's four slots; the rule at
    // index 2 owns entries 8 to 11.
    for (std::size_t k = 0; k < 4; ++k)
      fassign(prmin[4 * n + k], k < static_cast<std::size_t>(r.nin) ? field(r.in[k], kWork) : "");
    ++nfunc;
  }
  fl_clos_(lun, ier);
}

void tb_prmt_(int maxprm, int& nparms, std::span<std::string> parms, std::span<bool> chrflg,
              std::span<bool> intflg, std::span<bool> extflg, std::span<bool> angflg, int& iret) {
  iret = 0;
  nparms = 0;
  int lun = 0;
  int ier = 0;
  fl_tbop_("prmflg.tbl", "parms", lun, ier);
  if (ier != 0) {
    iret = ier;
    er_wmsg_("FL", ier, "prmflg.tbl", ier);
    return;
  }
  const std::size_t cap =
      std::min({static_cast<std::size_t>(std::max(maxprm, 0)), parms.size(), chrflg.size(),
                intflg.size(), extflg.size(), angflg.size()});
  std::string line;
  for (;;) {
    fl_rlin_(lun, line, ier);
    if (ier != 0) break;
    const std::string rec = field(line, 30);
    const std::string_view r(rec);
    bool f[4];
    bool ok = true;
    // The flags sit in 6-column fields at offsets 6, 12, 18 and 24, which fills the 30-column
    // record. The loop stops at the first bad flag, and f is then not used.
    for (std::size_t k = 0; k < 4 && ok; ++k) ok = tb_detail::fixed_logical(r.substr(6 + 6 * k, 6), f[k]);
    if (!ok) break;  // a bad line ends the table
    if (static_cast<std::size_t>(nparms) == cap) {
      er_wmsg_("TB", TB_TOO_MANY, " ", ier);
      break;
    }
    const auto n = static_cast<std::size_t>(nparms);
    fassign(parms[n], r.substr(0, 4));
    chrflg[n] = f[0];
    intflg[n] = f[1];
    extflg[n] = f[2];
    angflg[n] = f[3];
    ++nparms;
  }
  fl_clos_(lun, ier);
}

}  // namespace broma
