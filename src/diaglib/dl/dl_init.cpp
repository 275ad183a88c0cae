#include "diaglib/dl/dl.h"

#include "common/chars.h"
#include "diaglib/dg/dg.h"

namespace broma {

LyrDiag _lyrdiag;

void dl_init(int& iret) {
  _lyrdiag = LyrDiag{};
  iret = 0;
}

void dl_driv(std::string& lfunc, int& iret) {
  iret = 0;
  lfunc = to_upper(lfunc);
  if (lfunc.find("LYR_") == std::string::npos) return;
  dg_set_errst("LYR_");
  iret = DG_NOT_AVAILABLE;
}

}  // namespace broma
