/*
 * Empties the three global tables; clearing DtReadin makes the next lookup read again.
 */
#include "zavlib/ctb/ctb.h"

namespace broma {

void reset_ctb_state() {
  DtTable = DataTypeTable{};
  DtReadin = 0;
  _prefTbl = PrefTable{};
  _hfontTbl.clear();
  _nhfont = 0;
}

}  // namespace broma
