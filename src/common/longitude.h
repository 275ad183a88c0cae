#pragma once
// Longitudes into -180..180 degrees (or -pi..pi radians), in place, in single
// precision: each value d becomes d - trunc(d / turn) * turn, then a turn is
// added below minus half a turn and taken away above half a turn (540 gives
// 180, -540 gives -180). Missing values (within 0.1 of -9999) are left alone.
// At most np values, never beyond the span.
#include <span>

namespace broma {

void wrap_degrees(int np, std::span<float> lon);
// The turn is 6.2831855 and half a turn 3.1415927.
void wrap_radians(int np, std::span<float> lon);

}  // namespace broma
