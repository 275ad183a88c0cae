/*
 * Passes image display requests to the driver unchanged, with iret cleared first so that hsatim
 * sets any error.
 */
#include "device/satellite/satellite.h"

#include "driver/active/xwp/hentry.h"

namespace broma {

void dsatim(std::string_view filnam, int ixout0, int iyout0, int ixout1, int iyout1, int ixspc0,
            int iyspc0, int ixspc1, int iyspc1, int& iret) {
  iret = 0;
  hsatim(filnam, ixout0, iyout0, ixout1, iyout1, ixspc0, iyspc0, ixspc1, iyspc1, iret);
}

}  // namespace broma
