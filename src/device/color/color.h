#pragma once
// Colour requests of the device layer, passed to the driver entry set.
#include <string_view>

namespace broma {

// Defines colour number icolr by a (blank-padded) colour name; iret is the
// driver's.
void dscnam(int icolr, std::string_view color, int& iret);

}  // namespace broma
