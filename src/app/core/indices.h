#pragma once
// Single-value diagnostics of the current sounding: characteristic levels,
// moisture and stability indices. Each stores its result in its first
// argument and returns it; -9999 when it cannot be computed. Pressures mb,
// temperatures C.
#include "app/core/parcel.h"
#include "common/export.h"

namespace broma {

// T850 - T500 + Td850 - (T700 - Td700).
float k_index(float& out);
// Total totals (returned), cross totals Td850 - T500 and vertical totals
// T850 - T500; all three missing when one input is.
float t_totals(float& out, float& cross, float& vertical);
// T700 - T500.
float delta_t(float& out);
// Vertical totals of the virtual temperatures, Tv850 - Tv500.
float vert_tot(float& out);
// Virtual-temperature lapse rate between two pressures, C/km.
float lapse_rate(float& out, float lower, float upper);
// Energy-helicity index of a CAPE (J/kg) and a helicity (m2/s2).
float ehi(float cape, float helicity);
// Precipitable water (inches) of the layer; default the surface to 400 mb.
// A top without a dew point moves down in 50-mb steps, at most to 800 mb.
float precip_water(float& out, float bottom, float top);
// Pressure where the temperature first reaches t going up from the bottom.
float temp_lvl(float& out, float t);
// Pressure where the wet-bulb temperature first falls below t going up.
float wb_lvl(float& out, float t);
// Pressure of the top of the moist layer: the level under the first sharp
// drop of mixing ratio with height below 500 mb.
float top_moistlyr(float& out);
// Bulk Richardson number of a lifted parcel (its lpl_pres and cape); out
// receives the shear term (m2/s2). Needs a defined parcel: its kind decides
// the layers.
float bulk_rich(float& out, ParcelResult pcl);
// Surface temperature at which the surface parcel (with the mean mixing
// ratio of the lowest 100 mb) has no more CIN than limit (J/kg).
float cnvtv_temp(float& out, float limit);
// Convective temperature by the mixing-ratio method.
float old_cnvtv_temp(float& out);
// SWEAT index.
float sweat_index(float& out);
// Spread of equivalent potential temperature from just above the surface
// to the first level above 500 mb; returned only (out is preset). -1998
// when no level counts.
float ThetaE_diff(float& out);
// Convective rainfall rate of the most unstable parcel, inches per hour.
float Rogash_QPF(float& out);

}  // namespace broma

// Kept for host programs.
extern "C" {
BROMA_EXPORT float old_cnvtv_temp(float* out);
}
