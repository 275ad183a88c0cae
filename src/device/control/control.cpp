/*
 * Relays control requests to the driver; only dgtpnt checks the device first, through
 * devchr.evtflg.
 */
#include "device/control/control.h"
#include "device/device.h"
#include "driver/active/xwp/hentry.h"

namespace broma {

void dclear(int& iret) {
  iret = 0;
  hclear(iret);
}

void dclosp(int& ncurwn, int& iret) {
  iret = 0;
  hclosp(ncurwn, iret);
}

void deplot(int& iret) {
  iret = 0;
  heplot(iret);
}

void dgtpnt(int ityp, std::span<int> ix, std::span<int> iy, int& iret) {
  iret = 0;
  if (!devchr.evtflg) {
    iret = DEV_NO_CURSOR;
    return;
  }
  hgtpnt(ityp, ix, iy, iret);
}

void dmesg(std::string_view messag, int& iret) {
  // The driver's status is dropped here, so a failed message cannot stop the caller.
  int ier = 0;
  hmesg(messag, ier);
  iret = 0;
}

}  // namespace broma
