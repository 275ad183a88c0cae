#pragma once
// Image display requests of the device layer, passed to the driver.
#include <string_view>

namespace broma {

// The image file (blank-padded), the output area (lower-left and
// upper-right device corners) and the image-space corners.
void dsatim(std::string_view filnam, int ixout0, int iyout0, int ixout1, int iyout1, int ixspc0,
            int iyspc0, int ixspc1, int iyspc1, int& iret);

}  // namespace broma
