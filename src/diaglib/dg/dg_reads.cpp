/*
 * Holds the replaceable grid read, empty at start, and clears it.
 */
#include "diaglib/dg/dg_reads.h"

#include "diaglib/dg/dg.h"

namespace broma {

DgReadHook dgc_nrdt_hook;

void reset_dg_reads() {
  dgc_nrdt_hook = nullptr;
}

}  // namespace broma
