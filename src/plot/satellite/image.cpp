/*
 * Turns the bounds of the plot area ("P") and of the normalised area ("N") into whole device
 * corners and hands both boxes to dsatim with the file name; a missing device or a failing step
 * ends the call before dsatim is reached.
 */
#include "plot/satellite/image.h"

#include <array>
#include <cmath>

#include "common/field.h"
#include "device/device.h"
#include "device/satellite/satellite.h"
#include "plot/access/status.h"
#include "plot/bounds/bounds.h"
#include "plot/transform/gtrans.h"

namespace broma {

namespace {

struct DeviceBox {
  std::array<int, 4> v{};  // left, bottom, right, top
};

// The bounds of sys as device corners.
bool device_box(std::string_view sys, DeviceBox& box, int& iret) {
  std::array<float, 2> x{}, y{};
  gqbnd(sys, x[0], y[0], x[1], y[1], iret);
  if (iret != PLOT_OK) return false;
  // gtrans copies its input to its output and then works in place, so the same arrays can serve as
  // both.
  gtrans(sys, "D", 2, x, y, x, y, iret);
  if (iret != PLOT_OK) return false;
  // lround goes to the nearest unit, so 10.6 becomes 11, where a bare cast would give 10.
  box.v = {static_cast<int>(std::lround(x[0])), static_cast<int>(std::lround(y[0])),
           static_cast<int>(std::lround(x[1])), static_cast<int>(std::lround(y[1]))};
  return true;
}

}  // namespace

void gsatim(std::string_view filnam, int& iret) {
  iret = PLOT_OK;
  if (fsig(devname_view(devchr.ddev)).empty()) {
    iret = PLOT_NO_DEVICE;
    return;
  }
  DeviceBox plot, area;
  if (!device_box("P", plot, iret) || !device_box("N", area, iret)) return;
  dsatim(filnam, plot.v[0], plot.v[1], plot.v[2], plot.v[3], area.v[0], area.v[1], area.v[2], area.v[3], iret);
}

}  // namespace broma
