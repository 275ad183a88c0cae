#include "device/device.h"

namespace broma {

DevChr devchr;
DevAct devact;
DvWndw dvwndw;
GBuffT gbufft;
TsFill tsfill;

void reset_device_state() {
  devchr = DevChr{};
  devact = DevAct{};
  dvwndw = DvWndw{};
  // The point buffers are scratch space nobody reads between calls.
  tsfill = TsFill{};
}

}  // namespace broma
