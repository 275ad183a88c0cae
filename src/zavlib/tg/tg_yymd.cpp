/*
 * Returns the YYYYMMDD form of a YYMMDD date; one that ti_yymd_ rejects comes back unchanged.
 */
#include "zavlib/tg/tg.h"
#include "zavlib/ti/ti.h"

namespace broma {

int tg_yymd_(int iyymd) {
  int out = 0, ier = 0;
  ti_yymd_(iyymd, out, ier);
  return out;
}

}  // namespace broma
