/*
 * Passes a colour name and its number straight to the driver.
 */
#include "device/color/color.h"
#include "driver/active/xwp/hentry.h"

namespace broma {

void dscnam(int icolr, std::string_view color, int& iret) { hscnam(icolr, color, iret); }

}  // namespace broma
