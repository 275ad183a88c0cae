/*
 * Zeroes the status, then leaves the closing to the driver's hclosp.
 */
#include "device/control/control.h"
#include "driver/active/xwp/hentry.h"

namespace broma {

void dclosp(int& ncurwn, int& iret) {
  iret = 0;
  hclosp(ncurwn, iret);
}

}  // namespace broma
