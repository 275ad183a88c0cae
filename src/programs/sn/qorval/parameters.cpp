/*
 * Turns the level and station parameter inputs into definitions held by the parameter-conversion
 * engine and into name lists for the caller. Both kinds take the same path: split the text into
 * names and conditions, define them all, drop the unusable ones, define the rest again if any was
 * dropped, and only then set the conditions. The level list also gets the vertical coordinate in
 * front, and losing it ends that half. The station half runs whatever became of the level half.
 */
#include <memory>
#include <string>
#include <vector>

#include "common/chars.h"
#include "common/field.h"
#include "prmcnvlib/pc/pc.h"
#include "programs/sn/qorval/qorval.h"
#include "zavlib/er/er.h"
#include "zavlib/in/user_input.h"

namespace broma {

namespace {

// Names and conditions of a parameter list.
struct ParmList {
  // Entry i of conds belongs to entry i of names; add keeps the two in step and pads both to fixed
  // widths.
  std::vector<std::string> names, conds;
  void add(std::string_view name, std::string_view cond) {
    names.push_back(field(name, 4));
    conds.push_back(field(cond, kSnlCondition));
  }
  int size() const { return static_cast<int>(names.size()); }
};

ParmList split(std::string_view text) {
  std::vector<std::string> names = fields(kSnlMaxParms, 4), conds = fields(kSnlMaxParms, kSnlCondition);
  int n = 0, ier = 0;
  in_prmc(kSnlMaxParms, text, names, conds, n, ier);
  ParmList l;
  for (int i = 0; i < n; ++i) l.add(names[static_cast<std::size_t>(i)], conds[static_cast<std::size_t>(i)]);
  return l;
}

using Define = void (*)(int, std::span<const std::string>, std::span<bool>, std::span<bool>, int&, int&);

// Defines the list, then keeps the parameters that can be computed and are
// not character-valued; the others get their message. iret the definition's.
ParmList define_and_keep(Define define, const ParmList& list, int not_computable, int character, int& iret) {
  const auto n = static_cast<std::size_t>(list.size());
  // Plain bool arrays are used because std::vector<bool> cannot be viewed as a span of bool.
  // make_unique sets them to false, so a flag that define leaves alone counts as not computable.
  const auto chr = std::make_unique<bool[]>(n), cmp = std::make_unique<bool[]>(n);
  int ncomp = 0;
  define(list.size(), list.names, std::span<bool>(chr.get(), n), std::span<bool>(cmp.get(), n), ncomp, iret);
  ParmList kept;
  if (iret != 0) return kept;
  for (std::size_t i = 0; i < n; ++i) {
    if (!cmp[i])
      er_note("QORVAL", not_computable, list.names[i]);
    else if (chr[i])
      er_note("QORVAL", character, list.names[i]);
    else
      kept.add(list.names[i], list.conds[i]);
  }
  return kept;
}

// Brings the engine's list back in line with the kept one. Conditions are handed over afterwards
// without names, so they match by position; with a dropped parameter still defined, the conditions
// after it would fall on the wrong entries.
void redefine(Define define, const ParmList& kept) {
  const auto n = static_cast<std::size_t>(kept.size());
  const auto chr = std::make_unique<bool[]>(n), cmp = std::make_unique<bool[]>(n);
  int ncomp = 0, ier = 0;
  define(kept.size(), kept.names, std::span<bool>(chr.get(), n), std::span<bool>(cmp.get(), n), ncomp, ier);
}

void put(const ParmList& l, std::span<std::string> out) {
  for (std::size_t i = 0; i < l.names.size() && i < out.size(); ++i) fassign(out[i], l.names[i]);
}

// The coordinate first, then the entries ("DSET" the file's parameters)
// without the coordinate.
ParmList level_list(const ParmList& entries, std::string_view vc, std::span<const std::string> prmdst, int npmdst) {
  ParmList l;
  l.add(vc, "");
  const std::size_t nfile = std::min(prmdst.size(), static_cast<std::size_t>(std::max(npmdst, 0)));
  // With coordinate PRES, entries "TMPC", "DSET" and a file holding PRES, TMPC and DWPC, the list
  // becomes PRES, TMPC, TMPC, DWPC: only repeats of the coordinate are taken out. A condition
  // given with the coordinate itself is lost with its entry.
  for (int i = 0; i < entries.size(); ++i) {
    const std::string& name = entries.names[static_cast<std::size_t>(i)];
    if (fequal(name, "DSET")) {
      for (std::size_t k = 0; k < nfile; ++k)
        if (!fequal(field(prmdst[k], 4), vc)) l.add(prmdst[k], "");
    } else if (!fequal(name, vc)) {
      l.add(name, entries.conds[static_cast<std::size_t>(i)]);
    }
  }
  return l;
}

void level_parameters(std::string_view snparm, std::string_view vcoord, std::span<const std::string> prmdst,
                      int npmdst, int& nparms, std::span<std::string> prmlst, int& iret) {
  const ParmList entries = split(snparm);
  if (entries.size() < 1) return;
  const std::string vc = field(to_upper(vcoord), 4);
  const ParmList list = level_list(entries, vc, prmdst, npmdst);
  const ParmList kept = define_and_keep(pc_dflv_, list, QORVAL_NOT_COMPUTABLE, QORVAL_CHARACTER, iret);
  if (iret != 0) return;
  // The coordinate went in first, so another name in front means it was dropped as not computable
  // or character-valued. iret stays 0 on this way out; the caller sees the loss by nparms being 0.
  if (kept.size() < 1 || !fequal(kept.names[0], vc)) {
    er_note("QORVAL", QORVAL_NO_COORD, vc);
    return;
  }
  if (kept.size() == 1) return;
  if (kept.size() < list.size()) redefine(pc_dflv_, kept);
  nparms = kept.size();
  put(kept, prmlst);
  int ier = 0;
  pc_slcd_(nparms, kept.conds, ier);
}

void station_parameters(std::string_view stndex, int& nstnp, std::span<std::string> stnprm) {
  const ParmList entries = split(stndex);
  if (entries.size() < 1) return;
  int ier = 0;
  // The status stays local, so a failed station definition does not reach the caller's iret; it
  // leaves an empty list and nstnp at 0.
  const ParmList kept = define_and_keep(pc_dfst_, entries, QORVAL_STN_NOT_COMPUTABLE, QORVAL_STN_CHARACTER, ier);
  if (kept.size() < 1) return;
  if (kept.size() < entries.size()) redefine(pc_dfst_, kept);
  nstnp = kept.size();
  put(kept, stnprm);
  pc_sscd_(nstnp, kept.conds, ier);
}

}  // namespace

void snlprm_(std::string_view snparm, std::string_view stndex, std::string_view vcoord,
             std::span<const std::string> prmdst, int npmdst, int& nparms, std::span<std::string> prmlst,
             int& nstnp, std::span<std::string> stnprm, int& iret) {
  iret = 0;
  nparms = 0;
  nstnp = 0;
  level_parameters(snparm, vcoord, prmdst, npmdst, nparms, prmlst, iret);
  station_parameters(stndex, nstnp, stnprm);
}

}  // namespace broma
