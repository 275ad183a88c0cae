#pragma once
// Layer winds of the current sounding. Pressures in mb, bottom first;
// components, directions and speeds in knots and degrees. Every output is
// preset to -9999.

namespace broma {

// Pressure-weighted mean wind of the layer. A -1 bound is the LFC (bottom,
// 850 without one) or EL (top, 200 without one) of the current parcel.
// Nothing while no parcel is defined.
void mean_wind(float& u, float& v, float& wdir, float& wspd, float bottom, float top);

}  // namespace broma
