#pragma once
// An image file shown in the plot area through the device layer.
#include <string_view>

namespace broma {

// The plot area's and the normalised area's bounds in device coordinates go
// with the file (blank-padded) to dsatim. -8 without a device, the device
// layer untouched; otherwise the first failing bounds query's, conversion's
// or the device layer's status.
void gsatim(std::string_view filnam, int& iret);

}  // namespace broma
