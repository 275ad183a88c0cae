#include "diaglib/dg/dg_reads.h"

#include "diaglib/dg/dg.h"

namespace broma {

DgReadHook dgc_nrdt_hook;
DgChckHook dg_chck_hook;

void dg_chck(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string_view parm, int& num, int& iret) {
  iret = DG_NOT_AVAILABLE;
  if (dg_chck_hook) dg_chck_hook(time1, time2, level1, level2, ivcord, parm, num, iret);
}

void reset_dg_reads() {
  dgc_nrdt_hook = nullptr;
  dg_chck_hook = nullptr;
}

}  // namespace broma
