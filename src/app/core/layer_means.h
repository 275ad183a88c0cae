#pragma once
// Mean values over a pressure layer of the current sounding. Bounds in mb,
// bottom first; -1 asks for the member's default. Each stores the mean in
// its first argument and returns it; -9999 when it cannot be computed.
//
// Every slab between consecutive points (the bottom, each level that counts,
// the top) has the same weight, whatever its thickness.

#include <vector>

namespace broma {

// Mixing ratio (g/kg) of the mean pressure and mean dew point;
// default the surface to 100 mb above it.
float mean_mixratio(float& result, float bottom, float top);
// Relative humidity (%) of the mean pressure, dew point and temperature;
// default the surface to the top of the sounding.
float mean_relhum(float& result, float bottom, float top);
// Dew point (C); default the lowest 100 mb.
float mean_dwpt(float& result, float bottom, float top);
// Potential temperature (C); default the lowest 100 mb.
float mean_theta(float& result, float bottom, float top);
// Wet-bulb temperature (C); default the surface to the 0 C wet-bulb level.
float Mean_WBtemp(float& result, float bottom, float top);
// Equivalent potential temperature (C); default 50 mb either side of the
// 0 C wet-bulb level.
float Mean_thetae(float& result, float bottom, float top);
// The same, keeping in known (one entry a level, NaN until worked out) the
// theta-e of each level it reads, for averaging many layers of one
// unchanged sounding.
float Mean_thetae(float& result, float bottom, float top, std::vector<float>& known);
// Temperature (C); default the lowest 100 mb.
float mean_temp(float& result, float bottom, float top);
// Vertical motion in the column's unit; default 700 to 500 mb.
float mean_omeg(float& result, float bottom, float top);

}  // namespace broma
