#pragma once
// The effective inflow layer (the levels whose own parcels have enough CAPE
// and not too much CIN) and the Bunkers storm motions that stand on it.
//
// Each routine that defines parcels of its own re-defines the caller's kind
// afterwards; the layer value it uses for that is stated with the routine.
#include "app/core/parcel.h"

namespace broma {

// The effective surface: the pressure (mb) of the lowest level, from the
// surface up to 500 mb, whose own parcel has at least limit J/kg of CAPE;
// -9999 when there is none. Lifts parcels without touching the definition.
float esfc(float limit);

// Bottom and top (mb) of the effective inflow layer, each -9999 when not
// found (top alone -9999 when no level above the bottom fails); the limits
// are J/kg (callers pass 100 and -250). Needs a most-unstable parcel (best of
// the lowest 300 and 400 mb) of at least 100 J/kg CAPE and -250 J/kg CIN.
// Re-defines the caller's kind with the settings mu_layer (kinds 3 and 6),
// mml_layer (4) and user_level (5).
void effective_inflow_layer(float& bottom, float& top, float capelimit, float cinlimit);

// The same by the variant the mean-effective-layer parcel uses: the lowest
// 300 mb alone decides, its CIN must exceed -250, and every level above the
// bottom counts in the top search. Re-defines the caller's kind with fixed
// layer values (400 mb for kinds 3 and 6, 100 for 4, 850 for 5).
void effective_inflow_layer_thermo(float& bottom, float& top, float capelimit, float cinlimit);

// Bunkers right-mover and left-mover storm motions: components (kt),
// direction (deg) and speed (kt), all -9999 when not computed. The mean wind
// of the effective layer's lower half (an effective bottom at least 750 m up)
// or of the lowest 6 km, moved 7.5 m/s at right angles to the layer's shear.
// The effective layer is that of the current sounding. Re-defines the
// caller's kind with the settings; with no kind defined the most-unstable
// parcel of the lowest 400 mb stays defined.
void bunkers_storm_motion(float& u, float& v, float& wdir, float& wspd);
void bunkers_left_motion(float& u, float& v, float& wdir, float& wspd);

}  // namespace broma
