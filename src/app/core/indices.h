#pragma once
// Single-value diagnostics of the current sounding: characteristic levels
// and stability indices. Each stores its result in its first argument and
// returns it; -9999 when it cannot be computed.
#include "app/core/parcel.h"

namespace broma {

// Pressure where the temperature first reaches t going up from the bottom.
float temp_lvl(float& result, float t);
// Pressure where the wet-bulb temperature first falls below t going up.
float wb_lvl(float& result, float t);
// Bulk Richardson number of a lifted parcel (its lpl_pres and cape); out
// receives the shear term (m2/s2). Needs a defined parcel: its kind decides
// the layers.
float bulk_rich(float& out, ParcelResult pcl);

}  // namespace broma
