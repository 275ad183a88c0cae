/*
 * Folds longitudes in place through the shared wrap routines, always with status zero.
 */
#include "zavlib/im/longitude.h"

#include "common/longitude.h"

namespace broma {

void prnlon(int np, std::span<float> dlon, int& iret) {
  iret = 0;
  wrap_degrees(np, dlon);
}

void prnlnr(int np, std::span<float> dlon, int& iret) {
  iret = 0;
  wrap_radians(np, dlon);
}

}  // namespace broma
