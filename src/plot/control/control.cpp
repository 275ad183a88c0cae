#include "plot/control/control.h"

#include "common/field.h"
#include "device/control/control.h"
#include "device/device.h"
#include "plot/access/status.h"

namespace broma {

void geplot(int& iret) {
  iret = kPlotOk;
  if (fsig(devname_view(devchr.ddev)).empty()) return;
  deplot(iret);
}

}  // namespace broma
