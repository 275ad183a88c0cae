#include "diaglib/de/de.h"

#include "diaglib/dg/dg.h"

namespace broma {

void de_driv(std::string& efunc, int& iret) {
  iret = 0;
  if (efunc.find("ENS_") == std::string::npos) {
    for (const auto& spec : _ensdiag.ensspc)
      if (!spec.empty()) iret = DE_NO_ENS_CALL;
    return;
  }
  dg_set_errst("ENS_");
  iret = DG_NOT_AVAILABLE;
}

}  // namespace broma
