#include "diaglib/de/de.h"

#include "diaglib/dg/dg.h"

namespace broma {

void de_driv(std::string& efunc, int& iret) {
  iret = 0;
  if (efunc.find("ENS_") == std::string::npos) return;
  dg_set_errst("ENS_");
  iret = DG_NOT_AVAILABLE;
}

}  // namespace broma
