#pragma once
// What the skew-T shows of lifted and descending parcels and of a few
// derived levels: the parcel and downdraft paths, the height marks, the
// dendritic-growth zone, and the effective inflow layer, whose pressures
// display_effective_layer stores in p_bot/p_top for all drawn after it.
namespace broma {

void trace_parcel(float pres, float temp, float dwpt);
void trace_dcape();
void display_levels(short colour);
void display_dendritic_zone(short width);
void display_effective_layer(short colour);

// Whether the left panel slot's mode marks the effective layer on the
// skew-T (every mode but the winter panel).
bool effective_layer_shown();
// Stores the current sounding's effective inflow layer in p_bot/p_top
// without drawing it.
void store_effective_layer();

}  // namespace broma
