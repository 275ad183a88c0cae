/*
 * Passes engine start-up to an installable hook, reporting DG_NOT_AVAILABLE when none is set.
 */
#include "diaglib/dg/dg.h"

namespace broma {

void (*dg_intl_hook)(int& iret) = nullptr;

void dg_intl_(int& iret) {
  iret = DG_NOT_AVAILABLE;
  if (dg_intl_hook) dg_intl_hook(iret);
}

void reset_dg_state() { dg_intl_hook = nullptr; }

}  // namespace broma
