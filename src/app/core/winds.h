#pragma once
// Layer winds of the current sounding. Pressures in mb, bottom first;
// components, directions and speeds in knots and degrees. Every output is
// preset to -9999; a bound of -1 asks for the default.

namespace broma {

// Pressure-weighted mean wind of the layer. A -1 bound is the LFC (bottom,
// 850 without one) or EL (top, 200 without one) of the current parcel, so a
// default bound needs a defined parcel; explicit bounds do not.
void mean_wind(float& u, float& v, float& wdir, float& wspd, float bottom, float top);
// The same without pressure weighting.
void mean_wind_npw(float& u, float& v, float& wdir, float& wspd, float bottom, float top);

// Pressure-weighted mean wind relative to the storm motion (degrees,
// knots); default layer the surface to 3000 m above ground.
void sr_wind(float& u, float& v, float& wdir, float& wspd, float bottom, float top, float stdir, float stspd);

// Wind at the top minus wind at the bottom; default the surface (with the
// mean wind of the lowest 1000 m as its wind) to 3000 m above ground.
void wind_shear(float& u, float& v, float& wdir, float& wspd, float bottom, float top);

// Storm-relative helicity (m2/s2) between two heights above ground (m);
// returns the sum of the positive and negative parts. Default bottom the
// effective surface, default top 3000 m above it.
float helicity(float& positive, float& negative, float bottom, float top, float stdir, float stspd);

// Corfidi MCS motion: the downshear (forward-propagating) and upshear
// (back-building) vectors.
void corfidi_MCS_motion(float& fu, float& fv, float& fdir, float& fspd, float& bu, float& bv, float& bdir,
                        float& bspd);

// Strongest wind between two pressures (default the surface to 300 mb above
// it); returns its speed. A top above the last wind moves down in 50-mb steps.
float max_wind(float& pres, float& wdir, float& wspd, float bottom, float top);

}  // namespace broma
