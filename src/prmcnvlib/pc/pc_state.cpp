/*
 * Holds the one shared instance of each state block of the conversion engine, puts them back to
 * their initial values on request, and resolves a dispatch name to the kind of call it stands for.
 */
#include "prmcnvlib/pc/pc_state.h"

#include "common/field.h"
#include "zavlib/in/zavbdta.h"

namespace broma {

PcFile pcfile;
PcTabl pctabl;
PcFunc pcfunc;
PcParm pcparm;
PcIntx pcintx;
PcVert pcvert;
PcSstn pcsstn;
PcCstn pccstn;
PcIng pcing;
PcCond pccond;
PcKept pckept;

void reset_pc_state() {
  // Copies of the initial blocks; some are too large for a temporary on
  // the stack.
  static const PcFile file0;
  static const PcTabl tabl0;
  static const PcFunc func0;
  static const PcParm parm0;
  static const PcIntx intx0;
  static const PcVert vert0;
  static const PcSstn sstn0;
  static const PcCstn cstn0;
  static const PcIng ing0;
  static const PcCond cond0;
  pcfile = file0;
  pctabl = tabl0;
  pcfunc = func0;
  pcparm = parm0;
  pcintx = intx0;
  pcvert = vert0;
  pcsstn = sstn0;
  pccstn = cstn0;
  pcing = ing0;
  pccond = cond0;
  pckept = PcKept{};
  zavbdta.dsflg = false;
  zavbdta.tablrd = false;
  zavbdta.pptabl = false;
}

// The order of the tests decides: a name beginning with PT is a code call even if the catalogue
// has it. The entry pointer is set for kind pr and null for the other kinds.
PcCall pc_call_of(std::string_view name) {
  if (fequal(name, "SAMEPARM")) return {PcCallKind::same, nullptr};
  if (fsig(name).empty()) return {PcCallKind::blank, nullptr};
  if (name.starts_with("PT")) return {PcCallKind::code, nullptr};
  if (const PrEntry* e = pr_catalog_find(name)) return {PcCallKind::pr, e};
  return {PcCallKind::unknown, nullptr};
}

}  // namespace broma
