#pragma once
// Longitudes into -180..180 degrees (or -pi..pi radians), in place, in single
// precision, by the rule of common/longitude.h. Missing values (within 0.1 of
// -9999) are left alone.
#include <span>

namespace broma {

// Each longitude d becomes d - trunc(d / 360) * 360, then +360 below -180 and
// -360 above 180: 540 gives 180, -540 gives -180. At most np values, never
// beyond the span. iret 0.
void prnlon(int np, std::span<float> dlon, int& iret);

// The same in radians with 6.2831855 and 3.1415927.
void prnlnr(int np, std::span<float> dlon, int& iret);

}  // namespace broma
