/*
 * Resets the level table shared by the layer functions to its defaults.
 */
#include "diaglib/dl/dl.h"

namespace broma {

LyrDiag _lyrdiag;

void dl_init(int& iret) {
  _lyrdiag = LyrDiag{};
  iret = 0;
}

}  // namespace broma
