#pragma once
// The effective inflow layer: the levels whose own parcels have enough CAPE
// and not too much CIN.

namespace broma {

// The effective surface: the pressure (mb) of the lowest level, from the
// surface up to 500 mb, whose own parcel has at least limit J/kg of CAPE;
// -9999 when there is none. Lifts parcels without touching the definition.
float esfc(float limit);

// Bottom and top (mb) of the effective inflow layer, each -9999 when not
// found; the limits are J/kg (callers pass 100 and -250). Lifts parcels of
// its own and re-defines the caller's kind afterwards with fixed layer values
// (400 mb for kinds 3 and 6, 100 for 4, 850 for 5).
void effective_inflow_layer_thermo(float& bottom, float& top, float capelimit, float cinlimit);

}  // namespace broma
